// The order exchange window on the offscreen platform: its controls, the exchanger's
// settings shown on activation, a refresh into the grid, the home mode, and a run against
// a real FTP exchanger that downloads an order and hands over to the distribution.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <QTimer>

#include "content/CentralZipFake.h"
#include "content/core/ExchangerSettings.h"
#include "content/core/OrderStatements.h"
#include "content/ContentFixture.h"
#include "content/ui/TFFTPSend.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/tcp/TcpConnectProbe.h"
#include "support/TransferServers.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"

namespace zt::test {
namespace {

// Upper bound in milliseconds for each QTest::qWaitFor below, which returns as soon as its
// condition holds and reports false only if the whole 30 seconds pass.
constexpr int WaitMs = 30000;

// Joins every log line with a trailing newline so a failed assertion can print the whole pane.
std::string shown(const LogPane& pane)
{
    std::string text;
    for (const auto& l : pane.lines())
        text += l + "\n";
    return text;
}

// Matches whole lines only, so a line that merely contains the text does not count.
bool paneHas(const LogPane& pane, const std::string& line)
{
    for (const auto& l : pane.lines())
        if (l == line)
            return true;
    return false;
}

class TFFTPSendTest : public ::testing::Test, protected ContentFixture {
protected:
    // Routes the window's statements to the fake central database and gives it a real curl FTP
    // client; the download and content folders are created up front.
    TFFTPSendTest()
    {
        session.filialId = "101";
        useSql(central);
        // The trailing slash matters: the Path field is later compared to this string exactly.
        settings.pathDownLoadContent = (folder / "download").string() + "/";
        settings.contentFolders = {(folder / "content").string()};
        std::filesystem::create_directories(folder / "download");
        std::filesystem::create_directories(folder / "content");
        context.newFtpClient = [] { return std::make_unique<CurlFtpClient>(); };
        // These five values line up with the exchanger columns FTPTemp, FTPLogin, FTPPassword,
        // FTPFolder and FTPPort, so index 4 is the port a later test replaces.
        central.info = {"127.0.0.1", "filial", "demo", "Exchange", "21"};
    }
    std::string cell(TFFTPSend& window, int row, int column)
    {
        return window.orders().table().cell(row, column);
    }

    CentralZipFake central;
};

TEST_F(TFFTPSendTest, HoldsItsControlsAndShowsTheExchangerAndTheOrders)
{
    central.zip = {{"405060.zip", 202, 1}, {"405061.zip", 101, 1}, {"405061.zip", 202, 4}};
    TFFTPSend window(context);
    window.show();
    // The settings check is logged first and the Server field fills in afterwards, so both are
    // waited for before any field is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paneHas(window.log(), "Проверка настроек и подключения..."); }, WaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChild<QLineEdit*>("Server")->text() == QStringLiteral("127.0.0.1"); }, WaitMs));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Отправка/получение заказов"));
    EXPECT_EQ(window.findChild<QLineEdit*>("Login")->text(), QStringLiteral("filial"));
    EXPECT_EQ(window.findChild<QLineEdit*>("Folder")->text(), QStringLiteral("Exchange"));
    EXPECT_TRUE(window.findChild<QLineEdit*>("Server")->isReadOnly());
    EXPECT_EQ(window.findChild<QLineEdit*>("Path")->text().toStdString(), settings.pathDownLoadContent);
    EXPECT_EQ(window.findChild<QListWidget*>("ListBox1")->count(), 1);
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains(
        QStringLiteral("2. Раздача контента другим филиалам.")));
    EXPECT_EQ(window.findChild<QGroupBox*>("GroupBox1")->title(), QStringLiteral("Стастистика файла"));
    for (const char* name : {"Label4", "Label6"})
        EXPECT_NE(window.findChild<QLabel*>(name), nullptr) << name;
    for (const char* name : {"Gauge1", "Gauge2"})
        EXPECT_NE(window.findChild<QProgressBar*>(name), nullptr) << name;
    for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3"})
        EXPECT_TRUE(window.findChild<QCheckBox*>(name)->isEnabled()) << name;
    EXPECT_TRUE(window.findChild<PictureButton*>("Button1")->isVisible());
    EXPECT_TRUE(window.findChild<PictureButton*>("Button3")->isVisible());
    EXPECT_FALSE(window.findChild<PictureButton*>("Button4")->isVisible());

    // refresh() fills the grid from central.zip; the wait covers the rows arriving later than the
    // call.
    window.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.orders().table().rowCount() == 3; }, WaitMs));
    const auto& table = window.orders().table();
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Файл"));
    EXPECT_EQ(table.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Необходимость"));
    // The two 405061.zip entries give different Yes/No values than 405060.zip, and the third of
    // the three rows is expected to be empty.
    EXPECT_EQ(table.rows()[0], (TextTableModel::Row{"405060.zip", "Нет", "1", "Нет"}));
    EXPECT_EQ(table.rows()[1], (TextTableModel::Row{"405061.zip", "Да", "1", "Да"}));
    EXPECT_TRUE(table.rows()[2].empty());
    EXPECT_TRUE(paneHas(window.log(), "Готово"));
    EXPECT_FALSE(window.isBusy());
    // Renders the window offscreen; when ZT_SHOTS names a folder, the picture is also saved there
    // for inspection.
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray shots = qgetenv("ZT_SHOTS"); !shots.isEmpty())
        shot.save(QString::fromUtf8(shots) + "/TFFTPSend.png");
}

