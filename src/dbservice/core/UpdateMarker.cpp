/*
 * Inspects and cleans up the files of a pending update in the program folder. check walks its
 * conditions in a fixed order and returns at the first that settles the case: marker present,
 * marker proper, updater executable, archive non-empty, archive installed, archive already tried.
 * An archive is identified by its signature, which noteStart stores in Update.tried before a
 * launch and installed compares with the program swap's tag. discard and remove only take files
 * away, and they ignore errors.
 */
#include "dbservice/core/UpdateMarker.h"

#include <unistd.h>

#include "common/AtomicFile.h"
#include "common/TextFile.h"
#include "dbservice/core/ProgramSwap.h"

namespace fs = std::filesystem;

namespace zt {

void UpdateMarker::write(const UpdateFiles& files)
{
    TextFile::writeLines(files.marker(), {Text});
}

std::string UpdateMarker::archiveSignature(const UpdateFiles& files)
{
    std::error_code error;
    // An error in either read gives an empty signature, which installed treats as not installed.
    const auto size = fs::file_size(files.archive(), error);
    if (error)
        return {};
    const auto time = fs::last_write_time(files.archive(), error);
    if (error)
        return {};
    // Size and time are joined by a space; for example, a 1048576-byte archive gives "1048576 "
    // followed by the file clock's tick count.
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

void UpdateMarker::noteStart(const UpdateFiles& files)
{
    AtomicFile::write(files.tried(), archiveSignature(files) + "\n");
}

bool UpdateMarker::proper(const UpdateFiles& files)
{
    std::error_code error;
    // symlink_status does not follow links, so a link under the marker's name is rejected even
    // when it points to a small file.
    const fs::file_status status = fs::symlink_status(files.marker(), error);
    if (error || !fs::is_regular_file(status))
        return false;
    const auto size = fs::file_size(files.marker(), error);
    // A size equal to MaxSize (65536 bytes) still counts as proper.
    return !error && size <= MaxSize;
}

UpdateMarker::Check UpdateMarker::check(const UpdateFiles& files)
{
    std::error_code error;
    // A missing marker returns the default Check (pending false), and nothing else is looked at.
    if (!fs::exists(fs::symlink_status(files.marker(), error)))
        return {};
    if (!proper(files))
        return {true, false,
                std::string(UpdateFiles::MarkerName) + " не является небольшим обычным файлом (это папка, ссылка или "
                                                       "особый файл)"};
    const fs::path updater = files.updater();
    // The updater must also be executable by this process; access with X_OK checks that.
    if (!fs::is_regular_file(updater, error) || ::access(updater.c_str(), X_OK) != 0)
        return {true, false, "не найдена программа обновления " + updater.string()};
    // Testing error after file_size catches a failed size read, whatever value it returned.
    if (!fs::is_regular_file(files.archive(), error) || fs::file_size(files.archive(), error) == 0 || error)
        return {true, false, "архив обновления " + files.archive().string() + " не найден или пуст"};
    // The installed test comes before the tried test; otherwise, after a complete swap, the tried
    // note would refuse the archive instead of letting finishInstall clean it up.
    if (installed(files))
        return {true, false, {}, true};
    if (fs::exists(files.tried(), error)) {
        std::string noted;
        try {
            const auto read = TextFile::readLines(files.tried(), 1);
            noted = read.empty() ? std::string() : read.front();
        } catch (const std::exception&) {
        }
        // A matching signature means the updater was already started on this very archive while
        // the marker is still there, so it is refused rather than started again.
        if (noted == archiveSignature(files))
            return {true, false, "программа обновления уже запускалась с этим архивом и не закончила установку"};
    }
    return {true, true, {}};
}

bool UpdateMarker::discard(const UpdateFiles& files)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(files.marker(), error);
    if (!fs::exists(status))
        return true;
    // A folder or an oversized regular file is renamed aside rather than deleted; links and other
    // special files fall through to the plain remove below.
    const bool keepAside = fs::is_directory(status) || (fs::is_regular_file(status) && !proper(files));
    if (keepAside) {
        // At most 99 aside names are tried, from Update.now.aside-1 on; if all are taken, nothing
        // is renamed and the check below reports the marker as still there.
        for (int n = 1; n < 100; ++n) {
            const fs::path aside = files.programFolder / (std::string(UpdateFiles::MarkerName) + ".aside-" + std::to_string(n));
            if (fs::exists(fs::symlink_status(aside, error)))
                continue;
            fs::rename(files.marker(), aside, error);
            break;
        }
    } else {
        fs::remove(files.marker(), error);
    }
    // The result is checked on disk again rather than taken from the rename or remove error code.
    return !fs::exists(fs::symlink_status(files.marker(), error));
}

void UpdateMarker::remove(const UpdateFiles& files)
{
    std::error_code ignored;
    // The note is removed only once the marker is gone, so a marker that could not be removed
    // keeps its tried note.
    if (discard(files))
        fs::remove(files.tried(), ignored);
}

bool UpdateMarker::installed(const UpdateFiles& files)
{
    const std::string signature = archiveSignature(files);
    return !signature.empty() && ProgramSwap(files.executables()).installedTag() == signature;
}

void UpdateMarker::finishInstall(const UpdateFiles& files)
{
    // The marker first: an archive without a marker is only a file, a marker without its
    // archive would be reported as a failed update.
    remove(files);
    std::error_code ignored;
    fs::remove(files.archive(), ignored);
}

}  // namespace zt
