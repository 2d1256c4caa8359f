#pragma once
// One run of the updater: wait for the program to end, finish a swap an earlier run left,
// check the archive (it opens, its CRCs hold, it carries the program and only plain files
// at its top level), extract it beside the program, check that the new program runs
// (`zarvel --version`), swap the files in (ProgramSwap, tagged with the archive's
// signature), and only then delete Update.now and the archive. Any refusal before the swap
// removes the marker, so the program is not handed over again to the same archive, leaves
// the folder as it was, and leaves Update.report for the next start to show. A swap an
// earlier run left that cannot be finished is undone. An archive whose swap is already
// complete (killed before the clean-up) is not installed twice.

#include <filesystem>
#include <string>
#include <vector>

#include "dbservice/core/UpdateMarker.h"

namespace zt {

class Launcher;
class ProgramSwap;
class UpdaterLog;

struct UpdaterOptions {
    UpdateFiles files;
    long waitPid = 0;
    bool restart = false;
    bool rollback = false;

    // Throws std::invalid_argument with a usage text.
    static UpdaterOptions parse(const std::vector<std::string>& arguments);
};

class Updater {
public:
    // Exit codes of the updater.
    static constexpr int Installed = 0;
    static constexpr int Refused = 1;    // the folder holds the version it held before
    static constexpr int Unfinished = 2; // a swap step failed; the next start finishes it
    static constexpr int StillRunning = 3; // the program did not end: nothing done, nothing restarted

    Updater(const UpdaterOptions& options, Launcher& launcher, const UpdaterLog& log);
    int run();

private:
    static constexpr int NothingEarlier = -1;  // no swap was left to finish

    bool waitForProgram() const;
    int finishEarlierSwap(ProgramSwap& swap) const;
    int install();
    int rollback();
    int refuse(const std::string& reason) const;
    std::string checkArchive() const;
    std::string checkStagedProgram() const;
    void makeExecutable() const;

    const UpdaterOptions& options_;
    Launcher& launcher_;
    const UpdaterLog& log_;
};

}  // namespace zt
