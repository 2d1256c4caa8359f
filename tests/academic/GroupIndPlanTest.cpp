// Group creation of individual plans over the scripted client: the group and source lists,
// and the run: the source's plan read for the confirmed contract, every target checked
// before anything changes, one transaction per target, a failed target named and the run
// going on, the summary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/GroupPlanRun.h"
#include "academic/core/IndPlanStatements.h"
#include "support/RecordingProgress.h"

namespace zt::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Each row of the source's plan gives a discipline name and its curriculum discipline ID.
const std::vector<std::string> PlanColumns{"Name", "CurDiscipID"};
// Source is contract 2004, whose plan is copied; each target carries a contract ID and the full
// name as surname, name, patronymic.
const StudentContract Source{"2004", "Григорьев", "Павел", "Олегович", "305-14-0201"};
const PlanTarget Danilova{"2005", "Данилова Светлана Игоревна"};
const PlanTarget Yolkin{"2006", "Ёлкин Артём Сергеевич"};
const PlanTarget Zhukova{"2007", "Жукова Мария Александровна"};

class GroupPlanFixture : public ::testing::Test, protected AcademicFixture {
protected:
    // Every dialog is answered with 1, which confirms the run, and the source's plan is scripted
    // with disciplines 703 and 704, which each target must find in its own extraction.
    GroupPlanFixture()
    {
        settings.showSqlQuery = false;
        dialogs.answerAlways(1);
        sql.answer(AcademicStatements::individualPlan("2004"), PlanColumns,
                   {{SqlValue("Информатика"), SqlValue("703")}, {SqlValue("История"), SqlValue("704")}});
    }

    // The check answers of a target: whether it has a plan, and the extraction of each discipline.
    void scriptTarget(const std::string& id, bool hasPlan, bool extraction704 = true)
    {
        // One row from the plan query means the target already has a plan; no rows mean it has
        // none.
        sql.answer(IndPlanStatements::existingPlan(id), {"ContentID"},
                   hasPlan ? std::vector<SqlRow>{{SqlValue("9001")}} : std::vector<SqlRow>{});
        // Discipline 703 answers two extraction rows, yet the writes insert only 8003, so the run
        // takes the first row.
        sql.answer(IndPlanStatements::extractionOf(id, "703"), {"ID"}, {{SqlValue("8003")}, {SqlValue("8013")}});
        // Passing false for extraction704 leaves discipline 704 without any extraction row for
        // this target.
        sql.answer(IndPlanStatements::extractionOf(id, "704"), {"ID"},
                   extraction704 ? std::vector<SqlRow>{{SqlValue("8004")}} : std::vector<SqlRow>{});
    }

    // The statements one target's transaction sends.
    static std::vector<std::string> writes(const std::string& id, bool replacing)
    {
        std::vector<std::string> statements;
        // Only a target that already has a plan gets its disciplines and modules deleted first;
        // the two inserts and the transport event follow in this order for every target.
        if (replacing) {
            statements.push_back(IndPlanStatements::deleteDisciplines(id));
            statements.push_back(IndPlanStatements::deleteModules(id));
        }
        statements.push_back(IndPlanStatements::insertDiscipline(id, "8003"));
        statements.push_back(IndPlanStatements::insertDiscipline(id, "8004"));
        statements.push_back(IndPlanStatements::transportEvent(id));
        return statements;
    }

    void scriptWrites(const std::string& id, bool replacing)
    {
        // Each write is answered with a count of one affected row.
        for (const auto& statement : writes(id, replacing))
            sql.count(statement, 1);
    }

    std::vector<std::string> sentWrites() const
    {
        // Writes are the statements whose text holds no SELECT, which leaves out the source read
        // and every check.
        std::vector<std::string> found;
        for (const auto& statement : sql.statements())
            if (statement.find("SELECT") == std::string::npos)
                found.push_back(statement);
        return found;
    }

    PlanCopyResult run(std::vector<PlanTarget> targets, ExistingPlans existing = ExistingPlans::Replace)
    {
        // A fresh run object is built per call over the fixture's shared lists; existing defaults
        // to Replace.
        GroupPlanRun copy(context, log, progress, lists);
        return copy.run({"ИТ-14-1", Source, std::move(targets), existing});
    }

