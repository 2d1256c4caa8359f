// The marks viewers and the tracing dialog on the offscreen platform over scripted SQL:
// the contract list loaded once per showing, the statements the controls send, the grid and
// the export, the error boxes, the stay-on-top viewer's tracing command, and a tracing that
// runs only when asked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/MarkProgress.h"
#include "academic/core/MarkStatements.h"
#include "academic/core/MarksPage.h"
#include "academic/core/TestingSessions.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/TFISCOAMarks.h"
#include "academic/ui/TFMarkProgress.h"
#include "academic/ui/TFTracertMark.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exercises the two mark viewers and the tracing dialog offscreen against scripted SQL, watching
// statements, grid contents, written files and message boxes. `ViewerFixture` scripts the contract
// list and owns a `MessageBoxes` that accepts every standard box and keeps its text, so error
// paths can be asserted without a blocked test. Each viewer test shows the window, waits for the
// two contracts, scripts the exact statement its controls should produce, then clicks. Statements
// are matched by exact text, so an unexpected filter or database name shows up as a count of zero.
constexpr int WaitMs = 20000;
// Columns of the contract list both viewers load when shown.
const std::vector<std::string> ContractColumns{"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"};
// Columns of a marks answer; column 4 holds a timestamp that the grid reformats.
const std::vector<std::string> MarkColumns{"Код предмета", "Название предмета", "Name", "Тип дисциплины", "Дата"};
// Columns of a session answer; `StudySessionID` at index 7 is the one the grid shows in braces and
// the tracer looks up.
const std::vector<std::string> SessionColumns{"Статус", "Код предмета", "Название предмета", "Процентов", "Оценка",
                                              "Начато", "Закончено", "StudySessionID", "ProtocolID", "Hash"};

