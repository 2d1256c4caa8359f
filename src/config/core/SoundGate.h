#pragma once
// Which check box lets each use of a sound play. Nothing plays unless "Включить звуки" is
// on; besides it every use has its own gate box, which is NOT always the box of the event
// whose file it plays: most uses are gated by "Завершение программы" (event 2).
// The boxes "Ошибка", "Выбор пути", "Диалог Инфо" and "Диалог Внимание" gate nothing.

#include <filesystem>
#include <optional>
#include <vector>

namespace zt {

class SoundPlayer;
struct Settings;

enum class SoundUse {
    StartUp,                // event 1
    MainWindowClose,        // event 2
    WrongPassword,          // event 4
    MessageDialog,          // events 4, 8, 3, 9 by icon
    PlaySound,              // any event the caller names
    PathChooser,            // event 5
    LibraryOrRightsRepair,  // event 7
    DatabaseInstallation,   // events 6 and 7
    RunningLessonsMonitor,  // events 8 and 9
    ContentDownload,        // events 3, 6, 7
    ContentDistribution,    // events 3, 7
    OrderExchange,          // events 6; 3 and 7
};

struct SoundRule {
    SoundUse use;
    int event;  // the event whose file is played; AnyEvent for PlaySound
    int gate;   // the event whose check box must be on
};

class SoundGate {
public:
    static constexpr int AnyEvent = 0;

    SoundGate(std::filesystem::path programFolder, const Settings& settings, SoundPlayer& player);

    static const std::vector<SoundRule>& rules();
    // The gate box of a use playing an event, or none when that use never plays it.
    static std::optional<int> gateFor(SoundUse use, int event);

    // True when the master switch and the use's gate box are on.
    bool allows(SoundUse use, int event) const;

    // Plays "Sound/" + the event's file when allowed. A use/event pair outside the table,
    // an empty file name and any failure of the player are ignored.
    void play(SoundUse use, int event);

    // PlaySound: the caller's event, gated by "Завершение программы".
    void playSound(int event) { play(SoundUse::PlaySound, event); }

private:
    std::filesystem::path programFolder_;
    const Settings& settings_;
    SoundPlayer& player_;
};

}  // namespace zt
