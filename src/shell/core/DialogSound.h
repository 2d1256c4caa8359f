#pragma once
// The sound of the message dialog: each icon has the file of a sound event, and every
// icon is gated by "Включить звуки" and "Завершение программы". An icon without a sound
// of its own replays the file the dialog played last, as the one shared player would.

#include <filesystem>
#include <optional>
#include <string>

namespace zt {

class SoundPlayer;
struct Settings;

class DialogSound {
public:
    DialogSound(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player);

    // The sound event whose file the icon plays, or none for an icon outside the table.
    static std::optional<int> eventForIcon(const std::string& icon);

    // Plays the icon's sound when the gate is open; failures are ignored.
    void playFor(const std::string& icon);

private:
    bool gateOpen() const;

    std::filesystem::path programFolder_;
    const Settings& settings_;
    SoundPlayer& player_;
    std::string lastFile_;
};

}  // namespace zt
