#pragma once
// The first-start wizard, shown when the program starts without a settings file. Six
// pages, one at a time: welcome, database connection with the branch test, content
// folder, connection method and branch password, automation, and saving. It fills the
// settings, the connection profile and the session, saves them and hands back to the
// splash window, which finishes the start-up; a save that fails keeps the wizard on its
// last page with the reason. Closing it ends the program.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/LogSink.h"
#include "shell/core/FirstStartWizard.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zt {

struct AppContext;
class SettingsService;

class TFFirstStart : public QWidget {
    Q_OBJECT
public:
    explicit TFFirstStart(AppContext& context, QWidget* parent = nullptr);
    ~TFFirstStart() override;

    // What happens after the wizard has hidden itself: the splash is shown again.
    void setOnFinished(std::function<void()> handler) { onFinished_ = std::move(handler); }

    // Ends the wizard: hides it and hands back.
    void finish();

    // The page shown, 0 to 5.
    int page() const;
    void goToPage(int page);
    FirstStartWizard& wizard() { return *wizard_; }

    // The buttons' actions, as a click runs them.
    void runTest();
    void setPassword();
    void save();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildConnectionPage();
    QWidget* buildContentPage();
    QWidget* buildMethodPage();
    QWidget* buildAutomationPage();
    QWidget* buildSavePage();
    QWidget* newPage(const QString& title, QVBoxLayout*& layout);
    void addNavigation(QVBoxLayout* layout, int page, QPushButton** next = nullptr);
    void leavePage(int page);
    void showTestOutcome();
    void applyMethod();

    AppContext& context_;
    NullLogSink quietPane_;
    std::unique_ptr<SettingsService> settings_;
    std::unique_ptr<FirstStartWizard> wizard_;
    std::function<void()> onFinished_;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* branchNote_ = nullptr;
    QComboBox* branches_ = nullptr;
    QPushButton* connectionNext_ = nullptr;
    QLineEdit* contentPath_ = nullptr;
    QButtonGroup* method_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
    QLabel* passwordResult_ = nullptr;
    QLineEdit* profileName_ = nullptr;
    QCheckBox* sounds_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* saveResult_ = nullptr;
};

}  // namespace zt
