/*
 * Runs the settings window's load and save work on the shared AppContext, writing its progress
 * lines to the window's pane and to the main log. loadAllSettings creates the profile folder,
 * moves old files from the program folder into their folders, lists profiles, skins and sounds,
 * then reads Settings.ini and the profile it names. saveAll writes the profile and then
 * Settings.ini; the settings save first needs a UserID from the central server and is refused
 * after a failed read of an existing Settings.ini. Failed saves are shown in a dialog and their
 * text is kept under a mutex, because saves run on worker threads.
 */
#include "config/core/SettingsService.h"

#include <unistd.h>

#include <system_error>

#include "common/FileCopy.h"
#include "common/KeyLookup.h"
#include "common/KeyValueWriter.h"
#include "common/PathText.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "common/TextFile.h"
#include "config/core/AccessMethod.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/FileNamePattern.h"
#include "config/core/ProfileFile.h"
#include "config/core/SettingsFile.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

// The POSIX environment block, read by fillVarData.
extern char** environ;

namespace zt {
namespace {

// Returned as the value by loadSettings and readProfileKey when the file cannot be read.
constexpr const char* ReadError = "Ошибка";
constexpr const char* NoSettingsFile =
    "Файл с настройками не найден! Для работы необходимо указать настройки подключения.";
constexpr const char* NoProfile =
    "Профиль подключения по умолчанию не найден! Для работы необходимо указать настройки подключения.";
constexpr const char* UserIdFailure =
    "Не удалось определить UserID по ID филиалу. Настройки не сохранены. Если такая ошибка будет возникать "
    "постоянно, попробуйте удалить файл настроек и пройти мастера первого запуска.";
constexpr const char* Done = "Готово!";

constexpr const char* SettingsReadFailure = "При чтении файла настроек Settings.ini произошла ошибка:";
constexpr const char* KeptUnreadSettings =
    "Файл настроек Settings.ini не удалось прочитать при загрузке, поэтому он не перезаписан: иначе настройки из "
    "него были бы потеряны. Исправьте или удалите файл и нажмите \"Отменить изменения\".";

FileNamePattern iniFiles(const std::string& prefix) { return FileNamePattern(prefix, ".Ini"); }

std::string profileReadFailure(const std::string& name)
{
    return "При чтении файла Profile_" + name + ".ini произошла ошибка:";
}

}  // namespace

// The model's default download folder is empty, so it is set here to the program's Download
// folder. resetLists puts the preset servers in place before any load.
SettingsService::SettingsService(AppContext& context, LogSink& pane) : context_(context), pane_(pane)
{
    if (context_.settings.pathDownLoadContent.empty())
        context_.settings.pathDownLoadContent = CheckPath((context_.programFolder / "Download").string());
    resetLists();
}

const std::vector<std::string>& SettingsService::presetContentServers()
{
    // A function-local static: it is built once, on first use.
    static const std::vector<std::string> servers{"vovu1.zarvel.local", "vovu2.zarvel.local"};
    return servers;
}

std::filesystem::path SettingsService::settingsPath() const { return context_.file(SettingsFile::FileName); }

bool SettingsService::settingsFileExists() const { return std::filesystem::exists(settingsPath()); }

std::filesystem::path SettingsService::profilePath(const std::string& name) const
{
    return FileNamePattern("Profile_", ".ini").resolve(context_.file(ProfileFile::Folder), name);
}

bool SettingsService::profileExists(const std::string& name) const
{
    std::error_code error;
    // The error_code overload turns a file system error into false instead of an exception.
    return std::filesystem::exists(profilePath(name), error);
}

void SettingsService::fillVarData()
{
    // Linux hands the environment over as UTF-8 already: no code-page conversion.
    auto& varData = context_.session.varData;
    varData.clear();
    // Tolerates a null environ, and stops at the block's terminating null entry.
    for (char** entry = environ; entry && *entry; ++entry)
        varData.emplace_back(*entry);
}

// Any exception from the read is shown in a dialog, with failureLine above its text. nullopt lets
// a caller tell an unreadable file from an empty one.
std::optional<std::vector<std::string>> SettingsService::readLinesOrReport(const std::filesystem::path& file,
                                                                           const std::string& failureLine)
{
    try {
        return TextFile::readLines(file, KeyLookup::MaxLines);
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {failureLine, error.what()}, "OK");
        return std::nullopt;
    }
}

