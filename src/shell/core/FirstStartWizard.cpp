/*
 * Carries the first-start wizard's state from page to page: the connection test, the content
 * folder, the access method, the password and the final save. The test runs in three steps.
 * prepareTest and applyTest change AppContext on the window's thread, while the static runTest
 * only queries SqlClient. chooseMethod sets the central connection string that later pages rely
 * on. prepareSave fills Settings before writeFiles hands both files to SettingsService.
 */
#include "shell/core/FirstStartWizard.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/KeyLookup.h"
#include "common/PathText.h"
#include "common/TextFile.h"
#include "config/core/AccessMethod.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/PasswordChange.h"
#include "config/core/ProfileFile.h"
#include "config/core/SettingsService.h"

namespace zt {

CentralServerAddresses CentralServerAddresses::load(const std::filesystem::path& programFolder)
{
    CentralServerAddresses servers;
    // The intranet address comes from Addresses::load. The internet address is read here under its
    // own key, with its own compiled-in default.
    servers.intranet = Addresses::load(programFolder).intranetServer;
    try {
        const auto file = programFolder / Addresses::FileName;
        if (std::filesystem::exists(file)) {
            std::string internet = KeyLookup::find(TextFile::readLines(file, KeyLookup::MaxLines), InternetKey);
            // An empty value keeps DefaultInternet.
            if (!internet.empty())
                servers.internet = std::move(internet);
        }
    } catch (const std::exception&) {
        // An unreadable file leaves the compiled-in address, as it does for the others.
    }
    return servers;
}

FirstStartWizard::FirstStartWizard(AppContext& context, SettingsService& settings, CentralServerAddresses addresses)
    : context_(context), settings_(settings), addresses_(std::move(addresses))
{
}

std::string FirstStartWizard::connectionText(const std::string& server, const std::string& login,
                                             const std::string& password)
{
    // For example, server "srv", login "u" and password "p" give "Data Source=srv;User
    // ID=u;Password=p;".
    return "Data Source=" + server + ";User ID=" + login + ";Password=" + password + ";";
}

std::string FirstStartWizard::prepareTest(const std::string& server, const std::string& login,
                                          const std::string& password)
{
    // Clearing test_ resets its status to NotRun, so connectionPageComplete stays false until
    // applyTest stores a new outcome.
    test_ = {};
    // Every database of the profile gets the same text, and the ContingentF string is then derived
    // from the profile.
    context_.profile.setAllDatabases(connectionText(server, login, password));
    return ConnectionStrings::branch(context_.profile, "ContingentF");
}

FirstStartWizard::TestOutcome FirstStartWizard::runTest(SqlClient& sql, const std::string& contingentConnection)
{
    TestOutcome outcome;
    try {
        outcome.branches = ChooseFilial::load(sql, contingentConnection);
        // No branches, one branch and several branches map to three statuses; any exception
        // becomes Failed, carrying its message.
        outcome.status = outcome.branches.empty()      ? TestStatus::NoBranches
                         : outcome.branches.size() == 1 ? TestStatus::OneBranch
                                                        : TestStatus::SeveralBranches;
    } catch (const std::exception& error) {
        outcome.status = TestStatus::Failed;
        outcome.error = error.what();
    }
    return outcome;
}

void FirstStartWizard::applyTest(TestOutcome outcome)
{
    test_ = std::move(outcome);
    // The first branch is chosen whatever the status of the test.
    chooseBranch(0);
}

std::string FirstStartWizard::testCaption(TestStatus status)
{
    switch (status) {
    case TestStatus::OneBranch:
    case TestStatus::SeveralBranches: return "Успех";
    case TestStatus::NoBranches: return "Нет филиалов!";
    case TestStatus::Failed: return "Ошибка!";
    case TestStatus::NotRun: break;
    }
    // NotRun keeps the button's initial caption.
    return "Тест";
}

bool FirstStartWizard::connectionPageComplete() const
{
    return test_.status == TestStatus::OneBranch || test_.status == TestStatus::SeveralBranches;
}

void FirstStartWizard::chooseBranch(int index) { ChooseFilial::choose(test_.branches, index, context_.session); }

void FirstStartWizard::leaveConnectionPage(const std::string& server, const std::string& login,
                                           const std::string& password)
{
    // The fields are applied again, so edits made after the test still reach the profile.
    context_.profile.setAllDatabases(connectionText(server, login, password));
}

void FirstStartWizard::setContentPath(const std::string& text)
{
    auto& folders = context_.settings.contentFolders;
    folders.clear();
    // An emptied edit names no folder (CheckPath would make it the root folder).
    if (!text.empty())
        folders.push_back(CheckPath(text));
}

void FirstStartWizard::chooseMethod(ConnectionMethod method)
{
    // The enum value is the item index (Internet is 0, the other method 1). Both methods build the
    // string with intranetCentral; only the address differs.
    const int item = static_cast<int>(method);
    context_.settings.levelAccess = AccessMethod::codeOf(item);
    context_.session.centralConnectionString = ConnectionStrings::intranetCentral(
        method == ConnectionMethod::Internet ? addresses_.internet : addresses_.intranet);
}

std::string FirstStartWizard::setPassword(PasswordChange& change, const std::string& newPassword,
                                          const std::string& confirmation)
{
    // The old password is passed empty.
    return change.change({"", newPassword, confirmation}) ? "Пароль установлен!" : "Ошибка! Попробуйте еще раз.";
}

void FirstStartWizard::prepareSave(const std::string& profileName, bool sounds)
{
    Settings& settings = context_.settings;
    // The boxes are saved as the page shows them, ticked unless the user cleared them.
    settings.checkVersionBase = automation_.checkBaseVersions;
    settings.checkVersionProg = automation_.checkProgramVersions;
    // An unticked new-version box forces Manual. A ticked box turns Manual into Notify and leaves
    // any other update mode as it was.
    if (!automation_.checkNewVersion)
        settings.checkUpdate = UpdateMode::Manual;
    else if (settings.checkUpdate == UpdateMode::Manual)
        settings.checkUpdate = UpdateMode::Notify;
    if (sounds)
        settings_.applyMaxSoundScheme();
    std::error_code ignored;  // a folder that cannot be made fails the profile's save, which says so
    // A failure is ignored here; only the later profile save reports it.
    std::filesystem::create_directories(context_.file(ProfileFile::Folder), ignored);
    settings.profileDefault = profileName;
}

bool FirstStartWizard::writeFiles()
{
    // The two saves are separate statements, so the profile is written even when the settings save
    // fails.
    const bool settingsSaved = settings_.saveSettings();
    const bool profileSaved = settings_.saveProfile(context_.settings.profileDefault);
    return settingsSaved && profileSaved;
}

}  // namespace zt
