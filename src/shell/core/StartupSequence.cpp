#include "shell/core/StartupSequence.h"

#include <exception>

#include "config/core/Settings.h"
#include "config/core/SettingsFile.h"
#include "config/core/SoundGate.h"
#include "platform/Launcher.h"

namespace zt {

namespace {

// Clears the running flag however the activation ends.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

StartupSequence::StartupSequence(std::filesystem::path programFolder, std::string version, Ports ports,
                                 StartupDisplay& display, StartupActions& actions)
    : programFolder_(std::move(programFolder)), version_(std::move(version)), ports_(ports), display_(display),
      actions_(actions)
{
}

StartupSequence::Outcome StartupSequence::activate()
{
    // Creating a window may run a local event loop, in which the splash can be activated again.
    if (running_)
        return Outcome::Busy;
    RunningFlag flag(running_);
    try {
        return run();
    } catch (const std::exception&) {
        // Windows not created yet stay absent; the next activation retries from the failed stage.
        return Outcome::Failed;
    }
}

StartupSequence::Outcome StartupSequence::run()
{
    if (updatePending()) {
        ports_.launcher.startProgram((programFolder_ / Updater).string(), {});
        actions_.quitApplication();
        return Outcome::UpdaterStarted;
    }
    display_.setVersion(version_);
    runStages();
    display_.setStatusLine(FinalStatusLine);
    playStartSound();
    if (settingsFileExists()) {
        actions_.showMainWindow();
        display_.startHideTimer();
        return Outcome::MainWindowShown;
    }
    actions_.showFirstStart();
    return Outcome::FirstStartShown;
}

void StartupSequence::runStages()
{
    while (counter_ <= StartupStages::Count) {
        const StartupStage& stage = StartupStages::at(counter_);
        if (stage.changesStatusLine())
            display_.setStatusLine(std::string(stage.statusLine));
        if (stage.createsWindow())
            actions_.createStageWindow(stage);
        // Without a settings file nothing after the settings window may be created: the
        // first-start wizard writes the file and the next activation starts here again.
        const bool holdBack = stage.number == StartupStages::SettingsStage && !settingsFileExists();
        if (!holdBack)
            ++counter_;
        display_.setProgressCover(ProgressStrip::coverAt(counter_));
        if (holdBack)
            return;
    }
}

void StartupSequence::playStartSound()
{
    SoundGate(programFolder_, ports_.settings, ports_.sound).play(SoundUse::StartUp, SoundEventId::ProgramStart);
}

bool StartupSequence::updatePending() const
{
    return std::filesystem::exists(programFolder_ / UpdateMarker);
}

bool StartupSequence::settingsFileExists() const
{
    return std::filesystem::exists(programFolder_ / SettingsFile::FileName);
}

}  // namespace zt
