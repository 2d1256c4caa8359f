#pragma once
// CheckAccessLevel: how the program reaches the central server, which branch it serves
// and what that branch may do. It reads LevelAccess from Settings.ini, picks the
// operating mode, fetches or builds CentralConnectionString, reads the branch's number,
// name, row, level and level name, the external address and the user list, and reports
// through MainLog, the splash status line, the settings window's log pane and message
// dialogs. Run off the UI thread: it sends SQL and HTTP requests.

#include <string>
#include <vector>

#include "config/core/AccessCheckResult.h"
#include "config/core/Addresses.h"

namespace zt {

struct AppContext;
class HttpClient;
class LogSink;

class AccessCheck {
public:
    // Access-level names of the local codes.
    static constexpr const char* DeveloperLevel = "Разработчик";
    static constexpr const char* UserLevel = "Пользователь";
    static constexpr const char* StudentLevel = "Студент";
    static constexpr const char* RemoteDoneLine = "Удаленная авторизация выполнена...";
    static constexpr const char* LocalDoneLine = "Локальная авторизация выполнена...";
    static constexpr const char* NoServerLine =
        "Не удалось подлючится к серверу авторизации. Проверьте подключение с Интернет и настройки FireWall.";
    static constexpr const char* SetPasswordLine =
        "Для продолжения работы вы должны завести пароль от программы. Это можно сделать в настройках программы.";

    // http: the HTTP port (none: every request fails); settingsPane: the settings window's
    // log pane; statusLine: the splash status line.
    AccessCheck(AppContext& context, HttpClient* http, LogSink& settingsPane, LogSink& statusLine);

    AccessCheckResult run();

    // The statements the check sends (lines joined with CR LF). Values pass the quoting
    // helper; a value that is not a number throws SqlInputError.
    static std::string filialIdStatement(const std::string& userId);
    static std::string filialNameStatement(const std::string& filialId);
    static std::string filialRowStatement(const std::string& filialId);
    static std::string levelNameStatement(const std::string& level);
    static std::string usersStatement(const std::string& filialId);

    // True when text is a connection string that names its data source.
    static bool isConnectionString(const std::string& text);
    // True when level is a whole number above threshold; any other text counts for nothing.
    static bool levelAbove(const std::string& level, int threshold);

private:
    struct Run;

    std::string settingValue(const std::string& key) const;
    bool localBaseExists() const;
    void logMain(const std::string& line);
    void logMainAndStatus(const std::string& line, const std::string& statusLine);
    void setLocal(const char* levelName);
    void reportFailure(const std::string& firstLine, const std::string& error);

    bool askToDeleteSettings();
    bool applyLocalCode(Run& run);
    bool chooseRemoteWithoutLocalBase(Run& run);
    bool fetchCentralConnectionString();
    bool remotePart(Run& run);
    bool readFilialId();
    void readFilialName();
    bool readFilialRow(Run& run);
    void readLevel(Run& run, const std::vector<std::string>& row);
    std::string levelName(const std::string& level);
    void readExternalAddress();
    std::vector<std::string> userList();

    std::string httpGet(const std::string& url);
    std::vector<std::string> firstRow(const std::string& connectionString, const std::string& statement);

    AppContext& context_;
    HttpClient* http_;
    LogSink& settingsPane_;
    LogSink& statusLine_;
    Addresses addresses_;
};

}  // namespace zt
