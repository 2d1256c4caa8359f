#pragma once
// An application context over a temporary program folder with scripted ports, for the
// tests of the log and package windows and of diagnostics: the SQL Servers are a scripted
// SqlClient, dialogs are answered in advance, and lines and events are recorded.

#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"

namespace zt::test {

class DayClock : public Clock {
public:
    LocalDateTime time{2024, 3, 5, 9, 7, 2};
    LocalDateTime now() const override { return time; }
};

class IdleLauncher : public Launcher {
public:
    bool openDocument(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return false;
    }
};

struct ModuleFixture {
    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient local;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    RecordingLogSink pane;
    DayClock clock;
    IdleLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,   local,
                       dialogs,       mainLog,  clock,   launcher, sound, events};
};

}  // namespace zt::test
