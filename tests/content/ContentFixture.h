#pragma once
// An application context over a temporary program folder for the content modules:
// scripted SQL and dialogs, recorded sounds, main log and events, sounds switched on.

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "support/RecordingEvents.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingLogSink.h"
#include "support/RecordingSoundPlayer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSqlClient.h"
#include "support/TempFolder.h"

namespace zt::test {

class ContentClock : public Clock {
public:
    LocalDateTime now() const override { return {2024, 3, 15, 10, 30, 0}; }
};

struct ContentFixture {
    ContentFixture()
    {
        session.filialId = "305";
        session.operatingMode = OperatingModeName::Local;
        session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }

    // The sound files played, by event number.
    std::vector<int> soundsPlayed() const
    {
        std::vector<int> events;
        for (const auto& path : sound.played()) {
            auto at = path.find("event");
            if (at != std::string::npos)
                events.push_back(std::stoi(path.substr(at + 5)));
        }
        return events;
    }

    TempFolder folder;
    Settings settings;
    ConnectionProfile profile;
    Session session;
    ScriptedSqlClient sql;
    ScriptedSqlClient localSql;
    ScriptedDialogs dialogs;
    RecordingLogSink mainLog;
    ContentClock clock;
    RecordingLauncher launcher;
    RecordingSoundPlayer sound;
    RecordingEvents events;
    AppContext context{folder.path(), settings, profile, session, sql,      localSql,
                       dialogs,       mainLog,  clock,   launcher, sound,  events};
};

}  // namespace zt::test
