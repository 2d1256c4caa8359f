/*
 * Pins the message dialog's layout rules and its sound choice with table-driven tests.
 * DialogLayout is checked as pure functions: the height for a count of message lines, which
 * optional buttons a set of captions shows, and where the three button places sit. DialogSound
 * runs in a fixture that switches every sound event on with its own file. A recording player lists
 * the files asked for, so each test changes one switch and reads that list.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/core/Settings.h"
#include "platform/Dialogs.h"
#include "support/RecordingSoundPlayer.h"
#include "shell/core/DialogLayout.h"
#include "shell/core/DialogSound.h"

namespace zt {
namespace {

struct HeightRow {
    int lines;
    int height;

    // gtest calls this to name the row in failure output, so a failing row reads as "8 lines"
    // rather than as raw bytes.
    friend void PrintTo(const HeightRow& row, std::ostream* os) { *os << row.lines << " lines"; }
};

class DialogHeight : public testing::TestWithParam<HeightRow> {};

TEST_P(DialogHeight, ByMessageLines)
{
    EXPECT_EQ(DialogLayout::height(GetParam().lines), GetParam().height);
}

// The rows show the rule: up to 7 lines keep 200, each extra line adds 15 (8 gives 215, 25 gives
// 200 + 18 × 15 = 470), and 26 lines would give 485 but stop at 480, as 30 does.
INSTANTIATE_TEST_SUITE_P(Table, DialogHeight,
                         testing::Values(HeightRow{0, 200}, HeightRow{7, 200}, HeightRow{8, 215}, HeightRow{9, 230},
                                         HeightRow{25, 470}, HeightRow{26, 480}, HeightRow{30, 480}));

// The fields are declared caption3 before caption2, but the test passes caption2 first. In the
// expected pair, the caption2 flag comes first: "yesNo" has an empty caption2 and gives {false,
// true}.
struct ButtonsRow {
    const char* pattern;
    const char* caption3;
    const char* caption2;
    DialogButtons shown;

    friend void PrintTo(const ButtonsRow& row, std::ostream* os) { *os << row.pattern; }
};

class DialogButtonSet : public testing::TestWithParam<ButtonsRow> {};

TEST_P(DialogButtonSet, EmptyCaptionsHideTheirButtons)
{
    EXPECT_EQ(DialogLayout::buttons(GetParam().caption2, GetParam().caption3), GetParam().shown);
}

// The last argument names each instance after its pattern, so the patterns must stay valid gtest
// name parts with no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Patterns, DialogButtonSet,
                         testing::Values(ButtonsRow{"one", "", "", {false, false}},
                                         ButtonsRow{"yesNo", "Нет", "", {false, true}},
                                         ButtonsRow{"three", "Жаль", "Удаленный режим через Zivozi", {true, true}}),
                         [](const auto& info) { return std::string(info.param.pattern); });

// Together these fix Width = 3 × ButtonWidth + 4 × Margin: place 1 starts at Margin, each place is
// ButtonWidth + Margin further right, and place 3 ends one Margin before the right edge.
TEST(DialogButtonPlaces, ThreeFixedPlacesFillTheWidth)
{
    EXPECT_EQ(DialogLayout::buttonLeft(1), DialogLayout::Margin);
    EXPECT_EQ(DialogLayout::buttonLeft(2) - DialogLayout::buttonLeft(1),
              DialogLayout::ButtonWidth + DialogLayout::Margin);
    EXPECT_EQ(DialogLayout::buttonLeft(3) + DialogLayout::ButtonWidth + DialogLayout::Margin, DialogLayout::Width);
}

class DialogSoundTest : public testing::Test {
protected:
    DialogSoundTest()
    {
        settings.soundOn = true;
        // Events are numbered from 1 through SoundEventCount, and each gets the file
        // "event<N>.wav", so a played path shows which event's file was chosen.
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event) = {true, "event" + std::to_string(event) + ".wav"};
    }

    // The expected path is the program folder given to DialogSound, then "Sound", then the event's
    // file name.
    std::string soundFile(int event) const { return ("/prog/Sound/event" + std::to_string(event) + ".wav"); }

    Settings settings;
    test::RecordingSoundPlayer player;
    // Declared after settings and player, so both exist before DialogSound is built over them.
    DialogSound sound{"/prog", settings, player};
};

struct IconRow {
    const char* icon;
    int event;

    friend void PrintTo(const IconRow& row, std::ostream* os) { *os << row.icon; }
};

class DialogSoundByIcon : public DialogSoundTest, public testing::WithParamInterface<IconRow> {};

TEST_P(DialogSoundByIcon, PlaysTheEventFile)
{
    sound.playFor(GetParam().icon);
    EXPECT_EQ(player.played(), std::vector<std::string>{soundFile(GetParam().event)});
}

// The mapping rows: Error and Danger play event 4's file, Warning and Question event 9's, Info
// event 8's, and Success event 3's.
INSTANTIATE_TEST_SUITE_P(Table, DialogSoundByIcon,
                         testing::Values(IconRow{DialogIcon::Error, 4}, IconRow{DialogIcon::Danger, 4},
                                         IconRow{DialogIcon::Warning, 9}, IconRow{DialogIcon::Question, 9},
                                         IconRow{DialogIcon::Info, 8}, IconRow{DialogIcon::Success, 3}));

TEST_F(DialogSoundTest, ProgramEndBoxGatesEveryIcon)
{
    // With every other event still on, turning off only ProgramEnd's box silences every icon in
    // the loop.
    settings.sound(SoundEventId::ProgramEnd).on = false;
    for (const char* icon : {DialogIcon::Error, DialogIcon::Warning, DialogIcon::Info, DialogIcon::Success})
        sound.playFor(icon);
    EXPECT_TRUE(player.played().empty());
}

TEST_F(DialogSoundTest, MasterSwitchGatesEveryIcon)
{
    settings.soundOn = false;
    sound.playFor(DialogIcon::Error);
    EXPECT_TRUE(player.played().empty());
}

// The box of the event whose file is played does not gate it.
TEST_F(DialogSoundTest, OwnEventBoxDoesNotGate)
{
    settings.sound(SoundEventId::Error).on = false;
    sound.playFor(DialogIcon::Error);
    EXPECT_EQ(player.played(), std::vector<std::string>{soundFile(4)});
}

TEST_F(DialogSoundTest, UnknownIconReplaysTheLastFile)
{
    // With no file played yet, the unknown icon adds nothing. After Question plays event 9's file,
    // the same icon replays that file, so two entries are expected.
    sound.playFor("Custom.jpg");  // nothing set on the player yet
    sound.playFor(DialogIcon::Question);
    sound.playFor("Custom.jpg");
    EXPECT_EQ(player.played(), (std::vector<std::string>{soundFile(9), soundFile(9)}));
}

TEST_F(DialogSoundTest, FailingPlayerIsIgnored)
{
    // The recording player throws when failing is set; playFor must absorb that error.
    player.failing = true;
    EXPECT_NO_THROW(sound.playFor(DialogIcon::Error));
}

}  // namespace
}  // namespace zt
