// Applying skin colours to a small real window by kind of control, the menus, the message
// dialog, and the agreement between the skin file's key order and the applier's roles.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinPicturesFolder.h"
#include "config/core/SkinColours.h"
#include "support/RecordingLogSink.h"
#include "widgets/HeaderStrip.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/SkinApplier.h"
#include "widgets/SkinScheme.h"

namespace zt {
namespace {

using Role = SkinScheme::Role;

// Distinct colours per role, so a control painted with the wrong role is caught.
QColor roleColour(std::size_t role)
{
    // The hue is role times 360 divided by RoleCount, in integer arithmetic. With 19 roles, role 1
    // gets 18 degrees and role 18 gets 340. The rgb() round trip turns the HSV colour into a plain
    // RGB one, so it compares equal with palette colours.
    return QColor(QColor::fromHsv(static_cast<int>(role * 360 / SkinScheme::RoleCount), 180, 200).rgb());
}

// Every role is set, so the applier has a colour for each control.
SkinScheme fullScheme()
{
    SkinScheme scheme;
    for (std::size_t role = 0; role < SkinScheme::RoleCount; ++role)
        scheme.set(role, roleColour(role));
    return scheme;
}

// The controls are created without a parent. Adding them to the layout reparents them into the
// window, which then deletes them.
struct SmallWindow {
    QWidget window;
    QMenuBar* menuBar = new QMenuBar(&window);
    QMenu* menu = menuBar->addMenu(QStringLiteral("Файл"));
    QLabel* label = new QLabel(QStringLiteral("Сервер:"));
    QCheckBox* check = new QCheckBox(QStringLiteral("Пассивный режим"));
    QGroupBox* group = new QGroupBox(QStringLiteral("Прокси"));
    QLineEdit* edit = new QLineEdit;
    QComboBox* picker = new QComboBox;
    QListWidget* list = new QListWidget;
    LogPane* logPane = new LogPane;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QTableWidget* grid = new QTableWidget(2, 2);
    PictureButton* ok = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("OK"));

