#pragma once
// "zarvel --backup <server>": the backup run of a saved profile without any window, with
// the program's real adapters. Progress lines go to standard output, dialogs the event log
// would show to standard error; SIGINT and SIGTERM stop the run after its current step.
// The event log is written as in the local operating mode (the local database and, when the
// settings ask for it, ZarvelToolKit.log), since no one signs in to the central server.

#include <filesystem>
#include <string>

namespace zt {

class HeadlessBackupCommand {
public:
    static constexpr const char* Option = "--backup";

    // The exit code of the run (HeadlessBackup::ExitCode).
    static int run(const std::filesystem::path& programFolder, const std::string& server);
};

}  // namespace zt
