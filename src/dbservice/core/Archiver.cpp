/*
 * Runs an external archiver through Launcher and turns the run into an ArchiveOutcome: either ok,
 * or a reason built from the exit code and the program's output. locate finds the executable on a
 * search path. extractEntry and extractAll unpack into a temporary folder beside the target and
 * move the result into place only after a successful run. list parses the technical listing into
 * entries, and unpackedSize sums their sizes.
 */
#include "dbservice/core/Archiver.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <system_error>

#include "common/TemporaryFolder.h"
#include "platform/Launcher.h"

namespace fs = std::filesystem;

namespace zt {
namespace {

// 7-Zip's exit codes: 1 warning, 2 fatal error, 7 command line error, 8 not enough memory,
// 255 stopped by the user.
std::string exitText(int code)
{
    // Known codes get a specific text; any other code is reported by its number.
    switch (code) {
    case 1: return "архиватор сообщил о предупреждении (код 1): архив мог быть прочитан не полностью";
    case 2: return "архив повреждён или не может быть прочитан (код 2)";
    case 7: return "архиватор не принял параметры (код 7)";
    case 8: return "архиватору не хватило памяти (код 8)";
    default: return "архиватор завершился с кодом " + std::to_string(code);
    }
}

// The last meaningful line of the archiver's output ("ERROR: …"), to name the cause.
std::string lastErrorLine(const std::string& output)
{
    // Keeps the last matching line, not the first, so when there are two ERROR lines the later one
    // is reported. A trailing CR is stripped first.
    std::istringstream lines(output);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("ERROR", 0) == 0 || line.rfind("Can not open", 0) == 0)
            found = line;
    }
    return found;
}

// The archiver's words for a full disk (errno 28, ENOSPC).
bool diskFull(const std::string& output)
{
    // The output text is searched, not the exit code, so a full disk is recognised whatever code
    // the archiver returns.
    return output.find("No space left") != std::string::npos || output.find("errno=28") != std::string::npos ||
           output.find("ENOSPC") != std::string::npos;
}

// Falls back to the path as given when fs::absolute fails or returns an empty path.
std::string absolutePath(const fs::path& path)
{
    std::error_code ignored;
    const fs::path full = fs::absolute(path, ignored);
    return (full.empty() ? path : full).string();
}

}  // namespace

Archiver::Archiver(Launcher& launcher, std::string program) : launcher_(launcher), program_(std::move(program)) {}

