#pragma once
// The end of the program: a pending update (the marker Update.now) is handed over to the
// updater, started with an argument list, before the application ends. A marker whose
// updater or archive is missing is removed and the reason goes to MainLog and the event log.

namespace zt {

struct AppContext;

class MainExit {
public:
    // True when the updater was started.
    static bool handOverToUpdater(AppContext& context, long processId);
};

}  // namespace zt