    SmallWindow()
    {
        menu->addAction(QStringLiteral("Выход"));
        auto* layout = new QVBoxLayout(&window);
        layout->setMenuBar(menuBar);
        // An explicit initializer_list is needed because a braced list of different pointer types
        // cannot be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{label, check, group, edit, picker, list, logPane, memo, grid, ok})
            layout->addWidget(w);
        window.resize(400, 600);
    }
};

// Only the Active colour group is read, so inactive or disabled groups need their own checks, as
// in the Disabled check at the end of the next test.
QColor colourOf(QWidget* widget, QPalette::ColorRole role)
{
    return widget->palette().color(QPalette::Active, role);
}

TEST(SkinApplier, ColoursEachKindOfControlWithItsRole)
{
    SmallWindow w;
    SkinApplier::applyColours(&w.window, fullScheme());

    EXPECT_EQ(colourOf(&w.window, QPalette::Window), roleColour(Role::FormBackground));
    EXPECT_EQ(colourOf(w.label, QPalette::Window), roleColour(Role::FormBackground));
    EXPECT_EQ(colourOf(w.label, QPalette::WindowText), roleColour(Role::FormText));
    EXPECT_EQ(colourOf(w.check, QPalette::WindowText), roleColour(Role::FormText));
    EXPECT_EQ(colourOf(w.group, QPalette::WindowText), roleColour(Role::FormText));
    for (QWidget* edit : std::initializer_list<QWidget*>{w.edit, w.picker, w.list, w.logPane}) {
        SCOPED_TRACE(edit->metaObject()->className());
        EXPECT_EQ(colourOf(edit, QPalette::Base), roleColour(Role::EditBackground));
        EXPECT_EQ(colourOf(edit, QPalette::Text), roleColour(Role::EditText));
    }
    // The plain text edit and the table take the form background, not the edit background that the
    // single-line controls get.
    EXPECT_EQ(colourOf(w.memo, QPalette::Base), roleColour(Role::FormBackground));
    EXPECT_EQ(colourOf(w.grid, QPalette::Base), roleColour(Role::FormBackground));
    EXPECT_EQ(w.edit->palette().color(QPalette::Disabled, QPalette::Text), roleColour(Role::DisabledCommand));
}

TEST(SkinApplier, TheRenderedWindowShowsTheColours)
{
    SmallWindow w;
    SkinApplier::applyColours(&w.window, fullScheme());
    w.window.show();
    const QImage window = w.window.grab().toImage();
    const QImage edit = w.edit->grab().toImage();
    const QImage bar = w.menuBar->grab().toImage();

    // Pixels are sampled a few pixels in from the edges, away from frames, so they show the filled
    // background.
    EXPECT_EQ(window.pixelColor(w.window.width() - 3, w.window.height() - 3), roleColour(Role::FormBackground));
    EXPECT_EQ(edit.pixelColor(edit.width() - 6, edit.height() / 2), roleColour(Role::EditBackground));
    EXPECT_EQ(bar.pixelColor(bar.width() - 3, bar.height() / 2), roleColour(Role::MenuBar));
}

TEST(SkinApplier, APartialSkinKeepsTheColoursItCouldNotRead)
{
    SmallWindow w;
    const QColor editBefore = colourOf(w.edit, QPalette::Base);
    const QString menuBefore = w.menuBar->styleSheet();
    // Only the first two roles are set. Every other role stays unset, as after a load that stopped
    // at the edit background key.
    SkinScheme partial;  // the file failed at "Цвет фона поля для ввода"
    partial.set(Role::FormBackground, roleColour(Role::FormBackground));
    partial.set(Role::FormText, roleColour(Role::FormText));

    SkinApplier::applyColours(&w.window, partial);

    EXPECT_EQ(colourOf(w.label, QPalette::WindowText), roleColour(Role::FormText));
    // An unset role leaves the control's existing palette colour as it was.
    EXPECT_EQ(colourOf(w.edit, QPalette::Base), editBefore);
}

TEST(SkinApplier, MenusGetTheMenuColours)
{
    SmallWindow w;
    const auto scheme = fullScheme();
    SkinApplier::applyColours(&w.window, scheme);
    const QString sheet = w.menu->styleSheet();
    // The menu is coloured through a style sheet, and the helper must build exactly the sheet the
    // applier set.
    EXPECT_EQ(sheet, SkinApplier::menuStyleSheet(scheme));
    for (Role role : {Role::MenuHotFrame, Role::MenuHot, Role::MenuBar, Role::PopupFrame, Role::PopupBackground,
                      Role::MenuText, Role::SelectedMenuText, Role::UnavailableMenuText})
        EXPECT_TRUE(sheet.contains(roleColour(role).name())) << role;
    // The unavailable menu shadow goes into the disabled Light colour of the palette, not into the
    // sheet.
    EXPECT_EQ(w.menu->palette().color(QPalette::Disabled, QPalette::Light), roleColour(Role::UnavailableMenuShadow));
}

TEST(SkinApplier, DialogAndOkButtonColours)
{
    SmallWindow w;
    const auto scheme = fullScheme();
    // Dialog colours cover both the form and the memo: the memo takes the dialog background rather
    // than the form background it gets in the general case.
    SkinApplier::applyDialogColours(&w.window, w.memo, scheme);
    SkinApplier::applyOkCaption(w.ok, scheme);
    EXPECT_EQ(colourOf(&w.window, QPalette::Window), roleColour(Role::DialogBackground));
    EXPECT_EQ(colourOf(w.memo, QPalette::Base), roleColour(Role::DialogBackground));
    EXPECT_EQ(colourOf(w.memo, QPalette::Text), roleColour(Role::DialogText));
    EXPECT_EQ(w.ok->captionColour(), roleColour(Role::OkButtonCaption));
}

TEST(SkinApplier, HandsThePictureFolderToButtonsAndTheHeader)
{
    SmallWindow w;
    // The header is made a child of the window so that applyPictures can find it among the
    // window's descendants.
    auto* header = new HeaderStrip(&w.window);
    test::SkinPicturesFolder skins;
    test::RecordingLogSink log;
    skins.picture("Blue", "BtnOk2.jpg", QColor(0x30, 0x90, 0xE0));
    // The header picture is given the 32 by 32 size of the header buttons.
    skins.picture("Blue", "PASCloseButton.jpg", QColor(0x20, 0x30, 0x40), QSize(32, 32));
    w.window.show();

    // The window is already shown, so the pictures must appear at once.
    SkinApplier::applyPictures(&w.window, skins.skinFolder("Blue"), QStringLiteral("Blue"), &log);

    EXPECT_EQ(w.ok->shownPicture(), QStringLiteral("BtnOk2.jpg"));
    EXPECT_EQ(header->closeButton()->shownPicture(), QStringLiteral("PASCloseButton.jpg"));
    EXPECT_EQ(log.lines().size(), 2u) << "the header's maximise and minimise pictures are missing";
}

// The skin file's keys and the applier's roles must stay in the same order: the colour
// read for key number i is set on role i.
TEST(SkinScheme, RolesFollowTheOrderOfTheSkinFileKeys)
{
    const std::vector<std::pair<Role, const char*>> pairs{
        {Role::FormBackground, SkinColourKey::FormBackground},
        {Role::FormText, SkinColourKey::FormText},
        {Role::EditBackground, SkinColourKey::EditBackground},
        {Role::EditText, SkinColourKey::EditText},
        {Role::DialogBackground, SkinColourKey::DialogBackground},
        {Role::DialogText, SkinColourKey::DialogText},
        {Role::MenuHotFrame, SkinColourKey::MenuHotFrame},
        {Role::MenuHot, SkinColourKey::MenuHot},
        {Role::MenuHotText, SkinColourKey::MenuHotText},
        {Role::MenuBar, SkinColourKey::MenuBar},
        {Role::DisabledCommand, SkinColourKey::DisabledCommand},
        {Role::UnavailableMenuText, SkinColourKey::UnavailableMenuText},
        {Role::UnavailableMenuShadow, SkinColourKey::UnavailableMenuShadow},
        {Role::PopupFrame, SkinColourKey::PopupFrame},
        {Role::OpenedMenuFrame, SkinColourKey::OpenedMenuFrame},
        {Role::PopupBackground, SkinColourKey::PopupBackground},
        {Role::MenuText, SkinColourKey::MenuText},
        {Role::SelectedMenuText, SkinColourKey::SelectedMenuText},
        {Role::OkButtonCaption, SkinColourKey::OkButtonCaption},
    };
    // Both counts must equal KeyCount, so that no role and no key is left without a partner.
    ASSERT_EQ(pairs.size(), SkinColours::KeyCount);
    ASSERT_EQ(static_cast<std::size_t>(SkinScheme::RoleCount), SkinColours::KeyCount);
    // The position of the key in the table must equal the numeric value of the role.
    for (const auto& [role, key] : pairs)
        EXPECT_EQ(SkinColours::indexOf(key), static_cast<std::size_t>(role)) << key;
}

}  // namespace
}  // namespace zt
