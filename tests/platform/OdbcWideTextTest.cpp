/*
 * Checks the UTF-8 and UTF-16 conversions of the ODBC layer: valid text round-trips both ways,
 * invalid UTF-8 raises an SqlError that names only the label given to it, and a lone surrogate in
 * UTF-16 becomes the replacement character.
 */
#include "platform/odbc/OdbcWideText.h"

#include "platform/SqlClient.h"

#include <gtest/gtest.h>

namespace zt::odbc {
namespace {

TEST(OdbcWideText, RoundTripsEveryPlane)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The fourth case lies outside the basic plane, so its UTF-16 side is a surrogate pair; the
    // last ends on the highest code unit of the basic plane, which is not a surrogate.
    for (const auto& c : std::vector<Case>{{"", u""},
                                           {"Server=127.0.0.1;UID=u", u"Server=127.0.0.1;UID=u"},
                                           {"Пароль ёЁ №", u"Пароль ёЁ №"},
                                           {"\xF0\x9F\x93\x9A книга", u"\U0001F4DA книга"},
                                           {"€\xEF\xBF\xBF", u"€\uFFFF"}}) {
        EXPECT_EQ(utf8ToUtf16(c.utf8, "text"), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(OdbcWideText, InvalidUtf8IsRefusedWithoutQuotingIt)
{
    for (const std::string bad : {"secret\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\x80"}) {
        try {
            utf8ToUtf16(bad, "connection string");
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const SqlError& error) {
            // The label passed as the second argument goes into the message; no byte of the input
            // does, so the text before the bad byte is never shown.
            EXPECT_EQ(std::string(error.what()), "The connection string is not valid UTF-8 text");
        }
    }
}

TEST(OdbcWideText, LoneSurrogateBecomesReplacementCharacter)
{
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zt::odbc
