/*
 * Checks KeyLookup::read against settings files written in Windows-1251 with CRLF line ends. A key
 * matches only as a whole word at the start of a line, optionally indented and followed by blanks
 * and an equals sign. The value is everything after that first equals sign, and only the first 255
 * lines are searched.
 */
#include <gtest/gtest.h>

#include "common/KeyLookup.h"
#include "common/TextCodec.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

// Each line is converted from UTF-8 and ended with CRLF, the form the reader has to decode.
std::string cp1251Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += TextCodec::utf8ToCp1251(line) + "\r\n";
    return bytes;
}

struct LookupCase {
    const char* name;
    std::vector<std::string> lines;
    std::string key;
    std::string expected;
};

class KeyLookupCases : public testing::TestWithParam<LookupCase> {};

TEST_P(KeyLookupCases, ReadsTheValueOfTheWholeKeyAtTheStartOfALine)
{
    test::TempFolder folder;
    auto file = folder.write("Settings.ini", cp1251Lines(GetParam().lines));
    EXPECT_EQ(KeyLookup::read(file, GetParam().key), GetParam().expected);
}

// Each case gives the file lines, the key and the expected value, with empty text for no entry; a
// line that is only the key has no value.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeyLookupCases,
    testing::Values(
        LookupCase{"plain", {"ProfileDefault=Main", "SkinDefault=Blue"}, "SkinDefault", "Blue"},
        LookupCase{"value keeps blanks and equal signs", {"ProxyPassword= a=b "}, "ProxyPassword", " a=b "},
        // Only the line that is the key's entry counts: not a longer key, not a value.
        LookupCase{"key inside a longer word earlier", {"XProxyPort=1", "ProxyPort=8080"}, "ProxyPort", "8080"},
        LookupCase{"key inside an earlier value", {"ProxyPassword=LevelAccess=9;", "LevelAccess=0"}, "LevelAccess", "0"},
        LookupCase{"indented entry", {"  SoundOn=1"}, "SoundOn", "1"},
        LookupCase{"blanks before the equals sign", {"SoundOn =1"}, "SoundOn", "1"},
        LookupCase{"no equals sign is no entry", {"SoundOn 1", "SoundOn=0"}, "SoundOn", "0"},
        LookupCase{"ContentRORUD10 written before 100", {"ContentRORUD10=/a/", "ContentRORUD100=/b/"},
                   "ContentRORUD100", "/b/"},
        LookupCase{"missing key in a short file", {"A=1", "B=2"}, "C", ""},
        LookupCase{"Cyrillic key and value", {"Цвет фона формы=clr00FF00"}, "Цвет фона формы", "clr00FF00"},
        LookupCase{"line equal to the key", {"UserID"}, "UserID", ""}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the case name becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(KeyLookup, OnlyFirst255LinesAreSearched)
{
    std::vector<std::string> lines(254, "filler=x");
    lines.push_back("Late=255th");
    lines.push_back("TooLate=256th");
    test::TempFolder folder;
    auto file = folder.write("big.ini", cp1251Lines(lines));
    EXPECT_EQ(KeyLookup::read(file, "Late"), "255th");
    EXPECT_EQ(KeyLookup::read(file, "TooLate"), "");
}

TEST(KeyLookup, MissingKeyInLongFileReadsEmptyNotLastLine)
{
    std::vector<std::string> lines(300, "filler=x");
    test::TempFolder folder;
    auto file = folder.write("big.ini", cp1251Lines(lines));
    // With 300 lines the search stops at 255 and must return empty text, not a value left over
    // from the last line read.
    EXPECT_EQ(KeyLookup::read(file, "Absent"), "");
}

TEST(KeyLookup, UnreadableFileThrowsNamingIt)
{
    test::TempFolder folder;
    try {
        KeyLookup::read(folder / "nothing.ini", "A");
        FAIL() << "expected an error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("nothing.ini"), std::string::npos);
    }
}

}  // namespace
}  // namespace zt
