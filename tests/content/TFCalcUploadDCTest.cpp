// The DC++ upload count window on the offscreen platform: the folders shown at activation,
// "Начать подсчет" filling the grid (one empty row last) and the statistics, and the count
// the sign-in runs from a worker thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include "content/ui/TFCalcUploadDC.h"
#include "support/AppFixture.h"
#include "widgets/LogPane.h"

namespace zt::test {
namespace {

class CalcUploadDCWindow : public ::testing::Test, protected AppFixture {
protected:
    // HOME points at the temp folder, so .dc++ is found there. The log has four lines: Ozersk218
    // with 3000000000 and 2000000000 bytes, Zarechny112 with 1000, and a size "many" that cannot
    // be read.
    CalcUploadDCWindow()
    {
        session.varData = {"HOME=" + folder.path().string()};
        session.filialId = "305";
        session.centralConnectionString = "central";
        folder.write(".dc++/Logs/Uploads.log",
                     "2015-10-20 10:15: /c/5101.zip передано Ozersk218 (10.0.0.5), 3000000000 (2,79 ГБ)\r\n"
                     "2015-10-20 10:16: /c/5102.zip передано Zarechny112 (10.0.0.6), 1000 (1000 B)\r\n"
                     "2015-10-20 10:17: /c/5103.zip передано Ozersk218 (10.0.0.5), 2000000000 (1,86 ГБ)\r\n"
                     "2015-10-20 10:18: /c/5104.zip передано Broken (10.0.0.9), many (? B)\r\n");
        // One insert is expected per nick, with bytes summed: 3000000000+2000000000=5000000000 for
        // Ozersk218, which needs the 64-bit literal. Each nick keeps its trailing space.
        sql.count(CalcUploadDC::insertStatement("305", {"Ozersk218 ", 5'000'000'000LL}), 1)
            .count(CalcUploadDC::insertStatement("305", {"Zarechny112 ", 1000}), 1);
    }

    // The grid has two nick rows plus the empty last row, so 3 rows. Lines read is 4, and the
    // total is 5000000000+1000=5000001000. Users is 2, and the broken line is the one skipped.
    // After both inserts succeed the log file is deleted.
    void expectCounted()
    {
        QTRY_COMPARE_WITH_TIMEOUT(window.grid().rowCount(), 3, 20000);
        EXPECT_EQ(window.grid().item(0, 0)->text(), QStringLiteral("Ozersk218 "));
        EXPECT_EQ(window.grid().item(0, 1)->text(), QStringLiteral("5000000000"));
        EXPECT_EQ(window.grid().item(1, 0)->text(), QStringLiteral("Zarechny112 "));
        EXPECT_EQ(window.grid().item(2, 0), nullptr) << "the empty last row";
        EXPECT_EQ(window.linesLabel().text(), QStringLiteral("4"));
        EXPECT_EQ(window.totalLabel().text(), QStringLiteral("5000001000"));
        EXPECT_EQ(window.usersLabel().text(), QStringLiteral("2"));
        EXPECT_EQ(window.skippedLabel().text(), QStringLiteral("1"));
        EXPECT_EQ(sql.statements().size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(folder / ".dc++/Logs/Uploads.log"));
    }

    TFCalcUploadDC window{context};
};

TEST_F(CalcUploadDCWindow, ShowsTheFoldersAndCountsFromTheButton)
{
    window.show();
    // On showing, the install folder is derived from HOME plus "/.dc++/".
    QTRY_COMPARE_WITH_TIMEOUT(window.installFolder().text(), QString::fromStdString(folder.path().string() + "/.dc++/"),
                              20000);
    EXPECT_EQ(window.grid().horizontalHeaderItem(0)->text(), QStringLiteral("Ник"));
    EXPECT_EQ(window.grid().horizontalHeaderItem(1)->text(), QStringLiteral("Отдано всего"));
    EXPECT_EQ(window.grid().columnWidth(0), 200);
    EXPECT_EQ(window.grid().columnWidth(1), 150);

    window.startCount();
    expectCounted();
    EXPECT_THAT(window.log().lines(), ::testing::Contains(CalcUploadDC::SentLine));

    // A typed folder becomes the setting other modules read.
    window.installFolder().setText(QStringLiteral("/opt/dc"));
    // setText does not emit textEdited, so the signal is emitted by hand to reach the handler that
    // writes the setting.
    emit window.installFolder().textEdited(QStringLiteral("/opt/dc"));
    EXPECT_EQ(settings.dcInstallFolder, "/opt/dc");
}

TEST_F(CalcUploadDCWindow, TheSignInCountRunsFromAWorkerThreadWithoutShowingTheWindow)
{
    // The count runs on a QtConcurrent worker. Once its future finishes, the result matches the
    // button's, and the window stays hidden.
    auto done = QtConcurrent::run([this] { window.countAtSignIn(); });
    QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 20000);
    expectCounted();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CalcUploadDCWindow, AFailingInsertIsReportedAndTheLogKept)
{
    ScriptedSqlClient failing;
    // The first insert fails: an error dialog shows the driver's message, and the upload log file
    // is kept.
    failing.fail(CalcUploadDC::insertStatement("305", {"Ozersk218 ", 5'000'000'000LL}), "Connection lost");
    useSql(failing);
    dialogs.thenAnswer(1);
    window.startCount();
    EXPECT_EQ(dialogs.only().caption, "Ошибка");
    EXPECT_THAT(dialogs.only().lines, ::testing::Contains("Connection lost"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".dc++/Logs/Uploads.log"));
}

}  // namespace
}  // namespace zt::test
