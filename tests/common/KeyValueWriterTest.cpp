// Values that would change the file's keys or be stored as something else are refused.
#include <gtest/gtest.h>

#include "common/KeyLookup.h"
#include "common/KeyValueWriter.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

TEST(KeyValueWriter, RefusesValuesThatAreNotOneLineOfWindows1251)
{
    // Each case pairs a refused value with the text the error message has to quote beside the key.
    struct Case {
        std::string value;
        std::string named;  // what the message must show besides the key
    };
    // The first four values carry a line break in each form, which would start a new key line. The
    // others hold characters Windows-1251 cannot store, and the message quotes the first such
    // character.
    const Case cases[] = {
        {"secret\r\nLevelAccess=RYTP", "перевод строки"},
        {"secret\nLevelAccess=RYTP", "перевод строки"},
        {"secret\rLevelAccess=RYTP", "перевод строки"},
        {"\r\n", "перевод строки"},
        {"пароль✓", "✓"},
        {"服务器", "服"},
        {"emoji 😀", "😀"},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        folder.write("Settings.ini", "ProxyPassword=old\r\n");
        try {
            // The valid ProxyServer entry comes first, so the whole write must be refused, not
            // only the bad entry.
            KeyValueWriter().add("ProxyServer", "proxy").add("ProxyPassword", c.value).write(folder / "Settings.ini", 0600);
            ADD_FAILURE() << "accepted: " << c.value;
        } catch (const KeyValueError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("ProxyPassword"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
        // The file keeps its old bytes, so values are checked before anything is written.
        EXPECT_EQ(folder.read("Settings.ini"), "ProxyPassword=old\r\n");
    }
}

TEST(KeyValueWriter, KeepsEveryValueWindows1251CanHold)
{
    test::TempFolder folder;
    // Cyrillic letters, symbols, an equals sign, a tab and both kinds of quote, all of which
    // Windows-1251 holds.
    const std::string value = "Пароль №1 «€» — ёЁ; = \t 'x' \"y\"";
    KeyValueWriter().add("ProxyPassword", value).add("LevelAccess", "1").write(folder / "Settings.ini", 0600);
    const auto lines = TextFile::readLines(folder / "Settings.ini");
    // Two lines show that no part of the value spilled onto a line of its own.
    ASSERT_EQ(lines.size(), 2u);
    // Reading back through KeyLookup::find shows that the value survives encoding and the split at
    // the first equals sign.
    EXPECT_EQ(KeyLookup::find(lines, "ProxyPassword"), value);
    EXPECT_EQ(KeyLookup::find(lines, "LevelAccess"), "1");
}

// A settings file that is a folder (or any file that cannot be read) is an error with the
// reason, never an empty file whose keys all read as empty.
TEST(TextFile, AFolderOrAMissingFileCannotBeReadAndSaysWhy)
{
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "Settings.ini");
    struct Case {
        std::string name;
        std::string reason;
    };
    // One path is a folder and the other does not exist; each error must give the full path and
    // the system's reason.
    for (const Case& c : {Case{"Settings.ini", "Is a directory"}, Case{"Missing.ini", "No such file"}}) {
        try {
            TextFile::readLines(folder / c.name, 255);
            ADD_FAILURE() << c.name << " was read";
        } catch (const std::system_error& error) {
            EXPECT_NE(std::string(error.what()).find((folder / c.name).string()), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(TextCodec, FindsTheFirstCharacterWindows1251Lacks)
{
    EXPECT_EQ(TextCodec::firstOutsideCp1251("Обычный текст € № ё"), std::nullopt);
    EXPECT_EQ(TextCodec::firstOutsideCp1251(""), std::nullopt);
    // Only the first missing character is returned, though a later one is also outside the code
    // page.
    EXPECT_EQ(TextCodec::firstOutsideCp1251("ab✓cd中"), std::optional<std::string>("✓"));
    EXPECT_EQ(TextCodec::firstOutsideCp1251("😀"), std::optional<std::string>("😀"));
    // The second byte comes back alone, so text the routine cannot read as a character is reported
    // as the raw byte.
    EXPECT_EQ(TextCodec::firstOutsideCp1251(std::string("a\xFF", 2)), std::optional<std::string>("\xFF"));
}

}  // namespace
}  // namespace zt
