// The whole update on a temporary program folder: a loopback HTTP server serves a release
// archive made here with 7z; the program's download path (the self-update core over the
// fast-download core) fetches it and writes Update.now; the hand-over names the updater
// and its arguments; the real zarvel-updater swaps the files; the program in the folder
// then answers `zarvel --version` with the new version. Faults: a missing archive (404), a
// truncated archive, an archive without the program, a new program that does not run, a
// marker without its updater, and an updater killed in the middle of the swap.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/RecordingMonitor.h"
#include "content/core/FastDownload.h"
#include "dbservice/core/Archiver.h"
#include "dbservice/core/ProgramSwap.h"
#include "dbservice/core/SelfUpdate.h"
#include "dbservice/core/UpdateHandOver.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/process/ChildProcess.h"
#include "support/AppFixture.h"
#include "support/TransferServers.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

const std::string OldVersion = "0.9.0.1";

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string versionScript(const std::string& version)
{
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + version + "; exit 0; fi\nexit 0\n";
}

class NoView : public UpdateView {
public:
    void showLatestVersion(const std::string&) override {}
    void showNewChanges(std::size_t) override {}
    void showChangeListChoice(ChangeList) override {}
    void showPage(const std::string&) override {}
    void endProgram() override { ended = true; }
    bool ended = false;
};

// The fast-download core, as the fast-download window runs it.
class CoreFetcher : public UpdateFetcher {
public:
    CoreFetcher(AppContext& context, std::string site) : context_(context), site_(std::move(site)) {}
    bool fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs) override
    {
        FastDownload download(context_, log, {}, &http_, site_);
        FastDownloadRequest request;
        request.needFiles = needFiles;
        request.saveAs = saveAs;
        RecordingMonitor monitor;
        return download.run(request, monitor).failed;
    }
    RecordingLogSink log;

private:
    AppContext& context_;
    std::string site_;
    CurlHttpClient http_;
};

// A branch's program folder with an old program and the real updater, and the update site.
class Branch : public AppFixture {
public:
    Branch()
    {
        launcher.runner = ChildProcess::run;
        install("zarvel", versionScript(OldVersion));
        fs::copy_file(ZT_UPDATER, folder / "zarvel-updater");
        fs::create_directories(folder / "site" / "ZarvelIK");
        fs::create_directories(folder / "release");
        dialogs.answerAlways(3);  // "После закрытия программы"
    }

    void install(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::permissions(folder.write(name, bytes), fs::perms::owner_all);
    }

    // A zip of the given files (name, bytes or a file to take) as the site's release archive.
    void publish(const std::vector<std::pair<std::string, std::string>>& files, const std::string& storedFrom = {})
    {
        std::vector<std::string> arguments{"a", "-tzip", "-mx=0", "-bd", (folder / "release.zip").string()};
        for (const auto& [name, bytes] : files) {
            const fs::path file = folder / "release" / name;
            std::ofstream(file, std::ios::binary) << bytes;
            fs::permissions(file, fs::perms::owner_all);
            arguments.push_back(file.string());
        }
        if (!storedFrom.empty()) {
            fs::copy_file(storedFrom, folder / "release" / "zarvel", fs::copy_options::overwrite_existing);
            arguments.push_back((folder / "release" / "zarvel").string());
        }
        const auto made = ChildProcess::run({Archiver::locate(), arguments, {}, std::chrono::minutes(5), nullptr});
        ASSERT_TRUE(made.succeeded()) << made.output;
        fs::rename(folder / "release.zip", folder / "site" / "ZarvelIK" / "ZarvelIK.zip");
    }

    void truncateRelease() const
    {
        const fs::path archive = folder / "site" / "ZarvelIK" / "ZarvelIK.zip";
        fs::resize_file(archive, fs::file_size(archive) / 2);
    }

    SelfUpdate::DownloadResult download()
    {
        TransferServer site("http", folder / "site");
        folder.write("Addresses.ini", "WebHost=" + site.url("") + "\r\n");
        CoreFetcher fetcher(context, site.url(""));
        SelfUpdate update(context, OldVersion, 1);
        NoView view;
        return update.downloadProgram(UpdateChannel::Release, view, fetcher);
    }

    // The hand-over at exit, then the updater it named, run to its end.
    ProgramRunResult handOverAndRun()
    {
        const UpdateFiles files{folder.path(), {}};
        const auto outcome = UpdateHandOver::start(files, launcher, 0, false);
        if (outcome.result != UpdateHandOver::Result::Started) {
            ProgramRunResult none;
            none.reason = outcome.reason;
            return none;
        }
        const StartedProgram& updater = launcher.started.back();
        return ChildProcess::run({updater.program, updater.arguments, updater.workingFolder, std::chrono::minutes(5),
                                  nullptr});
    }

