// The settings window and the skin: its own header strip instead of the system frame, the
// skin picker, the sound tab's pickers, and the shipped skin on its controls and buttons
// through the hook every program window runs at showing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "support/AppFixture.h"
#include "config/core/SkinColours.h"
#include "config/ui/TFSettings.h"
#include "config/ui/WindowSkin.h"
#include "support/ShippedSkin.h"
#include "widgets/HeaderStrip.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

// Shows TFSettings under Qt against the same AppFixture and checks how the skin shapes it. The
// window drops the system frame and shows its own header only while a skin name is set, and it
// checks this again after each load. The skin and sound pickers list the matching files and write
// a choice straight into the settings. With the shipped skin installed and the program's skin hook
// set, the hook paints colours and button pictures each time the window is shown, writing each
// missing key or picture to the main log once per showing and reporting an unreadable colour file
// with a dialog as well. The child() helper looks up widgets by object name, and items() sorts a
// combo box's entries so list order is not under test.
class TFSettingsSkinTest : public testing::Test {
protected:
    template <class Widget>
    static Widget* child(TFSettings& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QStringList items(const QComboBox& box)
    {
        QStringList list;
        for (int i = 0; i < box.count(); ++i)
            list << box.itemText(i);
        list.sort();
        return list;
    }

    test::AppFixture f;
};

// One frame case: the skin name before creation and before the next load, and whether the window
// is frameless at each point.
struct FrameRow {
    const char* name;
    const char* skinAtCreation;
    const char* skinAtNextLoad;
    bool framelessAtCreation;
    bool framelessAfterLoad;
};

class SettingsFrame : public TFSettingsSkinTest, public testing::WithParamInterface<FrameRow> {};

// The frame follows the skin name as it stands after each load ("Отменить изменения"
// loads again).
TEST_P(SettingsFrame, FollowsTheSkinNameAfterEachLoad)
{
    // The same window is used for both loads, so the test shows the frame is switched on a window
    // that already exists.
    const FrameRow& row = GetParam();
    f.settings.skinDefault = row.skinAtCreation;
    TFSettings window(f.context);
    window.show();
    EXPECT_EQ(window.windowFlags().testFlag(Qt::FramelessWindowHint), row.framelessAtCreation);
    // The header strip is visible exactly when the system frame is off.
    EXPECT_EQ(window.header().isVisible(), row.framelessAtCreation);

    f.settings.skinDefault = row.skinAtNextLoad;
    // Cancelling changes loads the settings again, and that load applies the frame for the new
    // skin name.
    window.cancelChanges();

    EXPECT_EQ(window.windowFlags().testFlag(Qt::FramelessWindowHint), row.framelessAfterLoad);
    EXPECT_EQ(window.header().isVisible(), row.framelessAfterLoad);
    // In Qt, changing a widget's window flags hides it, so the window has to show itself again.
    EXPECT_TRUE(window.isVisible()) << "changing the frame keeps the window on screen";
}

// "Blue" has no skin files in this folder, so the frame follows the skin name alone and not
// whether its files exist.
INSTANTIATE_TEST_SUITE_P(Skins, SettingsFrame,
                         testing::Values(FrameRow{"SkinKept", "Default", "Default", true, true},
                                         FrameRow{"NoSkin", "", "", false, false},
                                         FrameRow{"SkinRemoved", "Default", "", true, false},
                                         FrameRow{"SkinChosen", "", "Blue", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TFSettingsSkinTest, HeaderCloseHidesTheWindowAndHandsBackToTheMainWindow)
{
    // Installs the shipped skin so the header's close button has its pictures.
    test::installShippedSkin(ZT_ASSETS_DIR, f.folder.path());
    TFSettings window(f.context);
    bool handedBack = false;
    // The callback stands in for handing control back to the main window.
    window.setOnClosed([&handedBack] { handedBack = true; });
    window.show();

    // Clicks the header's own close button, since a frameless window has no system close button.
    QTest::mouseClick(window.header().closeButton(), Qt::LeftButton);

    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(handedBack);
}

TEST_F(TFSettingsSkinTest, SkinPickerListsTheSkinFilesAndChoosingOneSetsTheSkin)
{
    // The prefix and the extension are matched whatever their case; the Blue subfolder and the
    // .txt file must not add entries.
    f.folder.write("Skins/Skin_Default.ini", "");
    f.folder.write("Skins/skin_Blue.INI", "");
    f.folder.write("Skins/Blue/BtnOk2.jpg", "");
    f.folder.write("Skins/readme.txt", "");
    TFSettings window(f.context);
    // The pickers are filled by a load, which cancelChanges runs.
    window.cancelChanges();

    auto* picker = child<QComboBox>(window, "SkinPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(items(*picker), (QStringList{"Blue", "Default"}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Default"));

    picker->setCurrentIndex(picker->findText(QStringLiteral("Blue")));
    // Choosing in the picker writes the skin name into the settings at once, with no save.
    EXPECT_EQ(f.settings.skinDefault, "Blue");
}

TEST_F(TFSettingsSkinTest, SoundTabOffersTheWaveFilesAndTheMaxScheme)
{
    // Only the two .wav files should appear; the .txt is filtered out.
    for (const char* name : {"Sound/MAX_Ready.wav", "Sound/ding.wav", "Sound/notes.txt"})
        f.folder.write(name, "");
    TFSettings window(f.context);
    window.cancelChanges();

    // Each event's picker is named SoundFile with a two-digit number, SoundFile01 to SoundFile09
    // for nine events.
    for (int event = 1; event <= Settings::SoundEventCount; ++event) {
        auto* picker = child<QComboBox>(window, QStringLiteral("SoundFile%1").arg(event, 2, 10, QLatin1Char('0'))
                                                    .toUtf8()
                                                    .constData());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(items(*picker), (QStringList{"MAX_Ready.wav", "ding.wav"})) << event;
    }
    auto* master = child<QCheckBox>(window, "SoundOn");
    EXPECT_EQ(master->text(), QStringLiteral("Включить звуки"));
    EXPECT_FALSE(master->isChecked());

    // Finds the scheme button by its caption; any button with that caption is clicked.
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Установить звуковую схему MAX"))
            button->click();

    // The scheme also turns on the master switch, which was off before.
    EXPECT_TRUE(master->isChecked());
    EXPECT_EQ(child<QComboBox>(window, "SoundFile01")->currentText(), QStringLiteral("MAX_Ready.wav"));
    // The scheme sets its own file names whether or not they are in the Sound folder:
    // "MAX_Ksel0.wav" was never created.
    EXPECT_EQ(child<QComboBox>(window, "SoundFile09")->currentText(), QStringLiteral("MAX_Ksel0.wav"));
    // The picker's choice reaches the settings value too, not only the combo box.
    EXPECT_EQ(f.settings.sound(9).file, "MAX_Ksel0.wav");
    // Ends by asking the user to save, since the scheme only changes the settings in memory.
    EXPECT_EQ(window.log().lines().back(), "Сохраните настройки.");
}

// The window as the program shows it: the shipped skin in the program folder and the
// program's skin hook.
class ShippedSkinOnSettings : public TFSettingsSkinTest {
protected:
    // The skin is installed and the hook set before any showing, because the hook runs when the
    // window is shown.
    ShippedSkinOnSettings()
    {
        test::installShippedSkin(ZT_ASSETS_DIR, f.folder.path());
        window.setSkinHook(WindowSkin::hook(f.context));
    }
    PictureButton* button(const char* name) { return child<PictureButton>(window, name); }
    // Hides and shows again so the showing hook runs a second time on the same window.
    void showAgain()
    {
        window.hide();
        window.show();
    }

    // Declared in the derived class, so it is built after the base's fixture f whose context it
    // takes.
    TFSettings window{f.context};
};

TEST_F(ShippedSkinOnSettings, ColoursControlsAndLoadsThePicturesAtShowing)
{
    window.show();

    // The form's background colour comes from the shipped skin's colour file.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xEE, 0xF1, 0xF5));
    EXPECT_EQ(window.findChild<QLabel*>()->palette().color(QPalette::WindowText), QColor(0x1F, 0x2A, 0x37));
    EXPECT_EQ(window.log().palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
    // The button pictures are loaded from the skin folder at showing time.
    EXPECT_EQ(button("SaveButton")->shownPicture(), QStringLiteral("BtnOk2.jpg"));
    EXPECT_EQ(button("CancelButton")->shownPicture(), QStringLiteral("BtnCancel2.jpg"));
    EXPECT_EQ(window.header().closeButton()->shownPicture(), QStringLiteral("PASCloseButton.jpg"));
    EXPECT_FALSE(window.header().logo().isNull());
    // A complete skin writes no log line and shows no dialog.
    EXPECT_TRUE(f.mainLog.lines().empty());
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST_F(ShippedSkinOnSettings, EachShowingWritesEachFailureOnce)
{
    test::removeSkinKey(f.folder.path(), "Default", SkinColourKey::EditBackground);
    // One missing colour key and one missing button picture, each of which should give one log
    // line.
    std::filesystem::remove(f.folder.path() / "Skins" / "Default" / "BtnOk2.jpg");
    const std::vector<std::string> perShowing{
        SkinColours::failureLine("Default", SkinColourKey::EditBackground),
        "Не удалось применить скин к кнопке Сохранить. Проверьте наличие файла: Skins\\Default\\BtnOk2.jpg"};

    window.show();
    auto lines = f.mainLog.lines();
    // The two failures may be logged in either order, so both lists are sorted before comparing.
    std::sort(lines.begin(), lines.end());
    auto expected = perShowing;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    // The form colour was read before the missing key, so it is still applied.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xEE, 0xF1, 0xF5)) << "read before the failure";

    showAgain();
    // Each showing writes its failures again: two showings give 2 × 2 = 4 lines.
    EXPECT_EQ(f.mainLog.lines().size(), 2 * perShowing.size());
}

TEST_F(ShippedSkinOnSettings, UnreadableColourFileIsReportedWithTheDialogAndTheLogLine)
{
    // Removing the whole colour file turns the failure into a read error and not a missing key.
    std::filesystem::remove(f.folder.path() / "Skins" / "Skin_Default.ini");
    f.dialogs.answerAlways(1);
    window.show();

    ASSERT_EQ(f.dialogs.shown().size(), 1u);
    EXPECT_EQ(f.dialogs.shown().front().lines.front(), "При чтении файла Skin_Default.ini произошла ошибка:");
    // A single log line, naming the colour that could not be read, and no line for each key.
    EXPECT_EQ(f.mainLog.lines(), std::vector<std::string>{SkinColours::failureLine("Default", "Цвет фона формы")});
}

}  // namespace
}  // namespace zt
