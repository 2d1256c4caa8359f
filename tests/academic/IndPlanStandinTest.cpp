// Individual plans, waiting lists and running sessions end to end: the real ODBC adapter
// and FreeTDS driver against the TDS stand-in. The stand-in's log gives the batches and the
// transaction requests in the order they arrived, so these tests see what a server sees:
// each target of a group creation in its own transaction, committed, or rolled back alone
// when any of its steps fails; and every flow of the five windows answered by the demo.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/GroupPlanRun.h"
#include "academic/core/IndPlanStatements.h"
#include "academic/core/RorudAccess.h"
#include "academic/core/SessionMonitor.h"
#include "academic/core/WaitingListRemoval.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

const StudentContract Source{"2004", "Григорьев", "Павел", "Олегович", "305-14-0201"};
const std::vector<PlanTarget> Targets{
    {"2005", "Данилова Светлана Игоревна"}, {"2006", "Ёлкин Артём Сергеевич"}, {"2007", "Жукова Мария Александровна"}};

json column(const char* name, const char* type)
{
    return {{"name", name}, {"type", type}};
}

json rows(const std::string& statement, const char* name, std::vector<int> values)
{
    json list = json::array();
    for (int value : values)
        list.push_back(json::array({value}));
    return {{"sql", statement}, {"results", {{{"columns", {column(name, "int")}}, {"rows", list}}}}};
}

// The statements of one target's transaction (the target has a plan unless it is 2005).
std::vector<std::string> writes(const std::string& id)
{
    std::vector<std::string> statements;
    if (id != "2005") {
        statements.push_back(IndPlanStatements::deleteDisciplines(id));
        statements.push_back(IndPlanStatements::deleteModules(id));
    }
    statements.push_back(IndPlanStatements::insertDiscipline(id, "8003"));
    statements.push_back(IndPlanStatements::insertDiscipline(id, "8004"));
    statements.push_back(IndPlanStatements::transportEvent(id));
    return statements;
}

std::string batchOf(const std::vector<std::string>& statements)
{
    return AcademicStatements::joined(statements);
}

// The script of a group of three: the source's plan, the checks, and every write; a
// statement given as failing answers an error before its own rule.
std::filesystem::path writeScript(const TempFolder& folder, const std::string& failing)
{
    json rules = json::array();
    if (!failing.empty())
        rules.push_back({{"sql", failing}, {"error", {{"message", "Injected failure"}}}});
    rules.push_back({{"sql", AcademicStatements::individualPlan("2004")},
                     {"results",
                      {{{"columns", {column("Name", "nvarchar"), column("CurDiscipID", "int")}},
                        {"rows", json::array({json::array({"Информатика", 703}), json::array({"История", 704})})}}}}});
    for (const auto& target : Targets) {
        rules.push_back(rows(IndPlanStatements::existingPlan(target.contractId), "ContentID",
                             target.contractId == "2005" ? std::vector<int>{} : std::vector<int>{9001}));
        rules.push_back(rows(IndPlanStatements::extractionOf(target.contractId, "703"), "ID", {8003}));
        rules.push_back(rows(IndPlanStatements::extractionOf(target.contractId, "704"), "ID", {8004}));
        for (const auto& statement : writes(target.contractId))
            rules.push_back({{"sql", statement}, {"rowcount", 1}});
    }
    return folder.write("indplan.json", json{{"rules", rules}}.dump());
}

// What followed a batch in the log: the first transaction request after it on its connection.
std::string outcomeOf(const std::vector<LoggedRequest>& requests, const std::string& batch)
{
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].kind != LoggedRequest::Kind::Batch || requests[i].text != batch)
            continue;
        std::string before = "none";
        for (std::size_t j = i; j-- > 0;)
            if (requests[j].kind == LoggedRequest::Kind::Transaction && requests[j].connection == requests[i].connection) {
                before = requests[j].text;
                break;
            }
        for (std::size_t j = i + 1; j < requests.size(); ++j)
            if (requests[j].kind == LoggedRequest::Kind::Transaction && requests[j].connection == requests[i].connection)
                return before + " / " + requests[j].text;
        return before + " / none";
    }
    return "not sent";
}

// The fixture's fakes around the ODBC adapter itself (not a forwarding slot), as the
// program has it: the adapter's batches are used only when the client is the adapter.
AppContext aroundAdapter(AcademicFixture& f, OdbcSqlClient& odbc)
{
    return {f.folder.path(), f.settings, f.profile, f.session, odbc,  f.localSql,
            f.dialogs,       f.mainLog,  f.clock,   f.launcher, f.sound, f.events};
}

struct GroupRun {
    explicit GroupRun(const std::string& failing = "")
        : standin({writeScript(folder, failing)})
    {
        f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) +
                                  ";User ID=demo;Password=demo;");
        f.settings.showSqlQuery = false;
        f.dialogs.answerAlways(1);
    }

    PlanCopyResult run()
    {
        GroupIndPlan lists(context, log);
        GroupPlanRun copy(context, log, progress, lists);
        return copy.run({"ИТ-14-1", Source, Targets, ExistingPlans::Replace});
    }

    TempFolder folder;
    StandinProcess standin;
    OdbcSqlClient odbc;
    AcademicFixture f;
    AppContext context = aroundAdapter(f, odbc);
    RecordingLogSink log;
    NullProgress progress;
};

