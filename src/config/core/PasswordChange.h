#pragma once
// ChangePass: the button "Установить" of the group "Установка пароля администратора".
// The new password must have 8 to 15 characters and match its confirmation. The
// central server is asked for the branch's FilialStatus first: above level 2 the branch
// has a password, and the old one must be typed correctly. The new password raises the
// branch to level 3 and never lowers a higher level. Run off the UI thread.

#include <string>

namespace zt {

struct AppContext;
class LogSink;

struct PasswordInput {
    std::string oldPassword;
    std::string newPassword;
    std::string confirmation;
};

class PasswordChange {
public:
    static constexpr std::size_t MinLength = 8;
    static constexpr std::size_t MaxLength = 15;
    static constexpr const char* FailedLine = "Не удалось сменить пароль.";
    static constexpr const char* LengthRuleLine = "Длина пароля должна составлять 8-15 символов!";
    static constexpr const char* DoneLine = "Новый пароль успешно установлен.";

    // settingsPane: the settings window's log pane (also the SQL echo).
    PasswordChange(AppContext& context, LogSink& settingsPane);

    // True when the new password was set; the session's level is then 3 or the higher
    // level the branch had.
    bool change(const PasswordInput& input);

    static std::string statusStatement(const std::string& filialId);
    // The typed password goes in as a LIKE body, so it matches only itself.
    static std::string oldPasswordStatement(const std::string& oldPassword, const std::string& filialId);
    static std::string updateStatement(const std::string& newPassword, const std::string& filialId);

private:
    bool refuse(const std::string& line);
    std::string branchStatus();
    bool oldPasswordMatches(const std::string& oldPassword);

    AppContext& context_;
    LogSink& pane_;
};

}  // namespace zt
