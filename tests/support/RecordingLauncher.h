#pragma once
// A launcher that records what it was asked to open or start, and starts nothing.

#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace zt::test {

struct StartedProgram {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    bool operator==(const StartedProgram&) const = default;
};

class RecordingLauncher : public Launcher {
public:
    bool openDocument(const std::string& pathOrUrl) override
    {
        opened.push_back(pathOrUrl);
        return true;
    }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override
    {
        started.push_back({program, arguments, workingFolder});
        return true;
    }

    std::vector<std::string> opened;
    std::vector<StartedProgram> started;
};

}  // namespace zt::test