std::string SettingsService::loadSettings(const std::string& key)
{
    auto lines = readLinesOrReport(settingsPath(), SettingsReadFailure);
    return lines ? KeyLookup::find(*lines, key) : ReadError;
}

std::string SettingsService::readProfileKey(const std::string& key, const std::string& profile)
{
    auto lines = readLinesOrReport(profilePath(profile), profileReadFailure(profile));
    return lines ? KeyLookup::find(*lines, key) : ReadError;
}

void SettingsService::resetLists()
{
    // Only the profile list and the servers are reset here; loadAllSettings clears the skin and
    // sound lists itself.
    profileNames_.clear();
    contentServers_ = presetContentServers();
}

void SettingsService::moveOldFiles(const std::string& prefix, const std::string& folder, const std::string& logText)
{
    const auto pattern = iniFiles(prefix);
    // For each old file in the program folder, logs its name between prefix and extension, copies
    // it into the target folder, and removes the original only when the copy returned true. A
    // refused self-copy therefore keeps the source, and a failed copy throws to loadAllSettings.
    for (const auto& name : pattern.list(context_.programFolder)) {
        context_.mainLog.addLine(logText + pattern.middle(name));
        const auto target = context_.file(folder);
        std::filesystem::create_directories(target);
        if (copyFileKeepDate(context_.file(name), target / name))
            std::filesystem::remove(context_.file(name));
    }
}

void SettingsService::listFiles(const std::string& prefix, const std::string& folder, const std::string& logText,
                                std::vector<std::string>& names)
{
    const auto pattern = iniFiles(prefix);
    // Cleared first, so a repeated load does not duplicate names.
    names.clear();
    for (const auto& name : pattern.list(context_.file(folder))) {
        names.push_back(pattern.middle(name));
        context_.mainLog.addLine(logText + names.back());
    }
}

void SettingsService::loadAllSettings()
{
    resetLists();
    try {
        // Created even when no old file is moved, so the profile list has a folder to read.
        std::filesystem::create_directories(context_.file(ProfileFile::Folder));
        moveOldFiles("Profile_", ProfileFile::Folder, "Переносим профиль подключений: ");
        listFiles("Profile_", ProfileFile::Folder, "Найден профиль подключений: ", profileNames_);
        skinNames_.clear();
        moveOldFiles("Skin_", SkinFolder, "Переносим скин: ");
        listFiles("Skin_", SkinFolder, "Найден скин: ", skinNames_);
        // Backup_ and Logins_ files are moved into the profile folder but not listed.
        moveOldFiles("Backup_", ProfileFile::Folder, "Переносим профиль бэкапа: ");
        moveOldFiles("Logins_", ProfileFile::Folder, "Переносим профиль логинов: ");
    } catch (const std::exception& error) {
        // The load stops here, as it always has; the user sees why.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()}, "OK");
        // Sound files, settings, profile and settingsUnread_ all keep their values from before
        // this load.
        return;
    }
    soundFiles_.clear();
    for (const auto& name : FileNamePattern("", ".wav").list(context_.file(SoundFolder)))
        soundFiles_.push_back(name);
    // Without Settings.ini neither the settings nor a profile are read, so the model keeps its
    // current values.
    if (!settingsFileExists()) {
        pane_.addLine(NoSettingsFile);
        return;
    }
    context_.mainLog.addLine("Чтение настроек...");
    readSettingsFile();
    context_.mainLog.addLine("Чтение профиля...");
    // Uses the ProfileDefault just read from the file, so it must come after readSettingsFile.
    readProfileAtLoad(context_.settings.profileDefault);
    context_.mainLog.addLine("Чтение настроек завершено!");
}

// A file that cannot be read leaves every setting as it was: the error text must never
// become a value (LevelAccess=Ошибка) that a later save writes back.
void SettingsService::readSettingsFile()
{
    auto lines = readLinesOrReport(settingsPath(), SettingsReadFailure);
    // Set on every read: a later successful reload lifts the save guard.
    settingsUnread_ = !lines;
    if (lines)
        SettingsFile::apply(*lines, context_.settings);
}

// At the load a profile that is missing is only noted; one that is there (or whose name
// the file system refuses) but cannot be read is reported with its reason.
void SettingsService::readProfileAtLoad(const std::string& name)
{
    std::error_code error;
    const auto path = profilePath(name);
    // Only a clean "not there" is noted in the pane; if the check itself failed, the read goes
    // ahead so its dialog shows the reason.
    if (!std::filesystem::exists(path, error) && !error) {
        pane_.addLine(NoProfile);
        return;
    }
    readProfileFile(name);
}

