#pragma once
// The shared application fixture for the content modules: branch 305 in the local
// operating mode, sounds switched on with one file per event, so tests can tell which
// event played.

#include <string>
#include <vector>

#include "support/AppFixture.h"

namespace zt::test {

struct ContentFixture : AppFixture {
    ContentFixture()
    {
        session.filialId = "305";
        session.operatingMode = OperatingModeName::Local;
        session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }

    // The sound events played, by number.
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
};

}  // namespace zt::test
