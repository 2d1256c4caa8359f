#pragma once
// A swap of the program files that an updater left behind (it was killed in the middle):
// finished when it can be, undone when it cannot, so that neither the program nor the
// updater is ever kept out by a journal that no run can complete. Run by the program
// before anything else at start and by the updater before its own work. The caller holds
// the swap lock.

#include <string>

#include "dbservice/core/UpdateMarker.h"

namespace zt {

class ProgramSwap;

class InterruptedUpdate {
public:
    enum class Result {
        Nothing,   // no swap was under way
        Finished,  // completed: the update is installed, its marker and archive removed
        Undone,    // could not be completed and was undone: the version before is in place
        Stuck,     // could be neither completed nor undone; the journal stays for the next run
    };
    struct Outcome {
        Result result = Result::Nothing;
        std::string reason;  // for Undone and Stuck, as the updater's log and report say it
    };

    // Undone and Stuck leave Update.report for the next start and remove the marker.
    static Outcome settle(ProgramSwap& swap, const UpdateFiles& files);
};

}  // namespace zt
