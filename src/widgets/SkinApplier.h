#pragma once
// Applies a skin to a window: its colours to the controls by kind, through palettes (form,
// labels, check boxes, group boxes, edits, pickers, lists, log panes, memos and grids) and
// style sheets (menu bar and drop-down menus), and its picture folder to the window's
// picture buttons and header strip. Called on every showing of a skinned window.

#include <QString>

class QWidget;

namespace zt {

class LogSink;
class PictureButton;
class SkinScheme;

class SkinApplier {
public:
    // Roles missing from the scheme leave their controls as they are.
    static void applyColours(QWidget* window, const SkinScheme& scheme);
    // The message dialog: "Цвет фона диалога" for the window and the message, "Цвет текста
    // диалога" for the message text.
    static void applyDialogColours(QWidget* dialog, QWidget* message, const SkinScheme& scheme);
    // "Цвет кнопки ОК": the caption of the main window's "OK" button.
    static void applyOkCaption(PictureButton* button, const SkinScheme& scheme);
    // skinFolder is <program folder>/Skins/<skin>; an empty skinName gives the plain look.
    static void applyPictures(QWidget* window, const QString& skinFolder, const QString& skinName, LogSink* log);

    // The style sheet of the menu bar and the drop-down menus.
    static QString menuStyleSheet(const SkinScheme& scheme);
};

}  // namespace zt
