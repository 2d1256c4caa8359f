// Rights repair through the scripted client: which groups run under which inputs, the exact
// statement sequence of a group, and what a refused removal or role does to the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dbservice/BackupFixture.h"
#include "dbservice/core/RescueLogins.h"
#include "support/RecordingProgress.h"

namespace zt::test {
namespace {

using Program = ClientProgram;

// Clears every login and password and unchecks all three boxes, so each case starts from an input
// where no group's condition holds and the input's own defaults play no part.
RescueInput nothingChosen()
{
    RescueInput input;
    for (auto& login : input.logins.logins)
        login.clear();
    for (auto& password : input.logins.passwords)
        password.clear();
    input.psychology = input.anketaAdmin = input.individualPlan = false;
    return input;
}

struct Rescue : BackupFixture, ::testing::Test {
    // The regex allows one or more spaces before the first N'...' and one or two quoted arguments,
    // so it covers both the single-spaced removal calls and the double-spaced "sp_grantdbaccess
    // N'ASPNET'" grants.
    void answerEverything() { sql.addJson(R"({"rules": [{"regex": "exec sp_\\w+ +N'[^']*'(, N'[^']*')?"}]})"); }
    // stopAfterSteps goes to RecordingProgress; the stop test passes 3 and sees eight statements
    // sent before the run ends.
    RescueResult run(const RescueInput& input, int stopAfterSteps = 0)
    {
        RecordingProgress progress(stopAfterSteps);
        RescueLogins rescue(context, pane, progress);
        return rescue.StartRescueLogins(login, input);
    }
    // Every event text is expected to begin with the fixed prefix; substr cuts by its size() in
    // bytes, so the UTF-8 Cyrillic prefix is removed whole and only the program name remains.
    std::vector<std::string> programsRun() const
    {
        std::vector<std::string> programs;
        for (const auto& text : events.texts())
            programs.push_back(text.substr(std::string("Назначил права на базы SQL для программы ").size()));
        return programs;
    }
};

// Each case fills a fresh empty input and checks which groups ran, in what order, and that the
// run's count agrees.
TEST_F(Rescue, GroupsRunByTheirConditions)
{
    struct Case {
        const char* what;
        std::function<void(RescueInput&)> fill;
        std::vector<std::string> programs;
    } cases[] = {
        {"nothing filled or checked", [](RescueInput&) {}, {}},
        {"login without its password",
         [](RescueInput& in) { in.logins.login(Program::Transport) = "transport"; }, {}},
        {"a grey group with both fields",
         [](RescueInput& in) {
             // A login with its password is enough to run the group it belongs to; the first case
             // shows a login alone runs nothing.
             in.logins.login(Program::Rorud) = "rorud";
             in.logins.password(Program::Rorud) = "parol";
         },
         {"ZADUZU"}},
        {"grey fields that drive nothing",
         [](RescueInput& in) {
             // Both fields are filled, yet no group is run for this program.
             in.logins.login(Program::Contingent) = "Contingent";
             in.logins.password(Program::Contingent) = "x";
         },
         {}},
        {"every group, in table order",
         [](RescueInput& in) {
             // All four logins plus the three boxes give seven groups, listed in the order they
             // are expected to run.
             for (auto program : {Program::Transport, Program::Rorud, Program::Metodist, Program::Upr}) {
                 in.logins.login(program) = "L";
                 in.logins.password(program) = "*";
             }
             in.psychology = in.anketaAdmin = in.individualPlan = true;
         },
         {"Зарвел-Транспорт", "ZADUZU", "ZAZA-Методист", "Рассылка УПР", "ZAZA-Студент",
          "Зарвел-Анкета и Психологическое Тестирование", "Зарвел-Анкета Администратор"}},
    };
    // The answering rule is added once; events and sounds are cleared per case, but the client's
    // recorded statements are not.
    answerEverything();
    for (const auto& c : cases) {
        events.clear();
        sound.clear();
        auto input = nothingChosen();
        c.fill(input);
        const auto result = run(input);
        EXPECT_EQ(programsRun(), c.programs) << c.what;
        // groupsRun must equal the number of groups that produced an event.
        EXPECT_EQ(result.groupsRun, c.programs.size()) << c.what;
        // The same single sound is played once even when no group runs at all.
        EXPECT_EQ(sound.played(), std::vector<std::string>{(folder.path() / "Sound" / "event7.wav").string()}) << c.what;
    }
}

TEST_F(Rescue, StudentGroupSendsOneProcedurePerCallInTheMapsOrder)
{
    answerEverything();
    // With the query display off, the full statement text is still what is sent and recorded.
    settings.showSqlQuery = false;
    auto input = nothingChosen();
    input.individualPlan = true;

    run(input);

    const std::vector<std::pair<std::string, std::string>> pairs{
        {"dbIPlanningF", "Iplanning_RW"}, {"ContingentF", "IPlanning_R"}, {"dbDictionary", "IPlanning"},
        {"dbCurriculum", "IPlanning"},    {"dbExtraction", "IPlanning"},  {"dbCatalog", "IPlanning"}};
    // Two removal calls per database come first for all six pairs, then two grant calls per
    // database, in the pairs' order: 24 statements in all.
    std::vector<std::string> expected;
    for (const auto& [database, role] : pairs) {
        expected.push_back("use " + database + "\r\nexec sp_droprolemember N'" + role + "', N'ASPNET'");
        expected.push_back("use " + database + "\r\nexec sp_revokedbaccess N'ASPNET'");
    }
    for (const auto& [database, role] : pairs) {
        expected.push_back("use " + database + "\r\nexec sp_grantdbaccess  N'ASPNET'");
        expected.push_back("use " + database + "\r\nexec sp_addrolemember  N'" + role + "', N'ASPNET'");
    }
    EXPECT_EQ(sql.statements(), expected);
    EXPECT_EQ(pane.lines().front(), "Удаляем старые права для ZAZA-Студент...");
    EXPECT_TRUE(pane.contains("Присваиваем права для ZAZA-Студент..."));
    // Every statement goes over the connection string built from the fixture's login.
    for (const auto& entry : sql.recorded())
        EXPECT_EQ(entry.connectionString, ServerQuery::connectionString(login));
}

TEST_F(Rescue, RefusedRemovalIsLoggedAndIgnoredRefusedRoleIsLogged)
{
    // The first removal of the first database is refused.
    sql.fail("use dbIPlanningF\r\nexec sp_droprolemember N'Iplanning_RW', N'ASPNET'",
             "User or role 'ASPNET' does not exist in this database.");
    // Only the role on dbCatalog is refused; its grant of access is still answered.
    sql.fail("use dbCatalog\r\nexec sp_addrolemember  N'IPlanning', N'ASPNET'",
             "The role 'IPlanning' does not exist in the current database.");
    answerEverything();
    auto input = nothingChosen();
    input.individualPlan = true;

    const auto result = run(input);

    // Only the refused role is counted; the refused removal adds nothing.
    EXPECT_EQ(result.refusedRoles, 1u);
    // Still 24 statements: neither refusal stops the remaining calls of the group.
    EXPECT_EQ(sql.statements().size(), 24u);
    EXPECT_TRUE(pane.contains("Не удалось удалить права для ASPNET"));
    EXPECT_TRUE(pane.contains("   Не удалось присвоить права на текущей базе для ASPNET"));
    EXPECT_TRUE(pane.contains("   Описание ошибки: The role 'IPlanning' does not exist in the current database."));
    const auto lines = pane.lines();
    // Five databases out of six report success; dbCatalog is the one whose role was refused.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Новые права успешно присвоены на текущую базу."), 5);
    // A refused role does not stop the group from being reported as run.
    EXPECT_EQ(programsRun(), std::vector<std::string>{"ZAZA-Студент"});
}

TEST_F(Rescue, RepeatedDatabaseKeepsEveryRole)
{
    // The second pair of a database finds the user made by the first one.
    sql.addJson(R"({"rules": [
        {"sql": ["use dbProgressRegister", "exec sp_grantdbaccess  N'rorud'"], "error": {"message": "User already exists."}},
        {"sql": ["use dbRORUDResult", "exec sp_grantdbaccess  N'rorud'"], "error": {"message": "User already exists."}},
        {"sql": ["use dbCatalog", "exec sp_grantdbaccess  N'rorud'"], "error": {"message": "User already exists."}}
    ]})");
    answerEverything();
    auto input = nothingChosen();
    input.logins.login(Program::Rorud) = "rorud";
    input.logins.password(Program::Rorud) = "parol";

    // The refused grant of access on the repeated database does not block either role added after
    // it.
    const auto result = run(input);

    EXPECT_EQ(result.refusedRoles, 0u);
    const auto statements = sql.statements();
    for (const char* role : {"db_datareader", "db_datawriter"})
        EXPECT_NE(std::find(statements.begin(), statements.end(),
                            "use dbProgressRegister\r\nexec sp_addrolemember  N'" + std::string(role) + "', N'rorud'"),
                  statements.end())
            << role;
    const auto lines = pane.lines();
    // All six database pairs of this group report success, none counted as refused.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Новые права успешно присвоены на текущую базу."), 6);
}

TEST_F(Rescue, StopEndsTheRunAfterTheCurrentStatementAndNamesWhatWasNotDone)
{
    answerEverything();
    auto input = nothingChosen();
    input.individualPlan = input.psychology = true;

    // Stopping after three checks leaves both checked groups unrun, and no event is written.
    const auto result = run(input, 3);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.groupsRun, 0u);
    EXPECT_EQ(sql.statements().size(), 8u) << "four removals, two calls each";
    EXPECT_TRUE(events.texts().empty());
    // The last pane line names every group not done, in table order, joined by ", ".
    EXPECT_EQ(pane.lines().back(), "Права не восстановлены для: ZAZA-Студент, Зарвел-Анкета и Психологическое Тестирование");
}

TEST_F(Rescue, QuoteInALoginStaysInsideItsLiteral)
{
    // The apostrophe in the login is doubled, so it stays inside the N'...' literal.
    EXPECT_EQ(RescueLogins::grantAccess({"dbCatalog", "IPlanning"}, "o'neil"),
              "use dbCatalog\r\nexec sp_grantdbaccess  N'o''neil'");
}

}  // namespace
}  // namespace zt::test
