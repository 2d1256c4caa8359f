/*
 * One struct owns every dependency the application context is built from. A test sets up settings,
 * profile, session, scripted SQL and dialogs through its members.
 */
#pragma once
// An application context over a temporary program folder with fakes for every port.

#include <filesystem>

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/SoundPlayer.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLogSink.h"
#include "support/ScriptedSqlClient.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace zt::test {

// Opens and starts nothing, and reports failure for either request.
class UnusedLauncher : public Launcher {
public:
    bool openDocument(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return false;
    }
};

// Plays nothing.
class SilentSoundPlayer : public SoundPlayer {
public:
    void play(const std::string&) override {}
};

struct ConfigFixture {
    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    SystemClock clock;
    UnusedLauncher launcher;
    SilentSoundPlayer sound;
    RecordingEvents events;
    // Members are initialised in declaration order, so the context comes last; placed above any
    // member, it would be built from an object not yet constructed.
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
};

}  // namespace zt::test
