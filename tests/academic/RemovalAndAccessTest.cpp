// The removal of a plan and of a waiting list, testing-system access and the running
// sessions, over the scripted client: the keys the statements use, the questions asked,
// what a failure changes and tells.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "academic/AcademicFixture.h"
#include "academic/core/IndPlanStatements.h"
#include "academic/core/RorudAccess.h"
#include "academic/core/RorudStatements.h"
#include "academic/core/SessionMonitor.h"
#include "academic/core/WaitingListRemoval.h"

namespace zt::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Fixture for the removal tests and the base of Access and Monitor: the scripted client, dialogs,
// events and context come from AcademicFixture, and the log sink and replace-log callback declared
// here are handed to each object under test.
class Removal : public ::testing::Test, protected AcademicFixture {
protected:
    Removal() { settings.showSqlQuery = false; }

    // Every chosen contract carries the same person, so messages and events can be checked against
    // one full name whatever id or number a case uses.
    ChosenContract chosen(const std::string& id, const std::string& number) const
    {
        return {StudentContract{id, "Жукова", "Мария", "Александровна", number}, "Жукова Мария Александровна", number};
    }

    RecordingLogSink log;
    std::vector<std::string> shownLog;
    // Each call overwrites shownLog, so after several removals it holds only the lines of the last
    // one.
    ReplaceLog replaceLog = [this](const std::vector<std::string>& lines) { shownLog = lines; };
};

// Two contracts with one number, and blocked contracts whose numbers are all empty: the
// waiting list is found by the contract's id, so no other contract loses its lessons.
TEST_F(Removal, TheWaitingListIsRemovedByTheContractIdInOneTransaction)
{
    // Ids 2007 and 2011 share a number, and 2008 and 2012 both have an empty one; only keying the
    // statements on the id keeps each removal to its own contract.
    const struct {
        const char* id;
        const char* number;
    } cases[] = {{"2007", "305-15-0102"}, {"2011", "305-15-0102"}, {"2008", ""}, {"2012", ""}};
    // Answer 1 lets each confirmation go on; the next test queues answer 3 to decline.
    dialogs.answerAlways(1);
    // Both delete statements of every case are scripted by contract id and report 4 affected rows.
    for (const auto& c : cases) {
        sql.count(WaitingListRemoval::deleteProductLinks(c.id), 4);
        sql.count(WaitingListRemoval::deletePersonalLessons(c.id), 4);
    }
    WaitingListRemoval removal(context, log);
    for (const auto& c : cases) {
        // Counting the statements before each pass lets the checks look only at the two this
        // removal sends: product links first, personal lessons second.
        const auto before = sql.statements().size();
        ASSERT_TRUE(removal.remove(chosen(c.id, c.number), replaceLog)) << c.id;
        const auto all = sql.statements();
        ASSERT_EQ(all.size(), before + 2);
        // The id follows a CRLF break and is closed by a parenthesis, so it sits in a subquery of
        // the first statement; no contract number may appear in it.
        EXPECT_THAT(all[before], HasSubstr("WHERE StudyContractID\r\n= " + std::string(c.id) + ")"));
        EXPECT_THAT(all[before], Not(HasSubstr("ContractNumber")));
        EXPECT_THAT(all[before + 1], HasSubstr("WHERE   StudyContractID = " + std::string(c.id)));
    }
    // shownLog holds the last removal's lines, here those of case 2012, and they begin with the
    // database switch.
    EXPECT_EQ(shownLog.front(), "USE  DBProgressRegister");
    // Dialog 0 is the first pass's question and dialog 1 is its success message, which names the
    // contract number 305-15-0102.
    EXPECT_EQ(dialogs.shown()[1].lines.front(), "Лист ожидания для контракта 305-15-0102 был удален успешно.");
    EXPECT_EQ(events.texts().front(), "Успешно удалил Лист ожидания для Жукова Мария Александровна");
}

// A contract that was not chosen is answered with NothingChosen and no question. The two queued
// answers of 3 are used before the default 1 and decline both removals, so not a single statement
// reaches the client.
TEST_F(Removal, WithoutAChoiceOrWithoutYesNothingIsSent)
{
    dialogs.answerAlways(1);
    WaitingListRemoval waiting(context, log);
    IndPlanRemoval plan(context, log);
    EXPECT_FALSE(waiting.remove({std::nullopt, "", ""}, replaceLog));
    EXPECT_FALSE(plan.remove({std::nullopt, "", ""}, replaceLog));
    EXPECT_THAT(dialogs.firstLines(), ElementsAre(IndPlanRemoval::NothingChosen, IndPlanRemoval::NothingChosen));
    dialogs.thenAnswer(3).thenAnswer(3);
    EXPECT_FALSE(waiting.remove(chosen("2007", "305-15-0102"), replaceLog));
    EXPECT_FALSE(plan.remove(chosen("2007", "305-15-0102"), replaceLog));
    EXPECT_THAT(sql.statements(), IsEmpty());
}

