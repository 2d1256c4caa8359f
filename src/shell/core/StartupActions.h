#pragma once
// What the start-up asks of the application: the windows of the stages, the window shown
// at the end, and the hand-over to the updater.

#include <string>
#include <vector>

#include "shell/core/StartupStages.h"

namespace zt {

class StartupActions {
public:
    virtual ~StartupActions() = default;
    // Creates the stage's window; the settings stage replaces an earlier settings window.
    virtual void createStageWindow(const StartupStage& stage) = 0;
    // Makes the main window visible (and puts the focus into its sign-in box when shown).
    virtual void showMainWindow() = 0;
    // Creates the first-start wizard and shows it.
    virtual void showFirstStart() = 0;
    // Asks the application to end once control returns to its event loop.
    virtual void quitApplication() = 0;
    // Tells the user, in a dialog, why a step of the start-up failed.
    virtual void reportFailure(const std::vector<std::string>& lines) = 0;
};

}  // namespace zt