TEST(IndPlanStandin, EachTargetIsOneBatchInItsOwnCommittedTransaction)
{
    GroupRun group;
    const PlanCopyResult result = group.run();
    ASSERT_EQ(result.created, 3) << ::testing::PrintToString(group.log.lines()) << group.standin.diagnostics();

    std::vector<std::string> batches;
    for (const auto& request : group.standin.requests())
        if (request.kind == LoggedRequest::Kind::Batch)
            batches.push_back(request.text);
    std::vector<std::string> expected{AcademicStatements::individualPlan("2004")};
    for (const auto& target : Targets)
        expected.push_back(batchOf({IndPlanStatements::existingPlan(target.contractId),
                                    IndPlanStatements::extractionOf(target.contractId, "703"),
                                    IndPlanStatements::extractionOf(target.contractId, "704")}));
    for (const auto& target : Targets)
        expected.push_back(batchOf(writes(target.contractId)));
    EXPECT_EQ(batches, expected);
    for (const auto& target : Targets)
        EXPECT_EQ(outcomeOf(group.standin.requests(), batchOf(writes(target.contractId))), "BEGIN / COMMIT")
            << target.name << "\n" << group.standin.diagnostics();
}

// A failure at any step of the second target rolls that target back whole; the first and
// the third are committed.
class FailingStep : public ::testing::TestWithParam<int> {};

TEST_P(FailingStep, RollsBackOnlyItsTarget)
{
    const std::vector<std::string> steps = writes("2006");
    GroupRun group(steps.at(static_cast<std::size_t>(GetParam())));
    const PlanCopyResult result = group.run();

    EXPECT_EQ(result.created, 2);
    EXPECT_TRUE(result.anyFailed);
    const auto requests = group.standin.requests();
    EXPECT_EQ(outcomeOf(requests, batchOf(writes("2005"))), "BEGIN / COMMIT");
    EXPECT_EQ(outcomeOf(requests, batchOf(writes("2006"))), "BEGIN / ROLLBACK") << group.standin.diagnostics();
    EXPECT_EQ(outcomeOf(requests, batchOf(writes("2007"))), "BEGIN / COMMIT");
    EXPECT_THAT(group.f.dialogs.shown()[1].lines, ::testing::Contains("Студент: Ёлкин Артём Сергеевич"));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailingStep, ::testing::Range(0, 5));

// The five windows' flows on the demo branch: every statement answered.
TEST(IndPlanStandin, TheDemoAnswersEveryFlow)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    OdbcSqlClient odbc;
    AcademicFixture f;
    AppContext context = aroundAdapter(f, odbc);
    f.profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
    f.settings.showSqlQuery = true;
    f.session.levelAccess = "5";
    f.dialogs.answerAlways(1);
    RecordingLogSink log;
    NullProgress progress;

    GroupIndPlan lists(context, log);
    ASSERT_TRUE(lists.loadGroups());
    const GroupChoice group = lists.chooseGroup("ИТ-14-1");
    ASSERT_EQ(group.targets.size(), 2u);
    ASSERT_TRUE(group.sources);
    EXPECT_EQ(group.sources->size(), 5u);
    EXPECT_TRUE(lists.sourcePlan("2005")->empty()) << "Данилова has no plan";
    GroupPlanRun copy(context, log, progress, lists);
    EXPECT_EQ(copy.run({"ИТ-14-1", Source, group.targets, ExistingPlans::Skip}).created, 1);
    EXPECT_EQ(copy.run({"ЭК-14-1", {"2001", "Андреева", "Анна", "Павловна", "305-14-0101"},
                        lists.chooseGroup("ЭК-14-1").targets, ExistingPlans::Replace})
                  .created,
              3);

    const ChosenContract zhukova{StudentContract{"2007", "Жукова", "Мария", "Александровна", "305-15-0102"},
                                 "Жукова Мария Александровна", "305-15-0102"};
    const ReplaceLog replace = [&](const std::vector<std::string>& lines) {
        for (const auto& line : lines)
            log.addLine(line);
    };
    EXPECT_TRUE(IndPlanRemoval(context, log).remove(zhukova, replace));
    EXPECT_TRUE(WaitingListRemoval(context, log).remove(zhukova, replace));

    RorudAccess access(context, log);
    const auto accessLists = access.refresh();
    ASSERT_TRUE(accessLists);
    EXPECT_EQ(accessLists->blocked.size(), 2u);
    EXPECT_EQ(accessLists->allowed.size(), 8u);
    EXPECT_EQ(access.block({accessLists->allowed.front()}), 1);
    EXPECT_EQ(access.unblock(accessLists->blocked), 2);

    SessionMonitor monitor(context, log);
    const auto sessions = monitor.tick(true);
    ASSERT_TRUE(sessions);
    EXPECT_EQ(sessions->size(), 5u);
    EXPECT_EQ(SessionMonitor::laterSessions(*sessions), std::vector<std::size_t>{4});

    for (const auto& batch : standin.batches())
        EXPECT_FALSE(batch.unanswered) << batch.text;
    for (const DialogRequest& dialog : f.dialogs.shown())
        EXPECT_NE(dialog.caption, "Ошибка") << ::testing::PrintToString(dialog.lines);
}

}  // namespace
}  // namespace zt::test
