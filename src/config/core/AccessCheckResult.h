#pragma once
// What one run of the access check leaves for the windows besides the session: the state
// of the settings window's password group, whether the main window shows its sign-in box
// or the student layout, the entries of the user picker, and whether the application
// must end.

#include <optional>
#include <string>
#include <vector>

namespace zt {

// The group "Установка пароля администратора" of the settings window.
struct PasswordGroupState {
    static constexpr const char* NotRequired = "Не требуется";

    bool visible = false;
    std::string oldPassword;          // text of the old-password field
    bool oldPasswordEnabled = true;

    static PasswordGroupState hidden() { return {}; }
    // Level 2: the branch sets its first password; no old password is asked for.
    static PasswordGroupState firstPassword() { return {true, NotRequired, false}; }
    // Above level 2: the old password must be typed.
    static PasswordGroupState changePassword() { return {true, "", true}; }

    bool operator==(const PasswordGroupState&) const = default;
};

struct AccessCheckResult {
    // The "Способ проверки уровня доступа" item the run worked with (-1: none).
    int methodItem = -1;
    PasswordGroupState passwordGroup;
    // The main window shows its sign-in box (and empties the password field unless
    // "Запомнить пароль до выхода из программы" is on); false leaves the box as it is.
    bool showSignInBox = false;
    // Student mode: the main window switches to the student tool bar and text.
    bool studentLayout = false;
    // The user picker's new entries: the access-level name, then the branch's users.
    // None when the run stopped before the user list.
    std::optional<std::vector<std::string>> users;
    // The user chose to leave ("Жаль") or student mode has no local database.
    bool terminateApplication = false;
    // The run reached its end ("Проверка закончена...").
    bool completed = false;
};

}  // namespace zt