void SettingsService::readProfileFile(const std::string& name)
{
    auto lines = readLinesOrReport(profilePath(name), profileReadFailure(name));
    if (!lines)
        return;
    ProfileFile::apply(*lines, context_.profile);
    // Updated only when the profile file was read.
    context_.settings.pathCombatTemp = context_.profile.value("PathTempRORUD");
}

bool SettingsService::fetchUserId(std::string& userId)
{
    const Session& session = context_.session;
    try {
        // Local mode is thrown as an SqlError so it gets the same dialog and log line as a failed
        // connection.
        if (session.centralConnectionString.empty())
            throw SqlError("Нет подключения к центральному серверу: программа работает в локальном режиме.");
        const std::string statement = SqlText::joinLines(
            {"Use ZarvelToolKit", "Select UserID from Filial", "Where FilialID = " + SqlText::integer(session.filialId)});
        // The statement is echoed into the pane when showSqlQuery is on.
        SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
        SqlResult result = context_.sql.open(session.centralConnectionString, statement);
        // An empty result, an empty first row or a NULL first cell all mean no UserID. This path
        // shows a Danger dialog but writes no main-log line.
        if (result.empty() || result.rows.front().empty() || result.rows.front().front().isNull()) {
            reportSaveFailure("Ошибка", DialogIcon::Danger,
                                  {UserIdFailure, "Посылаемый ID филиала на сервер Зарвел-ИК - " + session.filialId});
            return false;
        }
        userId = result.rows.front().front().text();
        return true;
    } catch (const std::exception& error) {
        reportSaveFailure("Ошибка", DialogIcon::Error, {UserIdFailure, "Расширенная ошибка:", error.what()});
        context_.mainLog.addLine(
            "Не удалось подключится к серверу авторизации. Проверьте подключение с Интернет и настройки FireWall.");
        return false;
    }
}

void SettingsService::reportSaveFailure(const std::string& caption, const std::string& icon,
                                        const std::vector<std::string>& lines)
{
    {
        // The lines are joined with single spaces: {"A", "B"} gives "A B". The lock is released
        // before the dialog, so lastSaveError() never waits on it.
        std::lock_guard lock(saveErrorMutex_);
        lastSaveError_.clear();
        for (const auto& line : lines)
            lastSaveError_ += (lastSaveError_.empty() ? "" : " ") + line;
    }
    context_.dialogs.tell(caption, icon, lines);
}

std::string SettingsService::lastSaveError() const
{
    std::lock_guard lock(saveErrorMutex_);
    return lastSaveError_;
}

bool SettingsService::saveSettings()
{
    // Refused only while the failed file is still there; once the user deletes it, saving goes
    // ahead.
    if (settingsUnread_ && settingsFileExists()) {
        reportSaveFailure("Ошибка", DialogIcon::Error, {KeptUnreadSettings});
        return false;
    }
    std::string userId;
    // UserID comes before any change, so a failure leaves the file and changed_ as they were.
    if (!fetchUserId(userId))
        return false;
    Settings& settings = context_.settings;
    if (settings.profileDefault.empty()) {
        context_.dialogs.tell("Настройки не сохранены", DialogIcon::Danger,
                              {"Вы не задали имя профиля, настройки профиля подключения не будут сохранены."});
        settings.profileDefault = "Default";
    }
    // Refreshed just before writing, so Settings.ini carries the profile's current PathTempRORUD.
    settings.pathCombatTemp = context_.profile.value("PathTempRORUD");
    try {
        SettingsFile::write(settingsPath(), settings, userId);
    } catch (const KeyValueError& error) {
        reportSaveFailure("Ошибка", DialogIcon::Error,
                              {"Настройки не сохранены: значение нельзя записать в файл настроек Settings.Ini.",
                               error.what()});
        return false;
    } catch (const std::exception& error) {
        reportSaveFailure("Ошибка", DialogIcon::Error,
                              {"Не удалось записать файл настроек Settings.Ini. Проверьте имеются ли права на запись.",
                               "Расширенная ошибка:", error.what()});
        return false;
    }
    // Cleared only after a full save; saveProfile never touches the flag.
    changed_ = false;
    return true;
}