TEST_F(TFFTPSendTest, TheHomeModeNeverUploadsAndSettingsThatCannotBeReadAreSaid)
{
    // Home mode is set before the window is built, and the settings query fails once, so both the
    // failure report and the locked check boxes are seen on the first showing.
    session.operatingMode = OperatingModeName::Home;
    central.failOnce("^Select FTPTemp", "нет связи с сервером");
    TFFTPSend window(context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return paneHas(window.log(), "Не удалось получить настройки из сервера Зарвел-ИК."); }, WaitMs));
    // The fake error starts in lower case, while the window's report shows it with a capital first
    // letter.
    EXPECT_TRUE(paneHas(window.log(), "Причина: Нет связи с сервером")) << shown(window.log());
    auto* autoSync = window.findChild<QCheckBox*>("CheckBox1");
    auto* noUpload = window.findChild<QCheckBox*>("CheckBox2");
    // In home mode the automatic check box is cleared and the no-upload box is ticked, and neither
    // can be changed.
    EXPECT_FALSE(autoSync->isChecked());
    EXPECT_FALSE(autoSync->isEnabled());
    EXPECT_TRUE(noUpload->isChecked());
    EXPECT_FALSE(noUpload->isEnabled());
}

TEST_F(TFFTPSendTest, StopEndsARefreshWaitingOnTheServer)
{
    // Replaces the central fake with a script that answers the settings but holds the order query
    // open, so the refresh stays busy until stopped.
    ScriptedSqlClient slow;
    useSql(slow);
    slow.answer(ExchangerSettings::statement(), {"FTPTemp", "FTPLogin", "FTPPassword", "FTPFolder", "FTPPort"},
                {{SqlValue("127.0.0.1"), SqlValue("filial"), SqlValue("demo"), SqlValue("Exchange"), SqlValue("21")}});
    slow.stall(OrderStatements::selectOrders());
    TFFTPSend window(context);
    window.show();
    // The timer fires while refresh() is still waiting, so it checks the busy state (Button4
    // shown, Button1 hidden) and then stops the run from inside it.
    QTimer::singleShot(300, &window, [&] {
        EXPECT_TRUE(window.findChild<PictureButton*>("Button4")->isVisible());
        EXPECT_FALSE(window.findChild<PictureButton*>("Button1")->isVisible());
        window.stop();
    });
    window.refresh();  // returns once the cancelled statement has ended
    // A stopped refresh logs that it was interrupted, never the "Готово" line, and restores the
    // buttons.
    EXPECT_TRUE(paneHas(window.log(), "Обновление прервано...")) << shown(window.log());
    EXPECT_FALSE(paneHas(window.log(), "Готово"));
    EXPECT_FALSE(window.isBusy());
    EXPECT_TRUE(window.findChild<PictureButton*>("Button1")->isVisible());
    EXPECT_FALSE(window.findChild<PictureButton*>("Button4")->isVisible());
}

TEST_F(TFFTPSendTest, ARunThatDownloadedHandsOverToTheDistribution)
{
    // A real FTP server serves root, logs in as filial/demo, and holds the order file under the
    // exchanger's folder "Exchange".
    TempFolder root;
    root.write("Exchange/405061.zip", "product 405061");
    TransferServer server("ftp", root.path(), {}, "filial", "demo");
    central.info[4] = std::to_string(server.port());
    central.zip = {{"405061.zip", 101, 1}, {"405061.zip", 202, 4}};
    TcpConnectProbe tcp;
    TFFTPSend window(context);
    // Only the second probe is given, a real TCP connect probe for the local server.
    window.setNetworkProbes(nullptr, &tcp);
    window.show();
    // Waiting for the Path field ensures the exchanger settings have loaded before the run starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.findChild<QLineEdit*>("Path")->text().toStdString() == settings.pathDownLoadContent; },
        WaitMs));
    window.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    // Records each emission of distributionRequested, so the hand-over can be counted after
    // checkOrders() returns.
    QSignalSpy handOver(&window, &TFFTPSend::distributionRequested);
    window.checkOrders();
    // After a successful run the file is in the download folder with the served bytes, the
    // hand-over fired once, the window hid itself, and rating[202] reads 1.
    ASSERT_TRUE(paneHas(window.log(), "Готово!")) << shown(window.log());
    ASSERT_TRUE(std::filesystem::exists(folder / "download/405061.zip")) << shown(window.log());
    EXPECT_EQ(folder.read("download/405061.zip"), "product 405061");
    EXPECT_EQ(handOver.count(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(central.rating[202], 1);
    // Lets queued events run before the grid row is read, since its status column is updated after
    // the run.
    QTest::qWait(50);
    EXPECT_EQ(window.orders().table().rows()[0][3], "Cкачали");
}

}  // namespace
}  // namespace zt::test
