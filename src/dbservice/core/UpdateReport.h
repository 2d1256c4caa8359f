#pragma once
// What the updater tells the next start of the program when it did not install an update
// (refused the archive, or undid a swap it could not finish): one line in Update.report in
// the program folder. The start-up takes it (reads and removes it) and shows it to the user
// and in the event log, so a refusal is never written only into zarvel-updater.log.

#include <optional>
#include <string>

#include "dbservice/core/UpdateMarker.h"

namespace zt {

class UpdateReport {
public:
    static constexpr const char* FileName = "Update.report";
    static constexpr std::size_t MaxLength = 2000;

    // Replaces the report; errors are ignored (the updater's log still has the line).
    static void write(const UpdateFiles& files, const std::string& reason);
    // The reason reported, and the report removed; nothing when there is none. A report
    // that is not a small regular file is removed unread.
    static std::optional<std::string> take(const UpdateFiles& files);
};

}  // namespace zt
