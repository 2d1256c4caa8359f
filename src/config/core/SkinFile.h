#pragma once
// One skin on disk: the colour file Skins/Skin_<name>.ini, read by the key lookup rule, and
// the picture folder Skins/<name>/. An empty name means no skin at all.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zt {

class Dialogs;

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RgbColour&) const = default;
};

class SkinFile {
public:
    static constexpr const char* Folder = "Skins";
    // What LoadSkin gives for a file that cannot be read.
    static constexpr const char* ReadFailureValue = "Ошибка";

    // dialogs receives the read-failure message; pass none where the message dialog
    // itself is being coloured (it cannot report through itself).
    SkinFile(std::filesystem::path programFolder, std::string skin, Dialogs* dialogs = nullptr);

    const std::string& skin() const { return skin_; }
    bool isSet() const { return !skin_.empty(); }

    // Skins/Skin_<name>.ini; a file whose "Skin_" and ".ini" differ only in letter case counts.
    std::filesystem::path colourFile() const;
    // Skins/<name>/
    std::filesystem::path pictureFolder() const;

    // LoadSkin: the value of a key (empty when no line holds it). An unreadable file gives
    // the dialog "При чтении файла Skin_<name>.ini произошла ошибка:" and "Ошибка".
    std::string loadSkin(const std::string& key) const;

    // The colour of a key, or none when the file, the key or the value is unusable.
    std::optional<RgbColour> colour(const std::string& key) const;

    // Characters 4 to 9 of a value as RRGGBB hexadecimal digits; the first three
    // characters are not used, characters after the ninth neither. A shorter value or a
    // non-hexadecimal digit gives none.
    static std::optional<RgbColour> parseColour(const std::string& value);

private:
    std::filesystem::path programFolder_;
    std::string skin_;
    Dialogs* dialogs_;
};

}  // namespace zt
