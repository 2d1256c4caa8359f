#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/sound/QtSoundPlayer.h"
#include "WaveBytes.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

// Whatever the machine has (here usually no audio device at all), playing never throws
// and never stops the caller; the adapter swallows every failure.
class QtSoundPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application.reset(); }

    // Lets queued calls and the audio output run (or fail) on the event loop.
    static void settle() { QTest::qWait(300); }

    static inline std::unique_ptr<QGuiApplication> application;
    test::TempFolder folder;
    QtSoundPlayer player;
};

TEST_F(QtSoundPlayerTest, MissingFileIsIgnored)
{
    EXPECT_NO_THROW(player.play((folder / "Sound" / "none.wav").string()));
    EXPECT_NO_THROW(player.play((folder / "Sound").string() + "/"));
    settle();
    EXPECT_TRUE(player.source().isEmpty());
}

TEST_F(QtSoundPlayerTest, DamagedFileIsIgnored)
{
    const auto file = folder.write("Sound/broken.wav", test::WaveBytes::beep().substr(0, 30));
    EXPECT_NO_THROW(player.play(file.string()));
    settle();
    EXPECT_TRUE(player.source().isEmpty());
}

// A damaged file played before others must not block them.
TEST_F(QtSoundPlayerTest, ValidFilesPlayOneAfterAnother)
{
    const auto damaged = folder.write("Sound/damaged.wav", test::WaveBytes::beep().substr(0, 30));
    const auto first = folder.write("Sound/first.wav", test::WaveBytes::beep());
    const auto second = folder.write("Sound/second.wav", test::WaveBytes::beep());
    EXPECT_NO_THROW(player.play(damaged.string()));
    EXPECT_NO_THROW(player.play(first.string()));
    EXPECT_NO_THROW(player.play(second.string()));
    settle();
    EXPECT_EQ(player.source(), QString::fromStdString(second.string()));
}

TEST_F(QtSoundPlayerTest, PlayFromAWorkerThreadIsHandedToThePlayersThread)
{
    const auto file = folder.write("Sound/job.wav", test::WaveBytes::beep());
    std::thread worker([&] { player.play(file.string()); });
    worker.join();
    EXPECT_TRUE(player.source().isEmpty()) << "played on the worker thread";
    settle();
    EXPECT_EQ(player.source(), QString::fromStdString(file.string()));
}

}  // namespace
}  // namespace zt
