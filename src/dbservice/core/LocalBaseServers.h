#pragma once
// The content servers kept in the Servers table of the local database: listing, adding
// (FTP, HTTP or a NetBIOS share) and deleting, with the local-database window's log lines.
// Typed values enter the statements only through SqlText; a branch number that is not a
// number is refused before any statement is built.

#include <optional>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct AppContext;
class LocalBasePane;

enum class ServerProtocol { Ftp, Http, NetBios };

// The fields of one protocol page ("Название сервера:", "Адрес сервера:", …).
struct ServerEntry {
    std::string name;
    std::string server;
    std::string login;
    std::string password;
    std::string port;
    std::string folder;  // "Папка с контентом:", or the NetBIOS path
};

class LocalBaseServers {
public:
    static constexpr const char* StartLine = "Начинаем проверку подключения к базе...";
    static constexpr const char* AddedLine = "Данные отправились успешно!";
    static constexpr const char* DeletedLine = "Сервер был удален успешно!";
    static constexpr const char* FailureLine =
        "Не удалось подключится к базе или отправить данные! Проверьте существования файла с базами в папке, а так "
        "же правильность заполнения полей.";
    // ServerID is the ninth column of the list.
    static constexpr std::size_t ServerIdColumn = 8;

    LocalBaseServers(AppContext& context, LocalBasePane& pane);

    static const char* protocolName(ServerProtocol protocol);
    // The entry as stored: a NetBIOS share keeps only its name and path, the other fields
    // become single blanks.
    static ServerEntry stored(const ServerEntry& entry, ServerProtocol protocol);

    static std::vector<std::string> listLines();
    // Throws SqlInputError when the branch number is not a number.
    static std::vector<std::string> insertLines(const ServerEntry& entry, ServerProtocol protocol,
                                                const std::string& filialId);
    // Throws SqlInputError when the id is not a number.
    static std::string deleteStatement(const std::string& serverId);

    // The rows for the grid. Throws SqlError.
    SqlResult list();
    // "Добавить в локальную базу": the new list, or none after the failure line.
    std::optional<SqlResult> add(const ServerEntry& entry, ServerProtocol protocol);
    // "Удалить" with the ServerID of the grid's current row (none when no row is selected):
    // the new list, or none after the failure line.
    std::optional<SqlResult> remove(const std::optional<std::string>& serverId);

    // The ServerID of a row of list(), or none for a row outside the result.
    static std::optional<std::string> serverIdOf(const SqlResult& servers, std::optional<std::size_t> row);

private:
    std::string connectionString() const;
    std::optional<SqlResult> send(const std::vector<std::string>& lines, const char* doneLine);

    AppContext& context_;
    LocalBasePane& pane_;
};

}  // namespace zt
