/*
 * Starts real programs through ProcessLauncher and checks that each argument arrives whole, that
 * the working folder is used, and that a missing program or empty document returns false. Web
 * addresses go to an opener program that setOpener replaces with a small script. The script
 * records its arguments to a file and exits with a chosen status. A status that means failure
 * reaches the setOnOpenFailed callback as lines of text, delivered later through the Qt event
 * loop, so the tests wait with QTest::qWaitFor. This holds even when openDocument is called from a
 * worker thread.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process/ProcessLauncher.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

// Programs are started asynchronously, so this polls up to 500 × 20 ms, about 10 s, for the file
// to show up.
bool appears(const std::filesystem::path& file)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class ProcessLauncherTest : public testing::Test {
protected:
    test::TempFolder folder;
    ProcessLauncher launcher;
};

// Characters a shell would act on reach the program untouched, as one argument.
TEST_F(ProcessLauncherTest, PassesEachArgumentWhole)
{
    const auto file = folder / "name with blanks; $(echo no) & 'quotes'";

    ASSERT_TRUE(launcher.startProgram("/usr/bin/touch", {file.string()}));

    EXPECT_TRUE(appears(file));
    // Exactly one entry in the folder: the file itself. Nothing else was created by the shell
    // syntax in its name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(ProcessLauncherTest, RunsInTheWorkingFolderGiven)
{
    ASSERT_TRUE(launcher.startProgram("/usr/bin/touch", {"made-here"}, folder.path().string()));
    EXPECT_TRUE(appears(folder / "made-here"));
}

TEST_F(ProcessLauncherTest, MissingProgramIsReported)
{
    EXPECT_FALSE(launcher.startProgram((folder / "Updater").string(), {}));
}

TEST_F(ProcessLauncherTest, EmptyDocumentIsRefused)
{
    EXPECT_FALSE(launcher.openDocument(""));
}

// A stand-in for xdg-open: records its arguments, one per line, and exits with the status given.
std::filesystem::path fakeOpener(const test::TempFolder& folder, int exitCode)
{
    // The script writes each argument on its own line into the file "opened" next to it, then
    // exits with the given status.
    const auto script = folder.write("opener", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" +
                                                   (folder / "opened").string() + "\"\nexit " +
                                                   std::to_string(exitCode) + "\n");
    // owner_all makes the script executable, which the launcher needs in order to start it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// A web address that nothing on the machine can open: the user is told so, with the address.
TEST_F(ProcessLauncherTest, AnAddressWithoutABrowserIsReportedWithTheAddress)
{
    // The ? and & in the address would be acted on by a shell, so the recorded argument shows
    // whether it was passed whole.
    const std::string address = "https://help.zarvel.example/index/news?id=7&lang=ru";
    struct Case {
        const char* name;
        int exitCode;        // of the opener; -1: there is no opener at all
        bool reported;
        const char* reason;
    };
    // NoHandlerExitCode and HandlersFailedExitCode come from ProcessLauncher, and any other
    // non-zero status counts as a failing browser. An exit code of -1 points the opener at a file
    // that does not exist.
    const Case cases[] = {
        {"NoBrowserFound", ProcessLauncher::NoHandlerExitCode, true, "не найден браузер"},
        {"NoOpenerAtAll", -1, true, "не найден браузер"},
        {"NothingCouldOpenIt", ProcessLauncher::HandlersFailedExitCode, true, "ни одна программа"},
        {"BrowserFailed", 1, true, "браузер завершился с ошибкой"},
        {"Opened", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder place;
        ProcessLauncher opener;
        std::vector<std::vector<std::string>> reports;
        opener.setOnOpenFailed([&](const std::vector<std::string>& lines) { reports.push_back(lines); });
        opener.setOpener(c.exitCode < 0 ? (place / "xdg-open").string() : fakeOpener(place, c.exitCode).string());

        // openDocument returns true only when the opener could be started. A failure after the
        // start is reported through the callback, not through the return value.
        EXPECT_EQ(opener.openDocument(address), c.exitCode >= 0);
        if (c.exitCode >= 0) {
            ASSERT_TRUE(appears(place / "opened"));
            // qWaitFor keeps the event loop running so a queued report can be delivered. It waits
            // up to 15 s when a report is expected and only 500 ms to confirm none arrives.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, c.reported ? 15000 : 500) == c.reported);
            EXPECT_EQ(place.read("opened"), address + "\n") << "the address as one argument";
        }
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (!c.reported)
            continue;
        std::string text;
        for (const auto& line : reports[0])
            text += line + "\n";
        EXPECT_NE(text.find(address), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("веб-адрес"), std::string::npos) << text;
        // The report must never contain the word код.
        EXPECT_EQ(text.find("код"), std::string::npos) << text;
        EXPECT_NE(text.find("вручную"), std::string::npos) << text;
    }
}

// A call from a worker thread is answered the same way, on the launcher's own thread.
TEST_F(ProcessLauncherTest, AnAddressOpenedFromAWorkerThreadIsReportedToo)
{
    std::vector<std::string> lines;
    launcher.setOnOpenFailed([&](const std::vector<std::string>& reported) { lines = reported; });
    launcher.setOpener(fakeOpener(folder, ProcessLauncher::NoHandlerExitCode).string());
    bool started = false;
    // The call is made off the launcher's thread while the main thread below runs the event loop
    // that carries the report back.
    std::thread worker([&] { started = launcher.openDocument("http://127.0.0.1:9/report.html"); });
    const bool reported = QTest::qWaitFor([&] { return !lines.empty(); }, 15000);
    worker.join();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(started);
    ASSERT_FALSE(lines.empty());
    // The second report line carries the address, prefixed as the launcher formats it.
    EXPECT_EQ(lines[1], "Адрес: http://127.0.0.1:9/report.html");
}

}  // namespace
}  // namespace zt
