#pragma once
// The work the splash window does each time it is activated: hand over to the updater
// when an update is pending; otherwise create the windows of the stages not done yet,
// play the start-up sound and show either the main window or the first-start wizard.
// The stage counter survives between activations, so an activation after the wizard
// resumes at the settings stage.

#include <filesystem>
#include <string>

#include "shell/core/StartupActions.h"
#include "shell/core/StartupDisplay.h"

namespace zt {

class Launcher;
class SoundPlayer;
struct Settings;

class StartupSequence {
public:
    static constexpr const char* UpdateMarker = "Update.now";
    static constexpr const char* Updater = "Updater";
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
    };

    StartupSequence(std::filesystem::path programFolder, std::string version, Ports ports,
                    StartupDisplay& display, StartupActions& actions);

    Outcome activate();

    // The next stage to run; StartupStages::Count + 1 once every stage has run.
    int counter() const { return counter_; }
    bool allStagesDone() const { return counter_ > StartupStages::Count; }

private:
    Outcome run();
    bool updatePending() const;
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
};

}  // namespace zt
