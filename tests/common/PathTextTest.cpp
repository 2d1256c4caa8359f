#include <gtest/gtest.h>

#include "common/PathText.h"
#include "common/Utf8.h"

namespace zt {
namespace {

TEST(CheckPath, AppendsSlashOnlyWhenMissing)
{
    EXPECT_EQ(CheckPath("/srv/content"), "/srv/content/");
    EXPECT_EQ(CheckPath("/srv/content/"), "/srv/content/");
    EXPECT_EQ(CheckPath(""), "/");
}

TEST(ReplaceStr, ReplacesUntilNoneLeft)
{
    EXPECT_EQ(ReplaceStr("a--b---c", "--", "-"), "a-b-c");  // repeated from the left
    EXPECT_EQ(ReplaceStr("abc", "x", "y"), "abc");
    EXPECT_EQ(ReplaceStr("Привет мир", "мир", "филиал"), "Привет филиал");
    // A replacement that contains the searched text must still end.
    EXPECT_EQ(ReplaceStr("a.b", ".", ".."), "a..b");
    EXPECT_EQ(ReplaceStr("abc", "", "x"), "abc");
}

TEST(WinToDos, ConvertsToCodePage866)
{
    EXPECT_EQ(WinToDos("copy Архив.zip"), std::string("copy \x80\xE0\xE5\xA8\xA2.zip"));
}

TEST(Utf8, CountsAndDropsCharactersNotBytes)
{
    EXPECT_EQ(Utf8::length("Цвет"), 4u);
    EXPECT_EQ(Utf8::dropCharacters("Цвет=clr", 5), "clr");
    EXPECT_EQ(Utf8::dropCharacters("ab", 5), "");
    EXPECT_EQ(Utf8::left("Привет", 3), "При");
}

}  // namespace
}  // namespace zt
