#pragma once
// An application context over a temporary program folder, with recording ports, for the
// shell's windows.

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "shell/ShellFakes.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace zt::test {

struct ShellContext {
    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    RefusingSqlClient sql;
    RefusingSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    SystemClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
};

}  // namespace zt::test