    // lists is declared after log because its constructor takes log, and members are built in
    // declaration order.
    RecordingLogSink log;
    RecordingProgress progress;
    GroupIndPlan lists{context, log};
};

TEST_F(GroupPlanFixture, EachTargetIsWrittenWholeAfterEveryTargetWasChecked)
{
    scriptTarget("2005", false);
    scriptTarget("2006", true);
    scriptWrites("2005", false);
    scriptWrites("2006", true);

    // The middle target is the source's own contract 2004, so it must be passed over without any
    // statement or log line.
    const PlanCopyResult result = run({Danilova, {"2004", "Григорьев Павел Олегович"}, Yolkin});

    EXPECT_EQ(result.created, 2);
    EXPECT_FALSE(result.anyFailed);
    // The checks of both targets come before the first write; the source's own contract is passed over.
    const auto all = sql.statements();
    std::vector<std::string> expected{AcademicStatements::individualPlan("2004"),
                                      IndPlanStatements::existingPlan("2005"),
                                      IndPlanStatements::extractionOf("2005", "703"),
                                      IndPlanStatements::extractionOf("2005", "704"),
                                      IndPlanStatements::existingPlan("2006"),
                                      IndPlanStatements::extractionOf("2006", "703"),
                                      IndPlanStatements::extractionOf("2006", "704")};
    // Only 2006 has a plan, so only its writes begin with the two deletes.
    for (const auto& id : {"2005", "2006"})
        for (const auto& statement : writes(id, std::string(id) == "2006"))
            expected.push_back(statement);
    EXPECT_EQ(all, expected);
    EXPECT_THAT(log.lines(), Not(Contains("Обрабатываем студента - Григорьев Павел Олегович")));
    EXPECT_THAT(events.texts(),
                ElementsAre("Успешно создал индплан для Данилова Светлана Игоревна из группы ИТ-14-1 на основе Инплана у "
                            "студента Григорьев Павел Олегович",
                            "Успешно удалил индплан для создания нового у студента Ёлкин Артём Сергеевич",
                            "Успешно создал индплан для Ёлкин Артём Сергеевич из группы ИТ-14-1 на основе Инплана у "
                            "студента Григорьев Павел Олегович"));
    const DialogRequest summary = dialogs.shown().back();
    EXPECT_EQ(summary.caption, "Готово");
    EXPECT_EQ(summary.lines.front(), "Cоздано 2 учебных планов. Не забудьте произвести транспортировку в Зарвел-Студент "
                                     "для отправлки созданных индпланов в Москву.");
}

TEST_F(GroupPlanFixture, AMissingExtractionStopsTheRunBeforeAnyTargetChanges)
{
    scriptTarget("2005", false);
    // 2006 lacks the extraction of 704, so nothing is written, neither 2005, checked clean before
    // it, nor 2007.
    scriptTarget("2006", true, false);
    scriptTarget("2007", true);

    const PlanCopyResult result = run({Danilova, Yolkin, Zhukova});

    EXPECT_EQ(result.created, 0);
    EXPECT_THAT(sentWrites(), ElementsAre()) << "no target may change before every extraction is known";
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 2u) << "the confirmation and the extraction dialog, no summary";
    EXPECT_EQ(shown[1].icon, DialogIcon::Danger);
    EXPECT_EQ(shown[1].lines.front(), "Отсутствует код выписки у студента Ёлкин Артём Сергеевич. Вероятно, указан не "
                                      "правильный учебный план в Зарвел студенте. ");
    EXPECT_EQ(shown[1].lines.back(), "Создание планов было остановлено.");
    EXPECT_THAT(events.texts(), ElementsAre("Не смог создать индплан для Ёлкин Артём Сергеевич из группы ИТ-14-1 так как у "
                                            "него не нет выписки"));
}

