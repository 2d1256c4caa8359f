// The skinned picture button as a real widget on the offscreen platform: which picture it
// shows when, letter case of the picture names, the failure lines, and the plain look.

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinPicturesFolder.h"
#include "support/RecordingLogSink.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

using test::near;

// The two colours are far enough apart that near() can tell which picture is on screen. In the
// tests Released is written as the "2" picture and Pressed as the "1" picture.
const QColor Released(0x30, 0x90, 0xE0);
const QColor Pressed(0xE0, 0x60, 0x20);

struct ButtonFixture {
    test::SkinPicturesFolder skins;
    test::RecordingLogSink log;
    QWidget window;
    // The window is the parent and deletes the button, so the raw pointer is never freed here.
    PictureButton* button = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Сохранить"), &window);

    ButtonFixture()
    {
        window.resize(260, 60);
        // The 200 by 25 geometry is the size of the button pictures.
        button->setGeometry(20, 20, 200, 25);
    }
    // picture() reads the pixmap that was loaded, while grab() captures the widget as painted.
    // Comparing the two tells what is loaded apart from what is actually drawn.
    QColor shownColour() const { return button->picture().toImage().pixelColor(5, 12); }
    QColor screenColour() const { return button->grab().toImage().pixelColor(6, 12); }
};

// The files are written in mixed letter case, yet shownPicture reports BtnOk2.jpg and BtnOk1.jpg,
// so the lookup ignores case.
TEST(PictureButton, ShowsReleasedThenPressedWhileHeldThenReleasedAgainWhateverTheNameCase)
{
    ButtonFixture f;
    f.skins.picture("Blue", "btnok2.JPG", Released);
    f.skins.picture("Blue", "BTNOK1.jpg", Pressed);
    f.button->setSkin(f.skins.skinFolder("Blue"), QStringLiteral("Blue"), &f.log);
    f.window.show();

    EXPECT_EQ(f.button->shownPicture(), QStringLiteral("BtnOk2.jpg"));
    EXPECT_TRUE(near(f.shownColour(), Released));
    EXPECT_TRUE(near(f.screenColour(), Released)) << "the caption is drawn without a background";

    // Holding the mouse button down swaps to the "1" picture, and the screen follows at once.
    QTest::mousePress(f.button, Qt::LeftButton);
    EXPECT_EQ(f.button->shownPicture(), QStringLiteral("BtnOk1.jpg"));
    EXPECT_TRUE(near(f.screenColour(), Pressed));

    QTest::mouseRelease(f.button, Qt::LeftButton);
    EXPECT_EQ(f.button->shownPicture(), QStringLiteral("BtnOk2.jpg"));
    EXPECT_TRUE(near(f.screenColour(), Released));
    // A fully found skin writes no log line.
    EXPECT_TRUE(f.log.lines().empty());
}

// Only the released picture exists, so each press falls back to it and writes one line naming the
// missing "1" file. Three presses therefore give three identical lines.
TEST(PictureButton, AMissingPressedPictureKeepsTheReleasedOneAndLogsEachPress)
{
    ButtonFixture f;
    // Kind and caption are set before setSkin, so the pictures looked up and the log line use
    // Other and the new caption.
    f.button->setKind(PictureButton::Kind::Other);
    f.button->setText(QStringLiteral("Обзор"));
    f.skins.picture("Blue", "BtnOther2.jpg", Released);
    f.button->setSkin(f.skins.skinFolder("Blue"), QStringLiteral("Blue"), &f.log);
    f.window.show();

    for (int press = 0; press < 3; ++press) {
        QTest::mousePress(f.button, Qt::LeftButton);
        EXPECT_TRUE(near(f.screenColour(), Released));
        QTest::mouseRelease(f.button, Qt::LeftButton);
    }

    // The path in the line uses backslashes and starts at Skins, whatever the real folder is.
    EXPECT_EQ(f.log.lines(), std::vector<std::string>(3, "Не удалось применить скин к кнопке Обзор. Проверьте "
                                                         "наличие файла: Skins\\Blue\\BtnOther1.jpg"));
}

TEST(PictureButton, WithoutASkinItIsAPlainButtonAndWritesNothing)
{
    ButtonFixture f;
    f.skins.picture("Blue", "BtnOk2.jpg", Released);
    // An empty skin name alone makes the button plain, even though the folder holds the picture.
    f.button->setSkin(f.skins.skinFolder("Blue"), QString(), &f.log);
    f.window.show();
    QTest::mouseClick(f.button, Qt::LeftButton);

    EXPECT_FALSE(f.button->isSkinned());
    EXPECT_TRUE(f.button->picture().isNull());
    // The screen colour does not match, showing that the picture is not drawn at all.
    EXPECT_FALSE(near(f.screenColour(), Released));
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(PictureButton, ChangingTheSkinOfAVisibleButtonShowsTheNewPictureAtOnce)
{
    ButtonFixture f;
    f.skins.picture("Blue", "BtnOk2.jpg", Released);
    f.skins.picture("Amber", "BtnOk2.jpg", Pressed);
    f.button->setSkin(f.skins.skinFolder("Blue"), QStringLiteral("Blue"), &f.log);
    f.window.show();
    ASSERT_TRUE(near(f.shownColour(), Released));

    // setSkin on a button already shown swaps the picture without a new show or press.
    f.button->setSkin(f.skins.skinFolder("Amber"), QStringLiteral("Amber"), &f.log);
    EXPECT_TRUE(near(f.shownColour(), Pressed));

    // An empty folder and an empty name clear the picture.
    f.button->setSkin(QString(), QString(), &f.log);
    EXPECT_TRUE(f.button->picture().isNull());
}

TEST(PictureButton, ASkinWithoutTheReleasedPictureFallsBackToThePlainLookAndSaysSo)
{
    ButtonFixture f;
    f.button->setSkin(f.skins.skinFolder("Empty"), QStringLiteral("Empty"), &f.log);
    f.window.show();
    EXPECT_TRUE(f.button->picture().isNull());
    // Only the released picture is reported at setup. The missing pressed picture writes nothing
    // until a press.
    EXPECT_EQ(f.log.lines(), std::vector<std::string>{"Не удалось применить скин к кнопке Сохранить. Проверьте "
                                                       "наличие файла: Skins\\Empty\\BtnOk2.jpg"});
}

}  // namespace
}  // namespace zt
