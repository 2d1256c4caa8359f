#pragma once
// The installation window's per-server paths: one row of the local table BaseServers per
// server name (backup folder, the two copy paths, the install path and where the server
// runs). The server name enters the statements only as a LIKE literal that matches itself.

#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class LogSink;

// Where the SQL Server runs, as the radio group "SQL сервер установлен" numbers it.
enum class ServerLocation { ThisComputer = 0, OtherComputer = 1 };

struct InstallPaths {
    std::string backupFolder;     // "Путь к бэкапам:" (this computer's view)
    std::string localCopyPath;    // the copy folder as the server sees it
    std::string networkCopyPath;  // the same folder as this computer reaches it
    std::string installPath;      // where the server puts the data and log files
    ServerLocation location = ServerLocation::ThisComputer;

    bool operator==(const InstallPaths&) const = default;
};

class BaseServerRecord {
public:
    static constexpr const char* CreatingLine = "Создаем запись о сервере...";
    static constexpr const char* UpdatingLine = "Обновляем запись о сервере...";
    static constexpr const char* DeletingLine = "Удаляем запись о сервере...";
    static constexpr const char* DoneLine = "Готово!";

    BaseServerRecord(AppContext& context, LogSink& pane);

    static std::string listStatement();
    static std::string loadStatement(const std::string& server);
    static std::string findStatement(const std::string& server);
    static std::vector<std::string> insertLines(const std::string& server, const InstallPaths& paths);
    static std::vector<std::string> updateLines(const std::string& server, const InstallPaths& paths);
    static std::string deleteStatement(const std::string& server);

    // The server names of every record, in the order the table returns them. Throws SqlError.
    std::vector<std::string> servers();
    // "Загрузить": the record's paths over `current` (a NULL column keeps its field), or
    // none when the server has no record. Throws SqlError.
    std::optional<InstallPaths> load(const std::string& server, const InstallPaths& current);
    // "Сохранить": inserts the record (echoing the INSERT) or updates it. Throws SqlError.
    void save(const std::string& server, const InstallPaths& paths);
    // "Удалить": removes the server's record. Throws SqlError.
    void remove(const std::string& server);

private:
    std::string connectionString() const;

    AppContext& context_;
    LogSink& pane_;
};

}  // namespace zt
