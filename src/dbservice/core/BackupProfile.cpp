#include "dbservice/core/BackupProfile.h"

#include <charconv>
#include <optional>

#include "common/KeyValueWriter.h"
#include "dbservice/core/ServerProfileFile.h"

namespace zt {

namespace {

// The order of the first fifteen lines of the file, as indexes into BackupDatabases.
constexpr std::array<std::size_t, BackupDatabases::Count> FileOrder{0, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

const char* flag(bool on)
{
    return on ? "1" : "0";
}

std::optional<int> wholeNumber(const std::string& text, int minimum, int maximum)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

}  // namespace

BackupProfile BackupProfile::initial()
{
    BackupProfile profile;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i)
        profile.databases[i] = BackupDatabases::all()[i].checkedAtStart;
    return profile;
}

KeyValueWriter BackupProfile::writer() const
{
    KeyValueWriter writer;
    for (std::size_t index : FileOrder)
        writer.add(BackupDatabases::all()[index].profileKey, flag(databases[index]));
    writer.add("LocalPathSQL", localPath)
        .add("NetPathSQL", networkPath)
        .add("BackupPathSQL", destination)
        .add("CopyBase", flag(copy))
        .add("DeleteBase", flag(deleteAfterCopy))
        .add("WhereSQL", std::to_string(static_cast<int>(location)))
        .add("BackupTimeout", std::to_string(timeoutMinutes));
    return writer;
}

std::vector<std::string> BackupProfile::lines() const
{
    return writer().lines();
}

void BackupProfile::save(const std::filesystem::path& file) const
{
    writer().write(file, 0644);
}

BackupProfile BackupProfile::load(const std::filesystem::path& file, const BackupProfile& current)
{
    const auto lines = ServerProfileFile::readLines(file);
    auto value = [&](const char* key) { return ServerProfileFile::value(lines, key); };
    BackupProfile profile = current;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i)
        profile.databases[i] = value(BackupDatabases::all()[i].profileKey) == "1";
    profile.localPath = value("LocalPathSQL");
    profile.networkPath = value("NetPathSQL");
    profile.destination = value("BackupPathSQL");
    profile.copy = value("CopyBase") == "1";
    profile.deleteAfterCopy = profile.copy && value("DeleteBase") == "1";
    if (auto where = wholeNumber(value("WhereSQL"), 0, 1))
        profile.location = static_cast<DatabaseLocation>(*where);
    if (auto minutes = wholeNumber(value("BackupTimeout"), 1, MaxTimeoutMinutes))
        profile.timeoutMinutes = *minutes;
    return profile;
}

}  // namespace zt