bool SettingsService::saveProfile(const std::string& name)
{
    try {
        // Creating the folder lets a first save work before any load has made it.
        std::filesystem::create_directories(context_.file(ProfileFile::Folder));
        ProfileFile::write(profilePath(name), context_.profile);
        return true;
    } catch (const std::exception& error) {
        reportSaveFailure("Ошибка", DialogIcon::Error,
                              {"Не удалось сохранить файл профиля баз.", "Расширенная ошибка:", error.what()});
        return false;
    }
}

bool SettingsService::qSaveProfile()
{
    pane_.addLine("Запись профиля подключений...");
    bool saved = saveProfile(context_.settings.profileDefault);
    pane_.addLine(saved ? Done
                        : "Не удалось сохранить профиль! Проверьте права на запись в папке где находится программа. "
                          "Возможно вы открыли её с компакт-диска.");
    return saved;
}

bool SettingsService::saveAll()
{
    // The settings save is tried even after the profile failed; the result is true only when both
    // succeed.
    bool profileSaved = qSaveProfile();
    pane_.addLine("Запись настроек программы...");
    bool settingsSaved = saveSettings();
    pane_.addLine(settingsSaved ? Done
                                : "Не удалось сохранить настройки! Проверьте права на запись в папке где находится "
                                  "программа. Возможно вы открыли её с компакт-диска.");
    return profileSaved && settingsSaved;
}

void SettingsService::loadProfile()
{
    const std::string& name = context_.settings.profileDefault;
    // Unlike readProfileAtLoad, a failed existence check counts as a missing profile here.
    if (!profileExists(name)) {
        pane_.addLine(NoProfile);
        return;
    }
    readProfileFile(name);
    // pathCombatTemp follows the newly read profile, so the flag is set and the close question
    // will offer a save.
    markChanged();
    pane_.addLine("Профиль подключения успешно загружен.");
}

void SettingsService::cancelChanges()
{
    // Replaces unsaved edits with the file's values; changed_ is not cleared here.
    loadAllSettings();
    pane_.addLine("Загружены настройки из файла");
}

bool SettingsService::copyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // Comparing the paths alone misses one file reached by two different paths, hence the second
    // check. false tells moveOldFiles to keep the source.
    if (source == target || FileCopy::sameFile(source, target)) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Произошла при копировании файла.", "Исходный файл совпадает с конечным"});
        return false;
    }
    NullProgress progress;
    FileCopy::copy(source, target, progress);
    return true;
}

ProfileTest SettingsService::profileTest(std::size_t index) const
{
    // entries().at throws std::out_of_range for an index past the profile's entries.
    return {ConnectionStrings::forEntry(context_.profile, index), ConnectionProfile::entries().at(index).testQuery};
}

bool SettingsService::runTest(SqlClient& sql, const ProfileTest& test)
{
    // An entry without a test query fails without contacting any server.
    if (test.statement.empty())
        return false;
    try {
        sql.open(test.connectionString, test.statement);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SettingsService::chooseAccessItem(int item)
{
    // The code is stored for every item; only the student item adds the warning.
    context_.settings.levelAccess = AccessMethod::codeOf(item);
    markChanged();
    if (item != AccessMethod::StudentItem)
        return;
    context_.dialogs.tell(
        "Внимание", DialogIcon::Warning,
        {"Локальная идентификация для студента позволяет просматривать Темы курсовых работ, Академ задолженности и "
         "Результаты КМТ без ввода пароля. ",
         "Для возврата в обычный режим требуется в файле Settins.ini изменить параметр LevelAccess=0 (для подключения "
         "через Интернет) или на  LevelAccess=1 (для подключения через Zivozi)."});
}

void SettingsService::applyMaxSoundScheme()
{
    static const char* const files[Settings::SoundEventCount] = {
        "MAX_Ready.wav",          "MAX_Fquit.wav",  "MAX_MissionSuccessful.wav",
        "MAX_MissionFailed.wav",  "MAX_SelectToSide.wav", "MAX_TransferComplete.wav",
        "MAX_Begin.wav",          "MAX_Kbuy0.wav",  "MAX_Ksel0.wav"};
    Settings& settings = context_.settings;
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        settings.sound(event) = {true, files[event - 1]};
    settings.soundOn = true;
    pane_.addLine("Звуковая схема MAX установлена.");
    pane_.addLine("Сохраните настройки.");
}

bool SettingsService::askSaveOnClose()
{
    // Short-circuits: no dialog is shown when nothing changed.
    return changed_ && context_.dialogs.askYesNo("Внимание", DialogIcon::Question,
                                                 {"Настройки были изменены. Сохранить их?"});
}

}  // namespace zt
