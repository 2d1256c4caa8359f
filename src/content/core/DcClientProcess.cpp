/*
 * Looks for a running DC++ client by scanning the numeric entries of the proc folder. For each
 * process it takes the program name from the first argument in cmdline and the short name in comm.
 * Each name is compared, case-folded, with the fixed client list, and the first match comes back
 * with its pid.
 */
#include "content/core/DcClientProcess.h"

#include <algorithm>
#include <fstream>

#include "content/core/ProductFileName.h"

namespace zt {
namespace {

// The first line (or NUL-ended field) of a small /proc file; empty when it cannot be read
// (the process may have ended meanwhile).
std::string firstField(const std::filesystem::path& file, char end)
{
    // The file is opened in binary mode so cmdline's NUL separators arrive as they are; getline
    // stops at the end character or at end of file.
    std::ifstream in(file, std::ios::binary);
    std::string field;
    if (in)
        std::getline(in, field, end);
    return field;
}

bool isClient(const std::string& name)
{
    const auto& names = DcClientProcess::clientNames();
    // An empty name, such as a file that could not be read, is rejected; any other name is folded
    // before it is compared with the lower-case list.
    return !name.empty() && std::find(names.begin(), names.end(), ProductFileName::folded(name)) != names.end();
}

bool isProcessFolder(const std::string& name)
{
    // Only entries whose names are all digits are process folders; names like "self" or "sys" are
    // skipped.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::vector<std::string>& DcClientProcess::clientNames()
{
    static const std::vector<std::string> names = {"eiskaltdcpp-qt", "eiskaltdcpp-gtk", "eiskaltdcpp-daemon",
                                                   "linuxdcpp",      "dcplusplus",      "dcplusplus.exe"};
    return names;
}

std::string DcClientProcess::programName(const std::string& firstArgument)
{
    // Example: "C:\Program Files\DC++\DCPlusPlus.exe" gives "DCPlusPlus.exe", and
    // "/usr/bin/linuxdcpp" gives "linuxdcpp".
    const auto slash = firstArgument.find_last_of("/\\");
    return slash == std::string::npos ? firstArgument : firstArgument.substr(slash + 1);
}

std::optional<RunningClient> DcClientProcess::find(const std::filesystem::path& procRoot)
{
    std::error_code error;
    // With the error_code overloads, an unreadable proc folder or a failed step ends the scan with
    // nullopt instead of throwing.
    for (std::filesystem::directory_iterator it(procRoot, error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        // Names longer than 9 digits are skipped, so std::stol stays in range even where long is
        // 32 bits.
        if (!isProcessFolder(pid) || pid.size() > 9)
            continue;
        // The cmdline name is tried before the comm name for each process.
        for (const std::string& name : {programName(firstField(it->path() / "cmdline", '\0')),
                                        firstField(it->path() / "comm", '\n')})
            if (isClient(name))
                return RunningClient{name, std::stol(pid)};
    }
    return std::nullopt;
}

}  // namespace zt
