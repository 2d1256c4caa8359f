#pragma once
// Hands a pending update to the updater: at start-up, at exit, or at once after a
// download. The updater is started with an argument list naming this process (it waits
// for its end), the program folder and the executable folder. When the marker cannot be
// honoured it is removed and the caller goes on as if there were no update, saying why; a
// refusal the updater reported (Update.report) is said the same way, once. An archive whose
// install is already complete (the updater was killed before its clean-up) only has its
// marker and archive removed.

#include <string>
#include <vector>

#include "dbservice/core/UpdateMarker.h"

namespace zt {

class Launcher;

class UpdateHandOver {
public:
    enum class Result { NothingPending, Started, Dropped, Finished };
    struct Outcome {
        Result result = Result::NothingPending;
        std::string reason;  // when Dropped
    };

    // restart: the updater starts the program again when it is done.
    static Outcome start(const UpdateFiles& files, Launcher& launcher, long processId, bool restart);
    static Outcome startPending(const UpdateFiles& files, Launcher& launcher, long processId, bool restart);
    static std::vector<std::string> arguments(const UpdateFiles& files, long processId, bool restart);
    // The line for the log and the event log when the marker was dropped.
    static std::string droppedLine(const std::string& reason);
};

}  // namespace zt
