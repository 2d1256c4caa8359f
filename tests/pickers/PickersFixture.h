#pragma once
// The shared application fixture as the pickers, the About window and the event-log viewer
// see it: branch 42 signed in with a central and a branch connection, and a clock fixed at
// one moment.

#include "support/AppFixture.h"

namespace zt::test {

struct PickersFixture : AppFixture {
    PickersFixture()
    {
        session.filialId = "42";
        session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
        profile.setAllDatabases("Data Source=branch;User ID=sa;Password=secret;");
        clock.fixAt({2024, 3, 15, 10, 30, 0});
    }
};

}  // namespace zt::test