// Contract 2007 has both deletes scripted. For 2006 the disciplines delete succeeds and the
// modules delete fails with a lock timeout, so the second call returns false.
TEST_F(Removal, APlanIsRemovedWholeOrTheFailureIsTold)
{
    dialogs.answerAlways(1);
    sql.count(IndPlanStatements::removeDisciplines("2007"), 3);
    sql.count(IndPlanStatements::removeModules("2007"), 3);
    sql.count(IndPlanStatements::removeDisciplines("2006"), 3);
    sql.fail(IndPlanStatements::removeModules("2006"), "Lock request time out period exceeded.");
    IndPlanRemoval removal(context, log);

    EXPECT_TRUE(removal.remove(chosen("2007", "305-15-0102"), replaceLog));
    // Each statement appears as its USE line, its DELETE and WHERE lines and a one-space
    // separator, with disciplines before modules.
    EXPECT_EQ(shownLog, (std::vector<std::string>{"USE  dbIPlanningF", "DELETE FROM         SelectedCurrDiscip",
                                                  "WHERE   StudyContractID = 2007", " ", "USE  dbIPlanningF",
                                                  "DELETE FROM         SelectedModDiscip", "WHERE   StudyContractID = 2007",
                                                  " "}));
    EXPECT_FALSE(removal.remove(chosen("2006", "305-15-0101"), replaceLog));
    EXPECT_EQ(dialogs.shown().back().lines.front(), "Не удалось удалить индплан для Жукова Мария Александровна!");
    // Success and failure each leave one event, in call order.
    EXPECT_THAT(events.texts(), ElementsAre("Успешно удалил Индплан для Жукова Мария Александровна",
                                            "Не смог удалить Индплан для Жукова Мария Александровна"));
}

// Access lists for the testing system: one row has a number, one has an empty string and one has
// an SQL null.
class Access : public Removal {
protected:
    Access()
    {
        sql.answer(RorudStatements::accessList(), {"Surname", "Name", "SecName", "ContractNumber", "StudyContractID"},
                   {{SqlValue("Ёлкин"), SqlValue("Артём"), SqlValue("Сергеевич"), SqlValue("305-15-0101"), SqlValue("2006")},
                    {SqlValue("Жукова"), SqlValue("Мария"), SqlValue("Александровна"), SqlValue(""), SqlValue("2007")},
                    {SqlValue("Зайцев"), SqlValue("Константин"), SqlValue("Ильич"), SqlValue::null(), SqlValue("2008")}});
    }
};

// An empty number and a null both count as blocked. Each entry pairs the contract id with surname,
// name and patronymic joined by spaces, in the order the rows came.
TEST_F(Access, AnEmptyNumberIsBlockedAnyOtherAllowed)
{
    RorudAccess access(context, log);
    const auto lists = access.refresh();
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->blocked, (std::vector<AccessEntry>{{"2007", "Жукова Мария Александровна"},
                                                        {"2008", "Зайцев Константин Ильич"}}));
    EXPECT_EQ(lists->allowed, (std::vector<AccessEntry>{{"2006", "Ёлкин Артём Сергеевич"}}));
    EXPECT_THAT(log.lines(), Contains("Списки успещно получены."));
}

// A contract ContingentF holds no number for cannot be unblocked: it is a failure, nothing
// is written, and the pass ends there.
TEST_F(Access, UnblockingWithoutAKeptNumberFailsAndWritesNothing)
{
    // 2007 has a kept number and its unblock writes it; the kept-number query for 2008 returns no
    // rows; 2009 is not scripted at all.
    dialogs.answerAlways(1);
    sql.answer(RorudStatements::keptNumber("2007"), {"ContractNumber"}, {{SqlValue("305-15-0102")}});
    sql.count(RorudStatements::unblock("2007", "305-15-0102"), 1);
    sql.answer(RorudStatements::keptNumber("2008"), {"ContractNumber"}, {});
    RorudAccess access(context, log);

    // The return is the number of contracts unblocked. Here it is 2007 alone, since the pass stops
    // at 2008 and never asks about 2009.
    EXPECT_EQ(access.unblock({{"2007", "Жукова Мария Александровна"}, {"2008", "Зайцев Константин Ильич"},
                              {"2009", "Белов Игорь Николаевич"}}),
              1);
    // No unblock statement with an empty number was sent for 2008.
    EXPECT_THAT(sql.statements(), Not(Contains(HasSubstr("ContractNumber = ''"))));
    EXPECT_THAT(sql.statements(), Not(Contains(RorudStatements::keptNumber("2009"))));
    // The failure is the last dialog and offers one button, Ок; only the success for 2007 is
    // recorded as an event.
    const DialogRequest failure = dialogs.shown().back();
    EXPECT_EQ(failure.lines.front(), "Не удалось разблокировать студента.");
    EXPECT_EQ(failure.caption1, "Ок");
    EXPECT_THAT(events.texts(), ElementsAre("Успешно разблокировал доступ в Zaduzu Жукова Мария Александровна"));
}

