#pragma once
// Whether the DC++ client runs on this computer. The client rewrites its ADLSearch.xml
// when it exits, so a list written while it runs would be lost. The process list is read
// from /proc: a process counts when its program name (the last part of its first
// argument, or its short name) is one of the Linux DC++ clients', letter case ignored.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct RunningClient {
    std::string name;  // the program name as found
    long pid = 0;
};

class DcClientProcess {
public:
    // The clients' program names, lower case.
    static const std::vector<std::string>& clientNames();
    // The first running client; none when no client runs. procRoot is for tests.
    static std::optional<RunningClient> find(const std::filesystem::path& procRoot = "/proc");
    // The program name of a command line's first argument: the text after the last "/"
    // or "\" (a Windows client under Wine shows its Windows path).
    static std::string programName(const std::string& firstArgument);
};

}  // namespace zt
