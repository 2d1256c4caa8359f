#pragma once
// The first-start wizard without its window. It fills the settings model, the connection
// profile and the session page by page, exactly as the settings window would hold them,
// and at the end writes Settings.ini and the connection profile through the settings
// service. It writes nothing itself.

#include <filesystem>
#include <string>
#include <vector>

#include "config/core/ChooseFilial.h"

namespace zt {

struct AppContext;
class PasswordChange;
class SettingsService;
class SqlClient;

// The central server's addresses for the built-in central connection string.
struct CentralServerAddresses {
    static constexpr const char* DefaultInternet = "central.zarvel.example";
    // The key of Addresses.ini that overrides the public address.
    static constexpr const char* InternetKey = "CentralServer";

    std::string internet = DefaultInternet;  // public address, reached through the Internet
    std::string intranet;                    // address inside the organisation's network Zivozi

    // The addresses of the program folder's Addresses.ini, or their defaults.
    static CentralServerAddresses load(const std::filesystem::path& programFolder);
};

class FirstStartWizard {
public:
    static constexpr int PageCount = 6;
    static constexpr const char* InitialPathText = "Укажите путь к через проводник или скопируйте строку сюда. ";
    static constexpr const char* DefaultProfileName = "Default";

    enum class TestStatus { NotRun, OneBranch, SeveralBranches, NoBranches, Failed };
    struct TestOutcome {
        TestStatus status = TestStatus::NotRun;
        std::vector<RegisteredBranch> branches;
        std::string error;
    };

    enum class ConnectionMethod { Internet = 0, Zivozi = 1 };

    // The three boxes of the automation page, all ticked at start.
    struct Automation {
        bool checkNewVersion = true;
        bool checkBaseVersions = true;
        bool checkProgramVersions = true;
    };

    FirstStartWizard(AppContext& context, SettingsService& settings, CentralServerAddresses addresses);

    // "Data Source=" + server + ";User ID=" + login + ";Password=" + password + ";"
    static std::string connectionText(const std::string& server, const std::string& login,
                                      const std::string& password);

    // "Тест", in three steps so that only the statement runs off the window's thread:
    // prepareTest puts the connection text into every database of the profile and gives
    // the ContingentF connection string; runTest reads the branch list (any thread);
    // applyTest makes the first branch the branch number.
    std::string prepareTest(const std::string& server, const std::string& login, const std::string& password);
    static TestOutcome runTest(SqlClient& sql, const std::string& contingentConnection);
    void applyTest(TestOutcome outcome);
    const TestOutcome& lastTest() const { return test_; }
    // The caption of the "Тест" button after a test.
    static std::string testCaption(TestStatus status);
    // "Далее >>" of the connection page is enabled only after a test that found branches.
    bool connectionPageComplete() const;
    // The branch picker: the branch number becomes that of the chosen branch.
    void chooseBranch(int index);
    // "Далее >>" of the connection page: the connection text of the current fields goes
    // into every database of the profile.
    void leaveConnectionPage(const std::string& server, const std::string& login, const std::string& password);

    // Each change of the path edit: the content folders become that one folder.
    void setContentPath(const std::string& text);

    // The connection method: the access method of the settings and the central
    // connection string the password page and the save need.
    void chooseMethod(ConnectionMethod method);
    // "Установить пароль": the password change of the access check with the two typed
    // fields (there is no old password to type yet; the change itself asks for one when
    // the branch already has a password). Returns the text shown beside the button.
    static std::string setPassword(PasswordChange& change, const std::string& newPassword,
                                   const std::string& confirmation);

    Automation& automation() { return automation_; }
    const Automation& automation() const { return automation_; }

    // The save page: the button is enabled only with a profile name.
    static bool canSave(const std::string& profileName) { return !profileName.empty(); }
    // The model side of "Сохранить настройки и начать работу с программой", on the
    // window's thread: the automation boxes as shown, the sound scheme when asked for,
    // the profile name.
    void prepareSave(const std::string& profileName, bool sounds);
    // Writes Settings.ini and the profile (any thread). True when both were written.
    bool writeFiles();

private:
    AppContext& context_;
    SettingsService& settings_;
    CentralServerAddresses addresses_;
    TestOutcome test_;
    Automation automation_;
};

}  // namespace zt
