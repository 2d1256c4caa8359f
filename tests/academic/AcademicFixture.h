#pragma once
// An application context over a temporary program folder for the academic reports:
// scripted SQL (branch and local) and dialogs, recorded launcher, sounds, logs and events,
// a clock fixed at one moment, and sounds switched on with a file for every event.

#include <string>

#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "platform/Clock.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"

namespace zt::test {

class AcademicClock : public Clock {
public:
    LocalDateTime now() const override { return {2015, 3, 7, 9, 5, 4}; }
};

struct AcademicFixture {
    AcademicFixture()
    {
        session.filialId = "305";
        session.programVersion = "1.0.0";
        profile.setAllDatabases("Data Source=branch;User ID=sa;Password=secret;");
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }

    std::string branch(const char* database) const { return ConnectionStrings::branch(profile, database); }

    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    AcademicClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
};

}  // namespace zt::test
