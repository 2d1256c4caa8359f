// The Default skin and the sounds the project ships: every colour key readable, every
// picture present under its exact name with the size its place needs, and a valid short
// sound for each event of the sound scheme the settings window sets up.

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>

#include "config/core/SettingsService.h"
#include "config/core/SkinColours.h"
#include "support/AppFixture.h"

namespace zt {
namespace {

// ZT_ASSETS_DIR is a compile-time definition that gives the folder of shipped assets.
const std::filesystem::path Assets = ZT_ASSETS_DIR;

TEST(ShippedSkin, EveryColourKeyOfTheDefaultSkinIsReadable)
{
    test::TempFolder program;
    // The skins are copied under "Skins", the folder name that SkinFile looks in within a program
    // folder.
    std::filesystem::copy(Assets / "skins", program / "Skins", std::filesystem::copy_options::recursive);
    test::RecordingLogSink mainLog;

    const auto colours = SkinColours::load(SkinFile(program.path(), "Default"), mainLog);

    // Loading stops at the first bad key, so a full count means every key was read.
    EXPECT_EQ(colours.loaded().size(), SkinColours::KeyCount);
    // The streamed front() runs only when the expectation fails, which is when the log is not
    // empty.
    EXPECT_TRUE(mainLog.lines().empty()) << mainLog.lines().front();
    // If the file cannot be opened the string is empty, and the CR LF check below then fails.
    const std::string bytes = [] {
        QFile file(QString::fromStdString((Assets / "skins" / "Skin_Default.ini").string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }();
    EXPECT_NE(bytes.find("\r\n"), std::string::npos) << "CR LF line ends";
}

TEST(ShippedSkin, EveryPictureIsThereWithTheSizeOfItsPlace)
{
    struct Picture {
        const char* name;
        QSize size;
    };
    // Button pictures are 200 by 25, header buttons 32 by 32, and dialog icons 105 by 105.
    const QSize button(200, 25), header(32, 32), icon(105, 105);
    for (const Picture& p : {Picture{"BtnOk1.jpg", button}, Picture{"BtnOk2.jpg", button},
                             Picture{"BtnOther1.jpg", button}, Picture{"BtnOther2.jpg", button},
                             Picture{"BtnCancel1.jpg", button}, Picture{"BtnCancel2.jpg", button},
                             Picture{"PASCloseButton.jpg", header}, Picture{"DISPASCloseButton.jpg", header},
                             Picture{"PASMaximizeButton.jpg", header}, Picture{"DISPASMaximizeButton.jpg", header},
                             Picture{"PASWindowButton.jpg", header}, Picture{"DISPASWindowButton.jpg", header},
                             Picture{"PASMinimizeButton.jpg", header}, Picture{"DISPASMinimizeButton.jpg", header},
                             Picture{"IconDialogError.jpg", icon}, Picture{"IconDialogDanger.jpg", icon},
                             Picture{"IconDialogWarning.jpg", icon}, Picture{"IconDialogQuestion.jpg", icon},
                             Picture{"IconDialogInfo1.jpg", icon}, Picture{"IconDialogInfo2.jpg", icon}}) {
        SCOPED_TRACE(p.name);
        // The JPG format is forced. A missing or unreadable file gives a null image whose size
        // matches none of these.
        const QImage image(QString::fromStdString((Assets / "skins" / "Default" / p.name).string()), "JPG");
        EXPECT_EQ(image.size(), p.size);
    }
    const QImage logo(QString::fromStdString((Assets / "skins" / "Default" / "Logo3.jpg").string()), "JPG");
    // The logo has a fixed height of 33, and its width only has to exceed that.
    EXPECT_EQ(logo.height(), 33);
    EXPECT_GT(logo.width(), 33);
}

// All fields stay zero when the file cannot be read, which makes the format check fail.
struct WaveFormat {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, dataBytes = 0;
    int peak = 0;
};

// This builds a value from size bytes stored low byte first, shifting in from the highest one. For
// example, the bytes 0x22 0x56 give 0x5622, which is 22050. bytes.at throws if the file is shorter
// than the read.
std::uint32_t little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

WaveFormat readWave(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const std::string bytes = in.readAll().toStdString();
    // Only the plain 44-byte layout is accepted, with "data" exactly at offset 36. A file with
    // extra chunks before the data returns zeros.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return {};
    // The fields are taken from standard WAV header offsets: format at 20, channels at 22, rate at
    // 24, bits per sample at 34 and data size at 40.
    WaveFormat wave{static_cast<std::uint16_t>(little(bytes, 20, 2)), static_cast<std::uint16_t>(little(bytes, 22, 2)),
                    static_cast<std::uint16_t>(little(bytes, 34, 2)), little(bytes, 24, 4), little(bytes, 40, 4), 0};
    // The peak is taken over 16-bit samples, cast through int16_t to keep the sign: 0xF000 is
    // -4096 and counts as 4096. A trailing odd byte is skipped.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        wave.peak = std::max(wave.peak, std::abs(static_cast<int>(static_cast<std::int16_t>(little(bytes, at, 2)))));
    // The file size must equal the header plus the data, so no chunk may follow the samples.
    EXPECT_EQ(bytes.size(), 44u + wave.dataBytes);
    return wave;
}

TEST(ShippedSounds, TheSoundSchemeFindsAShortValidSoundForEveryEvent)
{
    test::AppFixture f;
    test::RecordingLogSink pane;
    // Applying the scheme gives every event a sound file name in the settings, and each one is
    // then looked up in the Sound folder.
    SettingsService(f.context, pane).applyMaxSoundScheme();

    for (int event = 1; event <= Settings::SoundEventCount; ++event) {
        SCOPED_TRACE(f.settings.sound(event).file);
        const WaveFormat wave = readWave(Assets / "Sound" / f.settings.sound(event).file);
        EXPECT_EQ(wave.format, 1) << "PCM";
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bits, 16);
        EXPECT_EQ(wave.rate, 22050u);
        EXPECT_GT(wave.dataBytes, 0u);
        // At 22050 samples per second, mono 16-bit sound takes 44100 bytes for one second.
        EXPECT_LT(wave.dataBytes, 22050u * 2) << "under one second";
        EXPECT_GT(wave.peak, 3000) << "audible";
        // A sample of -32768 gives a peak of 32768, so it fails here as well.
        EXPECT_LT(wave.peak, 32767) << "not clipped";
    }
}

}  // namespace
}  // namespace zt