// An update that touches 0 rows, as for the unknown 2099, counts as a failure; 2006 touches 1 row
// and is the one counted in the result.
TEST_F(Access, BlockingAnUnknownContractIsAFailure)
{
    dialogs.answerAlways(1);
    sql.count(RorudStatements::block("2006"), 1);
    sql.count(RorudStatements::block("2099"), 0);
    RorudAccess access(context, log);
    EXPECT_EQ(access.block({{"2006", "Ёлкин Артём Сергеевич"}, {"2099", "Никто"}}), 1);
    EXPECT_EQ(dialogs.shown().back().lines.front(), "Не удалось заблокировать студента.");
    EXPECT_THAT(log.lines(), Contains("Блокируем доступ студенту - Ёлкин Артём Сергеевич"));
    // An empty selection blocks nothing, returns 0 and is reported in the log.
    EXPECT_EQ(access.block({}), 0);
    EXPECT_THAT(log.lines(), Contains("Не отмечен ни один студент."));
}

// Builds a session whose student name is derived from the contract id. The session id and contract
// id come last, and the start time, product name and code are fixed.
RunningSession session(const std::string& contractId, const std::string& number, const std::string& id)
{
    return {"Студент " + contractId, number, "07.03.2015 9:41:12", "Тест", "Т-1", id, contractId};
}

// Later sessions are found by the contract's id: blocked students (empty numbers) are
// different students, and a third session of one contract is cancelled once.
TEST(LaterSessions, AreFoundByContractIdEachOnce)
{
    // later lists the indices of sessions whose contract id already occurred earlier. In the first
    // case 0 and 2 share 2006, giving {2}; in the second the first of three is kept, giving {1,
    // 2}. Empty numbers, one number across different ids, and sessions without a contract id yield
    // nothing.
    const struct {
        const char* name;
        std::vector<RunningSession> sessions;
        std::vector<std::size_t> later;
    } cases[] = {
        {"two of one contract", {session("2006", "305-15-0101", "a"), session("2004", "x", "b"), session("2006", "305-15-0101", "c")}, {2}},
        {"three of one contract", {session("2006", "n", "a"), session("2006", "n", "b"), session("2006", "n", "c")}, {1, 2}},
        {"blocked students", {session("2007", "", "a"), session("2008", "", "b")}, {}},
        {"same number, two contracts", {session("2007", "305-15-0102", "a"), session("2011", "305-15-0102", "b")}, {}},
        {"no contract id", {session("", "", "a"), session("", "", "b")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionMonitor::laterSessions(c.sessions), c.later) << c.name;
}

// Five running sessions, three of them for contract 2006 (A1, A4, A5). The access level 5 set on
// the session is the one mayCancel accepts in the last test.
class Monitor : public Removal {
protected:
    Monitor()
    {
        session.levelAccess = "5";
        sql.answer(RorudStatements::runningSessions(),
                   {"Surname", "Name", "SecName", "ContractNumber", "StartTime", "TPName", "TPCode", "StudySessionID",
                    "StudyContractID"},
                   {row("Ёлкин", "305-15-0101", "2015-03-07 09:52:40", "{A1}", "2006"),
                    row("Жукова", "", "2015-03-07 09:58:03", "{A2}", "2007"),
                    row("Зайцев", "", "2015-03-07 10:01:27", "{A3}", "2008"),
                    row("Ёлкин", "305-15-0101", "2015-03-07 10:05:55", "{A4}", "2006"),
                    row("Ёлкин", "305-15-0101", "2015-03-07 10:07:00", "A5", "2006")});
    }
    // Values follow the column order given above; name parts, product name and code are the same
    // in every row.
    static SqlRow row(const char* surname, const char* number, const char* start, const char* id, const char* contract)
    {
        return {SqlValue(surname), SqlValue("И"), SqlValue("О"), SqlValue(number), SqlValue(start), SqlValue("Продукт"),
                SqlValue("П-1"), SqlValue(id), SqlValue(contract)};
    }
};

// A4 and A5 are later sessions of 2006, so each has its state deleted and then its session, in
// that order, right after the list query that is statement 0.
TEST_F(Monitor, ATickCancelsEachLaterSessionOnceAndPlaysTheWarning)
{
    for (const auto& id : {"A4", "A5"}) {
        sql.count(RorudStatements::deleteSessionState(id), 1);
        sql.count(RorudStatements::deleteSession(id), 1);
    }
    SessionMonitor monitor(context, log);
    const auto sessions = monitor.tick(true);
    ASSERT_TRUE(sessions);
    // Braces around an id are stripped, so {A1} becomes A1. Start times are reformatted, so
    // 2015-03-07 10:05:55 becomes 07.03.2015 10:05:55.
    EXPECT_EQ(sessions->at(0).sessionId, "A1");
    EXPECT_EQ(sessions->at(4).sessionId, "A5") << "an identifier without braces stays whole";
    EXPECT_EQ(sessions->at(3).startTime, "07.03.2015 10:05:55");
    const auto all = sql.statements();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.end()),
              (std::vector<std::string>{RorudStatements::deleteSessionState("A4"), RorudStatements::deleteSession("A4"),
                                        RorudStatements::deleteSessionState("A5"), RorudStatements::deleteSession("A5")}));
    EXPECT_THAT(log.lines(), Contains("Найдено и отменено у студента Ёлкин И О занятие \"Продукт\" запущенное в "
                                      "07.03.2015 10:05:55"));
    EXPECT_THAT(events.texts(), Contains(HasSubstr("Автоматическое удаление у студента Ёлкин И О")));
    // A timed tick records the automatic deletions but not the list refresh event that a refresh
    // by hand records.
    EXPECT_THAT(events.texts(), Not(Contains("Успешно получил список запущенных занятий в ZADUZU.")));
    ASSERT_FALSE(sound.played().empty());
    EXPECT_THAT(sound.played().back(), HasSubstr("event9.wav"));
}

