#pragma once
// The reminder that follows the access check when the settings window is created: a
// branch without a password (level 2) is told to set one, and a branch above level 2 is
// offered the password change.

#include <string>

#include "config/core/AccessCheckResult.h"

namespace zt {

class LogSink;

class PasswordReminder {
public:
    // The password group after the reminder; current is the group as the check left it.
    // Level 2 also writes the reminder line into the settings window's log pane.
    static PasswordGroupState remind(const std::string& level, const PasswordGroupState& current, LogSink& settingsPane);
};

}  // namespace zt
