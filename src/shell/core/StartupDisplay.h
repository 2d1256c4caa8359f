#pragma once
// What the start-up shows on the splash window.

#include <string>

#include "shell/core/ProgressStrip.h"

namespace zt {

class StartupDisplay {
public:
    virtual ~StartupDisplay() = default;
    // Replaces the status line and repaints it at once.
    virtual void setStatusLine(const std::string& text) = 0;
    virtual void setVersion(const std::string& version) = 0;
    virtual void setProgressCover(CoverGeometry cover) = 0;
    // Starts the one-shot timer that hides the splash window.
    virtual void startHideTimer() = 0;
};

}  // namespace zt
