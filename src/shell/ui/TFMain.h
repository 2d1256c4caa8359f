#pragma once
// The main window "Зарвел-Информационный комплекс", drawn without the system frame: the
// header strip, the menu bar and tool bars with the 53 actions, the main log pane
// MainLog, the news pane beside the introductory text, the sign-in box and the bottom
// line with the version, the access level and the operating mode. The access check fills
// it; the sign-in enables the actions the level allows and runs the post-sign-in chain.
// Closing it ends the program, handing a pending update over to the updater first.

#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "shell/core/MainChainHooks.h"
#include "shell/core/MainView.h"

class QLabel;
class QPlainTextEdit;
class QSystemTrayIcon;

namespace zt {

struct AccessCheckResult;
struct AppContext;
class HeaderStrip;
class LogPane;
class MainActionSet;
class MainNewsPane;
class MainSignInBox;

class TFMain : public QWidget, public MainView {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 792;
    static constexpr int DesignHeight = 573;
    static constexpr const char* Caption = "Зарвел-Информационный комплекс";
    static constexpr const char* Unknown = "Неизвестен";

    explicit TFMain(AppContext& context, QWidget* parent = nullptr);
    ~TFMain() override;

    LogPane& mainLog() { return *mainLog_; }
    MainSignInBox& signInBox() { return *signInBox_; }
    MainActionSet& actions() { return *actions_; }
    MainNewsPane& newsPane() { return *newsPane_; }
    QPlainTextEdit& introduction() { return *introduction_; }
    QLabel& levelLabel() { return *levelLabel_; }
    QLabel& operatingModeLabel() { return *modeLabel_; }

    // The window an action opens (actions that open a module, 16, 46 and 49). The second
    // form gives the window when the action is used, so it can be built on first use.
    void setActionWindow(int action, QWidget* window);
    void setActionWindow(int action, std::function<QWidget*()> window);
    // Runs the access check again (the settings window's check).
    void setReCheck(std::function<void()> reCheck) { reCheck_ = std::move(reCheck); }
    // The post-sign-in steps of modules built later; by default they do nothing.
    void setChainHooks(MainChainHooks* hooks) { hooks_ = hooks ? hooks : &notBuiltYet_; }

    // Shows what a run of the access check decided: labels, users, sign-in box, student layout.
    void presentAccessCheck(const AccessCheckResult& result);
    // Runs an action as the menu bar and the tool bars do.
    void runAction(int number);
    // "OK" of the sign-in box.
    void signIn();
    // The news reload (also "Обновить новости" of the news pane).
    void reloadNews();

    // MainView, callable from a worker thread.
    void hideSignInBox() override;
    void enableActions(const std::set<int>& numbers) override;
    void focusPassword() override;
    void showNews(const std::string& html) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    QWidget* buildBottomLine();
    void buildTray();
    void applySkin();
    void showStudentLayout();
    void openWindow(int action);
    void openWebPage(int action);
    void reCheck();
    void exitProgram();

    AppContext& context_;
    HeaderStrip* header_ = nullptr;
    MainActionSet* actions_ = nullptr;
    LogPane* mainLog_ = nullptr;
    MainSignInBox* signInBox_ = nullptr;
    MainNewsPane* newsPane_ = nullptr;
    QPlainTextEdit* introduction_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* levelLabel_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::map<int, std::function<QWidget*()>> windows_;
    std::function<void()> reCheck_;
    MainChainHooks notBuiltYet_;
    MainChainHooks* hooks_ = &notBuiltYet_;
    bool exitAction_ = false;
};

}  // namespace zt