// Closes the standard message box whenever one comes up, and keeps its text.
class MessageBoxes {
public:
    MessageBoxes()
    {
        // Polls the active modal widget every 10 ms. A box opened with `exec()` runs its own event
        // loop, in which this timer still fires, so accepting the box lets the blocked call
        // return. Texts are kept in the order the boxes appeared.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

// `boxes` is a member of this base, so it exists before and outlives the window members of the
// derived fixtures, and catches every box they raise.
struct ViewerFixture : AcademicFixture {
    ViewerFixture()
    {
        sql.answer(AcademicStatements::contractList(), ContractColumns,
                   {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                    {SqlValue("2002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
    }
    std::size_t sent(const std::string& statement) const
    {
        const auto all = sql.statements();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), statement));
    }
    // Sets the index and emits `activated` itself, because `setCurrentIndex` alone does not signal
    // a user choice.
    static void choose(TFFrameStudentList& frame, int index)
    {
        frame.contractBox()->setCurrentIndex(index);
        emit frame.contractBox()->activated(index);
    }
    MessageBoxes boxes;
};

class MarkProgressWindow : public ::testing::Test, protected ViewerFixture {
protected:
    void showAndLoad()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.studentFrame().rows().size(), std::size_t(2), WaitMs);
    }
    // One row whose subject name holds `&` and `<>`; the export test compares the written page
    // against `MarksPage::bytes`, so those characters must come out exactly as that function
    // renders them.
    void scriptMarks(MarkTable table, const std::string& database, const std::string& id)
    {
        sql.answer(MarkStatements::marks(table, database, id), MarkColumns,
                   {{SqlValue("ЭКО-БЭ-01"), SqlValue("Экономическая теория & <право>"), SqlValue("4 (хор.)"),
                     SqlValue("Экзамен"), SqlValue("2015-01-28 00:00:00")}});
    }
    TFMarkProgress window{context};
};

TEST_F(MarkProgressWindow, ShowsTheChosenContractsMarksFromTheTypedDatabase)
{
    showAndLoad();
    // Before any choice the database field holds dbProgress and the file name field its
    // placeholder text.
    EXPECT_EQ(window.databaseName().text(), QStringLiteral("dbProgress"));
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Название файла"));
    EXPECT_EQ(window.studentFrame().currentIndex(), 0);
    choose(window.studentFrame(), 1);
    scriptMarks(MarkTable::Final, "dbProgress", "2002");
    window.finalMarksButton().click();

    EXPECT_EQ(window.fileName().text(), QStringLiteral("Итоговые оценки - Белов Игорь Николаевич"));
    const TextTableModel& grid = window.grid().table();
    ASSERT_EQ(grid.rowCount(), 1);
    // The stored timestamp comes out in column 4 as day.month.year, with the time dropped.
    EXPECT_EQ(grid.cell(0, 4), "28.01.2015");
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // The first four columns are at least as wide as `MarkProgress::columnWidths`; autosizing may
    // widen them but never narrows them below that.
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(window.grid().columnWidth(column), MarkProgress::columnWidths()[static_cast<std::size_t>(column)]);

    // The database text is read again on each click, so the next statement targets the archive
    // database.
    window.databaseName().setText(QStringLiteral("dbProgressArchive"));
    scriptMarks(MarkTable::Module, "dbProgressArchive", "2002");
    window.moduleMarksButton().click();
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Оценки кроме итоговых - Белов Игорь Николаевич"));
    EXPECT_EQ(sent(MarkStatements::marks(MarkTable::Module, "dbProgressArchive", "2002")), 1u);
    window.activateWindow();
    QApplication::processEvents();
    // Neither the mark queries nor the activation reloaded the contract list.
    EXPECT_EQ(sent(AcademicStatements::contractList()), 1u);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
}

TEST_F(MarkProgressWindow, ExportsWhatTheGridShowsUnderTheFileNameOfTheField)
{
    showAndLoad();
    window.exportButton().click();
    // Exporting an empty grid is refused with the `NothingShown` box and writes nothing.
    EXPECT_THAT(boxes.texts, ElementsAre(QString::fromUtf8(MarkProgress::NothingShown)));
    scriptMarks(MarkTable::Module, "dbProgress", "2001");
    window.moduleMarksButton().click();
    window.exportButton().click();
    // The expected page is built from the rows the grid holds and the current student's name, so
    // the file must match the grid's contents.
    const ShownTable shown{{}, window.grid().table().rows()};
    EXPECT_EQ(folder.read("Оценки/Оценки кроме итоговых - Андреева Анна Павловна.htm"),
              MarksPage::bytes("Андреева Анна Павловна", shown));

    // A slash in the typed name becomes an underscore, so the file stays inside the Оценки folder.
    window.fileName().setText(QStringLiteral("Моя/папка"));
    window.exportButton().click();
    EXPECT_EQ(folder.read("Оценки/Моя_папка.htm"), MarksPage::bytes("Андреева Анна Павловна", shown));
    window.fileName().setText(QStringLiteral("  "));
    window.exportButton().click();
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_THAT(boxes.texts[1].toStdString(), HasSubstr("Не указано имя файла."));
    // Export only writes the file; nothing is opened.
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(MarkProgressWindow, ABadNameOrAFailedStatementShowsItsBoxAndKeepsTheGrid)
{
    showAndLoad();
    scriptMarks(MarkTable::Module, "dbProgress", "2001");
    window.moduleMarksButton().click();
    // A name followed by a semicolon and a second statement is refused before any statement is
    // sent, as the unchanged count shows.
    window.databaseName().setText(QStringLiteral("dbProgress; drop database dbProgress"));
    const std::size_t before = sql.statements().size();
    window.moduleMarksButton().click();
    EXPECT_EQ(sql.statements().size(), before);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_THAT(boxes.texts[0].toStdString(), HasSubstr("не является допустимым именем базы данных"));

    window.databaseName().setText(QStringLiteral("dbProgressGone"));
    // A statement that fails shows `MarksError` together with the server's message, while the grid
    // keeps the row from the last good query.
    sql.fail(MarkStatements::marks(MarkTable::Final, "dbProgressGone", "2001"), "Database 'dbProgressGone' does not exist.");
    window.finalMarksButton().click();
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_THAT(boxes.texts[1].toStdString(), HasSubstr(MarkProgress::MarksError));
    EXPECT_THAT(boxes.texts[1].toStdString(), HasSubstr("does not exist"));
    EXPECT_EQ(window.grid().table().rowCount(), 1);
}

TEST(MarkProgressWindowLoad, AFailedContractListShowsOneBoxPerShowing)
{
    AcademicFixture broken;
    broken.sql.fail(AcademicStatements::contractList(), "Login failed");
    MessageBoxes boxes;
    TFMarkProgress window(broken.context);
    window.show();
    // Exactly one box appears for the failed load, and activating the window afterwards neither
    // retries nor shows another.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, WaitMs);
    window.activateWindow();
    QTest::qWait(200);
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_THAT(boxes.texts[0].toStdString(), HasSubstr(MarkProgress::ContractsError));
    // The contract list is read through a connection whose catalog is dbProgress.
    EXPECT_THAT(broken.sql.recorded()[0].connectionString, HasSubstr("Initial Catalog=dbProgress;"));
}

class ISCOAMarksWindow : public ::testing::Test, protected ViewerFixture {
protected:
    void showAndLoad()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.studentFrame().rows().size(), std::size_t(2), WaitMs);
    }
    // One session row with a null `ProtocolID`; `sessionId` lets a test pass an id that is already
    // braced.
    void scriptSessions(const SessionFilter& filter, const std::string& sessionId = "6E1F-1")
    {
        sql.answer(MarkStatements::sessions(filter), SessionColumns,
                   {{SqlValue("Закрыта"), SqlValue("ИНФ-ТТ-01"), SqlValue("Информатика"), SqlValue("90"),
                     SqlValue("5 (отл.)"), SqlValue("2015-10-12 09:25:20"), SqlValue("2015-10-12 10:02:33"),
                     SqlValue(sessionId), SqlValue::null(), SqlValue("AB12")}});
    }
    TFISCOAMarks window{context};
};

