/*
 * Builds temporary names from the prefix, a machine hash, the process id and six random
 * characters, and removes such files once their maker is gone. isStale reads a name back with
 * parse. It judges names from this machine by whether the process still runs, and all other names
 * by file age. removeStaleOnce runs removeStale at most once per folder per run.
 */
#include "common/TemporaryName.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>

namespace zt {
namespace {

bool processRuns(long pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only probes. Success, or EPERM for another user's process, both mean that process
    // id is in use.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// <machine>-<process>-XXXXXX after the prefix; false when the rest is not in that form.
bool parse(const std::string& rest, std::string& machine, long& pid)
{
    const auto first = rest.find('-');
    const auto second = first == std::string::npos ? first : rest.find('-', first + 1);
    // Fails when a dash is missing or the process part between the dashes is empty. For
    // "1a2b3c4d-4711-Ab12Cd", machine is "1a2b3c4d" and pid is 4711.
    if (second == std::string::npos || second == first + 1)
        return false;
    machine = rest.substr(0, first);
    const std::string digits = rest.substr(first + 1, second - first - 1);
    // At most nine digits, so stol cannot overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    pid = std::stol(digits);
    return true;
}

}  // namespace

std::string TemporaryName::machineTag()
{
    static const std::string tag = [] {
        char host[256] = {};
        // The zeroed buffer and the size minus one leave a terminating NUL even when the host name
        // is truncated.
        gethostname(host, sizeof host - 1);
        std::uint32_t hash = 2166136261u;  // FNV-1a: short, stable, free of characters a file name cannot take
        for (const char* c = host; *c; ++c)
            hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", hash);
        return std::string(text);
    }();
    return tag;
}

bool TemporaryName::isReserved(const std::string& fileName)
{
    return fileName.rfind(ReservedPrefix, 0) == 0;
}

std::string TemporaryName::pattern(const std::filesystem::path& folder)
{
    const std::string name = Prefix + machineTag() + "-" + std::to_string(getpid()) + "-XXXXXX";
    return (folder / name).string();
}

bool TemporaryName::isStale(const std::string& fileName, std::filesystem::file_time_type modified)
{
    const std::string prefix = Prefix;
    if (fileName.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string machine;
    long pid = 0;
    if (parse(fileName.substr(prefix.size()), machine, pid) && machine == machineTag())
        return !processRuns(pid);
    // A name from another machine, or one that does not parse, cannot be checked by process, so
    // only its age decides.
    return std::filesystem::file_time_type::clock::now() - modified > ForeignAge;
}

void TemporaryName::removeStale(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::string prefix = Prefix;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code ignored;
        // is_regular_file follows links, so the second test is what skips a link to a file.
        // Listing errors end the loop above instead of throwing.
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored))
            continue;
        const auto modified = it->last_write_time(ignored);
        if (!ignored && isStale(name, modified))
            std::filesystem::remove(it->path(), ignored);
    }
}

void TemporaryName::removeStaleOnce(const std::filesystem::path& folder)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> cleaned;
    std::error_code error;
    // The canonical form makes "dir" and "./dir" one key. When canonicalisation fails, the path as
    // given is used.
    auto key = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, error);
    if (error)
        key = folder;
    {
        std::lock_guard lock(mutex);
        // Only the set is locked and the cleaning runs outside the lock. A second caller for the
        // same folder returns at once, even while the first is still cleaning.
        if (!cleaned.insert(key).second)
            return;
    }
    removeStale(folder);
}

}  // namespace zt
