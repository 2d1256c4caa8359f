/*
 * Decides at startup how the program is authorized and which server and access level it works
 * with. run reads the LevelAccess code from Settings.ini and the chosen access method, then
 * handles the local codes. It obtains the central connection string by HTTP or from the intranet
 * address, reads the branch id, name and level row over SQL, and builds the user list. A Run
 * carries the code, the method and the result between steps, while findings go into the shared
 * session of AppContext. A step that fails shows a dialog and returns false, which ends the run
 * before completed is set.
 */
#include "config/core/AccessCheck.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "common/KeyLookup.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AccessMethod.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/ExternalAddressPage.h"
#include "config/core/LocalBaseConnection.h"
#include "config/core/SettingsFile.h"
#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Item positions in the access-method choice, compared against Run::method and stored as the
// result's methodItem.
constexpr int InternetItem = 0;
constexpr int IntranetItem = 1;
constexpr int LocalItem = 2;

constexpr const char* TryLocalLine =
    "Вы можете попробовать работать в локальном режиме. Для этого в настройках укажите режим авторизации - "
    "Локальный.";
constexpr const char* ExtendedError = "Расширенная ошибка:";

const std::vector<std::string> NoLocalBaseLines{
    "Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы.",
    "Работать в локальном режиме без локальной базы запрещено.",
    "Загрузить локальную базу вы можете из модуля обновлений в удаленном режиме.",
};

// Byte-wise lowercase copy, so isConnectionString can match the key regardless of case.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The response body without a byte-order mark and without blanks and line ends around it.
std::string trimmedBody(std::string body)
{
    // rfind at position 0 only tests the very start, so a mark elsewhere in the body stays.
    if (body.rfind("\xEF\xBB\xBF", 0) == 0)
        body.erase(0, 3);
    const auto first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// The values of one run that the steps share.
struct AccessCheck::Run {
    std::string la;   // LevelAccess as Settings.ini holds it
    int method = -1;  // the item of "Способ проверки уровня доступа" the run works with
    AccessCheckResult result;

    // Codes "0" and "3" count as Internet whatever the method item; la "1" with the Internet item
    // makes both internet() and intranet() true.
    bool internet() const { return method == InternetItem || la == "0" || la == "3"; }
    bool intranet() const { return method == IntranetItem || la == "1"; }
    // The remote part runs for both remote methods: also for "3", the home variant (the
    // remote mode through the Internet under another name), and for a local code that
    // falls back to "Удаленный режим через Zivozi", which would otherwise end without a mode.
    bool remote() const { return internet() || intranet(); }
    // The external address is looked up only for the Internet item or code "3", never for the
    // intranet item alone.
    bool addressLookup() const { return method == InternetItem || la == "3"; }
};

AccessCheck::AccessCheck(AppContext& context, HttpClient* http, LogSink& settingsPane, LogSink& statusLine)
    : context_(context), http_(http), settingsPane_(settingsPane), statusLine_(statusLine)
{
}

std::string AccessCheck::filialIdStatement(const std::string& userId)
{
    return SqlText::joinLines({"Select FilialID from Filial", "Where UserID = " + SqlText::integer(userId)});
}

std::string AccessCheck::filialNameStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"use dbDictionary", " Select TOP 1 Name", "From ec_Filial", "Where FilialID = " + SqlText::integer(filialId)});
}

std::string AccessCheck::filialRowStatement(const std::string& filialId)
{
    return SqlText::joinLines({"use ZarvelToolKit", "Select FilialID, FilialStatus, LastEnter, ZIPRating from Filial",
                               "Where FilialID = " + SqlText::integer(filialId)});
}

// The names of the levels live in the central table AccessLevel (LevelID, LevelName).
std::string AccessCheck::levelNameStatement(const std::string& level)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "Select LevelName from AccessLevel", "Where LevelID = " + SqlText::integer(level)});
}

std::string AccessCheck::usersStatement(const std::string& filialId)
{
    return SqlText::joinLines({" SELECT Username FROM Users", "Where FILIALID = " + SqlText::integer(filialId)});
}

