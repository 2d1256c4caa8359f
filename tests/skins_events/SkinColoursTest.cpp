// Reading skin colours: the value format, the order of the keys, and what a failure
// leaves behind (the colours read so far and one log line).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "config/core/SkinColours.h"
#include "config/core/SkinFile.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

using test::RecordingLogSink;
using test::ScriptedDialogs;
using test::TempFolder;

struct ParseCase {
    const char* name;
    std::string value;
    // An empty optional means the value is rejected.
    std::optional<RgbColour> colour;
};

class ColourValue : public testing::TestWithParam<ParseCase> {};

// The first three characters are skipped whatever they are, counted as characters: the Cyrillic
// prefix takes more bytes yet still parses. Text after the six digits is ignored.
TEST_P(ColourValue, TakesCharactersFourToNineAsRedGreenBlue)
{
    EXPECT_EQ(SkinFile::parseColour(GetParam().value), GetParam().colour);
}

// For example, clr2b3a4f gives 0x2B, 0x3A and 0x4F. Five digits, a blank, a sign, or a Cyrillic
// letter that looks like a digit each reject the value.
INSTANTIATE_TEST_SUITE_P(
    Values, ColourValue,
    testing::Values(ParseCase{"Orange", "clrFF8000", RgbColour{255, 128, 0}},
                    ParseCase{"DelphiStylePrefix", "$00FF8000", RgbColour{255, 128, 0}},
                    ParseCase{"AnyFirstThree", "xyzFF8000", RgbColour{255, 128, 0}},
                    ParseCase{"CyrillicFirstThree", "цвтFF8000", RgbColour{255, 128, 0}},
                    ParseCase{"LowerCaseDigits", "clr2b3a4f", RgbColour{0x2B, 0x3A, 0x4F}},
                    ParseCase{"TailIgnored", "clr102030 ; comment", RgbColour{0x10, 0x20, 0x30}},
                    ParseCase{"FiveDigits", "clrFF800", std::nullopt},
                    ParseCase{"OnlyPrefix", "clr", std::nullopt},
                    ParseCase{"Empty", "", std::nullopt},
                    ParseCase{"NotHex", "clrFF80G0", std::nullopt},
                    ParseCase{"BlankInside", "clrFF 800", std::nullopt},
                    ParseCase{"SignInside", "clr-F8000", std::nullopt},
                    ParseCase{"CyrillicDigits", "clrFF80ОО", std::nullopt},
                    ParseCase{"ReadFailureValue", SkinFile::ReadFailureValue, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A program folder with Skins/Skin_<name>.ini holding the given lines.
struct SkinFolder {
    TempFolder folder;
    RecordingLogSink mainLog;
    ScriptedDialogs dialogs;

    // The Skins folder is created first, so the file can be written even in a fresh temporary
    // folder.
    void writeSkin(const std::string& fileName, const std::vector<std::string>& lines) const
    {
        std::filesystem::create_directories(folder / "Skins");
        TextFile::writeLines(folder / "Skins" / fileName, lines);
    }
    // Every key with a distinct colour: key number i is 0x0000i0 + 1.
    static std::vector<std::string> allKeys()
    {
        std::vector<std::string> lines;
        int i = 0;
        for (const char* key : SkinColours::keys()) {
            char value[16];
            // Because of ++i the numbering starts at 1: key 0 is written as clr000011 and key 1 as
            // clr000021. The 16-byte buffer holds "clr", six digits and the terminator.
            std::snprintf(value, sizeof value, "clr%06X", (++i) * 16 + 1);
            lines.push_back(std::string(key) + "=" + value);
        }
        return lines;
    }
};

TEST(SkinColours, ReadsEveryKeyInTableOrderWithoutLogLines)
{
    SkinFolder f;
    f.writeSkin("Skin_Ocean.ini", SkinFolder::allKeys());
    const auto colours = SkinColours::load(SkinFile(f.folder.path(), "Ocean", &f.dialogs), f.mainLog);

    ASSERT_EQ(colours.loaded().size(), SkinColours::KeyCount);
    for (std::size_t i = 0; i < colours.loaded().size(); ++i) {
        const auto& entry = colours.loaded()[i];
        EXPECT_EQ(entry.index, i);
        EXPECT_EQ(entry.key, SkinColours::keys()[i]);
        // This repeats the (i + 1) * 16 + 1 formula and splits it into bytes: for i = 0 it is 17,
        // giving {0, 0, 0x11}.
        const int expected = static_cast<int>(i + 1) * 16 + 1;
        EXPECT_EQ(entry.colour, (RgbColour{static_cast<std::uint8_t>(expected >> 16),
                                           static_cast<std::uint8_t>((expected >> 8) & 0xFF),
                                           static_cast<std::uint8_t>(expected & 0xFF)}));
    }
    EXPECT_FALSE(colours.failedKey());
    EXPECT_TRUE(f.mainLog.lines().empty());
    // A full read shows no dialog even though dialogs were supplied.
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(SkinColours, FirstBadKeyStopsReadingKeepsEarlierColoursAndLogsOneLine)
{
    struct Case {
        const char* what;
        std::size_t badIndex;
        std::string badLine;  // replaces the key's line; empty removes it
    };
    // Index 18 is the last key, so in the missing key case all 18 earlier keys are read.
    for (const Case& c : {Case{"short value", 2, std::string(SkinColourKey::EditBackground) + "=clrFFF"},
                          Case{"non-hex value", 5, std::string(SkinColourKey::DialogText) + "=clrZZ0000"},
                          Case{"missing key", 18, ""}}) {
        SCOPED_TRACE(c.what);
        SkinFolder f;
        auto lines = SkinFolder::allKeys();
        if (c.badLine.empty())
            lines.erase(lines.begin() + static_cast<long>(c.badIndex));
        else
            lines[c.badIndex] = c.badLine;
        f.writeSkin("Skin_Ocean.ini", lines);

        const auto colours = SkinColours::load(SkinFile(f.folder.path(), "Ocean", &f.dialogs), f.mainLog);

        // The count read equals the bad index, because every earlier key is kept and none after it
        // is read.
        EXPECT_EQ(colours.loaded().size(), c.badIndex);
        EXPECT_EQ(colours.failedKey(), std::string(SkinColours::keys()[c.badIndex]));
        EXPECT_EQ(f.mainLog.lines(),
                  std::vector<std::string>{"Не удалось загрузить из скина Ocean " +
                                           std::string(SkinColours::keys()[c.badIndex]) +
                                           ". Проверьте существование этого файла, а так же наличие этого "
                                           "параметра в нем."});
        EXPECT_FALSE(colours.colour(SkinColours::keys()[c.badIndex]));
        if (c.badIndex > 0) {
            // Key 0 still has its colour, except when key 0 is itself the bad one.
            EXPECT_TRUE(colours.colour(SkinColours::keys()[0]));
        }
    }
}

TEST(SkinColours, MissingColourFileShowsTheReadErrorAndLogsTheFirstKey)
{
    SkinFolder f;
    // Every dialog is answered with the first button.
    f.dialogs.answerAlways(1);
    const auto colours = SkinColours::load(SkinFile(f.folder.path(), "Ocean", &f.dialogs), f.mainLog);

    EXPECT_TRUE(colours.loaded().empty());
    EXPECT_EQ(colours.failedKey(), std::string(SkinColourKey::FormBackground));
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, "IconDialogError.jpg");
    EXPECT_EQ(dialog.caption1, "OK");
    ASSERT_EQ(dialog.lines.size(), 2u);
    EXPECT_EQ(dialog.lines[0], "При чтении файла Skin_Ocean.ini произошла ошибка:");
    // The second line carries the system's read error text, which is not fixed, so only its
    // presence is checked.
    EXPECT_FALSE(dialog.lines[1].empty());
    // The key text is that of the first key, the same one failedKey reports above, because reading
    // stops there.
    EXPECT_EQ(f.mainLog.lines(), std::vector<std::string>{SkinColours::failureLine("Ocean", "Цвет фона формы")});
}

TEST(SkinColours, WithoutDialogsAMissingFileOnlyLogs)
{
    SkinFolder f;
    // Without a dialogs pointer the read error is never shown, and only the one log line remains.
    const auto colours = SkinColours::load(SkinFile(f.folder.path(), "Ocean"), f.mainLog);
    EXPECT_TRUE(colours.loaded().empty());
    EXPECT_EQ(f.mainLog.lines().size(), 1u);
}

TEST(SkinColours, EmptySkinNameReadsNothingAndLogsNothing)
{
    SkinFolder f;  // no Skins folder at all
    // An empty skin name reads nothing, so the missing Skins folder is neither reported nor shown.
    const auto colours = SkinColours::load(SkinFile(f.folder.path(), "", &f.dialogs), f.mainLog);
    EXPECT_TRUE(colours.loaded().empty());
    EXPECT_FALSE(colours.failedKey());
    EXPECT_TRUE(f.mainLog.lines().empty());
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(SkinColours, DialogReadsItsOwnKeysInItsOwnOrder)
{
    SkinFolder f;
    f.writeSkin("Skin_Ocean.ini", {"Цвет фона диалога=clrF7F9FB", "Цвет текста диалога=clr1F2A37",
                                   "Цвет текста поля для ввода=clr000000"});
    const std::vector<std::string> keys{SkinColourKey::DialogBackground, SkinColourKey::DialogText,
                                        SkinColourKey::EditBackground, SkinColourKey::EditText};
    // Only the listed keys are read, in the order given.
    const auto colours = SkinColours::load(SkinFile(f.folder.path(), "Ocean"), f.mainLog, keys);

    ASSERT_EQ(colours.loaded().size(), 2u);
    // index is the key's position in the full table, where the dialog background is 4 and not 0.
    EXPECT_EQ(colours.loaded()[0].index, 4u);
    EXPECT_EQ(colours.colour(SkinColourKey::DialogText), (RgbColour{0x1F, 0x2A, 0x37}));
    // The edit background is missing and stops reading, so the edit text key is never read
    // although the file holds it.
    EXPECT_EQ(colours.failedKey(), std::string(SkinColourKey::EditBackground));
}

TEST(SkinFile, FindsTheColourFileWhateverTheLetterCaseOfItsFixedParts)
{
    SkinFolder f;
    // Both the prefix and the extension are in upper case, while the skin name keeps the case it
    // is given.
    f.writeSkin("SKIN_Ocean.INI", {"Цвет фона формы=clrFF8000"});
    const SkinFile skin(f.folder.path(), "Ocean");
    EXPECT_EQ(skin.colour(SkinColourKey::FormBackground), (RgbColour{255, 128, 0}));
    EXPECT_EQ(skin.pictureFolder(), f.folder / "Skins" / "Ocean");
}

TEST(SkinFile, ReadsWindows1251ValuesByTheKeyLookupRule)
{
    SkinFolder f;
    // Only the line that starts with the whole key is its entry: a line that merely holds
    // the key's text (here commented out) is not.
    f.writeSkin("Skin_Ocean.ini", {"; Цвет кнопки ОК=clr010203", "Цвет кнопки ОК=clr0A0B0C"});
    const SkinFile skin(f.folder.path(), "Ocean");
    // loadSkin returns the raw value text after the equals sign, and colour then parses it.
    EXPECT_EQ(skin.loadSkin(SkinColourKey::OkButtonCaption), "clr0A0B0C");
    EXPECT_EQ(skin.colour(SkinColourKey::OkButtonCaption), (RgbColour{0x0A, 0x0B, 0x0C}));
}

}  // namespace
}  // namespace zt
