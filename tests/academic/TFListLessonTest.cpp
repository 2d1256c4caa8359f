// The report window on the offscreen platform over scripted SQL: the lists loaded once per
// showing, the student frame kept on one row, the file name and build caption following
// the choices, a report built from the window, Stop and a refused second build, and the
// guard that every module window loading on activation uses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/TFListLesson.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"

namespace zt::test {
namespace {

// Drives the lesson report window offscreen against the fixture's scripted SQL, and checks it only
// through the window's accessors, the statements the fake recorded, the fake dialogs and the
// launcher. Each window test shares one path: the constructor scripts the three lists,
// `showAndLoad` waits until the student frame holds both contracts, and report tests call
// `scriptReport` per contract before pressing build. Loading is tied to showing rather than
// activation, so `close()` followed by `show()` is how a test forces a second load. The final test
// checks `WindowWorkGuard` alone on a bare `QWidget`.
constexpr int WaitMs = 20000;
// Shared by the contract list and the group student answers, so the frame reads both result sets
// with the same column names.
const std::vector<std::string> ContractColumns{"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"};
// Only ever answered with no rows here, so the report is built from the single extract row alone.
const std::vector<std::string> MarkColumns{"LessonID", "MarkKindID", "DocNumber", "CreateDate"};

// Matches whole log lines only, so a line that merely contains the text does not count.
bool logHas(LogPane& log, const std::string& line)
{
    const auto lines = log.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ListLessonWindow : public ::testing::Test, protected AcademicFixture {
protected:
    // Runs after the `window` member has been constructed, which is fine because nothing is loaded
    // until the window is shown. Two contracts give the frame a row to switch to. The three kind
    // names and ids are repeated verbatim in the `ExtractFilter` values below, and one group is
    // enough for the group build.
    ListLessonWindow()
    {
        settings.showSqlQuery = false;
        sql.answer(AcademicStatements::contractList(), ContractColumns,
                   {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                    {SqlValue("2002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
        sql.answer(AcademicStatements::lessonKinds(), {"FNAME", "LessonSubkindID"},
                   {{SqlValue("Экзамен"), SqlValue("38")}, {SqlValue("Зачет"), SqlValue("39")}, {SqlValue("Тест"), SqlValue("1")}});
        sql.answer(AcademicStatements::groupList(), {"StudyGroup"}, {{SqlValue("ЭК-14-1")}});
    }

    // Loading finishes some time after `show()`, so this polls for up to `WaitMs` until both
    // contracts are in the frame before any control is read.
    void showAndLoad()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.studentFrame().rows().size(), std::size_t(2), WaitMs);
    }

    // Counts exact repeats of one statement text, which is how the tests tell one load from two.
    std::size_t sent(const std::string& statement) const
    {
        const auto all = sql.statements();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), statement));
    }

    // Scripts every statement one contract's report sends: the individual plan, the extract with
    // one row, and three empty mark queries. A positive `planDelay` stalls the plan statement
    // instead of answering it, so a build can be caught while it waits. The filter must equal the
    // one the window derives from its controls, otherwise the extract it sends is a different
    // statement.
    void scriptReport(const std::string& id, ExtractFilter filter, std::chrono::milliseconds planDelay = {})
    {
        if (planDelay.count() > 0)
            sql.stall(AcademicStatements::individualPlan(id), planDelay);
        else
            sql.answer(AcademicStatements::individualPlan(id), {"Name"}, {});
        sql.answer(ListLessonStatements::extract(id, filter),
                   {"Code", "Season", "Код", "Дисциплина", "НомМод", "LessonNumber", "ТипМодуля", "TPCode", "TPID",
                    "LessonSubkindID", "ModDiscipID", "LessonID"},
                   {{SqlValue("51-14-09"), SqlValue("2014-9"), SqlValue("ЭКО01"), SqlValue("Экономическая теория"),
                     SqlValue("Модуль 2"), SqlValue("2"), SqlValue("Экзамен"), SqlValue("ТТ"), SqlValue("5102"),
                     SqlValue("38"), SqlValue("601"), SqlValue("7002")}});
        sql.answer(ListLessonStatements::reCredits(id), MarkColumns, {});
        sql.answer(ListLessonStatements::moduleMarks("dbProgress", id), MarkColumns, {});
        sql.answer(ListLessonStatements::controlMarks("dbProgress", id), MarkColumns, {});
    }

    // Receives the fixture's context, through which it reaches the scripted SQL, dialogs, folder
    // and launcher used in the checks.
    TFListLesson window{context};
};

TEST_F(ListLessonWindow, LoadsItsListsOncePerShowing)
{
    showAndLoad();
    // The season combo is filled without SQL; its first entry is the all-seasons choice and is
    // selected.
    EXPECT_EQ(window.seasonBox().count(), 22);
    EXPECT_EQ(window.seasonBox().currentText(), QStringLiteral("Все сезоны"));
    EXPECT_EQ(window.seasonBox().itemText(21), QStringLiteral("2015-9"));
    ASSERT_EQ(window.kindList().count(), 3);
    EXPECT_EQ(window.kindList().item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.groupBox().count(), 1);
    // The group list is loaded but nothing is selected in it, so no group is chosen until the user
    // activates one.
    EXPECT_EQ(window.groupBox().currentIndex(), -1);
    EXPECT_EQ(window.studentFrame().studentText(), QStringLiteral("Андреева Анна Павловна"));
    // The name is the report kind's prefix followed by the current student's full name.
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Академ. задолженность Андреева Анна Павловна"));
    EXPECT_FALSE(window.saveBasesButton().isEnabled());

    // Activating the window must not reload anything; the count stays at one until the window is
    // closed and shown again.
    window.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(sent(AcademicStatements::contractList()), 1u);
    window.close();
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(sent(AcademicStatements::contractList()), std::size_t(2), WaitMs);
}

TEST_F(ListLessonWindow, HoldsItsControlsInEightHundredBySixHundred)
{
    showAndLoad();
    // The window opens at 800×600 and its minimum size hint must fit inside that, so every control
    // is visible without resizing.
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_LE(window.minimumSizeHint().width(), 800);
    EXPECT_LE(window.minimumSizeHint().height(), 600);
}

TEST_F(ListLessonWindow, AFailedLoadShowsOneDialogPerShowing)
{
    // Uses a separate fixture whose contract list fails; the dialogs answer 1 every time, so the
    // error dialog never blocks the test.
    AcademicFixture broken;
    broken.sql.fail(AcademicStatements::contractList(), "Login failed");
    broken.dialogs.answerAlways(1);
    TFListLesson other(broken.context);
    other.show();
    QTRY_COMPARE_WITH_TIMEOUT(broken.dialogs.shown().size(), std::size_t(1), WaitMs);
    other.activateWindow();
    QTest::qWait(200);
    EXPECT_EQ(broken.dialogs.shown().size(), 1u);
    // Only the failed statement was sent: the failure stops loading before the kind and group
    // lists are asked for.
    EXPECT_EQ(broken.sql.statements().size(), 1u);
}

TEST_F(ListLessonWindow, TheFrameKeepsBothListsOnOneRowAndTheChoicesNameTheFile)
{
    showAndLoad();
    TFFrameStudentList& frame = window.studentFrame();
    // `setCurrentIndex` does not emit `activated`, so the test emits it itself to stand in for a
    // user's choice.
    frame.contractBox()->setCurrentIndex(1);
    emit frame.contractBox()->activated(1);
    // Choosing in the contract combo moves the student combo to the same row, and the frame's
    // current record follows.
    EXPECT_EQ(frame.studentBox()->currentIndex(), 1);
    EXPECT_EQ(frame.current()->contractId, "2002");
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Академ. задолженность Белов Игорь Николаевич"));

    window.reportKind().button(1)->click();
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Академ. успеваемость Белов Игорь Николаевич"));
    // A typed name survives a later change of report kind; only a new student choice at 148
    // rebuilds it.
    window.fileName().setText(QStringLiteral("Своё имя"));
    window.reportKind().button(2)->click();
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Своё имя"));
    frame.studentBox()->setCurrentIndex(0);
    emit frame.studentBox()->activated(0);
    EXPECT_EQ(frame.contractBox()->currentIndex(), 0);
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Академ. задолженность Андреева Анна Павловна"));

    // Each grouping button rewrites the build button's caption.
    window.grouping().button(0)->click();
    EXPECT_EQ(window.buildButton().text(), QStringLiteral("Сформировать отчет группируя по типу занятий"));
    window.grouping().button(1)->click();
    EXPECT_EQ(window.buildButton().text(), QStringLiteral("Сформировать отчет группируя по дисциплине"));
}

TEST_F(ListLessonWindow, PresetsCheckExactlyTheirKinds)
{
    showAndLoad();
    // `checkKinds` checks exactly the named kinds and clears every other one; with an empty set
    // every kind ends up unchecked.
    window.checkKinds(TFListLesson::stateExamKinds());
    EXPECT_EQ(window.kindList().item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.kindList().item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window.kindList().item(2)->checkState(), Qt::Unchecked);
    window.checkKinds({});
    EXPECT_EQ(window.kindList().item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ListLessonWindow, BuildsTheReportOfTheSelectedContract)
{
    showAndLoad();
    window.checkKinds({"Экзамен"});
    // Only the kind checked above is true in the filter, matching what the window builds from its
    // kind list, so this extract is the one it sends.
    scriptReport("2001", {false, false, {{"Экзамен", "38", true}, {"Зачет", "39", false}, {"Тест", "1", false}}, ""});
    window.buildButton().click();
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "Готово!"), WaitMs);
    // "Готово!" can be logged before the run has ended, so the test also waits for `running()` to
    // turn false.
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), WaitMs);
    const auto file = folder.path() / "Отчеты по академическим задолженностям" /
                      "Академ. задолженность Андреева Анна Павловна.htm";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_THAT(launcher.opened, ::testing::ElementsAre(file.string()));
    // Once the build is over, the Stop caption gives way again to the grouping caption.
    EXPECT_EQ(window.buildButton().text(), QStringLiteral("Сформировать отчет группируя по дисциплине"));
}