TEST_F(ISCOAMarksWindow, StaysOnTopWithAFixedSizeAndItsInitialChoices)
{
    showAndLoad();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.pages().tabText(0), QStringLiteral("Поиск по студенту"));
    EXPECT_FALSE(window.hideProtocolled().isChecked());
    EXPECT_FALSE(window.allStudents().isChecked());
    EXPECT_EQ(window.sorting().checkedId(), 1);
    EXPECT_EQ(window.sorting().button(0)->text(), QStringLiteral("По коду предмета"));
    // Unlike `TFMarkProgress`, this viewer loads its contracts from dbProgressRegister.
    EXPECT_THAT(sql.recorded()[0].connectionString, HasSubstr("Initial Catalog=dbProgressRegister;"));
}

TEST_F(ISCOAMarksWindow, TheChoicesShapeTheSessionStatement)
{
    showAndLoad();
    choose(window.studentFrame(), 1);
    struct Case {
        bool hide, all;
        int sorting;
        bool failed;
    };
    // Four combinations of the two check boxes, the sort order and the all/failed button.
    for (const Case& c : {Case{false, false, 1, false}, Case{true, false, 0, true}, Case{false, true, 0, false},
                          Case{true, true, 1, true}}) {
        window.hideProtocolled().setChecked(c.hide);
        window.allStudents().setChecked(c.all);
        window.sorting().button(c.sorting)->click();
        // Field order: failed, all students, hide protocolled, sort by code, contract. With all
        // students checked the contract is blank; otherwise it is the chosen 2002.
        const SessionFilter filter{c.failed, c.all, c.hide, c.sorting == 1, c.all ? "" : "2002"};
        scriptSessions(filter);
        (c.failed ? window.failedButton() : window.allButton()).click();
        // Each exact statement is sent once, so every control reaches the statement text.
        EXPECT_EQ(sent(MarkStatements::sessions(filter)), 1u) << c.hide << c.all << c.sorting << c.failed;
    }
    const TextTableModel& grid = window.grid().table();
    ASSERT_EQ(grid.rowCount(), 1);
    // The bare id 6E1F-1 is shown wrapped in braces, and column 6 shows the finish time as
    // day.month.year with seconds.
    EXPECT_EQ(grid.cell(0, 7), "{6E1F-1}");
    EXPECT_EQ(grid.cell(0, 6), "12.10.2015 10:02:33");
    for (int column = 0; column < 3; ++column)
        EXPECT_GE(window.grid().columnWidth(column), TestingSessions::columnWidths()[static_cast<std::size_t>(column)]);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
}

