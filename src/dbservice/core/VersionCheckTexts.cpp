/*
 * Shared helpers of the version checks: the test for a publishable version text, the confirmation
 * lines shown before publishing, and today's date for a publication.
 */
#include "dbservice/core/VersionCheckTexts.h"

#include <cstdio>

#include "common/TextTrim.h"
#include "platform/Clock.h"

namespace zt {

bool VersionTexts::isVersion(const std::string& text)
{
    const std::string trimmed = trimmedText(text);
    // The 400-byte limit on the trimmed text comes before the loop, which then counts characters;
    // for example, 100 Cyrillic letters are 200 bytes and pass, while 101 letters fail at the end.
    if (trimmed.empty() || trimmed.size() > 400)
        return false;
    if (trimmed == VersionCell::Unreadable || trimmed == VersionCell::FileMissing || trimmed == VersionCell::UpdateFailed)
        return false;
    bool digit = false;
    std::size_t characters = 0;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c >= '0' && c <= '9')
            digit = true;
        // One character is counted per byte that is not a UTF-8 continuation byte (10xxxxxx).
        if ((c & 0xC0) != 0x80)
            ++characters;
    }
    return digit && characters <= 100;
}

std::vector<std::string> VersionTexts::publishQuestion(const std::string& what, const std::string& reference,
                                                       const std::string& branch)
{
    // A reference that is not a version, such as one of the cell texts, is shown as unknown rather
    // than verbatim.
    const bool known = isVersion(reference);
    return {"Версия " + what + " этого филиала станет эталонной для всей сети:",
            "с ней будут сверяться все филиалы.",
            "Версия в Зарвел-ИК сейчас: " + (known ? reference : std::string("не известна")),
            "Новая версия: " + branch, "Обновить версию в Зарвел-ИК?"};
}

std::string VersionTexts::today(const Clock& clock)
{
    const LocalDateTime now = clock.now();
    char text[16];
    // The date is written as a zero-padded year, month and day joined by dots; the 16-byte buffer
    // holds those 10 characters and the terminator.
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", now.year, now.month, now.day);
    return text;
}

}  // namespace zt
