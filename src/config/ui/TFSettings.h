#pragma once
// The settings window: editor of Settings.ini and the connection profiles, and holder of
// the current settings for the whole run. Its controls edit the Settings and
// ConnectionProfile objects in place, so modules read the current, unsaved values.
// With a skin set it has no system frame and draws its own header strip.

#include <memory>

#include "config/core/AccessCheckResult.h"
#include "config/core/AppContext.h"
#include "config/core/SettingsService.h"
#include "config/ui/ControlBindings.h"
#include "widgets/LogPane.h"
#include "widgets/ModuleWindow.h"

class QGroupBox;
class QLineEdit;
class QTabWidget;

namespace zt {

class ConnectionPage;
class DcHubPage;
class HeaderStrip;
class PathMapPage;

class TFSettings : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFSettings(AppContext& context, QWidget* parent = nullptr);
    ~TFSettings() override;

    SettingsService& service() { return *service_; }
    LogPane& log() { return *log_; }
    QTabWidget& tabs() { return *tabs_; }
    ConnectionPage& connectionPage() { return *connectionPage_; }
    DcHubPage& dcHubPage() { return *dcHubPage_; }
    PathMapPage& pathMapPage() { return *pathMapPage_; }
    // Shows the window on the tab "Пути Windows" (the start-up's notice of unmapped paths).
    void showPathMap();
    // The group "Установка пароля администратора"; the access check shows it.
    QGroupBox& passwordGroup() { return *passwordGroup_; }
    // Shown, instead of the system frame, while a skin is set.
    HeaderStrip& header() { return *header_; }

    // CheckAccessLevel, off the UI thread; then accessChecked() tells the main window.
    void runAccessCheck();
    const AccessCheckResult& lastAccessCheck() const { return lastAccessCheck_; }

    // Shows the current model in every control (after a load, or a change made elsewhere).
    void refreshControls();
    // The bottom buttons.
    void saveAll();
    void cancelChanges();

signals:
    void accessChecked();

protected:
    bool confirmClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void loadAtCreation();
    // After a load: no system frame and the header strip with a skin, the frame without.
    void applyFrame();
    void showPasswordGroup(const PasswordGroupState& state);
    // "Установить" of the password group (ChangePass).
    void changePassword();

    QWidget* buildInfoTab();
    QWidget* buildAccessTab();
    QWidget* buildAutomationTab();
    QWidget* buildSourcesTab();
    QWidget* buildFtpTab();
    QWidget* buildSkinTab();
    QWidget* buildSoundTab();
    QWidget* buildButtons();
    QWidget* buildBody();
    QGroupBox* buildPasswordGroup(QWidget* parent);
    QLineEdit* folderEdit(std::string& field, QWidget* parent);
    // Leaving a folder edit after a change gives its text the final "/" and marks the change.
    void checkPathOnLeave(QLineEdit* edit);
    QLineEdit* passwordEdit(std::string& field, QWidget* parent);

    AppContext& context_;
    HeaderStrip* header_ = nullptr;
    LogPane* log_ = nullptr;
    std::unique_ptr<SettingsService> service_;
    ControlBindings bindings_;
    QTabWidget* tabs_ = nullptr;
    ConnectionPage* connectionPage_ = nullptr;
    DcHubPage* dcHubPage_ = nullptr;
    PathMapPage* pathMapPage_ = nullptr;
    bool openOnPathMap_ = false;
    QGroupBox* passwordGroup_ = nullptr;
    AccessCheckResult lastAccessCheck_;
};

}  // namespace zt
