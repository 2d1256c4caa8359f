#pragma once
// The skin of the run applied to one window: every colour key of Skins/Skin_<skin>.ini in
// the order of the table, then the skin's pictures for the window's picture buttons and
// header strip. Failures go to the main window's log pane: one line for the colour at
// which reading stopped, one per picture that cannot be loaded. An unreadable colour file
// is also reported with the message dialog. Without a skin name nothing is read.

#include <QString>

#include "widgets/ModuleWindow.h"

class QWidget;

namespace zt {

struct AppContext;
class SkinColours;
class SkinScheme;

class WindowSkin {
public:
    static void apply(QWidget& window, AppContext& context);
    // What ModuleWindow runs at each showing.
    static ModuleWindow::SkinHook hook(AppContext& context);

    // The colours read, by role.
    static SkinScheme schemeOf(const SkinColours& colours);
    // <program folder>/Skins/<skin>
    static QString pictureFolder(const AppContext& context);
};

}  // namespace zt
