#include <gtest/gtest.h>

#include <string>

#include "common/TextCodec.h"

namespace zt {
namespace {

struct EncodeCase {
    std::string utf8;
    std::string cp1251;      // '?' for what the code page lacks
    std::string referenced;  // the same with HTML character references
    std::string firstOutside;
};

std::string reference(char32_t point) { return "&#" + std::to_string(static_cast<unsigned long>(point)) + ";"; }

TEST(TextCodec, WritesWindows1251AndReplacesWhatItLacks)
{
    const std::vector<EncodeCase> cases = {
        {"Иванов", "\xC8\xE2\xE0\xED\xEE\xE2", "\xC8\xE2\xE0\xED\xEE\xE2", ""},
        {"Ёж №5 €", "\xA8\xE6 \xB9\x35 \x88", "\xA8\xE6 \xB9\x35 \x88", ""},
        {"Łódź", "??d?", "&#321;&#243;d&#378;", "Ł"},
        {"a\xE2\x80\x83" "b", "a?b", "a&#8195;b", "\xE2\x80\x83"},
        {"x\xF0\x9F\x98\x80y", "x?y", "x&#128512;y", "\xF0\x9F\x98\x80"},
        // bad UTF-8: a lone continuation byte, a cut sequence, an overlong form, a surrogate
        {"a\x80" "b", "a?b", "a?b", "\x80"},
        {"a\xD0", "a?", "a?", "\xD0"},
        {"\xC0\x80z", "?z", "?z", "\xC0\x80"},
        {"\xED\xA0\x80z", "?z", "?z", "\xED\xA0\x80"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(TextCodec::utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(TextCodec::utf8ToCp1251(c.utf8, reference), c.referenced) << c.utf8;
        EXPECT_EQ(TextCodec::firstOutsideCp1251(c.utf8).value_or(""), c.firstOutside) << c.utf8;
    }
}

TEST(TextCodec, EveryWindows1251ByteComesBackAsItWas)
{
    std::string all;
    for (int byte = 1; byte <= 0xFF; ++byte)
        if (byte != 0x98)  // the one byte the code page leaves undefined
            all.push_back(static_cast<char>(byte));
    const std::string utf8 = TextCodec::cp1251ToUtf8(all);
    EXPECT_EQ(TextCodec::utf8ToCp1251(utf8), all);
    EXPECT_FALSE(TextCodec::firstOutsideCp1251(utf8));
    EXPECT_EQ(TextCodec::cp866ToUtf8(TextCodec::utf8ToCp866("Привет, мир")), "Привет, мир");
    EXPECT_EQ(TextCodec::utf8ToCp866("Ł"), "?");
}

}  // namespace
}  // namespace zt
