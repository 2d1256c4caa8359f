/*
 * Passes one line from the updater to the next program start through Update.report in the program
 * folder. write replaces the file with the reason, cut to MaxLength. take reads the first line and
 * removes the file.
 */
#include "dbservice/core/UpdateReport.h"

#include <exception>
#include <filesystem>

#include "common/TextFile.h"
#include "common/Utf8.h"

namespace fs = std::filesystem;

namespace zt {

void UpdateReport::write(const UpdateFiles& files, const std::string& reason)
{
    try {
        TextFile::writeLines(files.programFolder / FileName, {Utf8::left(reason, MaxLength)});
    } catch (const std::exception&) {
    }
}

std::optional<std::string> UpdateReport::take(const UpdateFiles& files)
{
    const fs::path file = files.programFolder / FileName;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    std::optional<std::string> reason;
    // Only a regular file of at most 8000 bytes, four times MaxLength, is read; anything else is
    // removed unread.
    if (fs::is_regular_file(status) && fs::file_size(file, error) <= 4 * MaxLength && !error) {
        try {
            const auto lines = TextFile::readLines(file, 1);
            if (!lines.empty() && !lines.front().empty())
                reason = Utf8::left(lines.front(), MaxLength);
        } catch (const std::exception&) {
        }
    }
    // The file is removed even when its line was empty or unreadable, so the same report is never
    // taken twice.
    fs::remove(file, error);
    return reason;
}

}  // namespace zt
