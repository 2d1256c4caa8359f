// The student-application error log, the transport log and the package viewer on the
// offscreen platform against a scripted server: grids filled and kept on failure, the
// copy menu through the clipboard, the date pickers, and the package XML view.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "dbservice/core/StudentErrorLog.h"
#include "dbservice/core/TransportLog.h"
#include "dbservice/core/TransportPackages.h"
#include "dbservice/ui/PackageXmlText.h"
#include "dbservice/ui/TFErrorLogZarvelStudent.h"
#include "dbservice/ui/TFTransportLog.h"
#include "dbservice/ui/TFTransportPackage.h"
#include "widgets/LogPane.h"
#include "widgets/TextGrid.h"

namespace zt {
namespace {

using namespace std::chrono;

// Converts Qt strings for gtest messages.
std::string text(const QString& value) { return value.toStdString(); }

// The module fakes, with settings.showSqlQuery off, for the window tests.
struct WindowsFixture : test::ModuleFixture, testing::Test {
    WindowsFixture() { settings.showSqlQuery = false; }
};

TEST_F(WindowsFixture, ErrorLogFillsTheGridAndKeepsItOnFailure)
{
    TFErrorLogZarvelStudent window(context);
    window.show();
    // The row-count field starts at 50.
    EXPECT_EQ(window.rowCount().text(), QStringLiteral("50"));
    // The typed limit goes into the statement; the scripted answer is keyed to the statement built
    // for "2".
    window.rowCount().setText(QStringLiteral("2"));
    // The first row's null Stamp must come out as an empty cell.
    sql.answer(StudentErrorLog::showStatement("2"), {"Logid", "Message", "Stamp"},
               {{SqlValue("9"), SqlValue("нет базы"), SqlValue::null()}, {SqlValue("8"), SqlValue("ok"), SqlValue("x")}});
    window.showEntries();
    const TextTableModel& table = window.grid().table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Message"));
    EXPECT_EQ(table.cell(0, 1), "нет базы");
    EXPECT_EQ(table.cell(0, 2), "");

    // A second query with limit 3 is scripted to fail with a timeout.
    window.rowCount().setText(QStringLiteral("3"));
    sql.fail(StudentErrorLog::showStatement("3"), "timeout");
    window.showEntries();
    QCoreApplication::sendPostedEvents();  // the job's lines
    // The failed query leaves the two rows from before in the grid; the reason only reaches the
    // log as a final line about failing to show the error log.
    EXPECT_EQ(window.grid().table().rowCount(), 2);
    ASSERT_FALSE(window.log().lines().empty());
    EXPECT_EQ(window.log().lines().back(), "Не удалось вывести лог ошибок. Проверьте параметры подключения к "
                                           "ContingentF или попробуйте уменьшить диапазон строк.");
}

// The dates stand as a Russian desktop shows them; after the table was emptied on the
// server the grid shows no rows, and a declined clearing keeps them.
TEST_F(WindowsFixture, ErrorLogShowsRussianDatesAndEmptiesTheGridWithTheTable)
{
    TFErrorLogZarvelStudent window(context);
    window.show();
    window.rowCount().setText(QStringLiteral("2"));
    sql.answer(StudentErrorLog::showStatement("2"), {"Logid", "Message", "Stamp"},
               {{SqlValue("9"), SqlValue("нет базы"), SqlValue("2014-12-22 09:05:00.123")},
                {SqlValue("8"), SqlValue("ok"), SqlValue("2014-12-21 00:00:00")}});
    window.showEntries();
    const TextTableModel& table = window.grid().table();
    ASSERT_EQ(table.rowCount(), 2);
    // "2014-12-22 09:05:00.123" shows day first, with the hour unpadded and milliseconds dropped;
    // the midnight stamp below shows as the date alone.
    EXPECT_EQ(table.cell(0, 2), "22.12.2014 9:05:00");
    EXPECT_EQ(table.cell(1, 2), "21.12.2014");
    EXPECT_EQ(table.cell(0, 0), "9");

    dialogs.thenAnswer(3);  // "Нет"
    // Declined, the clearing leaves both rows.
    window.clearLog();
    EXPECT_EQ(table.rowCount(), 2);
    // The clearing statement is scripted with 2 through sql.count before the confirmed attempt,
    // which empties the grid.
    sql.count(StudentErrorLog::clearStatement(), 2);
    dialogs.thenAnswer(1);
    window.clearLog();
    EXPECT_EQ(table.rowCount(), 0);
}

// Owns a transport-log window; answerMarch5 scripts the statement for 5 March to 5 March without
// the errors-only filter, the range the window opens with.
struct TransportLogWindow : WindowsFixture {
    TFTransportLog window{context};
    void answerMarch5(std::vector<SqlRow> rows)
    {
        // The same day as ModuleFixture's clock.
        const year_month_day march5{year{2024}, month{3}, day{5}};
        // The six scripted column names match the six grid columns checked below.
        sql.answer(TransportLog::statement(march5, march5, false),
                   {"EventTime", "EventType", "Caption", "Message", "FilialID", "AppName"}, rows);
    }
};

TEST_F(TransportLogWindow, ShowsTodayAndTheGridColumns)
{
    window.show();
    // Both pickers start on the clock's date.
    EXPECT_EQ(window.fromDate().date(), QDate(2024, 3, 5));
    EXPECT_EQ(window.toDate().date(), QDate(2024, 3, 5));
    EXPECT_FALSE(window.errorsOnly().isChecked());
    const TextTableModel& table = window.grid().table();
    ASSERT_EQ(table.columnCount(), 6);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(table.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Приложение"));
    // The message column is widened to 400.
    EXPECT_EQ(window.grid().columnWidth(3), 400);
    QStringList items;
    // The copy menu must hold copy-selected then copy-all, in that order.
    for (QAction* action : window.copyMenu().actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Скопировать выделенное"), QStringLiteral("Скопировать всё")}));
}

TEST_F(TransportLogWindow, CopiesTheSelectedRowsTopToBottom)
{
    window.show();
    // Rows come newest first; EventType "2" in the first row shows as the error label in column 1.
    answerMarch5({{SqlValue("2024-03-05 12:00:00"), SqlValue("2"), SqlValue("C"), SqlValue("third"), SqlValue("1"),
                   SqlValue("A")},
                  {SqlValue("2024-03-05 11:00:00"), SqlValue("0"), SqlValue("B"), SqlValue("second"), SqlValue("1"),
                   SqlValue("A")},
                  {SqlValue("2024-03-05 10:00:00"), SqlValue("1"), SqlValue("A"), SqlValue("first"), SqlValue("1"),
                   SqlValue("A")}});
    window.showEvents();
    ASSERT_EQ(window.grid().table().rowCount(), 3);
    EXPECT_EQ(window.grid().table().cell(0, 1), "Ошибка");
    // Row 2 is selected first and row 0 added, yet the clipboard lists row 0 above row 2: copying
    // follows grid order, not selection order.
    window.grid().selectRow(2);
    window.grid().selectionModel()->select(window.grid().model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.copySelected();
    EXPECT_EQ(text(QGuiApplication::clipboard()->text()),
              "В 05.03.2024 12:00:00 при событии C: \nthird\n\nВ 05.03.2024 10:00:00 при событии A: \nfirst\n");
    // The first log line is the header of the first copied row.
    EXPECT_EQ(window.log().lines().front(), "В 05.03.2024 12:00:00 при событии C: ");
    // Copying leaves the grid's date text as it was.
    EXPECT_EQ(window.grid().table().cell(0, 0), "05.03.2024 12:00:00");
}

TEST_F(TransportLogWindow, CopyAllOfAnEmptyGridPutsAnEmptyText)
{
    window.show();
    // The clipboard is preset so the test can see copyAll replace it with empty text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    answerMarch5({});
    window.showEvents();
    QCoreApplication::sendPostedEvents();  // the job's lines
    ASSERT_FALSE(window.log().lines().empty());
    // With no rows, the last log line says there are no error records.
    EXPECT_EQ(window.log().lines().back(), "Нет записей с ошибками");
    window.copyAll();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(TransportLogWindow, AFailedStatementKeepsTheGrid)
{
    window.show();
    answerMarch5({{SqlValue("2024-03-05 10:00:00"), SqlValue("1"), SqlValue("A"), SqlValue("m"), SqlValue("1"),
                   SqlValue("A")}});
    window.showEvents();
    // Checking errors-only changes the statement to the filtered one, the true last argument,
    // which is scripted to fail.
    window.errorsOnly().setChecked(true);
    const year_month_day march5{year{2024}, month{3}, day{5}};
    sql.fail(TransportLog::statement(march5, march5, true), "connection refused");
    // The fake dialog answers 1; the single dialog shown carries the server's message as its only
    // line.
    dialogs.thenAnswer(1);
    window.showEvents();
    // The grid keeps the row from the first, successful query.
    EXPECT_EQ(window.grid().table().rowCount(), 1);
    EXPECT_EQ(dialogs.only().lines, std::vector<std::string>{"connection refused"});
}

TEST_F(WindowsFixture, PackageViewerListsOnShowingAndShowsTheSelectedPackage)
{
    // The answer is scripted before the window exists, because the list is filled when it is
    // shown.
    sql.answer(TransportPackages::statement(),
               {"PackageID", "Number", "DataTypeVersionID", "Direction", "XMLContent", "CreateDate", "FilialSenderID"},
               {{SqlValue("7"), SqlValue("12"), SqlValue("3"), SqlValue("1"), SqlValue("<a><b x=\"1\">t</b></a>"),
                 SqlValue("2024-03-01 10:00:00"), SqlValue("305")},
                {SqlValue("5"), SqlValue("13"), SqlValue("4"), SqlValue::null(), SqlValue("<a><b></a>"),
                 SqlValue("2024-03-02 10:00:00"), SqlValue("12")}});
    TFTransportPackage window(context);
    window.show();
    // Package ids keep the server's order, 7 then 5.
    EXPECT_EQ(window.packageIds().stringList(), (QStringList{QStringLiteral("7"), QStringLiteral("5")}));
    EXPECT_EQ(window.pages().tabText(1), QStringLiteral("Просмотр архивов"));

    window.packageList().setCurrentIndex(window.packageIds().index(0));
    // Direction "1" shows as incoming; the second row's null Direction shows as outgoing.
    EXPECT_EQ(window.direction().text(), QStringLiteral("Входящий"));
    EXPECT_EQ(window.number().text(), QStringLiteral("12"));
    EXPECT_EQ(window.filial().text(), QStringLiteral("305"));
    // Well-formed XML is re-indented by two spaces per level, a text-only element stays on one
    // line, and the note stays hidden.
    EXPECT_EQ(window.content().toPlainText(), QStringLiteral("<a>\n  <b x=\"1\">t</b>\n</a>"));
    EXPECT_TRUE(window.content().isReadOnly());
    EXPECT_TRUE(window.contentNote().isHidden());

    window.packageList().setCurrentIndex(window.packageIds().index(1));
    EXPECT_EQ(window.direction().text(), QStringLiteral("Исходящий"));
    // Malformed XML is shown as stored and the note becomes visible.
    EXPECT_EQ(window.content().toPlainText(), QStringLiteral("<a><b></a>"));
    EXPECT_FALSE(window.contentNote().isHidden());
}

TEST(PackageXmlTextTest, MalformedOrEmptyTextIsKeptAsItCame)
{
    // Mismatched tags, plain text, a null string, an unclosed element and an undefined entity:
    // each must come back unchanged with a non-empty problem.
    const QString cases[] = {QStringLiteral("<a><b></a>"), QStringLiteral("not xml at all"), QString(),
                             QStringLiteral("<a>"), QStringLiteral("<?xml version=\"1.0\"?><a>&bogus;</a>")};
    for (const QString& xml : cases) {
        const PackageXmlText shown = PackageXmlText::format(xml);
        EXPECT_EQ(shown.text, xml) << text(xml);
        EXPECT_FALSE(shown.problem.isEmpty()) << text(xml);
    }
}

TEST(PackageXmlTextTest, WellFormedXmlIsIndentedByNesting)
{
    // After the declaration and CRLF, the children must each sit on their own line indented two
    // spaces, the self-closing element kept as written.
    const PackageXmlText shown = PackageXmlText::format(
        QStringLiteral("<?xml version=\"1.0\"?>\r\n<Package><Student id=\"1\">Иванов</Student><Empty/></Package>"));
    EXPECT_TRUE(shown.problem.isEmpty()) << text(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("\n  <Student id=\"1\">Иванов</Student>\n  <Empty/>\n")))
        << text(shown.text);
}

// A package nested deeper than the limit, or longer than it, is shown as stored; one just
// inside the limits is still indented.
TEST(PackageXmlTextTest, DeepOrLongPackagesAreShownAsStored)
{
    // nested(3) gives "<a><a><a>x</a></a></a>".
    const auto nested = [](int depth) {
        return QStringLiteral("<a>").repeated(depth) + QStringLiteral("x") + QStringLiteral("</a>").repeated(depth);
    };
    // At exactly MaxDepth the text is still reformatted, so it differs from the input.
    const PackageXmlText inside = PackageXmlText::format(nested(PackageXmlText::MaxDepth));
    EXPECT_TRUE(inside.problem.isEmpty()) << text(inside.problem);
    EXPECT_NE(inside.text, nested(PackageXmlText::MaxDepth));

    // 20000 levels at 3 + 4 characters each plus "x" make 140001 characters.
    const QString deep = nested(20000);  // about 140 KB
    const PackageXmlText tooDeep = PackageXmlText::format(deep);
    EXPECT_EQ(tooDeep.text, deep);
    // The problem names the nesting as the cause.
    EXPECT_TRUE(tooDeep.problem.contains(QStringLiteral("вложенность"))) << text(tooDeep.problem);

    // Each "<i>текст</i>" is 12 characters, so 60000 of them plus the 7 of the outer tags make
    // 720007; the next line checks this exceeds MaxLength before relying on it.
    const QString wide = QStringLiteral("<p>") + QStringLiteral("<i>текст</i>").repeated(60000) + QStringLiteral("</p>");
    ASSERT_GT(wide.size(), PackageXmlText::MaxLength);
    const PackageXmlText tooLong = PackageXmlText::format(wide);
    EXPECT_EQ(tooLong.text, wide);
    EXPECT_FALSE(tooLong.problem.isEmpty());
}

}  // namespace
}  // namespace zt
