#pragma once
// A launcher that records what it was asked to open, start or run, and starts nothing.
// Programs run to their end go to `runner` when a test sets one (ChildProcess::run for the
// real thing); without it they do not start.

#include <functional>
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

    ProgramRunResult runProgram(const ProgramRun& run) override
    {
        runs.push_back({run.program, run.arguments, run.workingFolder});
        if (runner)
            return runner(run);
        ProgramRunResult result;
        result.reason = "no program runs in this test";
        return result;
    }

    std::function<ProgramRunResult(const ProgramRun&)> runner;
    std::vector<StartedProgram> runs;
    std::vector<std::string> opened;
    std::vector<StartedProgram> started;
};

}  // namespace zt::test
