// The transport log and packages against a scripted dbTransport: the range statement, the
// cell texts, the copied lines, emptying after a confirmation, and the package fields.

#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "dbservice/core/TransportLog.h"
#include "dbservice/core/TransportPackages.h"

namespace zt {
namespace {

using namespace std::chrono;

// Fixed dates make the statement text exact; March5 to March5 is a one-day range.
constexpr year_month_day March5{year{2024}, month{3}, day{5}};
constexpr year_month_day March6{year{2024}, month{3}, day{6}};
// The column order fromResult expects; each test builds its rows in this order.
const std::vector<std::string> LogColumns{"EventTime", "EventType", "Caption", "Message", "FilialID", "AppName"};

struct TransportLogTest : test::ModuleFixture, testing::Test {
    TransportLogTest() { settings.showSqlQuery = false; }
    TransportLog module{context, pane};
};

TEST_F(TransportLogTest, StatementCoversTheChosenDaysWhole)
{
    // Whole days: the lower bound is the start date at midnight and the upper bound, exclusive, is
    // midnight of the day after the end date. Here 5 March becomes the range from 03-05 00:00 up
    // to 03-06 00:00.
    EXPECT_EQ(TransportLog::statement(March5, March5, false),
              "Use dbTransport\r\n"
              "SELECT     EventTime, EventType, Caption, Message, FilialID, AppName\r\n"
              "FROM         [Log]\r\n"
              "WHERE     (EventTime >= CONVERT(DATETIME, '2024-03-05 00:00:00', 102))\r\n"
              "\t and     (EventTime < CONVERT(DATETIME, '2024-03-06 00:00:00', 102))\r\n"
              "ORDER BY LogID DESC");
    // An end date of 31 December rolls over into the next year as 2025-01-01. The errors flag adds
    // "EventType = 2" just before ORDER BY.
    const std::string errors = TransportLog::statement(March5, year_month_day{year{2024}, month{12}, day{31}}, true);
    EXPECT_NE(errors.find("(EventTime < CONVERT(DATETIME, '2025-01-01 00:00:00', 102))\r\nAnd (EventType = 2)\r\n"
                          "ORDER BY LogID DESC"),
              std::string::npos)
        << errors;
}

TEST_F(TransportLogTest, CellTextsNameTheEventTypeAndShowNullAsEmpty)
{
    // Types 0, 1 and 2 get names; any other value is shown as its own digits, and NULL as
    // "(пусто)".
    struct Case {
        SqlValue type;
        std::string shown;
    };
    const Case cases[] = {{SqlValue("0"), "Инфо"},     {SqlValue("1"), "Внимание"}, {SqlValue("2"), "Ошибка"},
                          {SqlValue("5"), "5"},        {SqlValue::null(), "(пусто)"}};
    for (const Case& c : cases) {
        SqlResult result{LogColumns, {{SqlValue("2024-03-05 10:00:00"), c.type, SqlValue::null(), SqlValue("m"),
                                       SqlValue("305"), SqlValue("Transport")}}};
        const auto rows = TransportLog::fromResult(result);
        ASSERT_EQ(rows.size(), 1u);
        // The time is reformatted to dd.MM.yyyy HH:mm:ss, and a NULL caption shows as "(пусто)".
        EXPECT_EQ(rows[0][0], "05.03.2024 10:00:00");
        EXPECT_EQ(rows[0][1], c.shown);
        EXPECT_EQ(rows[0][2], "(пусто)");
        EXPECT_EQ(rows[0][4], "305");
    }
}

TEST_F(TransportLogTest, LoadRecordsSuccessAndSaysSoWhenEmpty)
{
    // A load that finds rows writes "Лог выведен" to the pane and records exactly one success
    // event.
    sql.answer(TransportLog::statement(March5, March6, true), LogColumns,
               {{SqlValue("2024-03-06 08:00:00"), SqlValue("2"), SqlValue("Приём"), SqlValue("нет связи"),
                 SqlValue("305"), SqlValue("Transport")}});
    const auto rows = module.load(March5, March6, true);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Лог выведен"});
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил лог транспорта"});

    pane.clear();
    events.clear();
    // An empty result is still a value, an empty list. The pane names the empty case and no
    // success event is recorded.
    sql.answer(TransportLog::statement(March6, March6, false), LogColumns, {});
    const auto none = module.load(March6, March6, false);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Нет записей с ошибками"});
    EXPECT_TRUE(events.texts().empty());
}

TEST_F(TransportLogTest, AFailingStatementShowsTheErrorBox)
{
    // A failing statement gives nullopt and an error box whose only line is the server's message;
    // answer 1 closes it.
    sql.fail(TransportLog::statement(March5, March5, false), "Invalid object name 'Log'.");
    dialogs.thenAnswer(1);
    EXPECT_FALSE(module.load(March5, March5, false).has_value());
    EXPECT_EQ(dialogs.only().lines, std::vector<std::string>{"Invalid object name 'Log'."});
    EXPECT_TRUE(events.texts().empty());
}

TEST_F(TransportLogTest, CopiedLinesNameDateCaptionAndMessage)
{
    // Each row yields three lines: "В <time> при событии <caption>: ", then the message, then an
    // empty separator. The time text is copied as given, not reformatted.
    const std::vector<TransportLogRow> rows{{"2024-03-05 10:00:00", "Ошибка", "Приём", "нет связи", "305", "T"},
                                            {"2024-03-05 09:00:00", "Инфо", "(пусто)", "ok", "305", "T"}};
    EXPECT_EQ(TransportLog::copyLines(rows),
              (std::vector<std::string>{"В 2024-03-05 10:00:00 при событии Приём: ", "нет связи", "",
                                        "В 2024-03-05 09:00:00 при событии (пусто): ", "ok", ""}));
    // No rows give no lines, not a lone separator.
    EXPECT_TRUE(TransportLog::copyLines({}).empty());
}

TEST_F(TransportLogTest, EmptyingTheLogAsksFirst)
{
    // A declined confirmation returns false before any statement is sent.
    dialogs.thenAnswer(3);
    EXPECT_FALSE(module.clear());
    EXPECT_TRUE(sql.statements().empty());

    dialogs.thenAnswer(1);
    // The delete has no WHERE and empties the whole Log table. The scripted count of 4 only has to
    // be accepted, and the result is still true.
    sql.count(TransportLog::clearStatement(), 4);
    EXPECT_TRUE(module.clear());
    EXPECT_EQ(sql.statements(), std::vector<std::string>{"Use dbTransport\r\nDELETE\r\nFROM         [Log]"});
    EXPECT_EQ(pane.lines(), std::vector<std::string>{"Лог успешно удален!"});
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно удалил лог транспорта"});
}

TEST_F(TransportLogTest, PackagesKeepTheirOrderAndShowNullAsEmpty)
{
    // Rows keep the server's order (package 7 before 5); nothing sorts them.
    TransportPackages packages(context, pane);
    sql.answer(TransportPackages::statement(),
               {"PackageID", "Number", "DataTypeVersionID", "Direction", "XMLContent", "CreateDate", "FilialSenderID"},
               {{SqlValue("7"), SqlValue("12"), SqlValue("3"), SqlValue("1"), SqlValue("<a/>"),
                 SqlValue("2024-03-01 10:00:00"), SqlValue("305")},
                {SqlValue("5"), SqlValue::null(), SqlValue("3"), SqlValue::null(), SqlValue::null(),
                 SqlValue("2024-03-02 10:00:00"), SqlValue("12")}});
    const auto list = packages.load();
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].packageId, "7");
    EXPECT_EQ((*list)[0].createDate, "01.03.2024 10:00:00");
    EXPECT_EQ((*list)[1].number, "(пусто)");
    EXPECT_EQ((*list)[1].xmlContent, "(пусто)");
    EXPECT_EQ(sql.statements().at(0), "Use dbTransport\r\nSELECT     PackageID, Number, DataTypeVersionID, Direction, "
                                      "XMLContent, CreateDate, FilialSenderID\r\nFROM         Package");
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил транспортные пакеты"});
}

TEST_F(TransportLogTest, DirectionIsIncomingOnlyWhenTrue)
{
    // Only "1", "True" and "true" count as incoming. Anything else, the NULL text "(пусто)" and an
    // empty string included, reads as outgoing.
    for (const char* incoming : {"1", "True", "true"})
        EXPECT_EQ(TransportPackages::directionText(incoming), "Входящий") << incoming;
    for (const char* outgoing : {"0", "False", "(пусто)", ""})
        EXPECT_EQ(TransportPackages::directionText(outgoing), "Исходящий") << outgoing;
}

}  // namespace
}  // namespace zt
