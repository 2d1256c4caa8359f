#pragma once
// The program folder: the folder of the executable, or the folder named by ZARVEL_HOME.
// Every file name of the program is relative to it, and it stays the current folder.

#include <filesystem>

namespace zt {

class ProgramFolder {
public:
    static constexpr const char* EnvironmentVariable = "ZARVEL_HOME";

    // Needs the application object (for the executable's folder).
    static std::filesystem::path locate();
    // Makes the folder the current folder; throws std::filesystem::filesystem_error.
    static void enter(const std::filesystem::path& folder);
};

}  // namespace zt
