#include "dbservice/core/UpdateMarker.h"

#include <unistd.h>

#include "common/AtomicFile.h"
#include "common/TextFile.h"

namespace fs = std::filesystem;

namespace zt {

void UpdateMarker::write(const UpdateFiles& files)
{
    TextFile::writeLines(files.marker(), {Text});
}

std::string UpdateMarker::archiveSignature(const UpdateFiles& files)
{
    std::error_code error;
    const auto size = fs::file_size(files.archive(), error);
    if (error)
        return {};
    const auto time = fs::last_write_time(files.archive(), error);
    if (error)
        return {};
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

void UpdateMarker::noteStart(const UpdateFiles& files)
{
    AtomicFile::write(files.tried(), archiveSignature(files) + "\n");
}

UpdateMarker::Check UpdateMarker::check(const UpdateFiles& files)
{
    std::error_code error;
    if (!fs::exists(files.marker(), error))
        return {};
    const fs::path updater = files.updater();
    if (!fs::is_regular_file(updater, error) || ::access(updater.c_str(), X_OK) != 0)
        return {true, false, "не найдена программа обновления " + updater.string()};
    if (!fs::is_regular_file(files.archive(), error) || fs::file_size(files.archive(), error) == 0 || error)
        return {true, false, "архив обновления " + files.archive().string() + " не найден или пуст"};
    if (fs::exists(files.tried(), error)) {
        std::string noted;
        try {
            const auto read = TextFile::readLines(files.tried(), 1);
            noted = read.empty() ? std::string() : read.front();
        } catch (const std::exception&) {
        }
        if (noted == archiveSignature(files))
            return {true, false, "программа обновления уже запускалась с этим архивом и не закончила установку"};
    }
    return {true, true, {}};
}

void UpdateMarker::remove(const UpdateFiles& files)
{
    std::error_code ignored;
    fs::remove(files.marker(), ignored);
    fs::remove(files.tried(), ignored);
}

}  // namespace zt
