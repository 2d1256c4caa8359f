// The windows of individual plans, waiting lists, testing-system access and running
// sessions on the offscreen platform over scripted SQL: the lists loaded when shown, the
// source's plan following either list of the student frame, removal refused without a
// choice, the access lists refreshed after a block, and the session monitor's timer
// running only while the window is shown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/IndPlanStatements.h"
#include "academic/core/RorudStatements.h"
#include "academic/ui/TFAccessRORUD.h"
#include "academic/ui/TFCreateIndPlan.h"
#include "academic/ui/TFFrameStudentList.h"
#include "academic/ui/TFIndPlan.h"
#include "academic/ui/TFScannerSessionRORUD.h"
#include "academic/ui/TFWaitingList.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

using ::testing::Contains;

// Drives the individual-plan creation window, the two removal windows, the testing-system access
// window and the running-session monitor through their public accessors. The fixture's scripted
// client answers every SQL statement, and the fixture's scripted answers reply to every dialog.
// Each fixture scripts the statements a window sends when shown before the window is shown. Tests
// then wait up to WaitMs for the load to fill the lists. Statements sent by later actions, such as
// copying a plan or blocking access, are scripted just before the action. The recorded statements
// are counted afterwards to show what actually ran.
constexpr int WaitMs = 20000;
const std::vector<std::string> ContractColumns{"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"};

// Builds a five-value row in the column order of ContractColumns with the two middle name parts
// fixed, so rows differ only in id, surname and contract number.
SqlRow contract(const char* id, const char* surname, const char* number)
{
    return {SqlValue(id), SqlValue(surname), SqlValue("И"), SqlValue("О"), SqlValue(number)};
}

// Counts exact whole-text matches among everything the scripted client has recorded so far: a
// statement sent twice gives 2, and one differing only in spacing gives 0.
std::size_t count(const ScriptedSqlClient& sql, const std::string& statement)
{
    const auto all = sql.statements();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), statement));
}

class CreateIndPlanWindow : public ::testing::Test, protected AcademicFixture {
protected:
    // Scripts the group list, the group's two students 2004 and 2005 on curriculum 52, and the
    // curriculum's students offered as sources (2004 and 2006). It also scripts the plans of 2004
    // (discipline 704) and 2006 (discipline 705), so either source has a plan to show.
    CreateIndPlanWindow()
    {
        settings.showSqlQuery = false;
        sql.answer(AcademicStatements::groupList(), {"StudyGroup"}, {{SqlValue("ИТ-14-1")}});
        sql.answer(IndPlanStatements::groupStudents("ИТ-14-1"),
                   {"StudyContractID", "Surname", "Name", "SecName", "CurriculumID"},
                   {{SqlValue("2004"), SqlValue("Григорьев"), SqlValue("И"), SqlValue("О"), SqlValue("52")},
                    {SqlValue("2005"), SqlValue("Данилова"), SqlValue("И"), SqlValue("О"), SqlValue("52")}});
        sql.answer(IndPlanStatements::curriculumStudents("52"), ContractColumns,
                   {contract("2004", "Григорьев", "305-14-0201"), contract("2006", "Ёлкин", "305-15-0101")});
        sql.answer(AcademicStatements::individualPlan("2004"), {"Name", "CurDiscipID"},
                   {{SqlValue("История"), SqlValue("704")}});
        sql.answer(AcademicStatements::individualPlan("2006"), {"Name", "CurDiscipID"},
                   {{SqlValue("Программирование"), SqlValue("705")}});
    }

    // Setting the index does not emit activated, so the signal is emitted by hand to run the
    // window's group handler once the load has filled the box with its single group.
    void showAndChooseGroup()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.groupBox().count(), 1, WaitMs);
        window.groupBox().setCurrentIndex(0);
        emit window.groupBox().activated(0);
    }

    // Initialised after the fixture base, so the context it takes is already set up and the
    // constructor's scripts are in place before it can query.
    TFCreateIndPlan window{context};
};

