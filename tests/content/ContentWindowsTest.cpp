// The three content windows as real windows on the offscreen platform: the distribution
// started once by an automatic hand-over, the download window over a scripted server list
// and a mounted share with the hand-over to distribution, and the fast-download window that
// closes itself. Each window is also rendered to a picture (ZT_SHOTS=<folder> keeps them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config/core/LocalBaseConnection.h"
#include "content/ContentFixture.h"
#include "content/core/ContentServerList.h"
#include "content/core/DownloadList.h"
#include "content/ui/TFFTPISOT.h"
#include "content/ui/TFFastDownLoad.h"
#include "content/ui/TFSyncContent.h"
#include "platform/curl/CurlHttpClient.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Upper bound in milliseconds for each qWaitFor on work that finishes through the event loop.
constexpr int WaitMs = 30000;

// True only when a whole pane line equals the text; a line that merely contains it does not count.
bool paneHas(const LogPane& pane, const std::string& line)
{
    for (const auto& l : pane.lines())
        if (l == line)
            return true;
    return false;
}

// A port on 127.0.0.1 that nothing listens on (taken, then released).
int closedLoopbackPort()
{
    // Binding to port 0 lets the kernel choose a free port; getsockname reads it back, and closing
    // the socket leaves that port with no listener, so connecting to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // sin_port is in network byte order; ntohs turns it into the number used in URLs.
    return ntohs(address.sin_port);
}

void keepShot(QWidget& window, const char* name)
{
    // grab renders the window even on the offscreen platform; an empty picture fails the test.
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    // The picture is saved as <name>.png only when ZT_SHOTS names a folder.
    if (const QByteArray folder = qgetenv("ZT_SHOTS"); !folder.isEmpty())
        shot.save(QString::fromUtf8(folder) + "/" + name + ".png");
}

class ContentWindowsTest : public ::testing::Test, protected ContentFixture {
protected:
    ContentWindowsTest()
    {
        // The download folder and both content folders end with a slash; the two content folders
        // are created up front so they can receive copies.
        settings.pathDownLoadContent = (folder / "download").string() + "/";
        settings.contentFolders = {(folder / "srv1").string() + "/", (folder / "srv2").string() + "/"};
        std::filesystem::create_directories(folder / "srv1");
        std::filesystem::create_directories(folder / "srv2");
        // The windows reach this list through the context pointer, which is how a hand-over from
        // another module arrives.
        context.downloadList = &downloadList;
    }
    DownloadList downloadList;
};

TEST_F(ContentWindowsTest, AnAutomaticDistributionRunsOncePerHandOver)
{
    // One product is waiting in the download folder.
    folder.write("download/405060.zip", "product");
    TFSyncContent window(context);
    window.openForAutomaticDistribution();
    // The pass runs in the event loop; the wait ends when the pane shows the ready line, and on
    // timeout all pane lines are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paneHas(window.log(), "Готово!"); }, WaitMs))
        << ::testing::PrintToString(window.log().lines());
    EXPECT_EQ(window.findChild<QLabel*>("StatusBar1")->text(), QStringLiteral("Автоматическое копирование"));
    EXPECT_TRUE(window.findChild<QCheckBox*>("CheckBox2")->isChecked());
    // The product is copied to the second content folder and removed from the download folder.
    EXPECT_EQ(folder.read("srv2/405060.zip"), "product");
    EXPECT_FALSE(std::filesystem::exists(folder / "download/405060.zip"));
    // The pass is recorded in the event log as its first entry.
    EXPECT_EQ(events.texts().front(), "Запустил автоматическое копирование.");
    keepShot(window, "TFSyncContent");

    // Becoming active again does not start another pass.
    folder.write("download/405061.zip", "another");
    // Hiding and showing makes the window active again; 300 ms later the new file is still
    // uncopied and the buttons are back in their idle state.
    window.hide();
    window.show();
    QTest::qWait(300);
    EXPECT_FALSE(std::filesystem::exists(folder / "srv1/405061.zip"));
    EXPECT_TRUE(window.findChild<PictureButton*>("Button1")->isVisible());
    EXPECT_FALSE(window.findChild<PictureButton*>("Button3")->isVisible());
}

TEST_F(ContentWindowsTest, DownloadFromAShareHandsOverWhenEveryFileArrived)
{
    folder.write("share/405060.zip", "product 405060");
    // The local server list answers one shared-folder row; FilialID appears twice because the
    // column list repeats it.
    localSql.answer(ContentServerList::localStatement(),
                    {"NameServer", "Server", "LoginServer", "PasswordServer", "Port", "Folder", "FilialID",
                     "Protocol", "ServerID", "FilialID"},
                    {{SqlValue("Сервер методиста"), SqlValue(""), SqlValue(""), SqlValue(""), SqlValue(""),
                      SqlValue((folder / "share").string()), SqlValue("305"), SqlValue("NetBIOS"), SqlValue("1"),
                      SqlValue("305")}});
    // With the central connection cleared, the list holds two entries: row 0 is not from the
    // answered row, and row 1 is the share.
    session.centralConnectionString.clear();
    TFFTPISOT window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.servers().size() == 2; }, WaitMs));
    auto* list = window.findChild<QListWidget*>("ServerList");
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Заказы с сервера DUZA"));
    // Choosing a row fills ServerInfo with that server's details.
    list->setCurrentRow(1);
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>("ServerInfo")->toPlainText().contains("Тип сервера: Приватный"));

    auto* memo = window.findChild<QPlainTextEdit*>("ZipFiles");
    // A bare code is typed in; moving focus away from the memo rewrites it with the .zip
    // extension.
    memo->setPlainText("405060\n");
    memo->setFocus();
    window.findChild<QLineEdit*>("Path")->setFocus();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("405060.zip"));

    window.setServerChecked(1, true);
    // The spy is made before download() so that a hand-over emitted during the run is counted.
    QSignalSpy handOver(&window, &TFFTPISOT::distributionRequested);
    window.download();
    // The file is already in the download folder when download() returns, and the hand-over has
    // fired once.
    EXPECT_EQ(folder.read("download/405060.zip"), "product 405060");
    EXPECT_EQ(handOver.count(), 1);
    // The ready line arrives later, through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paneHas(window.log(), "Готово"); }, WaitMs));
    keepShot(window, "TFFTPISOT");
}

