#pragma once
// The application as a module sees it, made of fakes. Every test that needs an
// AppContext takes it from here (as a member, or as the base of a fixture that adds its
// own scripted data), so a new port or context field is added in one place.
//
//   folder      a fresh temporary program folder, removed after the test; it is
//               context.programFolder (a test may point context.programFolder elsewhere,
//               or copy the context and change the copy's folder)
//   settings, profile, session   the models, with their defaults
//   sql         ScriptedSqlClient for the branch and central servers: answers by
//               statement text, records the order, fails the test on an unscripted statement
//   localSql    ScriptedSqlClient for LocalBase.mdb
//   dialogs     ScriptedDialogs: queue answers with thenAnswer()/answerAlways(); an
//               unanswered dialog fails the test
//   mainLog     RecordingLogSink: MainLog of the main window
//   clock       TestClock: the system time until fixAt() fixes it
//   launcher    RecordingLauncher: records what is opened and started, starts nothing
//   sound       RecordingSoundPlayer: records the files played; `failing` makes it throw
//   events      RecordingEvents: the Sendlog texts
//   context.http  null (no web access) unless the test sets it
//
// Real parts behind the context: useSql(odbcClient) puts the ODBC adapter (against the
// TDS stand-in) in place of `sql`, useLocalSql(sqliteClient) a SQLite file in `folder` in
// place of `localSql`, useMainLog(pane) a window's log pane in place of `mainLog`. Call
// them before the code under test runs; the replaced fake then stays unused.

#include <filesystem>
#include <map>
#include <string>

#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "support/PortSlots.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

namespace zt::test {

class AppFixture {
public:
    AppFixture() = default;
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    TestClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;

    void useSql(SqlClient& client) { sqlSlot_.plug(client); }
    void useLocalSql(SqlClient& client) { localSqlSlot_.plug(client); }
    void useMainLog(LogSink& log) { mainLogSlot_.plug(log); }

    // The key=value lines of a settings-style file under the program folder, by key.
    std::map<std::string, std::string> keyValues(const std::string& relative) const
    {
        std::map<std::string, std::string> values;
        for (const auto& line : TextFile::readLines(folder / relative)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                values.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
        return values;
    }

private:
    SqlClientSlot sqlSlot_{sql};
    SqlClientSlot localSqlSlot_{localSql};
    LogSinkSlot mainLogSlot_{mainLog};

public:
    AppContext context{folder.path(), settings, profile,  session, sqlSlot_, localSqlSlot_,
                       dialogs,       mainLogSlot_, clock, launcher, sound,  events};
};

}  // namespace zt::test