TEST_F(ISCOAMarksWindow, ThePopUpCommandTracesTheSelectedSessionOnceAndAgainOnlyWhenAsked)
{
    showAndLoad();
    const SessionFilter filter{false, false, false, true, "2001"};
    // Here the stored id is already braced, yet the lookup at 538 and the tracer's field use it
    // without braces.
    scriptSessions(filter, "{6E1F-1}");
    window.allButton().click();
    window.grid().selectRow(0);
    const std::string lookUp = MarkStatements::traceSession("6E1F-1");
    // An empty answer to the lookup is what ends the trace as `SessionMissing`.
    sql.answer(lookUp, {"ProtocolID", "StudyContractID", "TPID"}, {});

    QPointer<TFTracertMark> tracer;
    // Emitting the signal opens the window's context menu for the selected row; its single action
    // starts the trace.
    emit window.grid().customContextMenuRequested(QPoint(5, 5));
    auto* menu = window.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Трассировка оценки"));
    menu->actions()[0]->trigger();
    menu->close();
    // The tracer is created as a child of the viewer, so `findChild` finds it once the action has
    // run.
    QTRY_VERIFY_WITH_TIMEOUT((tracer = window.findChild<TFTracertMark*>()) != nullptr, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(tracer->lastEnd(), std::optional<TraceEnd>(TraceEnd::SessionMissing), WaitMs);
    EXPECT_EQ(tracer->identifier().text(), QStringLiteral("6E1F-1"));
    EXPECT_TRUE(tracer->identifier().isReadOnly());
    // The tracer is application-modal, and its identifier field is read-only because the id comes
    // from the grid.
    EXPECT_EQ(tracer->windowModality(), Qt::ApplicationModal);
    QTRY_COMPARE_WITH_TIMEOUT(tracer->log().lines().back(), std::string("Трассировка закончена."), WaitMs);
    EXPECT_EQ(tracer->log().lines().front(), "Запуск трассировки 6E1F-1");
    EXPECT_EQ(sent(lookUp), 1u);

    // Hiding, showing and activating send no further lookup; only the trace button runs it again,
    // bringing the count to 2.
    tracer->hide();
    tracer->show();
    tracer->activateWindow();
    QTest::qWait(200);
    EXPECT_EQ(sent(lookUp), 1u);
    tracer->traceButton().click();
    EXPECT_EQ(sent(lookUp), 2u);
    EXPECT_EQ(tracer->log().lines().size(), 5u);

    // Closing deletes the tracer, which the `QPointer` shows by turning null.
    tracer->close();
    QTRY_VERIFY_WITH_TIMEOUT(tracer.isNull(), WaitMs);
}

TEST(TracertMarkWindow, DoesNotTraceWhenItBecomesActive)
{
    // A bare fixture with nothing scripted, so any statement the tracer sent would show up in
    // `statements()`.
    AcademicFixture f;
    TFTracertMark window(f.context);
    window.show();
    window.activateWindow();
    QTest::qWait(200);
    EXPECT_TRUE(f.sql.statements().empty());
    // A freshly shown log may hold either nothing or a single empty line.
    EXPECT_TRUE(window.log().lines().empty() || window.log().lines() == std::vector<std::string>{""});
    // With no identifier the trace stops before any statement, logs the reason and its end line,
    // and records `NoIdentifier`.
    window.traceButton().click();
    EXPECT_EQ(window.log().lines(),
              (std::vector<std::string>{"Не указан идендификатор оценки для проверки.", "Трассировка закончена."}));
    EXPECT_EQ(window.lastEnd(), std::optional<TraceEnd>(TraceEnd::NoIdentifier));
}

}  // namespace
}  // namespace zt::test
