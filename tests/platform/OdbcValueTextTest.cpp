/*
 * Checks how ODBC values become text: timestamps print date and time and add a three-digit
 * millisecond part only when the nanosecond fraction holds at least one millisecond, and floating
 * and integer numbers print in the shortest text that reads back.
 */
#include "platform/odbc/OdbcValueText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zt::odbc {
namespace {

// Fixed date and time, so only the fraction changes from case to case.
SQL_TIMESTAMP_STRUCT timestamp(SQLUINTEGER fractionNanoseconds)
{
    SQL_TIMESTAMP_STRUCT value{};
    value.year = 2009;
    value.month = 3;
    value.day = 7;
    value.hour = 8;
    value.minute = 5;
    value.second = 9;
    value.fraction = fractionNanoseconds;
    return value;
}

TEST(OdbcValueText, TimestampShowsMillisecondsOnlyWhenThereAreAny)
{
    EXPECT_EQ(timestampText(timestamp(0)), "2009-03-07 08:05:09");
    EXPECT_EQ(timestampText(timestamp(123000000)), "2009-03-07 08:05:09.123");
    // 7000000 nanoseconds is 7 milliseconds, padded with zeros to .007.
    EXPECT_EQ(timestampText(timestamp(7000000)), "2009-03-07 08:05:09.007");
    // Less than a millisecond (datetime2 precision) is not shown.
    EXPECT_EQ(timestampText(timestamp(500000)), "2009-03-07 08:05:09");
}

TEST(OdbcValueText, NumbersUseTheShortestTextThatReadsBack)
{
    EXPECT_EQ(doubleText(0.1), "0.1");
    EXPECT_EQ(doubleText(100.0), "100");
    EXPECT_EQ(doubleText(-2.5), "-2.5");
    EXPECT_EQ(doubleText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(floatText(0.1F), "0.1");  // not 0.10000000149011612 as a widened double reads
    // The most negative 64-bit value has no positive counterpart, so it must print without
    // negating it.
    EXPECT_EQ(integerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace zt::odbc
