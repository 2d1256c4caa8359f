// The first start on a program folder copied from a Windows installation (the demo's
// demo/make-windows-folder.sh): the program's windows on the offscreen platform, wired as
// the program entry wires them, name the unmapped Windows paths once and open the settings
// window on "Пути Windows"; after the map is filled there, the content download finds the
// products of the central server's network share, a UNC path, in the mapped folder.

#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "access/AccessFixture.h"
#include "app/Windows.h"
#include "common/TextFile.h"
#include "config/ui/PathMapPage.h"
#include "config/ui/TFSettings.h"
#include "content/RecordingMonitor.h"
#include "content/core/ContentDownload.h"
#include "content/core/ContentServerList.h"
#include "platform/FtpClient.h"
#include "platform/process/ChildProcess.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "shell/ui/QtDialogs.h"
#include "shell/ui/TFMain.h"

namespace zt::test {
namespace {

const std::string Notice =
    "Программа перенесена из Windows: в настройках есть пути Windows, для которых не указаны папки этого компьютера:";

class WindowsFolderStart : public ::testing::Test, protected AccessFixture {
protected:
    WindowsFolderStart()
    {
        const ProgramRunResult made = ChildProcess::run(
            {ZT_SOURCE_DIR "/demo/make-windows-folder.sh", {folder.path().string(), "1433"}, "", std::chrono::seconds(60)});
        EXPECT_TRUE(made.succeeded()) << made.output;
        original = folder.read("Settings.ini");
        useMainLog(mainLogPane);
        useLocalSql(localBase);  // a SQLite client on a folder without LocalBase.mdb
        scriptCentralServer(sql);
        dialogs.answerAlways(1);  // the notice, and the skin pictures the folder lacks
        windows.createProgramEntryWindows();
        windows.createStageWindow({1, "", "TFMain", ""});
        windows.createStageWindow({5, "", "TFSettings", ""});
    }

    std::size_t notices() const
    {
        const auto shown = dialogs.shown();
        return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](const DialogRequest& d) {
            return !d.lines.empty() && d.lines.front() == Notice;
        }));
    }

    SqliteSqlClient localBase{folder.path()};
    ForwardingLogSink mainLogPane;
    QtDialogs unusedDialogWindow;  // the context asks the scripted dialogs
    Windows windows{context, unusedDialogWindow, mainLogPane, [] {}};
    std::string original;
};

TEST_F(WindowsFolderStart, NamesTheUnmappedPathsOpensTheMapAndThenFindsTheShareProducts)
{
    windows.showMainWindow();
    ASSERT_EQ(notices(), 1u);
    const auto shown = dialogs.shown();
    const auto notice = std::find_if(shown.begin(), shown.end(),
                                     [](const DialogRequest& d) { return !d.lines.empty() && d.lines.front() == Notice; });
    const std::string listed = ::testing::PrintToString(notice->lines);
    for (const char* path : {"C:\\Zarvel\\Download\\", "D:\\Content\\Disk1\\internal\\", "C:\\Zarvel\\TempRORUD\\"})
        EXPECT_NE(listed.find(path), std::string::npos) << path;

    TFSettings& settingsWindow = *windows.FSettings;
    ASSERT_TRUE(settingsWindow.isVisible());
    PathMapPage& page = settingsWindow.pathMapPage();
    EXPECT_EQ(settingsWindow.tabs().currentWidget(), &page);
    EXPECT_EQ(page.unmapped().count(), 6);

    // The administrator maps the old drives and the network share to folders of this computer.
    const std::string home = folder.path().string();
    page.addRow({"C:\\Zarvel", home});
    page.addRow({"D:\\Content", home + "/Content"});
    page.addRow({"\\\\DEMOSRV\\Content", home + "/NetShare"});
    EXPECT_EQ(page.unmapped().count(), 0);

    // The download window's list: the central server's share, as the Windows network has it.
    RecordingLogSink log;
    ContentServerList list(context, log);
    sql.answer(list.centralStatement(),
               {"NameServer", "Server", "Login", "Password", "Port", "Folder", "FilialID", "Protocol", "ServerID",
                "FilialIDOwner", "Description"},
               {{SqlValue("Общая папка сети"), SqlValue(" "), SqlValue(" "), SqlValue(" "), SqlValue(" "),
                 SqlValue("\\\\DEMOSRV\\Content\\internal\\"), SqlValue("0"), SqlValue("NetBIOS"), SqlValue("3"),
                 SqlValue("0"), SqlValue("")}});
    DownloadRequest request;
    for (ContentServer server : list.load())
        if (server.protocol == ContentProtocol::Share) {
            server.checked = true;
            request.servers.push_back(server);
        }
    ASSERT_EQ(request.servers.size(), 1u);
    request.downloadFolder = settings.pathDownLoadContent;
    EXPECT_EQ(request.downloadFolder, "C:\\Zarvel\\Download\\");
    request.files = {"405066.zip", "405067.zip"};
    request.checkFirstContent = true;
    RecordingMonitor monitor;
    ContentDownload download(context, log, [] { return std::unique_ptr<FtpClient>(); }, nullptr);
    const DownloadOutcome outcome = download.run(request, monitor);
    EXPECT_EQ(outcome.fetched, 2) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(folder.read("Download/405066.zip"), folder.read("NetShare/internal/405066.zip"));

    // The Windows paths stay in Settings.ini as written; only the notice line was added.
    const auto lines = TextFile::readLines(folder / "Settings.ini");
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), TextFile::splitLines(original))
        << "every line of the Windows program kept";
    EXPECT_EQ(lines.back().rfind("PathMapNotice=", 0), 0u);

    // Shown once: the next showing of the main window tells nothing new.
    settingsWindow.hide();
    windows.showMainWindow();
    EXPECT_EQ(notices(), 1u);
}

}  // namespace
}  // namespace zt::test