// Choosing the source in the contract list shows that contract's plan, and the run copies it.
TEST_F(CreateIndPlanWindow, TheSourcePlanFollowsEitherListAndIsTheOneCopied)
{
    showAndChooseGroup();
    ASSERT_EQ(window.targetList().count(), 2);
    EXPECT_EQ(window.targetList().item(0)->checkState(), Qt::Unchecked);
    TFFrameStudentList& frame = window.studentFrame();
    ASSERT_EQ(frame.rows().size(), 2u);
    // No student is preselected, so the create button starts disabled until a source is chosen.
    EXPECT_EQ(frame.currentIndex(), -1);
    EXPECT_FALSE(window.createButton().isEnabled());

    // Index 0 of the student box picks 2004 and shows its one plan line. Index 1 of the contract
    // box then picks 2006, and the plan list must switch to that contract's discipline, which
    // shows that both lists drive the same source.
    frame.studentBox()->setCurrentIndex(0);
    emit frame.studentBox()->activated(0);
    ASSERT_EQ(window.planList().count(), 1);
    EXPECT_EQ(window.planList().item(0)->text(), QStringLiteral("История"));
    frame.contractBox()->setCurrentIndex(1);
    emit frame.contractBox()->activated(1);
    ASSERT_EQ(window.planList().count(), 1);
    EXPECT_EQ(window.planList().item(0)->text(), QStringLiteral("Программирование"));
    EXPECT_TRUE(window.createButton().isEnabled());

    // Both targets are checked. Their existing-plan queries answer empty, the extraction lookups
    // map the source's discipline 705 to 8005, and each insert and transport event is scripted to
    // affect one row.
    window.checkAllTargets(true);
    sql.answer(IndPlanStatements::existingPlan("2004"), {"ContentID"}, {});
    sql.answer(IndPlanStatements::extractionOf("2004", "705"), {"ID"}, {{SqlValue("8005")}});
    sql.answer(IndPlanStatements::existingPlan("2005"), {"ContentID"}, {});
    sql.answer(IndPlanStatements::extractionOf("2005", "705"), {"ID"}, {{SqlValue("8005")}});
    for (const auto& id : {"2004", "2005"}) {
        sql.count(IndPlanStatements::insertDiscipline(id, "8005"), 1);
        sql.count(IndPlanStatements::transportEvent(id), 1);
    }
    // Answer 1 accepts the confirmation. Its first line must name the source chosen last, and the
    // insert for 2005 uses 8005, the extraction of 705, not of the first student's 704.
    dialogs.answerAlways(1);
    window.create();
    EXPECT_EQ(count(sql, IndPlanStatements::insertDiscipline("2005", "8005")), 1u);
    EXPECT_EQ(dialogs.shown().front().lines.front(),
              "Вы действильно хотите установить Индивидуальные планы для группы ИТ-14-1 на основе студента Ёлкин И О?");
    EXPECT_THAT(dialogs.shown().back().lines.front(), ::testing::StartsWith("Cоздано 2 учебных планов."));
    // After the run the button is back to its idle caption.
    EXPECT_EQ(window.createButton().text(), QStringLiteral("Установить индплан"));
}

TEST_F(CreateIndPlanWindow, AFailedTargetDisablesTheButtonUntilTheSourceIsChosenAgain)
{
    showAndChooseGroup();
    TFFrameStudentList& frame = window.studentFrame();
    frame.studentBox()->setCurrentIndex(0);
    emit frame.studentBox()->activated(0);
    window.targetList().item(1)->setCheckState(Qt::Checked);
    // The existence check for the second target fails. The button stays disabled after the run,
    // and activating the same source again is what enables it.
    sql.fail(IndPlanStatements::existingPlan("2005"), "Login failed");
    dialogs.answerAlways(1);
    window.create();
    EXPECT_FALSE(window.createButton().isEnabled());
    emit frame.studentBox()->activated(0);
    EXPECT_TRUE(window.createButton().isEnabled());
}

template <class Window>
class RemovalWindow : public ::testing::Test, protected AcademicFixture {
protected:
    RemovalWindow()
    {
        // Both removal windows load this one contract list when shown, so the same script serves
        // every type in RemovalWindows.
        sql.answer(AcademicStatements::contractList(), ContractColumns,
                   {contract("2006", "Ёлкин", "305-15-0101"), contract("2007", "Жукова", "305-15-0102")});
    }
    Window window{context};
};

using RemovalWindows = ::testing::Types<TFIndPlan, TFWaitingList>;
// Each typed test runs once for TFIndPlan and once for TFWaitingList.
TYPED_TEST_SUITE(RemovalWindow, RemovalWindows);

TYPED_TEST(RemovalWindow, LoadsWithoutAChoiceAndRemovesNothingWithoutOne)
{
    this->window.show();
    QTRY_COMPARE_WITH_TIMEOUT(this->window.studentFrame().rows().size(), std::size_t(2), WaitMs);
    EXPECT_EQ(this->window.studentFrame().currentIndex(), -1);
    this->dialogs.answerAlways(1);
    // With no row chosen, remove shows only the NothingChosen message and sends nothing: the
    // single recorded statement is the contract list loaded at show.
    this->window.removeButton().click();
    EXPECT_EQ(this->dialogs.firstLines(), std::vector<std::string>{IndPlanRemoval::NothingChosen});
    EXPECT_EQ(this->sql.statements().size(), 1u);
    // Queued events are processed so any pending log lines reach the pane before it is compared;
    // nothing may follow its "Log" line.
    QApplication::processEvents();
    EXPECT_EQ(this->window.log().lines(), std::vector<std::string>{"Log"});
}

