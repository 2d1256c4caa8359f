/*
 * Checks the path and text helpers: trailing separators for local and server paths, repeated
 * substring replacement, conversion to code page 866, and Utf8 routines that count, cut, validate
 * and case-fold by character.
 */
#include <gtest/gtest.h>

#include "common/PathText.h"
#include "common/Utf8.h"

namespace zt {
namespace {

TEST(CheckPath, AppendsSlashOnlyWhenMissing)
{
    EXPECT_EQ(CheckPath("/srv/content"), "/srv/content/");
    EXPECT_EQ(CheckPath("/srv/content/"), "/srv/content/");
    // An empty path becomes the root.
    EXPECT_EQ(CheckPath(""), "/");
}

// The server's view of a folder may be a Windows path; this computer's view uses "/".
TEST(CheckServerPath, AppendsTheSeparatorOfThePathsOwnForm)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Drive and UNC forms get a backslash and slash forms get a slash; an empty path stays empty,
    // unlike with CheckPath.
    for (const Case& c : {Case{"D:\\SQL\\Data", "D:\\SQL\\Data\\"}, Case{"D:\\SQL\\Data\\", "D:\\SQL\\Data\\"},
                          Case{"C:", "C:\\"}, Case{"\\\\host\\share", "\\\\host\\share\\"},
                          Case{"/var/opt/mssql/data", "/var/opt/mssql/data/"}, Case{"/srv/x/", "/srv/x/"},
                          Case{"", ""}})
        EXPECT_EQ(CheckServerPath(c.in), c.out) << c.in;
}

TEST(ReplaceStr, ReplacesUntilNoneLeft)
{
    // The three dashes still leave two after one replacement, and those are replaced again, giving
    // a-b-c.
    EXPECT_EQ(ReplaceStr("a--b---c", "--", "-"), "a-b-c");  // repeated from the left
    EXPECT_EQ(ReplaceStr("abc", "x", "y"), "abc");
    EXPECT_EQ(ReplaceStr("Привет мир", "мир", "филиал"), "Привет филиал");
    // A replacement that contains the searched text must still end.
    EXPECT_EQ(ReplaceStr("a.b", ".", ".."), "a..b");
    // An empty search text leaves the input unchanged instead of matching everywhere.
    EXPECT_EQ(ReplaceStr("abc", "", "x"), "abc");
}

TEST(WinToDos, ConvertsToCodePage866)
{
    EXPECT_EQ(WinToDos("copy Архив.zip"), std::string("copy \x80\xE0\xE5\xA8\xA2.zip"));
}

TEST(Utf8, CountsAndDropsCharactersNotBytes)
{
    // Four Cyrillic letters, eight bytes in UTF-8, count as four.
    EXPECT_EQ(Utf8::length("Цвет"), 4u);
    // Dropping five characters removes the four letters and the equals sign; dropping more than
    // the text holds gives empty text.
    EXPECT_EQ(Utf8::dropCharacters("Цвет=clr", 5), "clr");
    EXPECT_EQ(Utf8::dropCharacters("ab", 5), "");
    EXPECT_EQ(Utf8::left("Привет", 3), "При");
}

TEST(Utf8, TellsWellFormedFromBrokenText)
{
    for (const char* good : {"", "plain", "Ёлкин Пётр", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
        EXPECT_TRUE(Utf8::isValid(good)) << good;
    for (const char* bad : {"\xC3\x28", "\xD0", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                            "\x80", "ok\xFF"})
        EXPECT_FALSE(Utf8::isValid(bad)) << bad;
}

TEST(Utf8, FoldsLatinAndCyrillicCapitals)
{
    EXPECT_EQ(Utf8::foldCase("ИВАНОВ Иван ЁЛКИН Ђ Qwerty-1"), "иванов иван ёлкин ђ qwerty-1");
    EXPECT_EQ(Utf8::foldCase("ёлкин"), Utf8::foldCase("Ёлкин"));
    EXPECT_EQ(Utf8::foldCase("\xD0\x41"), "\xD0\x61") << "a broken sequence is left as it is";
}

}  // namespace
}  // namespace zt
