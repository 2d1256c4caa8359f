/*
 * Drives StartupSequence through its stages against a temporary program folder, with
 * RecordingStartup serving as both its display and its actions. Every call to either side goes
 * into one ordered events list, with window classes, progress covers and failure reports also kept
 * apart, so each test can check both the order of steps and the result. The tests cover a
 * pending-update marker, the first-start stop at the settings stage, a full run, resuming after
 * the wizard, repeat activations, failing stages, and an activation made during another. A sound
 * player and settings switches check when the program-start sound plays.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/core/Settings.h"
#include "dbservice/core/UpdateMarker.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingSoundPlayer.h"
#include "shell/core/StartupSequence.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

using Outcome = StartupSequence::Outcome;

// Display and application in one: everything the start-up does goes into one timeline.
class RecordingStartup : public StartupDisplay, public StartupActions {
public:
    // Each display and action call appends a prefixed entry, so one list shows the order across
    // both interfaces, e.g. "status …" before "create TFMain".
    void setStatusLine(const std::string& text) override { events.push_back("status " + text); }
    void setVersion(const std::string& version) override { events.push_back("version " + version); }
    // Cover geometry goes into covers for comparison; the timeline gets only the marker "cover".
    void setProgressCover(CoverGeometry cover) override
    {
        covers.push_back(cover);
        events.push_back("cover");
    }
    void startHideTimer() override { events.push_back("timer"); }

    void createStageWindow(const StartupStage& stage) override
    {
        // The hook runs before the stage is recorded, so a hook that throws leaves the stage out
        // of created and out of events. Tests use the hook to inject failures, make a nested
        // activation, or change settings during a stage.
        if (onCreate)
            onCreate(stage);
        created.emplace_back(stage.windowClass);
        events.push_back("create " + std::string(stage.windowClass));
    }
    void showMainWindow() override { events.push_back("main"); }
    void showFirstStart() override { events.push_back("wizard"); }
    void quitApplication() override { events.push_back("quit"); }
    // Failure reports stay out of events and keep their separate lines.
    void reportFailure(const std::vector<std::string>& lines) override { failures.push_back(lines); }

    std::vector<std::string> statusLines() const { return withPrefix("status "); }
    // Returns each matching entry with its prefix cut off, e.g. "status Init" with prefix "status
    // " gives "Init".
    std::vector<std::string> withPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& event : events)
            if (event.starts_with(prefix))
                out.push_back(event.substr(prefix.size()));
        return out;
    }
    bool has(const std::string& event) const { return std::ranges::find(events, event) != events.end(); }

    std::vector<std::string> events;
    std::vector<std::string> created;
    std::vector<CoverGeometry> covers;
    std::vector<std::vector<std::string>> failures;
    std::function<void(const StartupStage&)> onCreate;
};

// Lists, in stage order, the window classes of the stages from fromStage through toStage (both
// included), skipping stages that create no window; stages 1 to 47 give 43 classes.
std::vector<std::string> windowClasses(int fromStage, int toStage)
{
    std::vector<std::string> classes;
    for (int number = fromStage; number <= toStage; ++number)
        if (StartupStages::at(number).createsWindow())
            classes.emplace_back(StartupStages::at(number).windowClass);
    return classes;
}

class StartupSequenceTest : public testing::Test {
protected:
    StartupSequenceTest()
    {
        // Only the file name is set here; the sound tests expect it played from the folder's Sound
        // subfolder.
        settings.sound(SoundEventId::ProgramStart).file = "start.wav";
    }

    // Whether Settings.ini exists decides between stopping for the wizard and running every stage.
    void writeSettingsFile() { folder.write("Settings.ini", "ProfileDefault=Default\r\n"); }

    test::TempFolder folder;
    Settings settings;
    test::RecordingLauncher launcher;
    test::RecordingSoundPlayer sound;
    RecordingStartup startup;
    // The sequence is declared last, so the folder, settings, launcher, sound and startup exist
    // before it. startup fills both the display and the actions slots. 4242 comes back as the
    // updater's --wait-pid argument.
    StartupSequence sequence{folder.path(), "1.2.3", {launcher, sound, settings, nullptr, nullptr, 4242}, startup,
                             startup};
};

// With the marker, the archive and an executable updater all present, the updater is launched and
// the application quits; no stage runs.
TEST_F(StartupSequenceTest, PendingUpdateWithItsUpdaterAndArchiveOnlyStartsTheUpdater)
{
    folder.write("Update.now", "");
    folder.write("ZarvelIK.zip", "archive");
    std::filesystem::permissions(folder.write("zarvel-updater", "#!/bin/sh\n"), std::filesystem::perms::owner_all);
    writeSettingsFile();

    EXPECT_EQ(sequence.activate(), Outcome::UpdaterStarted);

    ASSERT_EQ(launcher.started.size(), 1u);
    const std::string home = folder.path().string();
    EXPECT_EQ(launcher.started[0],
              (test::StartedProgram{(folder.path() / "zarvel-updater").string(),
                                    {"--program-folder", home, "--executable-folder", home, "--wait-pid", "4242",
                                     "--restart"},
                                    home}));
    EXPECT_EQ(startup.events, std::vector<std::string>{"quit"});
    // The counter is still 1, so the sequence never got past its first stage.
    EXPECT_EQ(sequence.counter(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "Update.now")) << "the updater removes it when done";
}

// A marker the updater cannot act on used to end every start at once, for good. Now it is
// removed, the program starts normally and says why.
TEST_F(StartupSequenceTest, AMarkerThatCannotBeInstalledIsDroppedAndTheProgramStarts)
{
    struct Case {
        const char* name;
        bool updater;
        bool executable;
        const char* archive;  // null: none
        bool triedBefore;
        const char* reason;
    };
    // Each case leaves out one condition the updater needs, or records an earlier start. Each case
    // must still reach the main window, remove the marker, start nothing, and report once with its
    // reason.
    const Case cases[] = {
        {"no updater", false, false, "archive", false, "не найдена программа обновления"},
        {"updater not executable", true, false, "archive", false, "не найдена программа обновления"},
        {"no archive", true, true, nullptr, false, "не найден или пуст"},
        {"empty archive", true, true, "", false, "не найден или пуст"},
        {"updater already started on it", true, true, "archive", true, "уже запускалась"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder home;
        home.write("Settings.ini", "ProfileDefault=Default\r\n");
        home.write("Update.now", "");
        if (c.updater) {
            const auto updater = home.write("zarvel-updater", "#!/bin/sh\n");
            std::filesystem::permissions(updater, c.executable ? std::filesystem::perms::owner_all
                                                               : std::filesystem::perms::owner_read);
        }
        // A null archive writes no file; "" writes an empty one. Both must give the same reason.
        if (c.archive)
            home.write("ZarvelIK.zip", c.archive);
        // Records a start on this marker, so the sequence treats the update as already tried.
        if (c.triedBefore)
            UpdateMarker::noteStart({home.path(), {}});
        test::RecordingLauncher starts;
        RecordingStartup shown;
        test::RecordingEvents events;
        // This run gets &events, which receives the same text as the first failure line.
        StartupSequence run{home.path(), "1.2.3", {starts, sound, settings, &events}, shown, shown};

        EXPECT_EQ(run.activate(), Outcome::MainWindowShown);

        EXPECT_TRUE(starts.started.empty());
        EXPECT_FALSE(std::filesystem::exists(home / "Update.now"));
        ASSERT_EQ(shown.failures.size(), 1u);
        EXPECT_NE(shown.failures[0][0].find(c.reason), std::string::npos) << shown.failures[0][0];
        EXPECT_EQ(events.texts(), std::vector<std::string>{shown.failures[0][0]});
        EXPECT_TRUE(shown.has("main"));
    }
}

TEST_F(StartupSequenceTest, WithoutSettingsFileStopsAtTheSettingsStageAndShowsTheWizard)
{
    // Without settings, the windows of stages 1 to 5 are created, the counter stays at 5, and the
    // wizard is the last event; neither the main window nor the hide timer appears.
    EXPECT_EQ(sequence.activate(), Outcome::FirstStartShown);

    EXPECT_EQ(startup.created, windowClasses(1, 5));
    EXPECT_EQ(sequence.counter(), 5);
    const auto lines = startup.statusLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Загрузка формы настроек и подключений...");
    EXPECT_EQ(lines.back(), "Инициализация...");
    EXPECT_EQ(startup.covers.back(), ProgressStrip::coverAt(5));
    EXPECT_EQ(startup.events.back(), "wizard");
    EXPECT_FALSE(startup.has("main"));
    EXPECT_FALSE(startup.has("timer"));
}

TEST_F(StartupSequenceTest, WithSettingsFileRunsEveryStageThenShowsTheMainWindow)
{
    writeSettingsFile();

    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);

    EXPECT_EQ(startup.created, windowClasses(1, 47));
    EXPECT_EQ(startup.created.size(), 43u);
    EXPECT_EQ(startup.statusLines().size(), 47u);  // 46 stage lines and the final one
    EXPECT_EQ(startup.covers.size(), 47u);
    // The final cover has width 0. The timeline opens with the version and closes with the final
    // status line, the main window, then the hide timer.
    EXPECT_EQ(startup.covers.back().width, 0);
    EXPECT_TRUE(sequence.allStagesDone());
    EXPECT_EQ(startup.events.front(), "version 1.2.3");
    const std::vector<std::string> ending(startup.events.end() - 3, startup.events.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"status Инициализация...", "main", "timer"}));
    EXPECT_FALSE(startup.has("wizard"));
}

// Each stage shows its line before its window is created and advances the strip after.
TEST_F(StartupSequenceTest, StageOrderIsLineWindowProgress)
{
    writeSettingsFile();
    sequence.activate();

    // events[0] is the version line, so entries 1 to 3 are the first stage's line, window and
    // cover. That first cover is coverAt(2).
    const std::vector<std::string> firstStage(startup.events.begin() + 1, startup.events.begin() + 4);
    EXPECT_EQ(firstStage, (std::vector<std::string>{"status Загрузка главной формы...", "create TFMain", "cover"}));
    EXPECT_EQ(startup.covers.front(), ProgressStrip::coverAt(2));
}

TEST_F(StartupSequenceTest, ActivationAfterTheWizardRecreatesTheSettingsWindowAndGoesOn)
{
    ASSERT_EQ(sequence.activate(), Outcome::FirstStartShown);
    writeSettingsFile();
    startup.created.clear();
    startup.events.clear();

    // The second activation resumes at stage 5. It creates the settings window again and the
    // windows of every stage after it.
    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);

    EXPECT_EQ(startup.created, windowClasses(5, 47));
    EXPECT_EQ(startup.statusLines().front(), "Загрузка формы настроек и подключений...");
    EXPECT_TRUE(startup.has("main"));
}

TEST_F(StartupSequenceTest, LaterActivationCreatesNothingAgain)
{
    writeSettingsFile();
    sequence.activate();
    startup.created.clear();
    startup.events.clear();

    // After a full run, activating again creates no window and only repeats the final status line.
    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);

    EXPECT_TRUE(startup.created.empty());
    EXPECT_EQ(startup.statusLines(), std::vector<std::string>{"Инициализация..."});
}

TEST_F(StartupSequenceTest, FailingWindowEndsTheActivationAndIsRetriedNextTime)
{
    writeSettingsFile();
    bool fail = true;
    startup.onCreate = [&](const StartupStage& stage) {
        if (stage.number == 7 && fail)
            throw std::runtime_error("cannot create");
    };

    // The throw at stage 7 ends the activation there, with the counter at 7, a header line plus
    // the exception's message, and neither the main window nor the final status line.
    EXPECT_EQ(sequence.activate(), Outcome::Failed);
    EXPECT_EQ(sequence.counter(), 7);
    ASSERT_EQ(startup.failures.size(), 1u) << "never silently";
    EXPECT_EQ(startup.failures[0], (std::vector<std::string>{"Ошибка при запуске программы:", "cannot create"}));
    EXPECT_FALSE(startup.has("main"));
    EXPECT_FALSE(startup.has("status Инициализация..."));

    fail = false;
    startup.created.clear();
    // The retry starts again at stage 7, so its first window is that stage's TFFTPSend.
    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);
    EXPECT_EQ(startup.created.front(), "TFFTPSend");
}

// A file the window of a stage cannot use: the user learns which file and why, and the
// program starts without that window; without the windows everything relies on it cannot.
TEST_F(StartupSequenceTest, AFileSystemErrorInAStageIsReportedAndTheStartUpGoesOnWhereItCan)
{
    struct Case {
        int stage;
        Outcome outcome;
    };
    // Stages 8 and 26 are skipped: the main window is still shown, and the report names the stage
    // caption. Stages 1, 2 and 5 end the run as Failed, and their caption is not in the report.
    for (const Case c : {Case{8, Outcome::MainWindowShown}, Case{26, Outcome::MainWindowShown},
                         Case{1, Outcome::Failed}, Case{2, Outcome::Failed}, Case{5, Outcome::Failed}}) {
        SCOPED_TRACE(c.stage);
        RecordingStartup recording;
        // A fresh sequence and recorder for each case keep one case's counter and records out of
        // the next.
        StartupSequence startupSequence{folder.path(), "1.2.3", {launcher, sound, settings}, recording, recording};
        writeSettingsFile();
        const auto file = folder / "Profiles" / "Profile_x.ini";
        recording.onCreate = [&](const StartupStage& stage) {
            if (stage.number == c.stage)
                throw std::filesystem::filesystem_error("cannot open", file,
                                                        std::make_error_code(std::errc::filename_too_long));
        };

        EXPECT_EQ(startupSequence.activate(), c.outcome);

        ASSERT_EQ(recording.failures.size(), 1u);
        std::string text;
        for (const auto& line : recording.failures[0])
            text += line + "\n";
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find("File name too long"), std::string::npos) << text;
        const bool skipped = c.outcome == Outcome::MainWindowShown;
        EXPECT_EQ(text.find(StartupStages::at(c.stage).caption) != std::string::npos, skipped) << text;
        EXPECT_EQ(recording.has("main"), skipped);
        EXPECT_EQ(std::ranges::count(recording.created, StartupStages::at(c.stage).windowClass), 0);
        if (skipped) {
            // A skipped stage costs exactly its own window: every other class from stages 1 to 47
            // is still created.
            EXPECT_EQ(recording.created.size(), windowClasses(1, 47).size() - 1);
        }
    }
}

TEST_F(StartupSequenceTest, ActivationDuringAnActivationIsRefused)
{
    writeSettingsFile();
    Outcome nested = Outcome::Failed;
    startup.onCreate = [&](const StartupStage& stage) {
        if (stage.number == 3)
            nested = sequence.activate();
    };

    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);
    EXPECT_EQ(nested, Outcome::Busy);
    EXPECT_EQ(startup.created, windowClasses(1, 47));
}

struct SoundRow {
    bool soundOn;
    bool startOn;
    bool played;

    friend void PrintTo(const SoundRow& row, std::ostream* os) { *os << "sounds " << row.soundOn << ", start " << row.startOn; }
};

class StartupSound : public StartupSequenceTest, public testing::WithParamInterface<SoundRow> {};

TEST_P(StartupSound, PlaysOnlyWhenSoundsAndProgramStartAreOn)
{
    writeSettingsFile();
    settings.soundOn = GetParam().soundOn;
    settings.sound(SoundEventId::ProgramStart).on = GetParam().startOn;

    sequence.activate();

    const std::vector<std::string> expected{(folder.path() / "Sound" / "start.wav").string()};
    EXPECT_EQ(sound.played(), GetParam().played ? expected : std::vector<std::string>{});
}

// Only when both the master switch and the program-start box are on is the file played; turning
// off either one silences it.
INSTANTIATE_TEST_SUITE_P(Gate, StartupSound,
                         testing::Values(SoundRow{true, true, true}, SoundRow{false, true, false},
                                         SoundRow{true, false, false}));

TEST_F(StartupSequenceTest, UnplayableSoundDoesNotStopTheStartUp)
{
    writeSettingsFile();
    settings.soundOn = true;
    // The failing player still records the attempt, so one entry is expected, and the failure must
    // not change the outcome.
    sound.failing = true;

    EXPECT_EQ(sequence.activate(), Outcome::MainWindowShown);
    EXPECT_EQ(sound.played().size(), 1u);
}


// The settings window loads Settings.ini at its stage; the sound follows what it loaded.
TEST_F(StartupSequenceTest, SoundFollowsTheSettingsLoadedDuringTheStages)
{
    writeSettingsFile();
    startup.onCreate = [&](const StartupStage& stage) {
        if (stage.number == StartupStages::SettingsStage)
            settings.soundOn = true;
    };

    sequence.activate();

    EXPECT_EQ(sound.played().size(), 1u);
}

}  // namespace
}  // namespace zt
