/*
 * Reads and writes connection profiles as key=value lines in the order of
 * ConnectionProfile::entries(). lines() and write() build the same writer, so both give the same
 * keys in the same order.
 */
#include "config/core/ProfileFile.h"

#include <string_view>

#include "common/KeyLookup.h"
#include "common/KeyValueWriter.h"
#include "common/PathText.h"

namespace zt {
namespace {

constexpr std::string_view TempFolderKey = "PathTempRORUD";

KeyValueWriter writer(const ConnectionProfile& profile)
{
    KeyValueWriter w;
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i)
        w.add(ConnectionProfile::entries()[i].key, profile.at(i));
    return w;
}

}  // namespace

// "Main" gives "Profile_Main.ini".
std::string ProfileFile::fileName(const std::string& name) { return "Profile_" + name + ".ini"; }

void ProfileFile::apply(const KeyReader& read, ConnectionProfile& profile)
{
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i) {
        const std::string key = ConnectionProfile::entries()[i].key;
        std::string value = read(key);
        // Only the temp-folder key passes through CheckStoredPath; every other value is stored
        // exactly as read.
        profile.setAt(i, key == TempFolderKey ? CheckStoredPath(value) : std::move(value));
    }
}

void ProfileFile::apply(const std::vector<std::string>& lines, ConnectionProfile& profile)
{
    // Each key is looked up with KeyLookup::find in the given lines.
    apply([&lines](const std::string& key) { return KeyLookup::find(lines, key); }, profile);
}

std::vector<std::string> ProfileFile::lines(const ConnectionProfile& profile) { return writer(profile).lines(); }

void ProfileFile::write(const std::filesystem::path& path, const ConnectionProfile& profile)
{
    writer(profile).write(path, Mode);
}

}  // namespace zt
