#pragma once
// The database version check (CheckBaseVersion of "Сверка версии баз."): the version in
// dbInfo of each of the branch's fifteen databases against the central table BaseVersion,
// the notice of the databases that differ, the event-log record, and publishing a branch
// version as the network's reference (access level 5 and above).
//
// The reads run side by side on worker threads (the ODBC adapter gives each call its own
// connection), each with the time-out VersionTexts::ReadTimeout, so unreachable servers cost
// about one time-out, not one per database. Callable from any thread but the UI thread; the
// notice goes through the Dialogs port.

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "dbservice/core/VersionCheckTexts.h"

namespace zt {

struct AppContext;
struct Session;

// One row of the grid below its header: empty name for the two spacer rows.
struct BaseVersionRowSpec {
    const char* name;           // column 0 and BaseVersion.Base
    const char* useName;        // the database as the statement's "use" names it
    const char* connectionKey;  // the profile entry whose connection reaches it
};

// The grid as the window shows it: row 0 is the header, rows 1..17 the databases.
struct BaseVersionGrid {
    static constexpr int Rows = 18;
    static constexpr int Columns = 5;
    enum Column { Base = 0, Branch = 1, Central = 2, Date = 3, Link = 4 };
    std::array<std::array<std::string, Columns>, Rows> cells{};
};

struct BaseVersionReadout {
    BaseVersionGrid grid;
    std::vector<std::string> unreadBranch;  // databases whose branch version could not be read
    std::string centralError;               // empty when BaseVersion was read
    std::vector<std::string> differing;     // databases listed in the notice, in row order
    bool complete() const { return unreadBranch.empty() && centralError.empty(); }
};

class BaseVersionCheck {
public:
    static constexpr const char* SuccessLine = "Успешно получил версии баз.";
    static constexpr const char* FailureLine = "Не удалось получить версии баз: ";
    static constexpr const char* NoticeLine =
        "Найдены следующие базы, версии которых отличаются от тех, что у вас установлены:";
    static constexpr const char* ButtonCaption = "Обновить версию для ";

    explicit BaseVersionCheck(AppContext& context);
    // The time-out of each read and of publishing (VersionTexts::ReadTimeout by default).
    void setReadTimeout(std::chrono::seconds timeout) { readTimeout_ = timeout; }

    static const std::array<BaseVersionRowSpec, BaseVersionGrid::Rows - 1>& rows();
    static const std::array<const char*, BaseVersionGrid::Columns>& headers();
    static constexpr std::array<int, BaseVersionGrid::Columns> ColumnWidths{150, 100, 100, 100, 150};
    // "use <db> Select Value from dbInfo where [Key] like 'Version'"
    static std::string branchStatement(const std::string& useName);
    static std::string centralStatement();
    // Throws SqlInputError for a value with a NUL character.
    static std::string publishStatement(const std::string& version, const std::string& date, const std::string& base);
    // Level 5 or more.
    static bool canPublish(const Session& session);

    // Steps 2 to 4 on a fresh grid (nothing of an earlier check remains).
    BaseVersionReadout read();
    // Steps 5 to 7: the event-log record (success only when every read succeeded) and the
    // notice when a database differs.
    void report(const BaseVersionReadout& readout);
    // read() and report().
    BaseVersionReadout check();

    // Publishes the branch version of a row (column 0 base, column 1 version).
    VersionPublication publish(const std::string& base, const std::string& branchVersion);

private:
    AppContext& context_;
    std::chrono::seconds readTimeout_ = VersionTexts::ReadTimeout;
};

}  // namespace zt
