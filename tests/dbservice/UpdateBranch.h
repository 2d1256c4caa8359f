#pragma once
// A branch's program folder for the update tests: an old program (a script answering
// --version), the real zarvel-updater, and an update site served over loopback HTTP from
// which the program's own download path (the self-update core over the fast-download core)
// fetches a release archive made here with 7z.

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

namespace zt::test {

namespace fs = std::filesystem;

inline const std::string OldVersion = "0.9.0.1";

inline std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

inline std::string versionScript(const std::string& version)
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

}  // namespace zt::test
