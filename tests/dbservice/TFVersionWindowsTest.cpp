// Both version windows on the offscreen platform against the scripted clients: the grid
// headers and rows, the button caption after a row click, the menu items, the check once
// per showing (its notice does not start another), cells of an earlier check cleared, and
// the post-sign-in chain's check from a worker thread.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>
#include <gtest/gtest.h>

#include "PeImage.h"
#include "dbservice/VersionFixture.h"
#include "dbservice/ui/TFAppVersion.h"
#include "dbservice/ui/TFBaseVersion.h"
#include "widgets/LogPane.h"
#include "widgets/WarningRows.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Converts to std::string so gtest can print both sides of a failed comparison.
std::string text(const QString& value) { return value.toStdString(); }

// A missing item reads as an empty string, so an absent cell and an empty cell compare the same.
std::string cell(QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? text(item->text()) : std::string();
}

std::string header(QTableWidget& grid, int column)
{
    return text(grid.horizontalHeaderItem(column)->text());
}

// Turns off SQL echo, and makes every dialog that has no queued answer take the first button, so a
// notice never blocks a test.
struct VersionWindows : VersionFixture, ::testing::Test {
    VersionWindows()
    {
        settings.showSqlQuery = false;
        dialogs.answerAlways(1);
    }
    // Lets the window's once-per-showing load and its jobs run.
    void settle()
    {
        // Twenty rounds of event processing, each with a 5 ms wait, about 100 ms in all, which is
        // enough for the deferred load started by show() and for the jobs it queues.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    }
};

TEST_F(VersionWindows, DatabaseWindowChecksOncePerShowingAndNamesTheRowOnItsButton)
{
    // The branch reports "1.2" and the central base "1.2.0" for dbCatalog. The two strings differ,
    // so row 1 is the only out-of-date row, and the notice's last line names it.
    scriptBranch("2.0", {{"dbCatalog", "1.2"}});
    scriptCentral("2.0", {{"dbCatalog", "1.2.0"}});
    TFBaseVersion window(context);
    window.show();
    settle();

    QTableWidget& grid = window.grid();
    ASSERT_EQ(grid.columnCount(), 5);
    // The window lists a fixed set of 17 rows whether or not the scripts mention them; the first
    // cell of row 5 is empty.
    ASSERT_EQ(grid.rowCount(), 17);
    EXPECT_EQ(header(grid, 0), "База");
    EXPECT_EQ(header(grid, 1), "Версия в филиале");
    EXPECT_EQ(header(grid, 2), "В Зарвел-ИК");
    EXPECT_EQ(header(grid, 3), "Дата обновления");
    EXPECT_EQ(header(grid, 4), "Ссылка на FTP");
    EXPECT_GE(grid.columnWidth(0), 150);
    EXPECT_EQ(cell(grid, 0, 0), "dbAnketaStorage");
    EXPECT_EQ(cell(grid, 5, 0), "");
    EXPECT_EQ(cell(grid, 1, 1), "1.2");
    EXPECT_EQ(cell(grid, 1, 2), "1.2.0");
    // only() requires exactly one dialog; its last line names the out-of-date database with a " -
    // " prefix.
    EXPECT_EQ(dialogs.only().lines.back(), " - dbCatalog");
    EXPECT_EQ(text(window.help().text()), TFBaseVersion::HelpText);
    // The one database out of date stands out in the warning colour.
    for (int row = 0; row < grid.rowCount(); ++row)
        EXPECT_EQ(WarningRows::isMarked(grid, row), row == 1) << row;
    EXPECT_EQ(grid.item(1, 3)->background().color(), WarningRows::background());

    // With no row selected the caption ends after "для "; selecting a row appends that row's
    // database name.
    EXPECT_EQ(text(window.publishButton().text()), "Обновить версию для ");
    EXPECT_TRUE(window.publishButton().isEnabled());
    window.selectRow(1);
    EXPECT_EQ(text(window.publishButton().text()), "Обновить версию для dbCatalog");

    // Closing the notice makes the window active again: no second check.
    const auto sent = sql.statements().size();
    // A WindowActivate event sent directly stands for focus returning when the notice closes.
    // Neither the statement count nor the dialog count may grow.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    settle();
    EXPECT_EQ(sql.statements().size(), sent);
    EXPECT_EQ(dialogs.shown().size(), 1u);

    // Publishing the selected row changes the reference of the whole network: it asks first,
    // naming the old and the new version, and a "Нет" sends nothing.
    dialogs.thenAnswer(3);
    window.publishSelected();
    EXPECT_EQ(sql.statements().size(), sent);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    // Taken by value so the checks below do not depend on the container staying the same.
    const DialogRequest question = dialogs.shown()[1];
    EXPECT_EQ(question.caption1, "Да");
    EXPECT_EQ(question.caption3, "Нет");
    EXPECT_EQ(question.lines, (std::vector<std::string>{"Версия базы dbCatalog этого филиала станет эталонной для всей сети:",
                                                        "с ней будут сверяться все филиалы.",
                                                        "Версия в Зарвел-ИК сейчас: 1.2.0", "Новая версия: 1.2",
                                                        "Обновить версию в Зарвел-ИК?"}));
    EXPECT_EQ(cell(grid, 1, 2), "1.2.0");

    // Scripts the publish statement for version "1.2", that date and dbCatalog to report one row
    // changed. After "Да" the central cell takes the branch version and the warning mark leaves
    // row 1.
    sql.count(BaseVersionCheck::publishStatement("1.2", "2024.03.05", "dbCatalog"), 1);
    dialogs.thenAnswer(1);
    window.publishSelected();
    EXPECT_EQ(cell(grid, 1, 2), "1.2");
    EXPECT_FALSE(WarningRows::isMarked(grid, 1));
}

TEST_F(VersionWindows, DatabaseWindowClearsTheCellsOfAnEarlierCheckAndHonoursTheLevel)
{
    // With level 4 the publish button is disabled after the check.
    session.levelAccess = "4";
    scriptBranch("2.0");
    scriptCentral("2.0", {}, {"dbPayment"});
    TFBaseVersion window(context);
    // Fills two cells of the last row before showing, so the test can see that the check blanks
    // cells left from an earlier check when the new one gives no value.
    window.grid().item(16, 2)->setText(QStringLiteral("старое"));
    window.grid().item(16, 3)->setText(QStringLiteral("1999.01.01"));
    window.show();
    settle();
    EXPECT_EQ(cell(window.grid(), 16, 2), "");
    EXPECT_EQ(cell(window.grid(), 16, 3), "");
    EXPECT_FALSE(window.publishButton().isEnabled());
}

TEST_F(VersionWindows, DatabaseWindowFromTheChainThread)
{
    scriptBranch("2.0");
    scriptCentral("2.0");
    TFBaseVersion window(context);
    // Runs the post-sign-in check on a pool thread. The loop keeps the GUI thread's event loop
    // turning until the worker finishes, instead of blocking in a wait.
    auto done = QtConcurrent::run([&] { window.checkFromChain(); });
    while (!done.isFinished())
        QCoreApplication::processEvents();
    EXPECT_EQ(cell(window.grid(), 6, 1), "2.0");
    // The chain run reports success as exactly one event text.
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии баз."});
}

TEST_F(VersionWindows, ProgramWindowGridMenuAndPath)
{
    // The central base knows one program, Tester, at 6.1. The local path query returns no rows, so
    // the branch version and path cells stay empty until a file is chosen.
    sql.answer(AppVersionCheck::centralStatement(), {"App", "Version", "VersionDate", "DownLoadPath"},
               {{SqlValue("Tester"), SqlValue("6.1"), SqlValue("2024.02.01"), SqlValue("ftp://zarvel/tester.zip")}});
    localSql.answer(AppVersionCheck::localPathStatement("Tester"), {"Path"}, {});
    // Collects the local base's statements, so the test can assert on the lookup for Tester.
    RecordingLogSink localBasePane;
    TFAppVersion window(context);
    window.setLocalBaseLog(localBasePane);
    window.show();
    settle();

    QTableWidget& grid = window.grid();
    ASSERT_EQ(grid.columnCount(), 6);
    ASSERT_EQ(grid.rowCount(), 1);
    const std::vector<std::string> headers{"Название программы", "Версия в филиале", "Версия в Зарвел-ИК",
                                           "Дата изменения", "Путь к программе в филиале", "Ссылка на новую версию"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(header(grid, column), headers[static_cast<std::size_t>(column)]);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(cell(grid, 0, 0), "Tester");
    EXPECT_EQ(cell(grid, 0, 1), "");
    EXPECT_EQ(cell(grid, 0, 2), "6.1");
    EXPECT_EQ(cell(grid, 0, 5), "ftp://zarvel/tester.zip");
    EXPECT_EQ(dialogs.only().lines.back(), " - Tester");
    EXPECT_TRUE(window.log().lines().front().starts_with("Поиск приложения Tester..."));
    // The local lookup matches the program by name with LIKE.
    EXPECT_TRUE(localBasePane.contains("Where App like 'Tester'"));

    std::vector<std::string> items;
    for (QAction* action : window.menu().actions())
        items.push_back(text(action->text()));
    EXPECT_EQ(items, (std::vector<std::string>{"Обновить таблицу", "Установить приложение / Выбрать путь",
                                               "Удалить приложение / Удалить путь",
                                               "Обновить версию в базе Зарвел-ИК"}));
    // Publishing is enabled at the session's default level; the level-4 test shows that it is
    // disabled there.
    EXPECT_TRUE(window.publishAction().isEnabled());

    // Selecting the row puts the program's name into the choose and clear captions.
    window.selectRow(0);
    EXPECT_EQ(text(window.chooseAction().text()), "Выбрать путь для ПО Tester...");
    EXPECT_EQ(text(window.clearAction().text()), "Очистить путь для ПО Tester...");

    // Choosing the executable.
    pegen::PeImageLayout imageLayout;
    imageLayout.fileVersion = "6.1";
    const auto file = (folder.path() / "Tester.exe").string();
    pegen::writePeImage(file, imageLayout);
    QString title;
    // Replaces the file dialog: it records the title it was asked with and returns the written
    // file.
    window.setFileChooser([&](QWidget*, const QString& asked) {
        title = asked;
        return QString::fromStdString(file);
    });
    // The local base already knows Tester, and the path update reports one row. After the choice,
    // column 1 shows the file's version and column 4 its path.
    localSql.answer(AppVersionCheck::localAppStatement("Tester"), {"App"}, {{SqlValue("Tester")}});
    localSql.count(AppVersionCheck::updatePathStatement("Tester", file), 1);
    window.chooseAction().trigger();
    EXPECT_EQ(text(title), "Укажите запускной файл ПО Tester");
    EXPECT_EQ(cell(grid, 0, 1), "6.1");
    EXPECT_EQ(cell(grid, 0, 4), file);

    // Publishing asks first; "Нет" leaves the network's reference as it was.
    const auto before = sql.statements().size();
    const auto asked = dialogs.shown().size();
    // Declines the publish question: no statement is added to the central base.
    dialogs.thenAnswer(3);
    window.publishAction().trigger();
    EXPECT_EQ(sql.statements().size(), before);
    ASSERT_EQ(dialogs.shown().size(), asked + 1);
    const std::vector<std::string> question = dialogs.shown().back().lines;
    EXPECT_EQ(question.front(), "Версия программы Tester этого филиала станет эталонной для всей сети:");
    EXPECT_EQ(question.at(3), "Новая версия: 6.1");

    // "Обновить таблицу" checks again, with the cells cleared first.
    const auto sent = sql.statements().size();
    // The refresh sends exactly one more central statement; local statements go to localSql and
    // are not counted here.
    window.refreshAction().trigger();
    settle();
    EXPECT_EQ(sql.statements().size(), sent + 1);
}

TEST_F(VersionWindows, ProgramWindowFromTheChainThread)
{
    // NULL date and link must not stop the row from loading.
    sql.answer(AppVersionCheck::centralStatement(), {"App", "Version", "VersionDate", "DownLoadPath"},
               {{SqlValue("Tester"), SqlValue("6.1"), SqlValue::null(), SqlValue::null()}});
    localSql.answer(AppVersionCheck::localPathStatement("Tester"), {"Path"}, {});
    TFAppVersion window(context);
    // The same pool-thread pattern as the database window; the notice for the out-of-date program
    // is still shown from this path.
    auto done = QtConcurrent::run([&] { window.checkFromChain(); });
    while (!done.isFinished())
        QCoreApplication::processEvents();
    ASSERT_EQ(window.grid().rowCount(), 1);
    EXPECT_EQ(cell(window.grid(), 0, 2), "6.1");
    EXPECT_EQ(dialogs.only().lines.back(), " - Tester");
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии программного обеспечения."});
}

TEST_F(VersionWindows, ProgramWindowPublishItemNeedsLevelFive)
{
    // At level 4, and with an empty central result, no notice is shown and publishing stays
    // disabled.
    session.levelAccess = "4";
    sql.answer(AppVersionCheck::centralStatement(), {"App", "Version", "VersionDate", "DownLoadPath"}, {});
    TFAppVersion window(context);
    window.show();
    settle();
    EXPECT_FALSE(window.publishAction().isEnabled());
    EXPECT_EQ(dialogs.shown().size(), 0u);
    EXPECT_EQ(text(window.help().text()), TFAppVersion::HelpText);
}

}  // namespace
}  // namespace zt::test