bool AccessCheck::isConnectionString(const std::string& text)
{
    // A body spanning several lines is refused outright, even if it contains the key.
    if (text.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string lower = lowered(text);
    const std::string key = "data source=";
    // Every occurrence is tried, and the key must start an entry (at the start or after ';' or '
    // ') and have a value: "Server=x;Data Source=db" passes, while "Data Source=;" and "OldData
    // Source=db" do not.
    for (auto at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
        const bool startsEntry = at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ';
        const auto value = at + key.size();
        if (startsEntry && value < lower.size() && lower[value] != ';' && lower[value] != ' ')
            return true;
    }
    return false;
}

// run calls this with threshold 2, so levels 3 and up show the sign-in box.
bool AccessCheck::levelAbove(const std::string& level, int threshold)
{
    try {
        return std::stoll(SqlText::integer(level)) > threshold;
    } catch (const std::exception&) {
        return false;  // a level that is not a number counts for nothing
    }
}

std::string AccessCheck::settingValue(const std::string& key) const
{
    try {
        // Any failure to read the file or key gives an empty string, which run treats as a damaged
        // settings file when it asks for LevelAccess.
        return KeyLookup::read(context_.file(SettingsFile::FileName), key);
    } catch (const std::exception&) {
        return {};
    }
}

bool AccessCheck::localBaseExists() const
{
    return std::filesystem::exists(LocalBaseConnection::file(context_.programFolder));
}

void AccessCheck::logMain(const std::string& line) { context_.mainLog.addLine(line); }

void AccessCheck::logMainAndStatus(const std::string& line, const std::string& statusLine)
{
    context_.mainLog.addLine(line);
    statusLine_.addLine(statusLine);
}

void AccessCheck::setLocal(const char* levelName)
{
    context_.session.levelName = levelName;
    context_.session.operatingMode = OperatingModeName::Local;
}

void AccessCheck::reportFailure(const std::string& firstLine, const std::string& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {firstLine, TryLocalLine, ExtendedError, error});
}

AccessCheckResult AccessCheck::run()
{
    // Addresses are reloaded from the program folder on every run, before any step uses them.
    addresses_ = Addresses::load(context_.programFolder);
    Run run;
    run.result.passwordGroup = PasswordGroupState::hidden();
    logMainAndStatus("Проверка авторизации...", "Проверка авторизации...");
    // la is read straight from Settings.ini, while method comes from the loaded settings;
    // applyLocalCode may replace method for this run only.
    run.la = settingValue("LevelAccess");
    run.method = AccessMethod::itemOf(context_.settings.levelAccess);

    // An empty code ends the run without completing it, whether or not the user agrees to delete
    // the settings.
    if (run.la.empty()) {
        askToDeleteSettings();
        return run.result;
    }
    if (!applyLocalCode(run))
        return run.result;
    // Recorded after applyLocalCode, so the result reports any local or remote choice made there.
    run.result.methodItem = run.method;

    if (run.internet() && !fetchCentralConnectionString())
        return run.result;
    // Set after the Internet fetch, so when both internet() and intranet() hold, the intranet
    // string wins.
    if (run.intranet())
        context_.session.centralConnectionString = ConnectionStrings::intranetCentral(addresses_.intranetServer);
    // Without a default profile the server part is skipped altogether, and the run still completes
    // with whatever the session holds.
    if (!context_.settings.profileDefault.empty() && run.remote() && !remotePart(run))
        return run.result;

    // The local item always shows the sign-in box; remote runs show it only for a level above 2.
    if (levelAbove(context_.session.levelAccess, 2) || run.method == LocalItem)
        run.result.showSignInBox = true;
    run.result.users = userList();
    logMain("Проверка закончена...");
    run.result.completed = true;
    return run.result;
}

// Steps for the local codes; false when the run ends here (student mode, or leaving).
bool AccessCheck::applyLocalCode(Run& run)
{
    // "STD" ends the run either way: with the local base it sets the student layout, and without
    // it the application is told to terminate.
    if (run.la == "STD") {
        setLocal(StudentLevel);
        run.result.methodItem = LocalItem;
        if (!localBaseExists()) {
            context_.dialogs.tell("Внимание", DialogIcon::Danger, NoLocalBaseLines, "Жаль");
            run.result.terminateApplication = true;
            return false;
        }
        logMain(LocalDoneLine);
        run.result.studentLayout = true;
        return false;  // student mode asks no server
    }
    // "RYTP" goes local at developer level whether or not the local base exists; "OGHV" and
    // "DTDRH" go local at user level only when the base file exists.
    if (run.la == "RYTP" || ((run.la == "OGHV" || run.la == "DTDRH") && localBaseExists())) {
        setLocal(run.la == "RYTP" ? DeveloperLevel : UserLevel);
        run.method = LocalItem;
        logMain(LocalDoneLine);
    } else if (run.la == "OGHV" || run.la == "DTDRH") {
        if (!chooseRemoteWithoutLocalBase(run)) {
            run.result.terminateApplication = true;
            return false;
        }
    }
    return true;
}

