/*
 * Applies a SkinScheme to a window and its children. Colours go into each control's palette
 * through paint, chosen by the control's kind in paintControl. Menus get one style sheet from
 * menuStyleSheet instead. Picture buttons and header strips get the skin folder. A role without a
 * colour changes nothing, so a partial scheme leaves the remaining controls as they were.
 */
#include "widgets/SkinApplier.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include "widgets/HeaderStrip.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/SkinScheme.h"

namespace zt {
namespace {

using Role = SkinScheme::Role;

// Only these roles take the skin's disabled-command colour; background roles keep their own colour
// when disabled.
bool isTextRole(QPalette::ColorRole role)
{
    return role == QPalette::WindowText || role == QPalette::Text || role == QPalette::ButtonText;
}

// Sets one palette role of a widget when the scheme has its colour. Disabled text takes
// "Цвет отключенной команды" when the skin gives it.
void paint(QWidget* widget, QPalette::ColorRole role, const SkinScheme& scheme, Role skinRole)
{
    // No colour for the role means no change, so the widget keeps its earlier or inherited value.
    const auto colour = scheme.colour(skinRole);
    if (!colour)
        return;
    // The palette is copied and modified, so the widget's other roles keep their values.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, *colour);
    palette.setColor(QPalette::Inactive, role, *colour);
    const auto disabled = scheme.colour(Role::DisabledCommand);
    // With DisabledCommand set, disabled Text turns grey-like while disabled Base keeps the edit
    // background; without it, disabled text looks like enabled text.
    palette.setColor(QPalette::Disabled, role, isTextRole(role) && disabled ? *disabled : *colour);
    widget->setPalette(palette);
}

void paintEditKind(QWidget* widget, const SkinScheme& scheme)
{
    paint(widget, QPalette::Base, scheme, Role::EditBackground);
    paint(widget, QPalette::Text, scheme, Role::EditText);
}

bool isGrid(QWidget* widget)
{
    return qobject_cast<QTableView*>(widget) != nullptr;
}

// A LogPane is excluded here so it falls through to isEditKind and takes the edit colours rather
// than the form background.
bool isMemo(QWidget* widget)
{
    return qobject_cast<LogPane*>(widget) == nullptr &&
           (qobject_cast<QPlainTextEdit*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr);
}

bool isEditKind(QWidget* widget)
{
    return qobject_cast<LogPane*>(widget) != nullptr || qobject_cast<QLineEdit*>(widget) != nullptr ||
           qobject_cast<QAbstractSpinBox*>(widget) != nullptr || qobject_cast<QListView*>(widget) != nullptr ||
           qobject_cast<QTreeView*>(widget) != nullptr;
}

// The first matching branch wins, so a combo box is painted as a picker before isEditKind is
// tried. Check boxes, radio buttons and group boxes change only their text, so their background
// shows the form's.
void paintControl(QWidget* widget, const SkinScheme& scheme)
{
    if (qobject_cast<QLabel*>(widget)) {
        paint(widget, QPalette::Window, scheme, Role::FormBackground);
        paint(widget, QPalette::WindowText, scheme, Role::FormText);
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
               qobject_cast<QGroupBox*>(widget)) {
        paint(widget, QPalette::WindowText, scheme, Role::FormText);
    } else if (isGrid(widget) || isMemo(widget)) {
        // Grids and memos take the form background as their base, so they blend into the form
        // rather than looking like edits.
        paint(widget, QPalette::Base, scheme, Role::FormBackground);
    } else if (qobject_cast<QComboBox*>(widget)) {
        paintEditKind(widget, scheme);
        // The Button roles are set too, so the closed picker shows the edit colours whichever
        // roles the style draws it with.
        paint(widget, QPalette::Button, scheme, Role::EditBackground);
        paint(widget, QPalette::ButtonText, scheme, Role::EditText);
    } else if (isEditKind(widget)) {
        paintEditKind(widget, scheme);
    }
}

// Gives "#rrggbb" for a set role, otherwise a palette() reference, so a missing menu colour
// follows the widget's palette.
QString cssColour(const SkinScheme& scheme, Role role, const char* fallback)
{
    const auto colour = scheme.colour(role);
    return colour ? colour->name(QColor::HexRgb) : QString::fromLatin1(fallback);
}

void paintMenu(QWidget* menu, const SkinScheme& scheme, const QString& styleSheet)
{
    // Setting the style sheet again replaces any earlier one, so each showing of the window
    // applies the current scheme.
    menu->setStyleSheet(styleSheet);
    // Styles that emboss unavailable items draw the shadow in the Light role.
    if (const auto shadow = scheme.colour(Role::UnavailableMenuShadow)) {
        QPalette palette = menu->palette();
        palette.setColor(QPalette::Disabled, QPalette::Light, *shadow);
        menu->setPalette(palette);
    }
}

}  // namespace

QString SkinApplier::menuStyleSheet(const SkinScheme& scheme)
{
    const QString bar = cssColour(scheme, Role::MenuBar, "palette(window)");
    const QString text = cssColour(scheme, Role::MenuText, "palette(window-text)");
    const QString hot = cssColour(scheme, Role::MenuHot, "palette(highlight)");
    const QString hotFrame = cssColour(scheme, Role::MenuHotFrame, "palette(highlight)");
    const QString hotText = cssColour(scheme, Role::MenuHotText, "palette(highlighted-text)");
    const QString popup = cssColour(scheme, Role::PopupBackground, "palette(base)");
    const QString popupFrame = cssColour(scheme, Role::PopupFrame, "palette(mid)");
    const QString openedFrame = cssColour(scheme, Role::OpenedMenuFrame, "palette(mid)");
    const QString selectedText = cssColour(scheme, Role::SelectedMenuText, "palette(highlighted-text)");
    const QString unavailable = cssColour(scheme, Role::UnavailableMenuText, "palette(mid)");
    // The placeholders follow the order of arg(): %1 bar, %2 text, %3 hot, %4 hot frame, %5 hot
    // text, %6 popup, %7 popup frame, %8 opened frame, %9 selected text, %10 unavailable. A
    // pressed bar item uses the popup background and opened frame, so it matches its drop-down.
    return QStringLiteral(
               "QMenuBar { background-color: %1; color: %2; }"
               "QMenuBar::item { background: transparent; color: %2; padding: 4px 10px;"
               " border: 1px solid transparent; }"
               "QMenuBar::item:selected { background-color: %3; color: %5; border: 1px solid %4; }"
               "QMenuBar::item:pressed { background-color: %6; color: %9; border: 1px solid %8; }"
               "QMenuBar::item:disabled { color: %10; }"
               "QMenu { background-color: %6; color: %2; border: 1px solid %7; padding: 2px; }"
               "QMenu::item { padding: 4px 24px; border: 1px solid transparent; }"
               "QMenu::item:selected { background-color: %3; color: %9; border: 1px solid %4; }"
               "QMenu::item:disabled { color: %10; }"
               "QMenu::separator { height: 1px; background: %7; margin: 3px 6px; }")
        .arg(bar, text, hot, hotFrame, hotText, popup, popupFrame, openedFrame, selectedText, unavailable);
}

void SkinApplier::applyColours(QWidget* window, const SkinScheme& scheme)
{
    // An empty scheme touches nothing at all, not even the menus' style sheets.
    if (scheme.empty())
        return;
    paint(window, QPalette::Window, scheme, Role::FormBackground);
    paint(window, QPalette::WindowText, scheme, Role::FormText);
    // The window's disabled text roles are set here, so children that inherit the window's palette
    // for those roles also show the disabled colour.
    if (const auto disabled = scheme.colour(Role::DisabledCommand)) {
        QPalette palette = window->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(QPalette::Disabled, role, *disabled);
        window->setPalette(palette);
    }
    // findChildren searches recursively, so controls nested inside layouts and group boxes are
    // painted too.
    for (QWidget* child : window->findChildren<QWidget*>())
        paintControl(child, scheme);

    // The style sheet is built once and shared by every bar and menu.
    const QString menus = menuStyleSheet(scheme);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        paintMenu(bar, scheme, menus);
    for (QMenu* menu : window->findChildren<QMenu*>())
        paintMenu(menu, scheme, menus);
}

void SkinApplier::applyDialogColours(QWidget* dialog, QWidget* message, const SkinScheme& scheme)
{
    paint(dialog, QPalette::Window, scheme, Role::DialogBackground);
    // message may be null; then only the dialog's window colour is set.
    if (!message)
        return;
    paint(message, QPalette::Window, scheme, Role::DialogBackground);
    // The message takes the dialog background both as Window and as Base, so it matches the dialog
    // whether it draws as a label or as a text box.
    paint(message, QPalette::Base, scheme, Role::DialogBackground);
    paint(message, QPalette::Text, scheme, Role::DialogText);
    paint(message, QPalette::WindowText, scheme, Role::DialogText);
}

void SkinApplier::applyOkCaption(PictureButton* button, const SkinScheme& scheme)
{
    if (const auto colour = scheme.colour(Role::OkButtonCaption))
        button->setCaptionColour(*colour);
}

void SkinApplier::applyPictures(QWidget* window, const QString& skinFolder, const QString& skinName, LogSink* log)
{
    // Both kinds receive the same folder, skin name and log; an empty skinName returns them to the
    // plain look.
    for (HeaderStrip* header : window->findChildren<HeaderStrip*>())
        header->setSkin(skinFolder, skinName, log);
    for (PictureButton* button : window->findChildren<PictureButton*>())
        button->setSkin(skinFolder, skinName, log);
}

}  // namespace zt
