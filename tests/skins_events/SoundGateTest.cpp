// Which check box gates each use of a sound. Every use is tried with only its own gate box
// on (it must play the event's file) and with every box but the gate on (it must not).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventsFixture.h"
#include "config/core/SoundEvents.h"
#include "config/core/SoundGate.h"

namespace zt {
namespace {

using test::RecordingSoundPlayer;
using enum SoundUse;

// One row per use: the event number whose file it plays, and the event number whose `on` box must
// be set for it to play. For example, {WrongPassword, 4, 2} plays event4.wav but is gated by box
// 2.
struct GateCase {
    SoundUse use;
    int event;
    int gate;
};

// Every use of a sound with the event it plays and the box that gates it.
const std::vector<GateCase> Uses{
    {StartUp, 1, 1},
    {MainWindowClose, 2, 2},
    {WrongPassword, 4, 2},
    {MessageDialog, 4, 2},
    {MessageDialog, 8, 2},
    {MessageDialog, 3, 2},
    {MessageDialog, 9, 2},
    {PlaySound, 1, 2},
    {PlaySound, 5, 2},
    {PlaySound, 9, 2},
    {PathChooser, 5, 2},
    {LibraryOrRightsRepair, 7, 2},
    {DatabaseInstallation, 6, 2},
    {DatabaseInstallation, 7, 2},
    {RunningLessonsMonitor, 8, 2},
    {RunningLessonsMonitor, 9, 2},
    {ContentDownload, 3, 3},
    {ContentDownload, 6, 6},
    {ContentDownload, 7, 7},
    {ContentDistribution, 3, 3},
    {ContentDistribution, 7, 7},
    {OrderExchange, 6, 6},
    {OrderExchange, 3, 7},
    {OrderExchange, 7, 7},
};

// Each event gets its own file name, eventN.wav, so the played path shows which event's file was
// used. gate is declared last because it is built from the members above it.
struct GateFixture {
    test::TempFolder folder;
    Settings settings;
    RecordingSoundPlayer player;
    SoundGate gate{folder.path(), settings, player};

    GateFixture()
    {
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }
    // Turns on exactly one box, with the master switch as given.
    void onlyBox(int box, bool master)
    {
        settings.soundOn = master;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).on = event == box;
    }
    // Box numbers start at 1, so allBoxesBut(0) turns every box on.
    void allBoxesBut(int box)
    {
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).on = event != box;
    }
};

TEST(SoundGate, EachUsePlaysItsEventFileExactlyWhenMasterAndItsGateBoxAreOn)
{
    // A fresh fixture per case keeps settings and played files from leaking between cases.
    for (const auto& use : Uses) {
        SCOPED_TRACE("use " + std::to_string(static_cast<int>(use.use)) + " event " + std::to_string(use.event));
        GateFixture f;
        EXPECT_EQ(SoundGate::gateFor(use.use, use.event), use.gate);

        f.onlyBox(use.gate, true);
        f.gate.play(use.use, use.event);
        // The file comes from the event, not the gate: WrongPassword with only box 2 on plays
        // <folder>/Sound/event4.wav.
        EXPECT_EQ(f.player.played(), std::vector<std::string>{
                                       (f.folder / "Sound" / ("event" + std::to_string(use.event) + ".wav")).string()});

        // Cleared so the two plays below, which must stay silent, are checked alone.
        f.player.clear();
        f.onlyBox(use.gate, false);
        f.gate.play(use.use, use.event);
        // Second silent run: master on and every box on except the gate.
        f.allBoxesBut(use.gate);
        f.gate.play(use.use, use.event);
        EXPECT_TRUE(f.player.played().empty()) << "played without the master switch or the gate box";
    }
}

TEST(SoundGate, TheProgramOwnsNoOtherUses)
{
    // A rule for AnyEvent stands for all nine events; every other rule counts as one. Here 24
    // cases minus 3 sampled PlaySound cases plus 9 gives 30.
    std::size_t tabled = 0;
    for (const auto& rule : SoundGate::rules())
        tabled += rule.event == SoundGate::AnyEvent ? static_cast<std::size_t>(Settings::SoundEventCount) : 1u;
    // The PlaySound cases above sample three of its nine events.
    EXPECT_EQ(tabled, Uses.size() - 3 + Settings::SoundEventCount);

    GateFixture f;
    // Master and every box on, so any silence comes from the rule table alone.
    f.allBoxesBut(0);
    // MessageDialog 5 and StartUp 2 are pairs missing from the table; PlaySound 0 and 10 fall
    // outside events 1 to 9.
    f.gate.play(MessageDialog, 5);
    f.gate.play(StartUp, 2);
    f.gate.play(PlaySound, 0);
    f.gate.play(PlaySound, 10);
    EXPECT_TRUE(f.player.played().empty());
}

TEST(SoundGate, PlaySoundUsesTheCallersEventAndIgnoresPlayerFailuresAndEmptyFiles)
{
    GateFixture f;
    f.allBoxesBut(0);
    // The failing player throws, yet the attempt is still recorded and playSound must not let the
    // throw out.
    f.player.failing = true;
    EXPECT_NO_THROW(f.gate.playSound(SoundEventId::OperationDone));
    EXPECT_EQ(f.player.played().size(), 1u);

    // With Error's file name cleared nothing reaches the player, so the count stays at 1.
    f.settings.sound(SoundEventId::Error).file.clear();
    f.gate.playSound(SoundEventId::Error);
    EXPECT_EQ(f.player.played().size(), 1u) << "an empty file name plays nothing";
}

TEST(SoundEvents, NamesTheNineEventsByTheirKeysAndCaptions)
{
    EXPECT_EQ(SoundEvents::all().size(), 9u);
    for (int number = 1; number <= 9; ++number) {
        const auto& event = SoundEvents::event(number);
        EXPECT_EQ(event.number, number);
        // Keys use two digits: event 1 gives Sound01On and SoundFile01.
        EXPECT_EQ(std::string(event.onKey), "Sound0" + std::to_string(number) + "On");
        EXPECT_EQ(std::string(event.fileKey), "SoundFile0" + std::to_string(number));
    }
    EXPECT_STREQ(SoundEvents::event(2).caption, "Завершение программы");
    EXPECT_STREQ(SoundEvents::event(9).caption, "Диалог Внимание");
    // Any number outside 1 to 9 throws.
    EXPECT_THROW(SoundEvents::event(10), std::out_of_range);
}

}  // namespace
}  // namespace zt
