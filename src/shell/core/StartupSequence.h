#pragma once
// The work the splash window does each time it is activated: hand over to the updater
// when an update is pending and its updater and archive are there (the program then ends;
// a marker without them is removed, so it can never keep the program from starting);
// otherwise create the windows of the stages not done yet,
// play the start-up sound and show either the main window or the first-start wizard.
// The stage counter survives between activations, so an activation after the wizard
// resumes at the settings stage.

#include <filesystem>
#include <string>

#include "shell/core/StartupActions.h"
#include "shell/core/StartupDisplay.h"

namespace zt {

class EventRecorder;
class Launcher;
class SoundPlayer;
struct Settings;

class StartupSequence {
public:
    static constexpr const char* FinalStatusLine = "Инициализация...";
    static constexpr const char* FailureLine = "Ошибка при запуске программы:";
    static constexpr const char* SkippedLine = "Программа запущена без этого окна.";

    enum class Outcome {
        UpdaterStarted,   // the updater was started and the application asked to end
        MainWindowShown,
        FirstStartShown,  // no settings file yet: the wizard was shown
        Failed,           // a step threw; the activation ended at that point, and said why
        Busy,             // called again while an activation was still running
    };

    struct Ports {
        Launcher& launcher;
        SoundPlayer& sound;
        const Settings& settings;  // read when the sound is played, after the settings stage
        EventRecorder* events = nullptr;          // records a pending update that was dropped
        // The folder of the updater (read at each activation); null or empty: the program folder.
        const std::filesystem::path* executableFolder = nullptr;
        long processId = 0;                       // the updater waits for its end
    };

    StartupSequence(std::filesystem::path programFolder, std::string version, Ports ports,
                    StartupDisplay& display, StartupActions& actions);

    Outcome activate();

    // The next stage to run; StartupStages::Count + 1 once every stage has run.
    int counter() const { return counter_; }
    bool allStagesDone() const { return counter_ > StartupStages::Count; }

private:
    Outcome run();
    // Starts the updater when an update is pending and can be installed; a marker that
    // cannot be honoured is removed and reported once the windows exist.
    bool handOverToUpdater();
    void reportDroppedUpdate();
    bool settingsFileExists() const;
    void runStages();
    void createWindow(const StartupStage& stage);
    void playStartSound();

    std::filesystem::path programFolder_;
    std::string version_;
    Ports ports_;
    StartupDisplay& display_;
    StartupActions& actions_;
    int counter_ = 1;
    bool running_ = false;
    std::string droppedUpdate_;
};

}  // namespace zt
