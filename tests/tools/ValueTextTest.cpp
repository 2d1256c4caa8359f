/*
 * Checks how scripted values become the canonical text of a result cell, and how SQL datetime
 * values map to the server's day-and-tick form. Each table case wraps a type name and a JSON value
 * into a one-rule script and reads the single cell back through loadRules, the way a demo file is
 * loaded. The text helpers are also called directly. The datetime cases parse text, convert it to
 * ticks and back, and compare the result with the rounded value. A last test lists texts that
 * parse must refuse.
 */
#include "sqlscript/RuleLoader.h"
#include "sqlscript/SqlDateTime.h"
#include "sqlscript/ValueText.h"

#include <gtest/gtest.h>

namespace zt::sqlscript {
namespace {

// A scripted cell goes through the loader exactly as a demo file would.
Cell loadCell(const std::string& type, const std::string& jsonValue)
{
    // For "int" and 1042 the script is {"rules": [{"sql": "select v", "results": [{"columns":
    // [{"name": "v", "type": "int"}], "rows": [[1042]]}]}]}. The at() calls throw if the loader
    // yields no such rule, result, row or cell.
    const std::string script = R"({"rules": [{"sql": "select v", "results": [{"columns": [{"name": "v", "type": ")" +
                               type + R"("}], "rows": [[)" + jsonValue + "]]}]}]}";
    return loadRules(script, "cell.json").at(0).answer.results.at(0).rows.at(0).at(0);
}

struct CellCase {
    const char* name;
    std::string type;
    std::string json;
    // A Cell compares equal both to text and to std::nullopt, which the null cases expect.
    Cell expected;
};

class CanonicalTextTest : public testing::TestWithParam<CellCase> {};

TEST_P(CanonicalTextTest, ScriptValueBecomesCanonicalText)
{
    EXPECT_EQ(loadCell(GetParam().type, GetParam().json), GetParam().expected);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so getting the exact text back shows
// the value never passed through double. Datetimes land on a grid of 1/300 second: .124 becomes
// .123, .002 becomes .003, and .999 rounds across midnight into the next year.
INSTANTIATE_TEST_SUITE_P(
    Table, CanonicalTextTest,
    testing::Values(
        CellCase{"Int", "int", "1042", "1042"},
        CellCase{"IntMinimum", "int", "-2147483648", "-2147483648"},
        CellCase{"BigIntBeyondDoublePrecision", "bigint", "9007199254740993", "9007199254740993"},
        CellCase{"BigIntMaximum", "bigint", "9223372036854775807", "9223372036854775807"},
        CellCase{"FloatShortest", "float", "0.1", "0.1"},
        CellCase{"FloatFromInteger", "float", "3", "3"},
        CellCase{"FloatNegative", "float", "-2.5", "-2.5"},
        CellCase{"FloatLarge", "float", "1e20", "1e+20"},
        CellCase{"DateTimeWholeSeconds", "datetime", R"("2024-03-05 14:07:09")", "2024-03-05 14:07:09"},
        CellCase{"DateTimeZeroMillisecondsDropped", "datetime", R"("2024-03-05 14:07:09.000")", "2024-03-05 14:07:09"},
        CellCase{"DateTimeShortFraction", "datetime", R"("2024-03-05 14:07:09.5")", "2024-03-05 14:07:09.500"},
        CellCase{"DateTimeOnServerGridDown", "datetime", R"("2024-03-05 14:07:09.124")", "2024-03-05 14:07:09.123"},
        CellCase{"DateTimeOnServerGridUp", "datetime", R"("2024-03-05 14:07:09.002")", "2024-03-05 14:07:09.003"},
        CellCase{"DateTimeRoundsIntoNextYear", "datetime", R"("1999-12-31 23:59:59.999")", "2000-01-01 00:00:00"},
        CellCase{"DateTimeEarliest", "datetime", R"("1753-01-01 00:00:00")", "1753-01-01 00:00:00"},
        CellCase{"BitTrue", "bit", "true", "1"},
        CellCase{"BitFromZero", "bit", "0", "0"},
        CellCase{"NVarCharAsIs", "nvarchar", R"("Иванов И. И.")", "Иванов И. И."},
        CellCase{"NVarCharEmpty", "nvarchar", R"("")", ""},
        CellCase{"NullInt", "int", "null", std::nullopt},
        CellCase{"NullDateTime", "datetime", "null", std::nullopt},
        CellCase{"TypeNameIgnoresCase", "NVARCHAR", R"("x")", "x"}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(ValueTextTest, FloatTextReadsBackAsTheSameDouble)
{
    // Each result is the shortest text that reads back as the same double: 0.1 + 0.2 needs 17
    // significant digits, and negative zero keeps its sign.
    EXPECT_EQ(floatText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(floatText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(floatText(-0.0), "-0");
}

TEST(ValueTextTest, IntegerAndBitTexts)
{
    // The minimum is written as -9223372036854775807 - 1 because 9223372036854775808 does not fit
    // in a signed 64-bit literal.
    EXPECT_EQ(integerText(-9223372036854775807 - 1), "-9223372036854775808");
    EXPECT_EQ(bitText(false), "0");
}

struct TicksCase {
    const char* text;
    std::int32_t days;
    std::uint32_t ticks;
};

class DateTimeTicksTest : public testing::TestWithParam<TicksCase> {};

TEST_P(DateTimeTicksTest, ConvertsToServerFormAndBack)
{
    const auto value = SqlDateTime::parse(GetParam().text);
    ASSERT_TRUE(value.has_value()) << GetParam().text;
    // days counts from 1900-01-01 and is negative before it; ticks are 1/300 second since
    // midnight. So 12:00:00 is 43,200 s × 300 = 12,960,000, and .010 s is 3 ticks.
    const auto ticks = value->toTicks();
    EXPECT_EQ(ticks.days, GetParam().days);
    EXPECT_EQ(ticks.ticks, GetParam().ticks);
    // Converting back must give the parsed value rounded to whole ticks, so the round trip loses
    // nothing beyond that rounding.
    EXPECT_EQ(SqlDateTime::fromTicks(ticks), value->roundedToTicks());
}

INSTANTIATE_TEST_SUITE_P(Table, DateTimeTicksTest,
                         testing::Values(TicksCase{"1900-01-01 00:00:00", 0, 0},
                                         TicksCase{"1900-01-01 00:00:01", 0, 300},
                                         TicksCase{"1899-12-31 12:00:00", -1, 12'960'000},
                                         TicksCase{"1753-01-01 00:00:00", -53'690, 0},
                                         TicksCase{"2000-01-01 00:00:00.010", 36'524, 3},
                                         TicksCase{"2000-02-29 23:59:59.997", 36'583, 25'919'999}));

TEST(DateTimeParseTest, RejectsInvalidTexts)
{
    // A day past the month's end, Feb 29 outside a leap year, a time before 1753, no time part, a
    // T separator, hour 24, minute 60, four fraction digits, an empty fraction and a one-digit
    // month.
    for (const char* text : {"2024-02-30 00:00:00", "2023-02-29 00:00:00", "1752-12-31 23:59:59", "2024-03-05",
                             "2024-03-05T14:07:09", "2024-03-05 24:00:00", "2024-03-05 14:60:00",
                             "2024-03-05 14:07:09.1234", "2024-03-05 14:07:09.", "2024-3-05 14:07:09"})
        EXPECT_FALSE(SqlDateTime::parse(text).has_value()) << text;
}

}  // namespace
}  // namespace zt::sqlscript
