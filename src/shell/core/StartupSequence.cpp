#include "shell/core/StartupSequence.h"

#include <exception>
#include <utility>
#include <system_error>

#include "config/core/Settings.h"
#include "config/core/SettingsFile.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "dbservice/core/UpdateHandOver.h"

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
    } catch (const std::exception& error) {
        // Windows not created yet stay absent; the next activation retries from the failed stage.
        actions_.reportFailure({FailureLine, error.what()});
        return Outcome::Failed;
    }
}

// A stage whose window meets a file it cannot use (a file-system error names the file and
// the reason) is reported and left out, so the program still starts; the windows every
// other part relies on cannot be left out.
void StartupSequence::createWindow(const StartupStage& stage)
{
    try {
        actions_.createStageWindow(stage);
    } catch (const std::system_error& error) {
        if (stage.number == 1 || stage.number == 2 || stage.number == StartupStages::SettingsStage)
            throw;
        actions_.reportFailure({FailureLine, "Окно \"" + std::string(stage.caption) + "\": " + error.what(),
                                SkippedLine});
    }
}

StartupSequence::Outcome StartupSequence::run()
{
    if (handOverToUpdater()) {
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
        reportDroppedUpdate();
        return Outcome::MainWindowShown;
    }
    actions_.showFirstStart();
    reportDroppedUpdate();
    return Outcome::FirstStartShown;
}

void StartupSequence::runStages()
{
    while (counter_ <= StartupStages::Count) {
        const StartupStage& stage = StartupStages::at(counter_);
        if (stage.changesStatusLine())
            display_.setStatusLine(std::string(stage.statusLine));
        if (stage.createsWindow())
            createWindow(stage);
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

bool StartupSequence::handOverToUpdater()
{
    const UpdateFiles files{programFolder_, ports_.executableFolder ? *ports_.executableFolder : std::filesystem::path()};
    const UpdateHandOver::Outcome outcome = UpdateHandOver::start(files, ports_.launcher, ports_.processId, true);
    if (outcome.result == UpdateHandOver::Result::Dropped)
        droppedUpdate_ = UpdateHandOver::droppedLine(outcome.reason);
    return outcome.result == UpdateHandOver::Result::Started;
}

void StartupSequence::reportDroppedUpdate()
{
    if (droppedUpdate_.empty())
        return;
    const std::string line = std::exchange(droppedUpdate_, {});
    if (ports_.events)
        ports_.events->sendlog(line);
    actions_.reportFailure({line});
}

bool StartupSequence::settingsFileExists() const
{
    return std::filesystem::exists(programFolder_ / SettingsFile::FileName);
}

}  // namespace zt
