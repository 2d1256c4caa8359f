/*
 * Checks that SQL date texts turn into day.month.year display forms and that any other text passes
 * through unchanged.
 */
#include <gtest/gtest.h>

#include "common/DisplayDate.h"

namespace zt {
namespace {

struct DateCase {
    const char* sql;
    const char* dateTime;
    const char* date;
};

TEST(DisplayDate, ShowsDatesAsARussianDesktopDoes)
{
    for (const DateCase& c : {
             // A midnight time is dropped, hours have no leading zero, a fraction is cut off
             // rather than rounded (23:59:59.997 shows 23:59:59), and a "T" separator is accepted.
             DateCase{"2014-12-22 00:00:00", "22.12.2014", "22.12.2014"},
             DateCase{"2014-12-22 09:05:00", "22.12.2014 9:05:00", "22.12.2014"},
             DateCase{"2014-12-22 23:59:59.997", "22.12.2014 23:59:59", "22.12.2014"},
             DateCase{"2014-12-22 00:00:00.000", "22.12.2014", "22.12.2014"},
             DateCase{"2014-12-22 00:00:01", "22.12.2014 0:00:01", "22.12.2014"},
             DateCase{"2014-12-22T10:30:00", "22.12.2014 10:30:00", "22.12.2014"},
             DateCase{"2014-12-22", "22.12.2014", "22.12.2014"},
         })
    {
        EXPECT_EQ(displayDateTime(c.sql), c.dateTime) << c.sql;
        EXPECT_EQ(displayDate(c.sql), c.date) << c.sql;
    }
}

TEST(DisplayDate, LeavesOtherTextsAsTheyAre)
{
    // Single-digit days, other separators, times without seconds, trailing characters and a dot
    // without digits all leave the text as it was.
    for (const char* text : {"", "Иванов", "2014-12-2", "2014/12/22", "2014-12-22 9:05", "2014-12-22 09:05:00x",
                             "2014-12-22 09:05:00.", "12345", "22.12.2014"})
    {
        EXPECT_EQ(displayDateTime(text), text) << text;
        EXPECT_EQ(displayDate(text), text) << text;
    }
}

}  // namespace
}  // namespace zt
