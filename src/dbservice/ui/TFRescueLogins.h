#pragma once
// "Восстановление прав": re-creates the database users and roles of the branch's client
// programs by the role map, on the server typed here with the administrator's login. The
// client logins are kept per server in Profiles/Logins_<server>.ini. The installation
// window hands over a server (and the administrator) and calls LoadLogins2 and, for an
// immediate repair, StartRescueLogins.

#include <array>

#include "dbservice/core/LoginsProfile.h"
#include "dbservice/core/RescueLogins.h"
#include "dbservice/ui/AdminWindowParts.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zt {

struct AppContext;
class LogPane;
class ProgressBarPort;

class TFRescueLogins : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFRescueLogins(AppContext& context, QWidget* parent = nullptr);
    ~TFRescueLogins() override;

    // What the installation window writes into this window before calling the two below.
    void setServer(const QString& server);
    void setAdministrator(const QString& login, const QString& password);

    // "Загрузить": the server's logins profile into the fields, when its file exists.
    void LoadLogins2();
    // "Сохранить".
    bool saveLogins();
    // "Восстановить права"; returns when the run has ended.
    RescueResult StartRescueLogins();
    void requestStop();

    void listProfiles();
    LoginsProfile currentLogins() const;
    void showLogins(const LoginsProfile& logins);

    QComboBox& server() { return *server_; }
    QLineEdit& loginField(ClientProgram program) { return *logins_.at(static_cast<std::size_t>(program)); }
    QLineEdit& passwordField(ClientProgram program) { return *passwords_.at(static_cast<std::size_t>(program)); }
    LogPane& log() { return *log_; }

private:
    QWidget* buildServerBox();
    QWidget* buildLoginFields();
    QWidget* buildOptions();
    QWidget* buildHelpPanel();
    QWidget* buildButtons();
    void setRunning(bool running);

    AppContext& context_;
    QComboBox* server_ = nullptr;
    QLineEdit* adminLogin_ = nullptr;
    QLineEdit* adminPassword_ = nullptr;
    std::array<QLineEdit*, LoginsProfile::Count> logins_{};
    std::array<QLineEdit*, LoginsProfile::Count> passwords_{};
    QCheckBox* psychology_ = nullptr;
    QCheckBox* anketaAdmin_ = nullptr;
    QCheckBox* individualPlan_ = nullptr;
    RunningState running_;
    ProgressBarPort* progress_ = nullptr;
    LogPane* log_ = nullptr;
};

}  // namespace zt
