/*
 * Checks the text helpers that settings and log files go through. It covers conversion between
 * UTF-8 and Windows-1251 or CP866, with '?' for characters a code page lacks, and line splitting
 * over CR LF, LF and lone CR with an optional limit. It also checks the key-value writer's CR LF
 * output, file mode and failed writes, and appending lines that readLines decodes back. Expected
 * bytes are mostly built with TextCodec itself, so these checks hold for whatever bytes the code
 * page gives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/KeyValueWriter.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

TEST(TextCodec, RoundTripsCyrillicThroughWindows1251)
{
    const std::string text = "Настройки программы: Ёё №1";
    std::string bytes = TextCodec::utf8ToCp1251(text);
    // The text has 26 characters but more UTF-8 bytes, so a size of 26 shows that Ё, ё and № each
    // became one byte.
    EXPECT_EQ(bytes.size(), 26u);  // one byte per character
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCD);  // 'Н'
    EXPECT_EQ(TextCodec::cp1251ToUtf8(bytes), text);
}

TEST(TextCodec, UnrepresentableCharactersBecomeQuestionMarks)
{
    // € has a byte in Windows-1251 while ✓ has none, so only ✓ turns into '?'.
    EXPECT_EQ(TextCodec::utf8ToCp1251("a€b✓c"), std::string("a\x88") + "b?c");
    EXPECT_EQ(TextCodec::utf8ToCp866("Да✓"), std::string("\x84\xA0?"));
}

TEST(TextFile, SplitsAnyLineEnd)
{
    // CR LF counts as one line end, not an end followed by an empty line, and a lone CR also ends
    // a line.
    EXPECT_EQ(TextFile::splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A final line end adds no empty last line, but an empty line between two ends is kept.
    EXPECT_EQ(TextFile::splitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    // The second argument caps how many lines are returned; the rest of the text is dropped.
    EXPECT_EQ(TextFile::splitLines("a\nb\nc", 2), (std::vector<std::string>{"a", "b"}));
}

TEST(KeyValueWriter, WritesWindows1251WithCrLfAndMode)
{
    test::TempFolder folder;
    KeyValueWriter()
        .add("ProfileDefault", "Главный")
        .add("ProxyPort", "8080")
        .write(folder / "Settings.ini", 0600);
    // Each value is converted to Windows-1251, pairs keep the order of the add calls, and every
    // pair ends with CR LF.
    EXPECT_EQ(folder.read("Settings.ini"), "ProfileDefault=" + TextCodec::utf8ToCp1251("Главный") + "\r\nProxyPort=8080\r\n");
    struct stat info {};
    ASSERT_EQ(stat((folder / "Settings.ini").c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared with
    // the mode passed to write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(KeyValueWriter, FailedWriteLeavesOldFileAndNoTemporary)
{
    test::TempFolder folder;
    folder.write("Settings.ini", "old\r\n");
    // A file standing where the temporary file's folder should be makes the write fail.
    EXPECT_THROW(KeyValueWriter().add("A", "1").write(folder / "Settings.ini" / "inner.ini", 0600), std::system_error);
    // The failed write must leave the existing file with its old content.
    EXPECT_EQ(folder.read("Settings.ini"), "old\r\n");
    // Only Settings.ini may remain, which shows that no temporary file was left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(TextFile, AppendCreatesAndAppends)
{
    test::TempFolder folder;
    // The first append creates the missing file.
    TextFile::appendLine(folder / "ZarvelToolKit.log", "первая");
    TextFile::appendLine(folder / "ZarvelToolKit.log", "second");
    // Each appended line is stored in Windows-1251 with its own CR LF.
    EXPECT_EQ(folder.read("ZarvelToolKit.log"), TextCodec::utf8ToCp1251("первая") + "\r\nsecond\r\n");
    // readLines converts back to UTF-8 and drops the line ends, so the lines come back as they
    // were passed.
    EXPECT_EQ(TextFile::readLines(folder / "ZarvelToolKit.log"), (std::vector<std::string>{"первая", "second"}));
}

}  // namespace
}  // namespace zt
