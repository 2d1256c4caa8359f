#pragma once
// An application context over a temporary program folder for the pickers, the About
// window and the event-log viewer: scripted SQL and dialogs, recorded launcher, sounds,
// main log and events, and a clock fixed at one moment.

#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "shell/ShellFakes.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"

namespace zt::test {

class FixedClock : public Clock {
public:
    LocalDateTime now() const override { return time; }
    LocalDateTime time{2024, 3, 15, 10, 30, 0};
};

struct PickersFixture {
    PickersFixture()
    {
        session.filialId = "42";
        session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
        profile.setAllDatabases("Data Source=branch;User ID=sa;Password=secret;");
    }

    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    FixedClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
};

}  // namespace zt::test