bool AccessCheck::askToDeleteSettings()
{
    const bool restart = context_.dialogs.askYesNo(
        "Ошибка", DialogIcon::Warning,
        {"Не удалось получить уровень доступа. Возможно файл настроек был поврежден.",
         "Запустить мастера Первого запуска?"});
    if (restart) {
        // The error_code overload keeps a missing or undeletable file from throwing.
        std::error_code ignored;
        std::filesystem::remove(context_.file(SettingsFile::FileName), ignored);
    }
    return restart;
}

// Without the local database a local code may only go on remotely, for this run.
bool AccessCheck::chooseRemoteWithoutLocalBase(Run& run)
{
    const int button = context_.dialogs.showDialog({"Внимание", DialogIcon::Danger, NoLocalBaseLines, "Жаль",
                                                    "Удаленный режим через Zivozi",
                                                    "Удаленный режим через Интернет"});
    // Button 1 selects the Internet item and 2 the intranet item; any other result leaves the run.
    if (button == 1)
        run.method = InternetItem;
    else if (button == 2)
        run.method = IntranetItem;
    else
        return false;
    return true;
}

bool AccessCheck::fetchCentralConnectionString()
{
    try {
        const std::string url = addresses_.centralAddressFile();
        // The body is trimmed first so that a byte-order mark or a trailing line end does not make
        // a valid string fail the single-line test.
        std::string text = trimmedBody(httpGet(url));
        if (!isConnectionString(text))
            throw HttpError(url + ": ответ сервера не является строкой подключения с источником данных (Data Source)");
        context_.session.centralConnectionString = std::move(text);
        return true;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Произошла ошибка при получении адреса сервера Зарвел-Информационный комплекс.",
                               "Проверьте, что у вас включен Интернет, а так же корректно настроен FireWall.",
                               TryLocalLine, ExtendedError, error.what()});
        return false;
    }
}

// A GET through the proxy of the settings ("Использовать прокси-сервер для FTP/HTTP").
std::string AccessCheck::httpGet(const std::string& url)
{
    // Without an HTTP client, HTTP steps fail through their callers' handlers instead of
    // dereferencing null.
    if (!http_)
        throw HttpError(url + ": программа собрана без HTTP-клиента");
    HttpRequest request;
    request.url = url;
    const Settings& settings = context_.settings;
    request.proxy = {settings.proxyUse, settings.proxyServer, settings.proxyPort, settings.proxyLogin,
                     settings.proxyPassword};
    return http_->get(request);
}

std::vector<std::string> AccessCheck::firstRow(const std::string& connectionString, const std::string& statement)
{
    SqlEcho::write(settingsPane_, context_.settings.showSqlQuery, statement);
    SqlResult result = context_.sql.open(connectionString, statement);
    // Only the first row is used; an empty result gives an empty vector, which callers treat as no
    // match.
    if (result.empty())
        return {};
    std::vector<std::string> row;
    for (const auto& value : result.rows.front())
        row.push_back(value.isNull() ? std::string() : value.text());
    // A NULL and an empty text read the same here; the callers only test for text.
    return row;
}

bool AccessCheck::remotePart(Run& run)
{
    // The filial id is required; the name is looked up but its failure only warns, and the level
    // row then decides the outcome.
    if (!readFilialId())
        return false;
    readFilialName();
    return readFilialRow(run);
}

bool AccessCheck::readFilialId()
{
    const std::string userId = settingValue("UserID");
    // Without a UserID no id is read and the step succeeds, leaving filialId as it was for the
    // later statements.
    if (userId.empty())
        return true;
    try {
        const auto row = firstRow(context_.session.centralConnectionString, filialIdStatement(userId));
        // No row becomes an exception, so it is reported through the same dialog as a server
        // failure.
        if (row.empty())
            throw SqlError("На сервере нет филиала с UserID = " + userId);
        context_.session.filialId = row.front();
        return true;
    } catch (const std::exception& error) {
        reportFailure("Произошла ошибка при получении ID филиала. Возможно сервер не работает или нет доступа к нему.",
                      error.what());
        return false;
    }
}

void AccessCheck::readFilialName()
{
    settingsPane_.addLine("Определение названия филиала...");
    try {
        // The name comes from the branch's own dbDictionary database through the profile, not from
        // the central server.
        const auto row = firstRow(ConnectionStrings::branch(context_.profile, "dbDictionary"),
                                  filialNameStatement(context_.session.filialId));
        if (row.empty())
            throw SqlError("В ec_Filial нет филиала " + context_.session.filialId);
        context_.session.filialName = row.front();
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Произошла ошибка при определении названия филиала.",
                               "Возможно у вас не установлена база dbDictionary или не настроена строка подключения к "
                               "ней. Проверьте так же работоспособность SQL сервера",
                               ExtendedError, error.what()});
    }
}

