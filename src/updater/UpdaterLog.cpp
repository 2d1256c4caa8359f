/*
 * Writes each updater line twice: plainly to standard error, and with a local time stamp to the
 * log file in the program folder.
 */
#include "updater/UpdaterLog.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace zt {

UpdaterLog::UpdaterLog(std::filesystem::path programFolder) : file_(std::move(programFolder) / FileName) {}

void UpdaterLog::line(const std::string& text) const
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "zarvel-updater: %s\n", text.c_str());
    // The file is opened in append mode for every line, so lines from earlier runs stay in it.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << stamp << ' ' << text << '\n';
}

}  // namespace zt