TEST_F(GroupPlanFixture, SkipModeLeavesPlansAloneEvenWithoutAnExtraction)
{
    scriptTarget("2005", false);
    // In Skip mode 2006 is passed over for already having a plan, so its missing extraction stops
    // nothing and only 2005's writes are sent.
    scriptTarget("2006", true, false);
    scriptWrites("2005", false);

    const PlanCopyResult result = run({Danilova, Yolkin}, ExistingPlans::Skip);

    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(sentWrites(), writes("2005", false));
    EXPECT_THAT(log.lines(), Contains("   Пропускаем студента, поскольку он уже имеет индплан..."));
}

TEST_F(GroupPlanFixture, AFailedTargetIsRolledBackNamedAndTheRunGoesOn)
{
    scriptTarget("2005", false);
    scriptTarget("2006", true);
    scriptTarget("2007", true);
    scriptWrites("2005", false);
    // The failure of 2006's last write is scripted ahead of its counted writes, and the test
    // expects that statement to get the error.
    sql.fail(IndPlanStatements::transportEvent("2006"), "Could not find stored procedure");
    scriptWrites("2006", true);
    scriptWrites("2007", true);

    const PlanCopyResult result = run({Danilova, Yolkin, Zhukova});

    // 2005 and 2007 are still created; because 2006 is rolled back, its delete event is never
    // recorded.
    EXPECT_EQ(result.created, 2);
    EXPECT_TRUE(result.anyFailed);
    // Of the three dialogs, the second is the target error, and it names the student.
    const auto lines = dialogs.firstLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], GroupPlanRun::TargetError);
    EXPECT_THAT(dialogs.shown()[1].lines, Contains("Студент: Ёлкин Артём Сергеевич"));
    EXPECT_THAT(events.texts(), Contains("Не смог создать индплан для Ёлкин Артём Сергеевич из группы ИТ-14-1 на основе "
                                         "Инплана у студента Григорьев Павел Олегович"));
    EXPECT_THAT(events.texts(), Not(Contains("Успешно удалил индплан для создания нового у студента Ёлкин Артём Сергеевич")));
    EXPECT_THAT(sentWrites(), Contains(IndPlanStatements::transportEvent("2007")));
}

TEST_F(GroupPlanFixture, TheSourcePlanIsReadForTheConfirmedContract)
{
    // The window may still show another student's plan: the run reads the source's own.
    sql.answer(AcademicStatements::individualPlan("2010"), PlanColumns, {{SqlValue("Программирование"), SqlValue("705")}});
    sql.answer(IndPlanStatements::existingPlan("2005"), {"ContentID"}, {});
    sql.answer(IndPlanStatements::extractionOf("2005", "705"), {"ID"}, {{SqlValue("8005")}});
    sql.count(IndPlanStatements::insertDiscipline("2005", "8005"), 1);
    sql.count(IndPlanStatements::transportEvent("2005"), 1);
    GroupPlanRun copy(context, log, progress, lists);

    const PlanCopyResult result =
        copy.run({"ИТ-14-1", {"2010", "Андреева", "Анна", "Павловна", "305-15-0103"}, {Danilova}, ExistingPlans::Replace});

    EXPECT_EQ(result.created, 1);
    EXPECT_THAT(sql.statements(), Contains(IndPlanStatements::insertDiscipline("2005", "8005")));
    // The confirmation question names the confirmed source by surname, name and patronymic.
    EXPECT_THAT(dialogs.shown().front().lines.front(), HasSubstr("на основе студента Андреева Анна Павловна?"));
}

TEST_F(GroupPlanFixture, NoAnswerToTheQuestionChangesNothing)
{
    // Answer 3 declines the confirmation: nothing is sent, not even the source's plan query.
    dialogs.thenAnswer(3);
    const PlanCopyResult result = run({Danilova});
    EXPECT_FALSE(result.confirmed);
    EXPECT_TRUE(sql.statements().empty());
}