bool AccessCheck::readFilialRow(Run& run)
{
    std::vector<std::string> row;
    try {
        row = firstRow(context_.session.centralConnectionString, filialRowStatement(context_.session.filialId));
    } catch (const std::exception& error) {
        reportFailure("Произошла ошибка при уровня доступа. Возможно сервер не работает или нет доступа к нему.",
                      error.what());
        logMain(NoServerLine);
        return false;
    }
    if (row.size() < 4)
        return true;  // no row for the branch: the level stays as it was
    try {
        readLevel(run, row);
        return true;
    } catch (const std::exception& error) {
        reportFailure(
            "Произошла ошибка при получении описания уровня доступа. Возможно сервер не работает или нет доступа к нему.",
            error.what());
        logMain(NoServerLine);
        return false;
    }
}

// row: FilialID, FilialStatus, LastEnter, ZIPRating.
void AccessCheck::readLevel(Run& run, const std::vector<std::string>& row)
{
    Session& session = context_.session;
    // The level is taken from FilialStatus, the second column; an empty status returns early,
    // leaving name and mode untouched, and run still completes.
    session.levelAccess = row[1];
    if (session.levelAccess.empty())
        return;
    logMain(RemoteDoneLine);
    if (run.addressLookup() && settingValue("DontGetIP") != "1")
        readExternalAddress();
    logMain("Чтение данных...");
    // An empty LastEnter or ZIPRating keeps the session's previous value instead of clearing it.
    if (!row[2].empty())
        session.lastEnter = row[2];
    if (!row[3].empty())
        session.zipRating = row[3];
    logMainAndStatus("Получаем уровень доступа...", "Получаем уровень доступа...");
    session.levelName = levelName(session.levelAccess);
    // Code "3" marks the home variant; every other remote run is Remote.
    session.operatingMode = run.la == "3" ? OperatingModeName::Home : OperatingModeName::Remote;
    // Level "2" triggers the missing-password warning and makes the result show the first-password
    // group.
    if (session.levelAccess == "2") {
        logMain(SetPasswordLine);
        settingsPane_.addLine(SetPasswordLine);
        context_.dialogs.tell("Не установлен пароль", DialogIcon::Warning,
                              {"Для вашего филиала еще не установлен пароль от программы.",
                               "Установите его в настройках программы: вкладка \"Доступ\", группа \"Установка "
                               "пароля\"."});
        run.result.passwordGroup = PasswordGroupState::firstPassword();
    }
}

// The name is only shown: when the central server cannot give it (a server without the
// table AccessLevel, or without a row for the level), the level number stands for it.
std::string AccessCheck::levelName(const std::string& level)
{
    try {
        // For example, level "5" with no AccessLevel row logs the not-found line and returns "5".
        const auto name = firstRow(context_.session.centralConnectionString, levelNameStatement(level));
        if (!name.empty() && !name.front().empty())
            return name.front();
        logMain("Название уровня доступа " + level + " не найдено в таблице AccessLevel, показан номер уровня.");
    } catch (const std::exception& error) {
        logMain("Не удалось прочитать название уровня доступа " + level + " из таблицы AccessLevel (" + error.what() +
                "), показан номер уровня.");
    }
    return level;
}

void AccessCheck::readExternalAddress()
{
    logMainAndStatus("Определяем внешний IP...", "Определеяем внешний IP...");
    try {
        // A page that parses to no address and a failed request both end at the same log line, and
        // internetIp keeps its earlier value.
        if (auto address = ExternalAddressPage::parse(httpGet(addresses_.externalAddressPage()))) {
            context_.session.internetIp = *address;
            return;
        }
    } catch (const std::exception&) {
        // reported below, like a page without an address
    }
    logMain("Не удалось определить IP адрес");
}

// Local modes never set CentralConnectionString: the picker then holds the level name alone.
std::vector<std::string> AccessCheck::userList()
{
    const Session& session = context_.session;
    // The level name always comes first, so the picker has an entry even when the server lists no
    // users or the query fails.
    std::vector<std::string> users{session.levelName};
    if (session.operatingMode == OperatingModeName::Local || session.centralConnectionString.empty() ||
        session.filialId.empty())
        return users;
    try {
        const std::string statement = usersStatement(session.filialId);
        SqlEcho::write(settingsPane_, context_.settings.showSqlQuery, statement);
        // Each row with at least one column adds its first column; rows with no columns are
        // skipped.
        for (const auto& row : context_.sql.open(session.centralConnectionString, statement).rows)
            if (!row.empty())
                users.push_back(row.front().text());
    } catch (const std::exception& error) {
        // A failure keeps the names already gathered, so the list may be partial.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Не удалось получить список пользователей филиала.",
                                                           ExtendedError, error.what()});
    }
    return users;
}

}  // namespace zt