TEST_F(ListLessonWindow, BuildsAGroupOneContractAfterAnotherShowingEachInTheFrame)
{
    showAndLoad();
    // Scripted after the first load, because this statement is sent only when a group is
    // activated.
    sql.answer(ListLessonStatements::groupStudents("ЭК-14-1"), ContractColumns,
               {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")},
                {SqlValue("2002"), SqlValue("Белов"), SqlValue("Игорь"), SqlValue("Николаевич"), SqlValue("305-14-0102")}});
    window.groupBox().setCurrentIndex(0);
    emit window.groupBox().activated(0);
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "В группе ЭК-14-1 будут обработаны следующие студенты: "), WaitMs);
    const ExtractFilter none{false, false, {{"Экзамен", "38", false}, {"Зачет", "39", false}, {"Тест", "1", false}}, ""};
    scriptReport("2001", none);
    scriptReport("2002", none);
    // Page 1 makes the build run over the group's contracts instead of the frame's single
    // contract.
    window.pages().setCurrentIndex(1);

    window.buildButton().click();

    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), WaitMs);
    // Each contract is shown in the frame in turn as it is built, so the frame finishes on the
    // second contract and the file name on its student.
    QTRY_COMPARE_WITH_TIMEOUT(window.studentFrame().currentIndex(), 1, WaitMs);
    EXPECT_EQ(window.fileName().text(), QStringLiteral("Академ. задолженность Белов Игорь Николаевич"));
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "Формируем ведомость на Андреева Анна Павловна"), WaitMs);
    // One report per contract in the group, each opened once.
    EXPECT_EQ(launcher.opened.size(), 2u);
}

