#pragma once
// The sound of the message dialog: each icon has the file of a sound event, played through
// the sound gate of the message dialog ("Включить звуки" and "Завершение программы" for
// every icon). An icon without a sound of its own replays the event the dialog played
// last, as the one shared player of the original did.

#include <optional>
#include <string>

#include "config/core/SoundGate.h"

namespace zt {

class DialogSound {
public:
    DialogSound(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player);

    // The sound event whose file the icon plays, or none for an icon outside the table.
    static std::optional<int> eventForIcon(const std::string& icon);

    // Plays the icon's sound when the gate is open; failures are ignored.
    void playFor(const std::string& icon);

private:
    SoundGate gate_;
    std::optional<int> lastEvent_;
};

}  // namespace zt
