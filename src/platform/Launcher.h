#pragma once
// Port to starting things outside the program: a document or address with the desktop's
// default handler, or a program with an argument list (never through a shell).

#include <chrono>
#include <string>
#include <vector>

namespace zt {

class Progress;

// A program run to its end: its arguments one by one, a working folder, a time limit and
// the Stop of a progress bar.
struct ProgramRun {
    std::string program;  // a path, or a name looked up on PATH
    std::vector<std::string> arguments;
    std::string workingFolder;            // empty: the current folder
    std::chrono::milliseconds timeLimit{0};  // zero: no limit
    const Progress* progress = nullptr;   // Stop ends the program
};

struct ProgramRunResult {
    enum class Ending { Exited, NotStarted, TimedOut, Stopped, Killed };
    Ending ending = Ending::NotStarted;
    int exitCode = -1;       // when Exited
    std::string output;      // standard output and error together (the first MiB)
    std::string reason;      // why it did not start or end normally, in words

    bool succeeded() const { return ending == Ending::Exited && exitCode == 0; }
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a file, folder or web address with its default handler; false on failure.
    virtual bool openDocument(const std::string& pathOrUrl) = 0;
    // Starts a program detached, with its arguments passed one by one; false on failure.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder = "") = 0;
    // Runs a program and waits for its end (never on the UI thread). A program that runs
    // past its time limit or is stopped is ended, with the programs it started.
    virtual ProgramRunResult runProgram(const ProgramRun& run) = 0;
};

}  // namespace zt