TEST_F(GroupPlanFixture, TheSummaryTellsWhyNothingWasCreated)
{
    // Only the source's own contract is chosen, so nothing is created, and the summary's single
    // line depends on the existing-plans mode.
    const struct {
        ExistingPlans existing;
        const char* text;
    } cases[] = {
        {ExistingPlans::Skip, "Не создано ни одного Индивидуального учебного плана. Вероятно не выбран ни один студент или "
                              "все студенты имеют индивидуальный план. Возможно вы пытаетесь создать студенту его "
                              "собственный план."},
        {ExistingPlans::Replace, "Не создано ни одного Индивидуального учебного плана. Вероятно не выбран ни один студент. "
                                 "Возможно вы пытаетесь создать студенту его собственный план."},
    };
    for (const auto& c : cases) {
        // Both cases run on one fixture, so each check reads the last dialog shown.
        run({{"2004", "Григорьев Павел Олегович"}}, c.existing);
        EXPECT_EQ(dialogs.shown().back().lines, std::vector<std::string>{c.text});
    }
}

TEST_F(GroupPlanFixture, StopEndsTheRunBetweenTargets)
{
    scriptTarget("2005", false);
    RecordingProgress stopping(1);  // Stop is pressed while the first target is checked
    GroupPlanRun copy(context, log, stopping, lists);
    const PlanCopyResult result = copy.run({"ИТ-14-1", Source, {Danilova, Yolkin}, ExistingPlans::Replace});
    // The run reports that it stopped, and no write is sent for either target.
    EXPECT_TRUE(result.stopped);
    EXPECT_THAT(sentWrites(), ElementsAre());
    EXPECT_THAT(log.lines(), Contains("Создание индпланов остановлено."));
}

// Choosing a group: the targets, and the sources only when the curriculum changes.
TEST_F(GroupPlanFixture, SourcesAreLoadedOncePerCurriculumAndAFailureLeavesNoStaleList)
{
    // Both groups' students carry curriculum 52, so choosing the second group returns no sources,
    // which means the list already loaded stays.
    const std::vector<std::string> groupColumns{"StudyContractID", "Surname", "Name", "SecName", "CurriculumID"};
    sql.answer(IndPlanStatements::groupStudents("ИТ-14-1"), groupColumns,
               {{SqlValue("2004"), SqlValue("Григорьев"), SqlValue("Павел"), SqlValue("Олегович"), SqlValue("52")},
                {SqlValue("2005"), SqlValue("Данилова"), SqlValue("Светлана"), SqlValue("Игоревна"), SqlValue("52")}});
    sql.answer(IndPlanStatements::groupStudents("ИТ-15-1"), groupColumns,
               {{SqlValue("2006"), SqlValue("Ёлкин"), SqlValue("Артём"), SqlValue("Сергеевич"), SqlValue("52")}});
    sql.answer(IndPlanStatements::curriculumStudents("52"),
               {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"},
               {{SqlValue("2004"), SqlValue("Григорьев"), SqlValue("Павел"), SqlValue("Олегович"), SqlValue("305-14-0201")}});
    sql.fail(IndPlanStatements::groupStudents("ЭК-14-1"), "Login failed");

    // Targets are named surname, name and patronymic joined by spaces, and include the source's
    // own contract.
    const GroupChoice first = lists.chooseGroup("ИТ-14-1");
    EXPECT_EQ(first.targets, (std::vector<PlanTarget>{{"2004", "Григорьев Павел Олегович"}, Danilova}));
    ASSERT_TRUE(first.sources.has_value());
    EXPECT_EQ(first.sources->size(), 1u);
    EXPECT_FALSE(lists.chooseGroup("ИТ-15-1").sources.has_value()) << "same curriculum: the sources stay";

    // A failed group query gives empty targets and the contingent error dialog; the source query
    // for curriculum 52 was sent only once in all.
    const GroupChoice failed = lists.chooseGroup("ЭК-14-1");
    EXPECT_TRUE(failed.targets.empty());
    EXPECT_EQ(dialogs.firstLines().back(), GroupIndPlan::ContingentError);
    const auto all = sql.statements();
    EXPECT_EQ(std::count(all.begin(), all.end(), IndPlanStatements::curriculumStudents("52")), 1);
}

}  // namespace
}  // namespace zt::test
