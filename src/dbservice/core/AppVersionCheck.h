#pragma once
// The program version check (CheckAppVersion of "Проверка версии программного
// обеспечения"): the central table AppVersion against the file version of each program,
// whose executable this branch keeps in the local table AppVersion (App, Path); the notice
// of the programs that differ, the event-log record, choosing a program's executable and
// publishing a branch version as the network's reference (access level 5 and above).
// Central statements are echoed into the window's log pane (ShowSQLQuery); local ones are
// copied into the local-database window's log pane. Runs off the UI thread.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "dbservice/core/VersionCheckTexts.h"

namespace zt {

struct AppContext;
class LogSink;
struct Session;

struct AppVersionRow {
    enum Column { App = 0, Branch = 1, Central = 2, Date = 3, Path = 4, Link = 5 };
    static constexpr int Columns = 6;
    std::string app, branch, central, date, path, link;
    std::string& cell(int column);
    const std::string& cell(int column) const;
};

struct AppVersionReadout {
    std::vector<AppVersionRow> rows;      // one per central record, in its order
    std::string centralError;             // empty when AppVersion was read
    std::vector<std::string> unread;      // "<program> (<why>)" for each version not read
    std::vector<std::string> differing;   // programs listed in the notice, in row order
    bool complete() const { return centralError.empty() && unread.empty(); }
};

class AppVersionCheck {
public:
    static constexpr const char* SuccessLine = "Успешно получил версии программного обеспечения.";
    static constexpr const char* FailureLine = "Не удалось получить версии программного обеспечения: ";
    static constexpr const char* NoticeLine =
        "Найдены программы, версии которых отличаются от тех, что у вас установлены:";
    static constexpr const char* PublishItem = "Обновить версию в базе Зарвел-ИК";

    AppVersionCheck(AppContext& context, LogSink& pane, LogSink& localBasePane);

    static const std::vector<std::string>& headers();
    // True when the row's branch version was read and is not the network's reference
    // (programs without a path or file count too: their cell says so).
    static bool differs(const AppVersionRow& row);
    static constexpr std::array<int, AppVersionRow::Columns> ColumnWidths{200, 100, 100, 100, 300, 300};
    static std::string centralStatement();
    // Throw SqlInputError for a value with a NUL character.
    static std::string localPathStatement(const std::string& app);
    static std::string localAppStatement(const std::string& app);
    static std::string insertStatement(const std::string& app);
    static std::string updatePathStatement(const std::string& app, const std::string& path);
    static std::string publishStatement(const std::string& version, const std::string& date, const std::string& app);
    static bool canPublish(const Session& session);
    // Column 1 for an existing file: its FileVersion, empty without a version resource,
    // "Не удалось прочитать" when it is not a readable PE image (why: the reason).
    static std::string fileVersionCell(const std::filesystem::path& file, std::string* why = nullptr);

    // Steps 1 to 4 on a fresh grid.
    AppVersionReadout read();
    // Steps 5 to 7: the notice, then the event-log record (success only when every read
    // succeeded).
    void report(const AppVersionReadout& readout);
    AppVersionReadout check();

    // Steps 2 to 5 of choosing a program's executable (the file chosen): the row's new
    // column 1 and column 4. Saving the path is reported in the pane; a failure to save it
    // leaves the row showing the file.
    AppVersionRow choosePath(const AppVersionRow& row, const std::string& file);
    VersionPublication publish(const std::string& app, const std::string& branchVersion);

private:
    std::string localConnection() const;

    AppContext& context_;
    LogSink& pane_;
    LogSink& localBasePane_;
};

}  // namespace zt