TEST_F(Monitor, TimedFailuresShowOneDialogUntilTheUserActs)
{
    // A separate fixture whose list query fails; the monitor still writes to this fixture's log.
    AcademicFixture broken;
    broken.sql.fail(RorudStatements::runningSessions(), "Login failed");
    broken.dialogs.answerAlways(1);
    SessionMonitor monitor(broken.context, log);
    // Three failing ticks each log the automatic refresh line, but only the first shows the
    // failure dialog.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_FALSE(monitor.tick(true));
    EXPECT_EQ(broken.dialogs.shown().size(), 1u);
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Автоматическое обновление..."), 3);
    // After userActed the next failure shows a dialog again, here from tick(false).
    monitor.userActed();
    monitor.tick(false);
    EXPECT_EQ(broken.dialogs.shown().size(), 2u);
    EXPECT_EQ(broken.dialogs.shown().back().lines.front(), "Не удалось получить список открытых сессии в ZADUZU.");
}

TEST_F(Monitor, ACancelByHandAsksAndARefreshByHandIsRecorded)
{
    // The queued 1 answers the cancel question.
    dialogs.thenAnswer(1);
    sql.count(RorudStatements::deleteSessionState("A2"), 1);
    sql.count(RorudStatements::deleteSession("A2"), 1);
    SessionMonitor monitor(context, log);
    const auto sessions = monitor.refresh(true);
    ASSERT_TRUE(sessions);
    EXPECT_THAT(events.texts(), ElementsAre("Успешно получил список запущенных занятий в ZADUZU."));
    // Row 1 is Жукова's session A2. The log shows its start 09:58:03 as 9:58:03, without the
    // hour's leading zero.
    EXPECT_TRUE(monitor.cancelChosen(sessions->at(1)));
    EXPECT_THAT(log.lines(), Contains("Отменено у студента Жукова И О занятие \"Продукт\" запущенное в 07.03.2015 9:58:03"));
    EXPECT_FALSE(monitor.cancelChosen(RunningSession{})) << "the empty row of an empty grid";
    // Level 5 may cancel and level 4 may not.
    EXPECT_TRUE(SessionMonitor::mayCancel(session));
    Session low;
    low.levelAccess = "4";
    EXPECT_FALSE(SessionMonitor::mayCancel(low));
}

}  // namespace
}  // namespace zt::test
