// The event-log viewer's statement: its exact text, and that its bounds take in every
// entry of the chosen days and nothing of the days around them.

#include <gtest/gtest.h>

#include <regex>

#include "common/SqlText.h"
#include "config/core/EventLogViewer.h"
#include "support/ScriptedSqlClient.h"

namespace zt {
namespace {

using std::chrono::year_month_day;
using namespace std::chrono_literals;

// Builds a calendar date from plain numbers so the cases read as day(2024, 3, 15). The constructor
// does no checking, so an impossible date would come back as a year_month_day whose ok() is false.
constexpr year_month_day day(int y, unsigned m, unsigned d)
{
    return year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// The two comparisons on LogDate the statement makes, applied to a time stamp written as
// "YYYY-MM-DD HH:MM:SS.mmm" (such texts order as the times they name).
struct Bounds {
    // The operators are kept exactly as matched (">", ">=", "<" or "<="). Both stamps carry a
    // ".000" suffix so they have the same width as the test stamps, and plain string comparison
    // then follows time order.
    std::string lowerOperator, lower, upperOperator, upper;

    // Reads the two LogDate comparisons in the order the statement writes them: the first becomes
    // the lower bound and the second the upper. Any other count is reported as a test failure, and
    // default Bounds are returned.
    static Bounds of(const std::string& statement)
    {
        // Group 1 captures the operator and group 2 the quoted text. For "(LogDate >=
        // CONVERT(DATETIME, '2024-03-01 00:00:00', 102))" the groups are ">=" and "2024-03-01
        // 00:00:00". The regex is static, so it is compiled only once.
        static const std::regex comparison(R"(\(LogDate (>=?|<=?) CONVERT\(DATETIME, '([^']*)', 102\)\))");
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(statement.begin(), statement.end(), comparison);
             it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros cannot be used in a
        // function that returns a value. The statement is streamed into the message so a mismatch
        // shows what was parsed.
        EXPECT_EQ(found.size(), 2u) << statement;
        if (found.size() != 2)
            return {};
        // For 1 to 15 March this yields ">=", "2024-03-01 00:00:00.000", "<", "2024-03-16
        // 00:00:00.000".
        return {found[0][1].str(), found[0][2].str() + ".000", found[1][1].str(), found[1][2].str() + ".000"};
    }

    // Each operator is applied the way SQL would apply it. In the OneDay case the bounds are >=
    // "2024-03-15 00:00:00.000" and < "2024-03-16 00:00:00.000". "2024-03-15 23:59:59.997" passes
    // both. "2024-03-16 00:00:00.000" fails only the strict upper bound.
    bool admits(const std::string& stamp) const
    {
        const bool aboveLower = lowerOperator == ">=" ? stamp >= lower : stamp > lower;
        const bool belowUpper = upperOperator == "<=" ? stamp <= upper : stamp < upper;
        return aboveLower && belowUpper;
    }
};

// Pins the text byte for byte: CRLF line ends, the tab-led "and" lines, and the branch number
// spliced in without quotes. The lower bound is midnight of the first day. The upper bound is a
// strict "<" at midnight of the day after the last, so a last day of the 15th becomes '2024-03-16
// 00:00:00'.
TEST(EventLogViewerStatement, IsTheSevenLinesWithWholeDayBoundsAndTheBranchNumber)
{
    EXPECT_EQ(EventLogViewer::statement(day(2024, 3, 1), day(2024, 3, 15), "42"),
              "Use ZarvelToolKit\r\n"
              "SELECT     [Log].LogDate AS Дата, [Log].LogText AS Событие, [Log].Program AS Программа\r\n"
              "FROM         [Log]\r\n"
              "WHERE     (LogDate >= CONVERT(DATETIME, '2024-03-01 00:00:00', 102))\r\n"
              "\t and     (LogDate < CONVERT(DATETIME, '2024-03-16 00:00:00', 102))\r\n"
              "\t and     (FilialID = 42)\r\n"
              "ORDER BY [Log].ID");
}

struct RangeCase {
    const char* name;
    year_month_day from, to;
    std::vector<const char*> listed;     // stamps the range must take in
    std::vector<const char*> notListed;  // stamps it must leave out
};

// gtest prints a failing parameter through this overload, so the case's name appears instead of a
// byte dump of the struct.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class EventLogViewerRange : public testing::TestWithParam<RangeCase> {};

// Only the two date comparisons are parsed, so the branch number "7" has no effect on what is
// admitted.
TEST_P(EventLogViewerRange, TakesInEveryMomentOfTheChosenDaysOnly)
{
    const RangeCase& c = GetParam();
    const Bounds bounds = Bounds::of(EventLogViewer::statement(c.from, c.to, "7"));
    for (const char* stamp : c.listed)
        EXPECT_TRUE(bounds.admits(stamp)) << stamp;
    for (const char* stamp : c.notListed)
        EXPECT_FALSE(bounds.admits(stamp)) << stamp;
}

// The cases cover one day, a range ending on a leap day, a range across the year end, and a
// reversed range. For FromAfterTo (from the 16th, to the 15th) the bounds are >= 16th 00:00 and <
// 16th 00:00. They overlap nowhere, so no stamp is admitted.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EventLogViewerRange,
    testing::Values(
        RangeCase{"OneDay",
                  day(2024, 3, 15),
                  day(2024, 3, 15),
                  {"2024-03-15 00:00:00.000", "2024-03-15 12:00:00.000", "2024-03-15 23:59:59.000",
                   "2024-03-15 23:59:59.997"},
                  {"2024-03-14 23:59:59.997", "2024-03-16 00:00:00.000"}},
        RangeCase{"LeapDayToMonthEnd",
                  day(2024, 2, 28),
                  day(2024, 2, 29),
                  {"2024-02-28 00:00:00.000", "2024-02-29 23:59:59.997"},
                  {"2024-02-27 23:59:59.997", "2024-03-01 00:00:00.000"}},
        RangeCase{"OverTheYearEnd",
                  day(2023, 12, 31),
                  day(2024, 1, 1),
                  {"2023-12-31 00:00:00.000", "2024-01-01 23:59:59.000"},
                  {"2023-12-30 23:59:59.997", "2024-01-02 00:00:00.000"}},
        RangeCase{"FromAfterTo", day(2024, 3, 16), day(2024, 3, 15), {},
                  {"2024-03-15 12:00:00.000", "2024-03-16 00:00:00.000", "2024-03-16 12:00:00.000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The branch number goes into the statement unquoted. load must therefore throw SqlInputError for
// empty or non-numeric text, including text that would extend the WHERE clause, before anything
// reaches the client.
TEST(EventLogViewerStatement, RefusesABranchNumberThatIsNotANumberBeforeSendingAnything)
{
    test::ScriptedSqlClient sql;  // no rules: any statement sent fails the test
    for (const char* hostile : {"", "1) or (1=1", "42; drop table [Log]"}) {
        EXPECT_THROW(EventLogViewer::load(sql, "central", day(2024, 3, 1), day(2024, 3, 2), hostile), SqlInputError)
            << hostile;
    }
    // An empty record of statements shows that none of the three refusals sent anything.
    EXPECT_TRUE(sql.statements().empty());
}

// An empty central connection string raises SqlError before any statement is sent.
TEST(EventLogViewerStatement, IsNotSentWithoutACentralServer)
{
    test::ScriptedSqlClient sql;
    EXPECT_THROW(EventLogViewer::load(sql, "", day(2024, 3, 1), day(2024, 3, 2), "42"), SqlError);
    EXPECT_TRUE(sql.statements().empty());
}

// Scripted answers are matched on the exact statement text, so load must build the same text that
// statement() returns for these dates and this branch.
TEST(EventLogViewerLoad, GivesTheRowsInOrderAndCopiesDateAndAction)
{
    test::ScriptedSqlClient sql;
    const std::string statement = EventLogViewer::statement(day(2024, 3, 15), day(2024, 3, 15), "42");
    sql.answer(statement, {"Дата", "Событие", "Программа"},
               {{SqlValue("2024-03-15 00:00:00"), SqlValue("Авторизировался как Администратор"),
                 SqlValue("Зарвел-ИК Beta ver. 1.0")},
                {SqlValue("2024-03-15 23:59:59"), SqlValue("Успешно получил ключи филиала"), SqlValue::null()}});

    const auto entries = EventLogViewer::load(sql, "central", day(2024, 3, 15), day(2024, 3, 15), "42");

    ASSERT_EQ(entries.size(), 2u);
    // The date "2024-03-15 00:00:00" is shown as "15.03.2024", with the midnight time dropped.
    EXPECT_EQ(entries[0], (EventLogEntry{"15.03.2024", "Авторизировался как Администратор",
                                         "Зарвел-ИК Beta ver. 1.0"}));
    // A null in the program column becomes an empty string.
    EXPECT_EQ(entries[1].program, "");
    // load uses the server string it was given as the connection string.
    EXPECT_EQ(sql.recorded().at(0).connectionString, "central");
    // Each line is "В ", then the date, then the event, ending in "\n". The date keeps its time
    // unless it is midnight, so "23:59:59" stays and "00:00:00" disappears.
    EXPECT_EQ(EventLogViewer::copyText(entries),
              "В 15.03.2024 Авторизировался как Администратор\n"
              "В 15.03.2024 23:59:59 Успешно получил ключи филиала\n");
}

}  // namespace
}  // namespace zt
