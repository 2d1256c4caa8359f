#pragma once
// The event log (Sendlog): one entry per notable action, written by operating mode to the
// local database's LocalLog table ("Локальная") or to the central [Log] table
// ("Удаленная", "Домашний"), and, when SaveLogAction is on, appended to ZarvelToolKit.log.
// A failed table write is reported with the message dialog, loses the entry and skips the
// file line; a failed file write is ignored. Nothing is ever thrown to the caller.
//
// Dialects: the LocalLog insert runs on SQLite (the local database adapter), the [Log]
// insert on the central SQL Server (GETDATE(), bracketed name, leading "Use").

#include <string>
#include <vector>

#include "config/core/EventRecorder.h"

namespace zt {

struct AppContext;
struct LocalDateTime;
class LogSink;

class EventLog : public EventRecorder {
public:
    static constexpr const char* ApplicationTitle = "Зарвел-ИК Beta";
    static constexpr const char* FileName = "ZarvelToolKit.log";

    // localBasePane: the local-database window's log pane, which shows the lines of every
    // LocalLog insert.
    EventLog(AppContext& context, LogSink& localBasePane);

    void sendlog(const std::string& text) override;

    // "Зарвел-ИК Beta ver. " + the version shown on the main window.
    std::string programText() const;

    // "YYYY.MM.DD HH:MM:SS", the stamp of the statement and of the file line.
    static std::string stamp(const LocalDateTime& time);
    // The three lines of the LocalLog insert (SQLite).
    static std::vector<std::string> localInsertLines(const std::string& stamp, const std::string& text,
                                                     const std::string& program);
    // The four lines of the [Log] insert (SQL Server). Throws SqlInputError when the
    // branch number is not a number.
    static std::vector<std::string> centralInsertLines(const std::string& filialId, const std::string& text,
                                                       const std::string& program, const std::string& address);
    // stamp + TAB + text
    static std::string fileLine(const std::string& stamp, const std::string& text);

private:
    bool writeLocal(const std::string& stamp, const std::string& text);
    bool writeCentral(const std::string& text);
    void appendToFile(const std::string& stamp, const std::string& text);

    AppContext& context_;
    LogSink& localBasePane_;
};

}  // namespace zt
