#pragma once
// The application context of fakes (AppFixture) with the module window's own log pane
// recorded, and the clock standing on 5 March 2024, for the tests of the log and package
// windows, diagnostics and the notifications.

#include "support/AppFixture.h"
#include "support/RecordingLogSink.h"

namespace zt::test {

struct ModuleFixture : AppFixture {
    ModuleFixture() { clock.fixAt({2024, 3, 5, 9, 7, 2}); }
    RecordingLogSink pane;  // the module window's log pane
};

}  // namespace zt::test
