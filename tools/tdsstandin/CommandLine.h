#pragma once
// tds-standin --port N [--host 127.0.0.1] --script a.json [--script dir ...] [--log file] [--watch-stdin]
//             [--user NAME --password TEXT]
//             [--disk-map SERVER_FOLDER=LOCAL_FOLDER ...]

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zt::tdsstandin {

struct CommandLine {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    std::vector<std::filesystem::path> scripts;
    std::filesystem::path logFile;
    // SERVER_FOLDER=LOCAL_FOLDER: where scripted BACKUP statements write their files.
    std::vector<std::string> diskMaps;
    // Stop when standard input reaches its end: a test that starts the stand-in with a pipe
    // takes it down even when the test itself is killed.
    bool watchStdin = false;
    // When given, every other login is refused (error 18456).
    std::string user;
    std::string password;

    // Throws std::invalid_argument with a message for the user.
    static CommandLine parse(int argc, char** argv);
    static const char* usage();
};

}  // namespace zt::tdsstandin
