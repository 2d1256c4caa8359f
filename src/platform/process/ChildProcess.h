#pragma once
// Runs a program to its end with posix_spawn: arguments passed one by one (no shell), a
// working folder, standard input from /dev/null, standard output and error collected.
// The program runs in a process group of its own, so a time-out or Stop ends it together
// with whatever it started: first politely (SIGTERM), then for good (SIGKILL).

#include <functional>
#include <string_view>

#include "platform/Launcher.h"

namespace zt {

class ChildProcess {
public:
    // How long a program that was asked to end may take before it is killed.
    static constexpr std::chrono::milliseconds EndGrace{2000};
    // Output beyond this is read and dropped, so a chatty program cannot fill memory.
    static constexpr std::size_t OutputLimit = 1 << 20;

    static ProgramRunResult run(const ProgramRun& run);

    // As run(), but standard output is handed to onOutput piece by piece as it comes, with no
    // limit, while the result's output holds standard error alone (the first MiB). When
    // onOutput throws, the program is ended and the exception goes on to the caller.
    using OutputHandler = std::function<void(std::string_view)>;
    static ProgramRunResult stream(const ProgramRun& run, const OutputHandler& onOutput);

private:
    static ProgramRunResult runWith(const ProgramRun& run, const OutputHandler* onOutput);
};

}  // namespace zt