    ProgramRunResult runUpdater(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> arguments{"--program-folder", folder.path().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return ChildProcess::run(
            {(folder / "zarvel-updater").string(), arguments, {}, std::chrono::minutes(5), nullptr});
    }

    std::string installedVersion() const
    {
        const auto answer = ChildProcess::run(
            {(folder / "zarvel").string(), {"--version"}, {}, std::chrono::seconds(60), nullptr});
        return answer.succeeded() ? firstLine(answer.output) : "does not start: " + answer.reason;
    }

    std::string updaterLog() const
    {
        return fs::exists(folder / "zarvel-updater.log") ? folder.read("zarvel-updater.log") : std::string();
    }
};

TEST(UpdaterEndToEnd, TheDownloadedReleaseReplacesTheProgramAndCanBeRolledBack)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    Branch branch;
    branch.publish({{"zarvel-updater", branch.folder.read("zarvel-updater")}, {"README", "release notes"}},
                   ZT_PROGRAM);

    ASSERT_EQ(branch.download(), SelfUpdate::DownloadResult::AtExit);
    ASSERT_TRUE(fs::exists(branch.folder / "Update.now"));
    const ProgramRunResult run = branch.handOverAndRun();

    EXPECT_EQ(run.exitCode, 0) << run.output << run.reason;
    EXPECT_EQ(branch.installedVersion(), ZT_PROGRAM_VERSION);
    EXPECT_EQ(branch.folder.read("README"), "release notes");
    EXPECT_EQ(branch.folder.read("Previous/zarvel"), versionScript(OldVersion));
    for (const char* gone : {"Update.now", "Update.tried", "ZarvelIK.zip", ProgramSwap::WorkFolderName})
        EXPECT_FALSE(fs::exists(branch.folder / gone)) << gone;
    EXPECT_NE(branch.updaterLog().find("Обновление установлено"), std::string::npos) << branch.updaterLog();

    const ProgramRunResult back = branch.runUpdater({"--rollback"});
    EXPECT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(branch.installedVersion(), OldVersion);
}

TEST(UpdaterEndToEnd, AFaultyUpdateLeavesTheOldProgramAndNoMarker)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> release;  // empty: nothing on the site
        bool truncated;
        bool withoutUpdater;
        bool downloads;
        const char* says;  // in the updater's log, or the hand-over's reason
    };
    const Case cases[] = {
        {"the site lacks the archive (404)", {}, false, false, false, ""},
        {"a truncated archive", {{"zarvel", versionScript("2.0.0.1")}, {"pad", std::string(200000, 'x')}}, true,
         false, true, "не прошёл проверку"},
        {"an archive without the program", {{"README", "notes"}}, false, false, true, "нет программы zarvel"},
        {"a new program that does not run", {{"zarvel", "#!/bin/sh\nexit 3\n"}}, false, false, true,
         "не запускается"},
        {"a marker without its updater", {{"zarvel", versionScript("2.0.0.1")}}, false, true, true,
         "не найдена программа обновления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Branch branch;
        if (!c.release.empty())
            branch.publish(c.release);
        if (c.truncated)
            branch.truncateRelease();
        if (c.withoutUpdater)
            fs::remove(branch.folder / "zarvel-updater");

        const auto downloaded = branch.download();
        EXPECT_EQ(downloaded == SelfUpdate::DownloadResult::AtExit, c.downloads);
        const ProgramRunResult run = branch.handOverAndRun();

        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE((branch.updaterLog() + run.reason).find(c.says), std::string::npos)
            << branch.updaterLog() << run.reason;
        EXPECT_EQ(branch.installedVersion(), OldVersion);
        EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
        EXPECT_FALSE(fs::exists(branch.folder / ProgramSwap::WorkFolderName));
    }
}

TEST(UpdaterEndToEnd, AnUpdaterKilledInTheSwapIsFinishedByTheNextRun)
{
    Branch branch;
    branch.folder.write("Update.now", "");
    ProgramSwap swap(branch.folder.path());
    swap.prepare();
    fs::create_directories(swap.stagingFolder());
    branch.folder.write(".zarvel-update/new/zarvel", versionScript("2.0.0.1"));
    fs::permissions(swap.stagingFolder() / "zarvel", fs::perms::owner_all);
    branch.folder.write(".zarvel-update/new/zarvel-updater", branch.folder.read("zarvel-updater"));
    fs::permissions(swap.stagingFolder() / "zarvel-updater", fs::perms::owner_all);
    int steps = 0;
    swap.setStepHook([&](const std::string&) {
        if (++steps == 3)  // the journal and the first file's two steps: one file new, one old
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(swap.install("zarvel"), std::runtime_error);
    ASSERT_TRUE(swap.underWay());
    const std::string between = branch.installedVersion();
    EXPECT_TRUE(between == OldVersion || between == "2.0.0.1") << between;

    const ProgramRunResult run = branch.runUpdater();

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(branch.installedVersion(), "2.0.0.1");
    EXPECT_EQ(branch.folder.read("Previous/zarvel"), versionScript(OldVersion));
    EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
    EXPECT_NE(branch.updaterLog().find("Завершена прерванная установка"), std::string::npos);
}

}  // namespace
}  // namespace zt::test
