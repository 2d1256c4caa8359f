#pragma once
// The sign-in of the main window and the chain that follows an accepted password. In the
// remote and home modes the typed password is checked on the central server; in the local
// mode nothing asks a server: the sign-in opens the local actions and records the event
// in the local event log. Run off the UI thread; the window's changes go through MainView.

#include <string>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class MainChainHooks;
class MainView;

class MainSignIn {
public:
    enum class Verdict {
        Accepted,  // the chain ran
        Rejected,  // wrong password: the window puts the focus back into the password field
        Failed,    // the server failed; the window stays as it was
    };

    static constexpr const char* CheckingLine = "Проверка пароля...";
    static constexpr const char* DoneLine = "Готово!.";

    MainSignIn(AppContext& context, MainView& view, MainChainHooks& hooks);

    // userIndex: the selected entry of the user picker (0 is the access-level name).
    Verdict signIn(const std::string& password, int userIndex);

    // The typed password goes in as a LIKE body, so it matches only itself.
    static std::string signInStatement(const std::string& password, const std::string& filialId);
    static std::string lastEnterStatement(const std::string& filialId);
    // The line of the "Неверный пароль" dialog.
    static std::string wrongPasswordLine(const std::string& filialId, const std::string& filialName,
                                         const std::string& supportContact);

private:
    Verdict signInLocally();
    Verdict signInRemotely(const std::string& password, int userIndex);
    Verdict reject();
    void runChain(const SqlRow& row);
    void openAccess();
    void runAutomaticSteps();
    void log(const std::string& line);

    AppContext& context_;
    MainView& view_;
    MainChainHooks& hooks_;
};

}  // namespace zt
