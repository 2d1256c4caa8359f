/*
 * Checks that NumberText groups digits by three with the Nbsp separator and appends the Russian
 * byte unit in the form the number calls for, including negative values and the smallest 64-bit
 * integer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/NumberText.h"

namespace zt {
namespace {

const std::string Nbsp = "\xC2\xA0";

struct NumberCase {
    std::int64_t value;
    std::string grouped;
    std::string bytes;
};

TEST(NumberText, GroupsDigitsByThreeAndNamesTheUnit)
{
    // The unit form follows the last digits: 2, 4, 22 and -1234 take one ending, while 12 keeps
    // the base form like 0, 1 and 999. The minimum has no positive counterpart, so negating it
    // first would overflow.
    const std::vector<NumberCase> cases = {
        {0, "0", "0 байт"},
        {1, "1", "1 байт"},
        {2, "2", "2 байта"},
        {4, "4", "4 байта"},
        {12, "12", "12 байт"},
        {22, "22", "22 байта"},
        {999, "999", "999 байт"},
        {1000, "1" + Nbsp + "000", "1" + Nbsp + "000 байт"},
        {1234567, "1" + Nbsp + "234" + Nbsp + "567", "1" + Nbsp + "234" + Nbsp + "567 байт"},
        {-1234, "-1" + Nbsp + "234", "-1" + Nbsp + "234 байта"},
        {std::numeric_limits<std::int64_t>::min(),
         "-9" + Nbsp + "223" + Nbsp + "372" + Nbsp + "036" + Nbsp + "854" + Nbsp + "775" + Nbsp + "808",
         "-9" + Nbsp + "223" + Nbsp + "372" + Nbsp + "036" + Nbsp + "854" + Nbsp + "775" + Nbsp + "808 байт"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(NumberText::grouped(c.value), c.grouped) << c.value;
        EXPECT_EQ(NumberText::bytes(c.value), c.bytes) << c.value;
    }
}

}  // namespace
}  // namespace zt
