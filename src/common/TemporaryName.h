#pragma once
// Names of the temporary files the program writes before renaming them to their final
// name. The name is short, so that the final name may be as long as the file system
// allows; it starts with a fixed prefix and names the machine and the process that made
// it, so that files left behind by a crash can be told from files still being written
// and removed at the next write into their folder.

#include <chrono>
#include <filesystem>
#include <string>

namespace zt {

class TemporaryName {
public:
    // Names the program keeps for its own files in a folder (temporary copies, partial
    // downloads): no name from a list, a server or a folder listing may begin with it.
    static constexpr const char* ReservedPrefix = ".zt-";
    static constexpr const char* Prefix = ".zt-tmp-";
    // A temporary file of another machine (a shared folder) counts as left behind only
    // when it has not changed for this long.
    static constexpr std::chrono::hours ForeignAge{24};

    // The mkstemp pattern for a temporary file in folder: <Prefix><machine>-<process>-XXXXXX.
    static std::string pattern(const std::filesystem::path& folder);

    // True when the temporary file name was left behind: made on this machine by a
    // process that no longer runs, or made elsewhere and unchanged for ForeignAge.
    // Names without the prefix are never stale.
    static bool isStale(const std::string& fileName, std::filesystem::file_time_type modified);

    // Removes the stale temporary files of folder; a file that cannot be removed stays.
    static void removeStale(const std::filesystem::path& folder);
    // removeStale at the first write into folder in this run only: files left behind by an
    // earlier run are gone then, and a loop writing thousands of files into one folder
    // does not read the folder again for each of them.
    static void removeStaleOnce(const std::filesystem::path& folder);

    // True for a file name the program keeps for its own files.
    static bool isReserved(const std::string& fileName);

    // The machine part of the names made here.
    static std::string machineTag();
};

}  // namespace zt