// While a build works its button is Stop: pressing it again cancels the statement that
// runs (here one that would never end on its own) instead of starting a second build.
TEST_F(ListLessonWindow, ASecondBuildIsRefusedAndStopsTheRunningOne)
{
    showAndLoad();
    const ExtractFilter none{false, false, {{"Экзамен", "38", false}, {"Зачет", "39", false}, {"Тест", "1", false}}, ""};
    // The plan statement is stalled for an hour, so this build can only end by being stopped.
    scriptReport("2001", none, std::chrono::hours(1));
    // `build()` keeps processing events while it waits, so this timer fires inside the call at
    // 219. The nested `build()` is the Stop press.
    QTimer::singleShot(300, &window, [this] {
        EXPECT_TRUE(window.running());
        EXPECT_EQ(window.buildButton().text(), QStringLiteral("Стоп"));
        window.build();
    });
    window.build();
    EXPECT_TRUE(logHas(window.log(), "Формирование отчета останавливается."));
    EXPECT_TRUE(logHas(window.log(), "   Остановлено пользователем."));
    // The plan statement was sent once, so the second call started no build of its own.
    EXPECT_EQ(sent(AcademicStatements::individualPlan("2001")), 1u);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_FALSE(window.running());
}

// A blank "Имя файла:" is refused before any statement; a group whose combo was emptied by
// the next activation is not built from the students chosen before.
TEST_F(ListLessonWindow, RefusesABlankFileNameAndAGroupNoLongerShown)
{
    showAndLoad();
    // Recorded before the blank name is tried, so any statement the refused build sent would show
    // up as a difference.
    const std::size_t before = sql.statements().size();
    window.fileName().setText(QStringLiteral("  "));
    // Answers the refusal dialog so `build()` returns.
    dialogs.thenAnswer(1);
    window.build();
    EXPECT_EQ(sql.statements().size(), before);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].lines.front(), "Не указано имя файла отчета.");

    sql.answer(ListLessonStatements::groupStudents("ЭК-14-1"), ContractColumns,
               {{SqlValue("2001"), SqlValue("Андреева"), SqlValue("Анна"), SqlValue("Павловна"), SqlValue("305-14-0101")}});
    window.groupBox().setCurrentIndex(0);
    emit window.groupBox().activated(0);
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "Андреева Анна Павловна"), WaitMs);
    // Showing again reloads the lists and clears the group choice, while the student list logged
    // at 244 belongs to the earlier choice.
    window.close();
    window.show();  // the lists load again and the group combo shows no group
    QTRY_COMPARE_WITH_TIMEOUT(sent(AcademicStatements::contractList()), std::size_t(2), WaitMs);
    EXPECT_EQ(window.groupBox().currentIndex(), -1);
    QTRY_VERIFY_WITH_TIMEOUT(!window.running(), WaitMs);
    window.pages().setCurrentIndex(1);
    // Taken after loading has finished, so the refused group build is shown to send nothing
    // further.
    const std::size_t loaded = sql.statements().size();
    window.build();
    EXPECT_TRUE(logHas(window.log(), "Не выбрана группа или в ней нет студентов."));
    EXPECT_EQ(sql.statements().size(), loaded);
}

TEST(WindowWorkGuardTest, RefusesASecondRunAndLoadsWhileNoneRuns)
{
    QWidget window;
    int loads = 0;
    // The callback counts loads; the guard calls it on showing, never while a `Run` is active.
    WindowWorkGuard guard(window, [&] { ++loads; });
    {
        // Both runs live only in this scope: the first takes the guard, the second is refused
        // while the first holds it.
        WindowWorkGuard::Run first(guard);
        WindowWorkGuard::Run second(guard);
        EXPECT_TRUE(first.started());
        EXPECT_FALSE(second.started());
        // A load asked for during a run is skipped, not deferred: `loads` is still 0 after the
        // scope ends and before `show()`.
        guard.loadNow();
        EXPECT_EQ(loads, 0);
    }
    EXPECT_FALSE(guard.running());
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(loads, 1, WaitMs);
    // Activation alone does not load; only hiding and showing again, at 276–278, brings the count
    // to 2.
    window.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(loads, 1);
    window.hide();
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(loads, 2, WaitMs);
}

}  // namespace
}  // namespace zt::test