std::string Archiver::locate()
{
    // When PATH is unset, a fixed list of usual binary folders is searched.
    const char* searchPath = std::getenv("PATH");
    return locate(searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin");
}

std::string Archiver::locate(const std::string& searchPath)
{
    // Name preference beats folder order: a 7z in any folder wins over a 7zz in an earlier one.
    // Empty PATH entries are skipped rather than taken as the current folder.
    for (const char* name : {"7z", "7zz", "7za"}) {
        std::istringstream folders(searchPath);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty())
                continue;
            const fs::path candidate = fs::path(folder) / name;
            std::error_code error;
            // The candidate must be a regular file that this process may execute.
            if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return {};
}

ArchiveOutcome Archiver::run(const std::vector<std::string>& arguments, const ArchiveLimits& limits,
                             std::string* output) const
{
    if (!available())
        return {false, MissingText};
    ProgramRun request{program_, arguments, {}, limits.timeLimit, limits.progress};
    ProgramRunResult result = launcher_.runProgram(request);
    // The output is handed back even on failure, so list and other callers can inspect it.
    if (output)
        *output = result.output;
    // Any ending other than a normal exit is a failure, reported with the launcher's reason when
    // it gives one.
    if (result.ending != ProgramRunResult::Ending::Exited)
        return {false, result.reason.empty() ? "архиватор не завершился как должно" : result.reason};
    if (result.exitCode != 0) {
        // A full disk is checked before the exit code is mapped, so its text takes precedence over
        // the generic code text.
        if (diskFull(result.output))
            return {false, "на диске нет места (архиватор: No space left on device); архив не обязательно поврежден"};
        const std::string detail = lastErrorLine(result.output);
        return {false, exitText(result.exitCode) + (detail.empty() ? "" : ": " + detail)};
    }
    return {true, {}};
}

ArchiveOutcome Archiver::extractEntry(const fs::path& archive, const std::string& entry, const fs::path& folder,
                                      const ArchiveLimits& limits) const
{
    // The entry must be a bare file name: "", ".", ".." and anything with '/' are refused, because
    // "e" extracts without folders and the result is looked up directly inside the scratch folder.
    if (entry.empty() || entry.find('/') != std::string::npos || entry == "." || entry == "..")
        return {false, "недопустимое имя файла в архиве: " + entry};
    TemporaryFolder scratch(folder);
    if (!scratch.made())
        return {false, "не удалось создать временную папку в " + folder.string()};
    ArchiveOutcome outcome =
        run({"e", "-y", "-bd", "-o" + scratch.path().string(), "--", absolutePath(archive), entry}, limits);
    if (!outcome.ok)
        return outcome;
    const fs::path extracted = scratch.path() / entry;
    std::error_code error;
    if (!fs::is_regular_file(extracted, error))
        return {false, "в архиве нет файла " + entry};
    // A size of 0 and a failed size query both count as an empty file.
    if (fs::file_size(extracted, error) == 0 || error)
        return {false, "файл " + entry + " в архиве пуст"};
    fs::rename(extracted, folder / entry, error);
    if (error)
        return {false, "не удалось переименовать распакованный файл в " + (folder / entry).string() + ": " +
                           error.message()};
    return {true, {}};
}

ArchiveOutcome Archiver::extractAll(const fs::path& archive, const fs::path& folder,
                                    const ArchiveLimits& limits) const
{
    std::error_code error;
    // An existing target is refused, so the rename below never merges into it or replaces it.
    if (fs::exists(folder, error))
        return {false, "папка для распаковки уже существует: " + folder.string()};
    // A bare folder name uses "." as its parent, which keeps the scratch folder next to the target
    // for the rename.
    const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
    TemporaryFolder scratch(parent);
    if (!scratch.made())
        return {false, "не удалось создать временную папку в " + parent.string()};
    ArchiveOutcome outcome = run({"x", "-y", "-bd", "-o" + scratch.path().string(), "--", absolutePath(archive)}, limits);
    if (!outcome.ok)
        return outcome;
    fs::rename(scratch.path(), folder, error);
    if (error)
        return {false, "не удалось переименовать папку распаковки в " + folder.string() + ": " + error.message()};
    // Called after the rename, because the scratch path is now the target folder.
    scratch.release();
    return {true, {}};
}

ArchiveOutcome Archiver::test(const fs::path& archive, const ArchiveLimits& limits) const
{
    return run({"t", "-bd", "--", absolutePath(archive)}, limits);
}

// An empty entry sums every file, and folders are never counted. nullopt comes both from a failed
// listing and from no match. Example: a 10 and b 20 give 30 for "", 20 for "b" and nullopt for
// "c".
std::optional<std::uint64_t> Archiver::unpackedSize(const fs::path& archive, const std::string& entry,
                                                    const ArchiveLimits& limits) const
{
    const ArchiveListing listing = list(archive, limits);
    if (!listing.ok)
        return std::nullopt;
    std::uint64_t total = 0;
    bool found = false;
    for (const ArchiveEntry& each : listing.entries)
        if (!each.folder && (entry.empty() || each.path == entry)) {
            total += each.size;
            found = true;
        }
    return found ? std::optional<std::uint64_t>(total) : std::nullopt;
}

ArchiveListing Archiver::list(const fs::path& archive, const ArchiveLimits& limits) const
{
    std::string output;
    // -slt gives the "Key = value" lines that parseListing reads, and -ba leaves out the header.
    ArchiveOutcome outcome = run({"l", "-slt", "-ba", "--", absolutePath(archive)}, limits, &output);
    if (!outcome.ok)
        return {false, outcome.reason, {}};
    return {true, {}, parseListing(output)};
}

// Each "Path = " line opens a new entry, and the Size, Folder or Attributes lines after it fill
// that latest entry. Lines before the first Path are ignored. A Size without digits parses as 0,
// and an Attributes value starting with D marks a folder.
std::vector<ArchiveEntry> Archiver::parseListing(const std::string& output)
{
    std::vector<ArchiveEntry> entries;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Path = ", 0) == 0) {
            entries.push_back({line.substr(7), 0, false});
        } else if (!entries.empty() && line.rfind("Size = ", 0) == 0) {
            entries.back().size = std::strtoull(line.c_str() + 7, nullptr, 10);
        } else if (!entries.empty() && line == "Folder = +") {
            entries.back().folder = true;
        } else if (!entries.empty() && line.rfind("Attributes = D", 0) == 0) {
            entries.back().folder = true;
        }
    }
    return entries;
}

}  // namespace zt
