/*
 * Chooses the password group for an access level and may log the reminder.
 */
#include "config/core/PasswordReminder.h"

#include "config/core/AccessCheck.h"
#include "platform/LogSink.h"

namespace zt {

PasswordGroupState PasswordReminder::remind(const std::string& level, const PasswordGroupState& current,
                                            LogSink& settingsPane)
{
    // An exact string compare: only "2" writes the reminder; other low levels keep current.
    if (level == "2") {
        settingsPane.addLine(AccessCheck::SetPasswordLine);
        return PasswordGroupState::firstPassword();
    }
    if (AccessCheck::levelAbove(level, 2))
        return PasswordGroupState::changePassword();
    return current;
}

}  // namespace zt
