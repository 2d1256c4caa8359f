// The student application's error log against a scripted ContingentF: the row count, the
// statements as sent, the confirmation before emptying, and the lines of each outcome.

#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "config/core/ConnectionStrings.h"
#include "dbservice/core/StudentErrorLog.h"

namespace zt {
namespace {

// The constructor body runs only after the base fixture and the `module` member have been built,
// so the ContingentF connection string reaches the profile after the module exists. It is in place
// by the time any test calls `show` or `clear`.
struct StudentErrorLogTest : test::ModuleFixture, testing::Test {
    StudentErrorLogTest() { profile.setValue("ContingentF", "Data Source=branch;User ID=sa;Password=x;"); }
    StudentErrorLog module{context, pane};
};

TEST_F(StudentErrorLogTest, ShowsTheNewestRowsOnTheContingentConnection)
{
    // With the echo turned off, the pane holds only the outcome line.
    // `EchoesTheStatementWhenAskedTo` leaves this setting alone and gets the echoed statement as
    // well.
    settings.showSqlQuery = false;
    // The scripted server matches on the exact statement text, so this answer is used only if
    // `show` builds the statement for the count "2". Its two rows come back with the higher Logid
    // first.
    sql.answer(StudentErrorLog::showStatement("2"), {"Logid", "Message"}, {{SqlValue("9"), SqlValue("late")}, {SqlValue("8"), SqlValue("early")}});
    // The leading space is accepted: the statement sent still reads "TOP 2" and matches the
    // scripted answer.
    const auto rows = module.show(" 2");
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->rows.size(), 2u);
    // The connection is built from the branch profile entry named ContingentF, not from a
    // connection of the module's own.
    EXPECT_EQ(sql.recorded().at(0).connectionString, ConnectionStrings::branch(profile, "ContingentF"));
    // The statement switches to ContingentF first, and its lines are joined by CRLF.
    EXPECT_EQ(sql.statements().at(0),
              "use ContingentF\r\nSELECT     TOP 2 *\r\nFROM         [Log]\r\nORDER BY Logid DESC");
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Готово"});
}

TEST_F(StudentErrorLogTest, EchoesTheStatementWhenAskedTo)
{
    // Zero is a whole number, so "TOP 0" is sent, and an answer with no rows still counts as
    // success.
    sql.answer(StudentErrorLog::showStatement("0"), {"Logid"}, {});
    ASSERT_TRUE(module.show("0").has_value());
    const auto lines = pane.lines();
    // The echo spreads the statement over separate pane lines, which places its SELECT line at
    // index 4 after the "Посылаем SQL Запрос: " header at index 1.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Посылаем SQL Запрос: ");
    EXPECT_EQ(lines[4], "SELECT     TOP 0 *");
    EXPECT_EQ(lines.back(), "Готово");
}

TEST_F(StudentErrorLogTest, RefusesACountThatIsNotAWholeNumberAndSendsNothing)
{
    // Rejected inputs are the empty string, letters, a decimal, a number followed by extra SQL,
    // and exponent notation. Each one gets the same single warning.
    for (const char* count : {"", "abc", "5.5", "1; drop table Log", "1e3"}) {
        pane.clear();
        EXPECT_FALSE(module.show(count).has_value()) << count;
        EXPECT_EQ(pane.lines(),
                  std::vector<std::string>{"Не правильно указано количество строк! Вводите только целые числа"})
            << count;
    }
    // Checked once after the loop, this shows that none of the five inputs sent any statement.
    EXPECT_TRUE(sql.statements().empty());
}

TEST_F(StudentErrorLogTest, AFailingServerGivesTheConnectionHint)
{
    settings.showSqlQuery = false;
    // The server's own error text ("Login failed") is not shown. The pane gets only the fixed hint
    // about the connection and the row range.
    sql.fail(StudentErrorLog::showStatement("50"), "Login failed");
    EXPECT_FALSE(module.show("50").has_value());
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Не удалось вывести лог ошибок. Проверьте параметры подключения "
                                                     "к ContingentF или попробуйте уменьшить диапазон строк."});
}

TEST_F(StudentErrorLogTest, ClearingAsksFirstAndNoSendsNothing)
{
    // This scripted answer is one `clear` treats as a refusal, so it returns false without
    // touching the server, the pane or the event record.
    dialogs.thenAnswer(3);
    EXPECT_FALSE(module.clear());
    // `only()` also requires that exactly one dialog was shown.
    EXPECT_EQ(dialogs.only().lines, std::vector<std::string>{"Вы действительно хотите очистить лог ошибок из базы "
                                                             "ContingentF?"});
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_TRUE(pane.lines().empty());
    EXPECT_TRUE(events.texts().empty());
}

TEST_F(StudentErrorLogTest, ClearingEmptiesTheTableAndRecordsIt)
{
    settings.showSqlQuery = false;
    dialogs.thenAnswer(1);
    // The affected-row count of 12 is scripted, but neither the pane nor the event text reports
    // it.
    sql.count(StudentErrorLog::clearStatement(), 12);
    EXPECT_TRUE(module.clear());
    // Clearing sends a single statement, which again starts with "use ContingentF".
    EXPECT_EQ(sql.statements(), std::vector<std::string>{"use ContingentF\r\nDELETE FROM [LOG]"});
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Лог очищен"});
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно удалил лог из ContingentF"});
}

TEST_F(StudentErrorLogTest, AFailedClearingIsRecordedAndReported)
{
    settings.showSqlQuery = false;
    dialogs.thenAnswer(1);
    sql.fail(StudentErrorLog::clearStatement(), "permission denied");
    EXPECT_FALSE(module.clear());
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Не удалось очистить лог. Проверьте строку подключения"});
    // A failed clear is written both to the pane and to the event record, as a successful one is.
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не смог удалить лог из ContingentF"});
}

}  // namespace
}  // namespace zt
