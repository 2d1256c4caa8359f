#pragma once
// "Установка баз": installs fresh copies of the five reference databases from backups or
// archives in a backup folder. The paths of each server are kept in the local table
// BaseServers ("Загрузить", "Сохранить", "Удалить"); "Поиск бэкапов" fills one chooser per
// database; "Начать установку бэкапов" runs the installation off the UI thread with a
// progress bar and "Стоп", and at its end hands the server over to the rights repair.

#include <array>
#include <functional>
#include <string>

#include "dbservice/core/BaseServerRecord.h"
#include "dbservice/core/RestoreBase.h"
#include "dbservice/ui/AdminWindowParts.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zt {

struct AppContext;
class LogPane;
class ProgressBarPort;
class TFRescueLogins;
class WindowWorkGuard;

class TFRestoreBase : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* SkipEntry = "<Не устанавливать>";

    explicit TFRestoreBase(AppContext& context, QWidget* parent = nullptr);
    ~TFRestoreBase() override;

    // The path chooser ("Выбор пути"): returns the folder chosen, or empty when cancelled.
    void setPathChooser(std::function<std::string()> chooser) { pathChooser_ = std::move(chooser); }
    // The rights-repair window the run hands its server over to.
    void setRightsRepair(TFRescueLogins* window) { rightsRepair_ = window; }

    // The server names of BaseServers into the server box (the text typed stays).
    void listServers();
    // "Загрузить", "Сохранить", "Удалить".
    void loadRecord();
    void saveRecord();
    void deleteRecord();
    // "Выбор пути".
    void choosePath();
    // "Поиск бэкапов".
    void searchBackups();
    // "Начать установку бэкапов"; returns when the run (and the hand-over) has ended.
    RestoreRunResult startInstallation();
    // "Стоп": the run ends after its current step; the unpacking and the copy end at once.
    void requestStop();

    InstallPaths currentPaths() const;
    void showPaths(const InstallPaths& paths);

    QComboBox& server() { return *server_; }
    QLineEdit& login() { return *login_; }
    QLineEdit& password() { return *password_; }
    QLineEdit& backupFolder() { return *backupFolder_; }
    QCheckBox& archives() { return *archives_; }
    QRadioButton& onOtherComputer() { return *onOtherComputer_; }
    QLineEdit& localCopyPath() { return *localCopy_; }
    QLineEdit& networkCopyPath() { return *networkCopy_; }
    QLineEdit& installPath() { return *installPath_; }
    QCheckBox& safetyBackup() { return *safety_; }
    QComboBox& chooser(std::size_t index) { return *choosers_.at(index); }
    LogPane& log() { return *log_; }
    ProgressBarPort& progress() { return *progress_; }

private:
    QWidget* buildServerBox();
    QWidget* buildPathBox();
    QWidget* buildChooserBox();
    QWidget* buildHelpPanel();
    QWidget* buildButtons();
    RestoreRequest request() const;
    void handOverToRightsRepair(int answer, const ServerLogin& login);
    void reportLocalBaseError(const std::exception& error);

    AppContext& context_;
    QComboBox* server_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* backupFolder_ = nullptr;
    QCheckBox* archives_ = nullptr;
    QRadioButton* onThisComputer_ = nullptr;
    QRadioButton* onOtherComputer_ = nullptr;
    QLineEdit* localCopy_ = nullptr;
    QLineEdit* networkCopy_ = nullptr;
    QLineEdit* installPath_ = nullptr;
    QCheckBox* safety_ = nullptr;
    std::array<QComboBox*, RestoreRequest::Count> choosers_{};
    RunningState running_;
    ProgressBarPort* progress_ = nullptr;
    LogPane* log_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
    std::function<std::string()> pathChooser_;
    TFRescueLogins* rightsRepair_ = nullptr;
};

}  // namespace zt
