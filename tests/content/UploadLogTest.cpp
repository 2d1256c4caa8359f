// The DC++ upload log: one line at a time over a table of real-looking and malformed lines,
// the splitting of the file (an unfinished last line), the per-nick sums and their 64-bit
// limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "content/core/UploadLogFile.h"
#include "content/core/UploadLogLine.h"
#include "content/core/UploadTally.h"

namespace zt::test {
namespace {

// One log line and the result expected: its kind and, only for uploads, the nick and byte count.
struct LineCase {
    const char* name;
    std::string line;
    UploadLineKind kind;
    std::string nick;
    std::int64_t bytes;
};

class UploadLogLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(UploadLogLineCases, ParsesOrRefusesTheLine)
{
    const LineCase& c = GetParam();
    const UploadLine parsed = UploadLogLine::parse(c.line);
    EXPECT_EQ(parsed.kind, c.kind);
    // Nick and bytes are compared only for Upload, so the values in Other and Malformed cases are
    // just placeholders.
    if (c.kind == UploadLineKind::Upload) {
        EXPECT_EQ(parsed.entry.nick, c.nick);
        EXPECT_EQ(parsed.entry.bytes, c.bytes);
    }
}

// A realistic suffix after the byte count; the parser only needs the bracket that follows the
// number.
const std::string Tail = " (50,00 МБ), 1,20 МБ/с, 42 с";

INSTANTIATE_TEST_SUITE_P(
    Lines, UploadLogLineCases,
    ::testing::Values(
        LineCase{"Typical", "2015-10-20 10:15: /srv/content/5101.zip передано Ozersk218 (10.0.0.5), 52428800" + Tail,
                 UploadLineKind::Upload, "Ozersk218 ", 52428800},
        LineCase{"CyrillicNickAndPath",
                 "2015-10-20 10:16: /srv/Контент/ЭКО01-03.zip передано Кедровск-305 (10.0.0.7), 1048576" + Tail,
                 UploadLineKind::Upload, "Кедровск-305 ", 1048576},
        LineCase{"NickWithoutBlankBeforeBracket", "x передано Nick(1.2.3.4), 17 (17 B)", UploadLineKind::Upload, "Nick",
                 17},
        LineCase{"AboveThirtyTwoBits", "x передано Big (ip), 5000000000 (4,66 ГБ)", UploadLineKind::Upload, "Big ",
                 5000000000LL},
        LineCase{"Int64Maximum", "x передано Max (ip), 9223372036854775807 (many)", UploadLineKind::Upload, "Max ",
                 std::numeric_limits<std::int64_t>::max()},
        LineCase{"OnlyTheFirstMarkerCounts", "x передано A (ip), 10 (10 B) передано B (ip), 20 (20 B)",
                 UploadLineKind::Upload, "A ", 10},
        LineCase{"DownloadLineIsOther", "2015-10-20 10:17: /srv/a.zip скачано Ozersk218 (10.0.0.5), 100 (100 B)",
                 UploadLineKind::Other, "", 0},
        LineCase{"EmptyLineIsOther", "", UploadLineKind::Other, "", 0},
        LineCase{"MarkerWithoutTrailingBlankIsOther", "x переданоNick (ip), 10 (10 B)", UploadLineKind::Other, "", 0},
        LineCase{"NoBracketAfterNick", "x передано Nick ip, 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"NoComma", "x передано Nick (ip) 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"CommaAtTheEnd", "x передано Nick (ip),", UploadLineKind::Malformed, "", 0},
        LineCase{"NoBracketAfterBytes", "x передано Nick (ip), 10", UploadLineKind::Malformed, "", 0},
        LineCase{"BytesNotANumber", "x передано Nick (ip), 12a4 (12 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"BytesWithSeparators", "x передано Nick (ip), 52 428 800 (50 МБ)", UploadLineKind::Malformed, "", 0},
        LineCase{"NegativeBytes", "x передано Nick (ip), -5 (5 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"EmptyBytes", "x передано Nick (ip),  (0 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"BytesBeyond64Bits", "x передано Nick (ip), 9223372036854775808 (many)", UploadLineKind::Malformed, "",
                 0},
        LineCase{"TwentyDigits", "x передано Nick (ip), 12345678901234567890 (many)", UploadLineKind::Malformed, "", 0},
        LineCase{"EmptyNick", "x передано (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"BlankNick", "x передано    (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"NickOfThirtyOneCharacters", "x передано " + std::string(31, 'n') + " (ip), 10 (10 B)",
                 UploadLineKind::Malformed, "", 0},
        LineCase{"NickOfThirtyCharacters", "x передано " + std::string(30, 'n') + " (ip), 10 (10 B)",
                 UploadLineKind::Upload, std::string(30, 'n') + " ", 10},
        LineCase{"CyrillicNickOfThirtyCharacters", "x передано ЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖж (ip), 10 (10 B)",
                 UploadLineKind::Upload, "ЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖжЖж ", 10},
        LineCase{"NickWithControlCharacter", "x передано Ni\tck (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"NickWithQuoteIsKeptForTheLiteral", "x передано O'Hara (ip), 10 (10 B)", UploadLineKind::Upload,
                 "O'Hara ", 10},
        LineCase{"BrokenUtf8", "x передано Ni\xC3\x28k (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"TruncatedUtf8Sequence", "x передано Nick\xD0 (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"OverlongUtf8", "x передано Ni\xC0\xAFk (ip), 10 (10 B)", UploadLineKind::Malformed, "", 0},
        LineCase{"TenMegabyteNick", "x передано " + std::string(10 * 1024 * 1024, 'a') + " (ip), 10 (10 B)",
                 UploadLineKind::Malformed, "", 0},
        LineCase{"TenMegabyteTail", "x передано Nick (ip), 10 (10 B)" + std::string(10 * 1024 * 1024, 'z'),
                 UploadLineKind::Upload, "Nick ", 10}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(UploadLogFile, SplitsAtLineEndsAndKeepsAnUnfinishedLastLineApart)
{
    // Both CRLF and LF end lines, an empty line between them is kept as "", and text after the
    // last line end is set apart as unfinished.
    const UploadLogContent content = UploadLogFile::split("one\r\ntwo\n\nthree-partial");
    EXPECT_EQ(content.lines, (std::vector<std::string>{"one", "two", ""}));
    EXPECT_TRUE(content.unfinishedLast);
    EXPECT_EQ(content.unfinished, "three-partial");

    // Input ending with a line end has no unfinished part and no trailing empty line; empty input
    // yields no lines.
    const UploadLogContent complete = UploadLogFile::split("one\ntwo\r\n");
    EXPECT_EQ(complete.lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(complete.unfinishedLast);
    EXPECT_TRUE(UploadLogFile::split("").lines.empty());
}

TEST(UploadTally, SumsPerExactNickInFirstSeenOrder)
{
    UploadTally tally;
    // Nicks match exactly, with case and a trailing blank counting, so "Ozersk218 " gets
    // 100+50=150 while "ozersk218 " and "Ozersk218" stay separate rows in first-seen order.
    for (const UploadEntry& entry : std::vector<UploadEntry>{
             {"Ozersk218 ", 100}, {"Zarechny112 ", 5}, {"Ozersk218 ", 50}, {"ozersk218 ", 1}, {"Ozersk218", 2}})
        ASSERT_TRUE(tally.add(entry));
    EXPECT_EQ(tally.rows(), (std::vector<UploadEntry>{
                                {"Ozersk218 ", 150}, {"Zarechny112 ", 5}, {"ozersk218 ", 1}, {"Ozersk218", 2}}));
    // 150+5+1+2 = 158.
    EXPECT_EQ(tally.total(), 158);
}

TEST(UploadTally, StaysExactAboveThirtyTwoBitsAndRefusesAnOverflow)
{
    UploadTally tally;
    // Two 3e9 additions give 6e9, more than 32 bits can hold, summed exactly.
    ASSERT_TRUE(tally.add({"A ", 3'000'000'000LL}));
    ASSERT_TRUE(tally.add({"A ", 3'000'000'000LL}));
    EXPECT_EQ(tally.rows().front().bytes, 6'000'000'000LL);

    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // 6e9 plus the int64 maximum would overflow, so the add returns false and neither the total
    // nor the rows change.
    EXPECT_FALSE(tally.add({"B ", max}));
    EXPECT_EQ(tally.total(), 6'000'000'000LL) << "a refused entry changes nothing";
    EXPECT_EQ(tally.rows().size(), 1u);
    // Adding exactly max minus 6e9 is accepted and brings the total to the maximum itself.
    ASSERT_TRUE(tally.add({"B ", max - 6'000'000'000LL}));
    EXPECT_EQ(tally.total(), max);
}

}  // namespace
}  // namespace zt::test