class AccessWindow : public ::testing::Test, protected AcademicFixture {
protected:
    AccessWindow()
    {
        settings.showSqlQuery = false;
        // The second student has an empty contract number. The assertions below show it lands in
        // the blocked list, while the one with a number lands in the allowed list.
        sql.answer(RorudStatements::accessList(), {"Surname", "Name", "SecName", "ContractNumber", "StudyContractID"},
                   {{SqlValue("Ёлкин"), SqlValue("А"), SqlValue("С"), SqlValue("305-15-0101"), SqlValue("2006")},
                    {SqlValue("Жукова"), SqlValue("М"), SqlValue("А"), SqlValue(""), SqlValue("2007")}});
    }
    TFAccessRORUD window{context};
};

TEST_F(AccessWindow, ListsTheBlockedAndTheAllowedAndRefreshesAfterABlock)
{
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.allowedList().count(), 1, WaitMs);
    ASSERT_EQ(window.blockedList().count(), 1);
    EXPECT_EQ(window.blockedList().item(0)->text(), QStringLiteral("Жукова М А"));
    EXPECT_EQ(window.pages().tabText(0), QStringLiteral("Заблокированные"));

    // Checking all of the allowed list and blocking sends one block statement for 2006, scripted
    // to affect one row.
    window.checkAll(window.allowedList(), true);
    sql.count(RorudStatements::block("2006"), 1);
    dialogs.answerAlways(1);
    window.blockChecked();
    EXPECT_EQ(count(sql, RorudStatements::block("2006")), 1u);
    // The access list is queried a second time after the block, so both lists are refreshed from
    // the server.
    EXPECT_EQ(count(sql, RorudStatements::accessList()), 2u);
    QApplication::processEvents();
    EXPECT_THAT(window.log().lines(), Contains("Блокируем доступ студенту - Ёлкин А С"));
}

class MonitorWindow : public ::testing::Test, protected AcademicFixture {
protected:
    MonitorWindow()
    {
        // One running session in the nine columns the monitor reads, including its start time and
        // the test's name and code.
        sql.answer(RorudStatements::runningSessions(),
                   {"Surname", "Name", "SecName", "ContractNumber", "StartTime", "TPName", "TPCode", "StudySessionID",
                    "StudyContractID"},
                   {{SqlValue("Ёлкин"), SqlValue("А"), SqlValue("С"), SqlValue("305-15-0101"),
                     SqlValue("2015-03-07 09:52:40"), SqlValue("Информатика. Тест 1"), SqlValue("ИНФ-Т-01"),
                     SqlValue("{A1}"), SqlValue("2006")}});
    }
};

TEST_F(MonitorWindow, ShowsTheSessionsAndRunsItsTimerOnlyWhileShown)
{
    // Level 5 enables both cancel controls; the next test shows that level 4 disables them.
    session.levelAccess = "5";
    TFScannerSessionRORUD window(context);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.sessions().size(), std::size_t(1), WaitMs);
    EXPECT_EQ(window.grid().horizontalHeaderItem(0)->text(), QStringLiteral("Фамилия Имя Отчество"));
    // The stored start time is redisplayed as day.month.year with an unpadded hour.
    EXPECT_EQ(window.grid().item(0, 2)->text(), QStringLiteral("07.03.2015 9:52:40"));
    EXPECT_TRUE(window.autoCancelBox().isEnabled());
    EXPECT_TRUE(window.cancelAction().isEnabled());
    // Twelve interval choices. intervalMs maps index 1 to 10000 ms and index 11 to 60000 ms.
    EXPECT_EQ(window.intervalBox().count(), 12);
    EXPECT_EQ(window.intervalBox().itemText(1), QStringLiteral("10 сек."));
    EXPECT_EQ(TFScannerSessionRORUD::intervalMs(1), 10000);
    EXPECT_EQ(TFScannerSessionRORUD::intervalMs(11), 60000);

    // Index 1 starts the timer at 10000 ms. Closing the window stops it, showing the window again
    // restarts it with the chosen interval, and index 0 stops it.
    window.chooseInterval(1);
    EXPECT_TRUE(window.timer().isActive());
    EXPECT_EQ(window.timer().interval(), 10000);
    window.close();
    EXPECT_FALSE(window.timer().isActive());
    window.show();
    EXPECT_TRUE(window.timer().isActive());
    window.chooseInterval(0);
    EXPECT_FALSE(window.timer().isActive());
}

TEST_F(MonitorWindow, BelowLevelFiveNothingCanBeCancelled)
{
    session.levelAccess = "4";
    TFScannerSessionRORUD window(context);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.sessions().size(), std::size_t(1), WaitMs);
    EXPECT_FALSE(window.autoCancelBox().isEnabled());
    EXPECT_FALSE(window.cancelAction().isEnabled());
}

}  // namespace
}  // namespace zt::test
