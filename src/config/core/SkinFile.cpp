/*
 * Finds a skin's files under the program folder and reads colours from its ini file. colour()
 * calls loadSkin, which reads a key with KeyLookup from the file that colourFile resolves. It then
 * calls parseColour, which skips three characters and decodes the next six as hex. A read
 * exception becomes ReadFailureValue, plus an error dialog when a Dialogs was given. That value
 * does not decode to a colour, so the key simply has none.
 */
#include "config/core/SkinFile.h"

#include <exception>

#include "common/KeyLookup.h"
#include "common/Utf8.h"
#include "config/core/FileNamePattern.h"
#include "platform/Dialogs.h"

namespace zt {
namespace {

std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

std::optional<std::uint8_t> hexByte(char high, char low)
{
    auto h = hexDigit(high);
    auto l = hexDigit(low);
    if (!h || !l)
        return std::nullopt;
    // Example: 'F' and 'f' give 15*16 + 15 = 255.
    return static_cast<std::uint8_t>(*h * 16 + *l);
}

}  // namespace

SkinFile::SkinFile(std::filesystem::path programFolder, std::string skin, Dialogs* dialogs)
    : programFolder_(std::move(programFolder)), skin_(std::move(skin)), dialogs_(dialogs)
{
}

std::filesystem::path SkinFile::colourFile() const
{
    return FileNamePattern("Skin_", ".ini").resolve(programFolder_ / Folder, skin_);
}

std::filesystem::path SkinFile::pictureFolder() const
{
    return programFolder_ / Folder / skin_;
}

std::string SkinFile::loadSkin(const std::string& key) const
{
    try {
        return KeyLookup::read(colourFile(), key);
    } catch (const std::exception& error) {
        // Without a Dialogs pointer the failure shows only in the returned value.
        if (dialogs_)
            dialogs_->tell("Ошибка", DialogIcon::Error,
                           {"При чтении файла Skin_" + skin_ + ".ini произошла ошибка:", error.what()}, "OK");
        return ReadFailureValue;
    }
}

std::optional<RgbColour> SkinFile::colour(const std::string& key) const
{
    return parseColour(loadSkin(key));
}

std::optional<RgbColour> SkinFile::parseColour(const std::string& value)
{
    // Counted in characters: a value may start with Cyrillic letters.
    const std::string digits = Utf8::left(Utf8::dropCharacters(value, 3), 6);
    // The size is counted in bytes, so anything other than six ASCII bytes is rejected here or by
    // the hex check below.
    if (digits.size() != 6)
        return std::nullopt;
    auto red = hexByte(digits[0], digits[1]);
    auto green = hexByte(digits[2], digits[3]);
    auto blue = hexByte(digits[4], digits[5]);
    if (!red || !green || !blue)
        return std::nullopt;
    return RgbColour{*red, *green, *blue};
}

}  // namespace zt
