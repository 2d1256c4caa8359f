#pragma once
// The end of the program: a pending update (the marker Update.now) is handed over to the
// updater, started with an argument list, before the application ends.

#include <filesystem>

namespace zt {

class Launcher;

class MainExit {
public:
    // Starts the updater when Update.now exists; true when it was started.
    static bool handOverToUpdater(const std::filesystem::path& programFolder, Launcher& launcher);
};

}  // namespace zt
