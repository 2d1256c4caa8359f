#pragma once
// "Обслуживание баз": backup of the branch databases on one SQL Server with copy to a
// second place, and truncation of their logs. The settings of a run are kept per server in
// Profiles/Backup_<server>.ini and loaded by choosing the server. Runs go off the UI thread
// with a progress bar and "Стоп"; captions turn green or red as paths and databases pass or fail.

#include <array>
#include <memory>

#include "dbservice/core/BackupDatabases.h"
#include "dbservice/core/BackupProfile.h"
#include "dbservice/core/BaseBackUp.h"
#include "dbservice/ui/AdminWindowParts.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace zt {

struct AppContext;
class LogPane;
class ProgressBarPort;

class TFBaseBackUp : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFBaseBackUp(AppContext& context, QWidget* parent = nullptr);
    ~TFBaseBackUp() override;

    // The profile names of Profiles/Backup_*.ini into the server box, each announced in MainLog.
    void listProfiles();
    // The chosen server's profile into the controls, when its file exists.
    void loadProfile();
    bool SaveBackupProfile();
    // "Начать бэкап баз" and "Очистить логи"; each returns when its run has ended.
    BackupRunResult startBackup();
    BackupRunResult clearLogs();
    // "Стоп": the running job ends after its current statement or copy step.
    void requestStop();

    // The inputs as a profile (paths as typed).
    BackupProfile currentProfile() const;
    void showProfile(const BackupProfile& profile);

    QComboBox& server() { return *server_; }
    QLineEdit& login() { return *login_; }
    QLineEdit& password() { return *password_; }
    QCheckBox& database(std::size_t index) { return *databases_.at(index); }
    QCheckBox& copy() { return *copy_; }
    QCheckBox& deleteAfterCopy() { return *delete_; }
    LogPane& log() { return *log_; }
    ProgressBarPort& progress() { return *progress_; }

private:
    class CaptionColours;

    QWidget* buildServerBox();
    QWidget* buildPathBox();
    QWidget* buildDatabaseBox();
    QWidget* buildHelpPanel();
    QWidget* buildButtons();
    void onCopyToggled(bool on);
    void setRunning(bool running);
    void writeBackPaths(const BackupProfile& normalised);
    BackupRunResult run(bool backup);

    AppContext& context_;
    QComboBox* server_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QRadioButton* onThisComputer_ = nullptr;
    QRadioButton* onOtherComputer_ = nullptr;
    QLabel* localLabel_ = nullptr;
    QLabel* networkLabel_ = nullptr;
    QLineEdit* localPath_ = nullptr;
    QLineEdit* networkPath_ = nullptr;
    QCheckBox* copy_ = nullptr;
    QLineEdit* destination_ = nullptr;
    QCheckBox* delete_ = nullptr;
    QSpinBox* timeout_ = nullptr;
    std::array<QCheckBox*, BackupDatabases::Count> databases_{};
    RunningState running_;
    ProgressBarPort* progress_ = nullptr;
    LogPane* log_ = nullptr;
    bool loading_ = false;
};

}  // namespace zt
