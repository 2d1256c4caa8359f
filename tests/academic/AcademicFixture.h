#pragma once
// The application context of fakes for the academic reports: a clock fixed at one moment,
// a program version, every profile entry naming its own database, and sounds switched on
// with a file for every event.

#include <string>

#include "config/core/ConnectionStrings.h"
#include "support/AppFixture.h"

namespace zt::test {

struct AcademicFixture : AppFixture {
    AcademicFixture()
    {
        session.filialId = "305";
        session.programVersion = "1.0.0";
        clock.fixAt({2015, 3, 7, 9, 5, 4});
        for (const auto& entry : ConnectionProfile::entries())
            profile.setValue(entry.key, std::string("Data Source=branch;Initial Catalog=") + entry.key + ";");
        settings.soundOn = true;
        for (int event = 1; event <= Settings::SoundEventCount; ++event)
            settings.sound(event).file = "event" + std::to_string(event) + ".wav";
    }
};

}  // namespace zt::test
