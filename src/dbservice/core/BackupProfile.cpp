/*
 * Checks, reads and writes backup profiles as key=value lines. problemsOf judges each line on its
 * own and only reports what it finds. load reads each key by name and still takes whatever it can.
 * For an unusable WhereSQL or BackupTimeout it keeps the value of the profile passed in. writer
 * emits the database flags in FileOrder, then the paths, the two flags, the location and the
 * time-out.
 */
#include "dbservice/core/BackupProfile.h"

#include <charconv>
#include <optional>

#include "common/KeyLookup.h"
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

// Accepts only text that from_chars consumes whole and that lies in [minimum, maximum]. For
// example, "12x", " 5", "+5" and "" give nullopt, and ("1441", 1, 1440) gives nullopt too.
std::optional<int> wholeNumber(const std::string& text, int minimum, int maximum)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// These seventeen keys (fifteen databases plus CopyBase and DeleteBase) accept only "1" or "0".
bool isFlagKey(const std::string& key)
{
    if (key == "CopyBase" || key == "DeleteBase")
        return true;
    for (const auto& database : BackupDatabases::all())
        if (key == database.profileKey)
            return true;
    return false;
}

// The problem with one key's value, or empty when the value is sound.
std::string valueProblem(const std::string& key, const std::string& value)
{
    const std::string quoted = "\"" + value + "\"";
    if (isFlagKey(key))
        return value == "1" || value == "0" ? std::string()
                                            : "у ключа " + key + " значение " + quoted + " вместо 1 или 0";
    if (key == "WhereSQL")
        return wholeNumber(value, 0, 1) ? std::string() : "у ключа WhereSQL значение " + quoted + " вместо 0 или 1";
    if (key == "BackupTimeout")
        return wholeNumber(value, 1, BackupProfile::MaxTimeoutMinutes)
                   ? std::string()
                   : "у ключа BackupTimeout значение " + quoted + " вместо числа минут от 1 до " +
                         std::to_string(BackupProfile::MaxTimeoutMinutes);
    // Paths are free text, so any value, the empty one included, passes.
    if (key == "LocalPathSQL" || key == "NetPathSQL" || key == "BackupPathSQL")
        return {};
    // Keys are compared exactly, so a known key written in another letter case is reported as
    // unknown.
    return "неизвестный ключ " + key;
}

}  // namespace

std::vector<std::string> BackupProfile::problemsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped but still counted, so the numbers in messages are the file's
        // 1-based line numbers.
        if (lines[i].empty())
            continue;
        const std::string where = "строка " + std::to_string(i + 1) + ": ";
        const auto key = KeyLookup::keyOf(lines[i]);
        // A line with no key as KeyLookup reads it is reported whole, and its value is not
        // checked.
        if (!key) {
            problems.push_back(where + "не вида ключ=значение: \"" + lines[i] + "\"");
            continue;
        }
        if (std::string problem = valueProblem(*key, KeyLookup::valueOf(lines[i])); !problem.empty())
            problems.push_back(where + problem);
    }
    return problems;
}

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
    // FileOrder puts dbAnketaResult (table index 1) fifth; the other databases keep table order.
    for (std::size_t index : FileOrder)
        writer.add(BackupDatabases::all()[index].profileKey, flag(databases[index]));
    // Each add returns the writer, so the remaining keys follow in this fixed order. The location
    // is written as its enum value, 0 or 1.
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
    std::vector<std::string> ignored;
    return load(file, current, ignored);
}

BackupProfile BackupProfile::load(const std::filesystem::path& file, const BackupProfile& current,
                                  std::vector<std::string>& problems)
{
    const auto lines = ServerProfileFile::readLines(file);
    // Problems are gathered before any value is read, and they never stop the load.
    problems = problemsOf(lines);
    auto value = [&](const char* key) { return ServerProfileFile::value(lines, key); };
    // Only location and timeoutMinutes can keep the values of current; every other field is
    // overwritten below.
    BackupProfile profile = current;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i)
        profile.databases[i] = value(BackupDatabases::all()[i].profileKey) == "1";
    profile.localPath = value("LocalPathSQL");
    profile.networkPath = value("NetPathSQL");
    profile.destination = value("BackupPathSQL");
    profile.copy = value("CopyBase") == "1";
    // DeleteBase counts only with CopyBase on. For example, CopyBase=0 with DeleteBase=1 loads
    // with deleteAfterCopy false.
    profile.deleteAfterCopy = profile.copy && value("DeleteBase") == "1";
    if (auto where = wholeNumber(value("WhereSQL"), 0, 1))
        profile.location = static_cast<DatabaseLocation>(*where);
    // For example, BackupTimeout=0 or 2000 keeps current.timeoutMinutes, while 90 sets 90.
    if (auto minutes = wholeNumber(value("BackupTimeout"), 1, MaxTimeoutMinutes))
        profile.timeoutMinutes = *minutes;
    return profile;
}

}  // namespace zt