// A product no ticked server has ends the run with a summary line; shown again (as after
// the distribution it hands over to), the window keeps its log and the servers ticked.
TEST_F(ContentWindowsTest, TheDownloadSummaryLogAndTicksStayWhenShownAgain)
{
    folder.write("share/405060.zip", "product 405060");
    localSql.answer(ContentServerList::localStatement(),
                    {"NameServer", "Server", "LoginServer", "PasswordServer", "Port", "Folder", "FilialID",
                     "Protocol", "ServerID", "FilialID"},
                    {{SqlValue("Сервер методиста"), SqlValue(""), SqlValue(""), SqlValue(""), SqlValue(""),
                      SqlValue((folder / "share").string()), SqlValue("305"), SqlValue("NetBIOS"), SqlValue("1"),
                      SqlValue("305")}});
    session.centralConnectionString.clear();
    TFFTPISOT window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.servers().size() == 2; }, WaitMs));
    // Two products, of which only 405060 exists on the share.
    window.findChild<QPlainTextEdit*>("ZipFiles")->setPlainText("405060.zip\n405099.zip");
    window.setServerChecked(1, true);
    window.download();
    // Queued log lines are flushed before the lines are read.
    QCoreApplication::processEvents();
    const std::vector<std::string> afterRun = window.log().lines();
    ASSERT_FALSE(afterRun.empty());
    // The last line sums up the run: one of two downloaded, with the missing name listed.
    EXPECT_EQ(afterRun.back(), "Итог: скачано 1 из 2, не скачаны: 405099.zip");

    window.hide();
    window.show();
    auto* list = window.findChild<QListWidget*>("ServerList");
    // Showing again reads the server list anew; the wait covers both the widget and the window's
    // list, and the pause lets late lines arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2 && window.servers().size() == 2; }, WaitMs));
    QTest::qWait(200);
    // The run's lines stand first; reading the server list again may add its own after them.
    const std::vector<std::string> shownAgain = window.log().lines();
    ASSERT_GE(shownAgain.size(), afterRun.size());
    // Only a prefix is compared, because the new reading of the server list may add lines after
    // the run's lines.
    EXPECT_TRUE(std::equal(afterRun.begin(), afterRun.end(), shownAgain.begin()))
        << ::testing::PrintToString(shownAgain);
    // The tick on the share survives the new reading, and row 0 stays unticked.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ContentWindowsTest, AProductListHandedOverByAnotherModuleFillsTheWindow)
{
    session.centralConnectionString.clear();
    // The local list fails, so the window has to work from the handed-over list alone.
    localSql.fail(ContentServerList::localStatement(), "no local base");
    TFFTPISOT window(context);
    // The window is never shown by the test: a handed-over list, with the start flag false, makes
    // it show itself.
    downloadList.replaceWithProducts({"405060", "405061"}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, WaitMs));
    // Bare product codes reach the window as .zip file names.
    EXPECT_EQ(window.fileList(), (std::vector<std::string>{"405060.zip", "405061.zip"}));
}

TEST_F(ContentWindowsTest, FastDownloadWithNothingToFetchClosesItself)
{
    TFFastDownLoad window(context);
    // With nothing to fetch, the modal call returns false and the window closes itself.
    EXPECT_FALSE(window.showModalAndWait());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return paneHas(window.log(), "Готово"); }, WaitMs));
    // The Plugins folder is created even when nothing is fetched.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Plugins"));
}

// A file whose size cannot be learnt leaves the window open: it names the failure in
// Russian and offers a button that closes it, instead of bars and no way out.
TEST_F(ContentWindowsTest, FastDownloadThatFailsEndsWithTheFailureNamedAndACloseButton)
{
    const int closed = closedLoopbackPort();
    // The web host comes from Addresses.ini in the folder and points at the port nobody listens
    // on.
    folder.write("Addresses.ini", "WebHost=http://127.0.0.1:" + std::to_string(closed) + "\r\n");
    CurlHttpClient http;
    // A real HTTP client, so the failure text comes from an actual refused connection.
    context.http = &http;
    TFFastDownLoad window(context);
    // The remote name uses a backslash and the local name a slash; the two lists pair up by index.
    window.request().needFiles = {"Plugins\\7z.exe"};
    window.request().saveAs = {"Plugins/7z.exe"};
    QString failure;
    bool buttonShown = false;
    QTimer poll;
    // Runs inside the modal loop every 50 ms; once the close button is visible it reads the
    // failure text and stops itself before clicking, so it cannot fire twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* close = window.findChild<QAbstractButton*>("CloseButton");
        if (!close || !close->isVisible())
            return;
        buttonShown = true;
        failure = window.findChild<QLabel*>("Failure")->text();
        poll.stop();
        close->click();
    });
    poll.start(50);
    // Closing through the failure button makes the modal call return true.
    EXPECT_TRUE(window.showModalAndWait());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(buttonShown);
    // The text names the local file first and then the connection error with the refused port.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Загрузка не завершена. Не удалось узнать размер файла Plugins/7z.exe: ")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Не удалось подключиться к 127.0.0.1:%1").arg(closed)))
        << failure.toStdString();
}

}  // namespace
}  // namespace zt::test
