/*
 * Turns the file named in a scripted statement's DISK = N'...' into a file of this computer and
 * then appends a backup set to it or checks it, answering with the server's error texts when that
 * fails. add and addMapping fill an ordered list of folded server folders; localFile resolves a
 * server path against that list, and apply pulls the path out of the statement, then hands it to
 * appendBackupSet or verify. The mappings must be added before apply is called, because an
 * unmapped path always ends in error 3201.
 */
#include "sqlscript/DiskMap.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace zt::sqlscript {

namespace {

// Error 3201 is used for both an unmapped or missing folder (OS error 3) and a missing or empty
// file (OS error 2).
constexpr int kCannotOpenDevice = 3201;

// Letter case and the kind of slash do not matter in a server path; a trailing slash neither.
std::string folded(std::string path)
{
    // Each character maps to one character, so indexes into the folded text still fit the
    // original; for example "C:\SQLBackup\" becomes "c:/sqlbackup".
    for (char& c : path)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

ServerError cannotOpen(const std::string& serverPath, int osError, const char* osText)
{
    return {kCannotOpenDevice, 16, 1,
            "Cannot open backup device '" + serverPath + "'. Operating system error " + std::to_string(osError) +
                "(" + osText + ")."};
}

}  // namespace

void DiskMap::add(const std::string& serverFolder, const std::filesystem::path& localFolder)
{
    // Mappings keep their order, and localFile uses the first folder that holds a path.
    folders_.emplace_back(folded(serverFolder), localFolder);
}

void DiskMap::addMapping(const std::string& option)
{
    // The split is at the first "=", so a server folder cannot hold one, while the local part may;
    // "=x" and "C:\B=" are both refused.
    const auto equals = option.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == option.size())
        throw std::invalid_argument("--disk-map needs SERVER_FOLDER=LOCAL_FOLDER, not '" + option + "'");
    add(option.substr(0, equals), option.substr(equals + 1));
}

std::optional<std::filesystem::path> DiskMap::localFile(const std::string& serverPath) const
{
    const std::string path = folded(serverPath);
    for (const auto& [folder, local] : folders_) {
        // The path must go on past the folder and a slash, so the folder itself, or the folder
        // with only a trailing slash, gives none.
        if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/') {
            // The rest keeps its own letter case: the folder on this computer is case-sensitive.
            std::string rest = serverPath.substr(folder.size() + 1);
            // For example, with "C:\SQLBackup" mapped to /srv/backup, "c:\sqlbackup\Daily\A.bak"
            // gives /srv/backup/Daily/A.bak.
            std::replace(rest.begin(), rest.end(), '\\', '/');
            // Any ".." in the rest, even inside a name such as "a..bak", gives none.
            if (rest.find("..") != std::string::npos)
                return std::nullopt;
            return local / rest;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DiskMap::diskPath(const std::string& statement)
{
    static const std::string marker = "DISK = N'";
    // Only the copy is upper-cased, for finding the marker; the path itself is read from the
    // original text so that it keeps its letter case.
    auto upper = statement;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The spacing must be exactly "DISK = N'", with one space on each side of "=".
    const auto start = upper.find(marker);
    if (start == std::string::npos)
        return std::nullopt;
    std::string path;
    for (std::size_t i = start + marker.size(); i < statement.size(); ++i) {
        if (statement[i] != '\'') {
            path += statement[i];
        } else if (i + 1 < statement.size() && statement[i + 1] == '\'') {
            path += '\'';
            ++i;
        } else {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<ServerError> DiskMap::apply(const DiskEffect& effect, const std::string& statement) const
{
    const auto serverPath = diskPath(statement);
    if (!serverPath)
        return ServerError{50000, 16, 1, "The scripted disk effect found no DISK = N'...' in the statement"};
    return effect.kind == DiskEffect::Kind::Backup ? appendBackupSet(*serverPath, effect.bytes) : verify(*serverPath);
}

std::optional<ServerError> DiskMap::appendBackupSet(const std::string& serverPath, std::int64_t bytes) const
{
    const auto file = localFile(serverPath);
    // The file's folder must already exist; no folders are created here.
    if (!file || !std::filesystem::is_directory(file->parent_path()))
        return cannotOpen(serverPath, 3, "The system cannot find the path specified.");
    // Append mode creates a missing file, so a backup of 0 bytes leaves an empty file, which
    // verify later refuses.
    std::ofstream out(*file, std::ios::binary | std::ios::app);
    // Data is written in slices of at most 1 MiB, all the same byte, so a large backup needs no
    // buffer of its own size.
    const std::string block(std::size_t{1} << 20, '\x5A');
    for (std::int64_t left = bytes; out && left > 0;) {
        const auto step = std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size()));
        out.write(block.data(), step);
        left -= step;
    }
    // Closing first makes a failed flush show up in the stream state checked next.
    out.close();
    if (!out)
        return ServerError{3202, 16, 1,
                           "Write on '" + serverPath + "' failed: 112(There is not enough space on the disk.)"};
    return std::nullopt;
}

std::optional<ServerError> DiskMap::verify(const std::string& serverPath) const
{
    const auto file = localFile(serverPath);
    std::error_code error;
    // The error_code overloads keep a missing or unreadable file from throwing; in every such case
    // the answer is the same error 3201.
    if (!file || !std::filesystem::is_regular_file(*file, error) || std::filesystem::file_size(*file, error) == 0)
        return cannotOpen(serverPath, 2, "The system cannot find the file specified.");
    return std::nullopt;
}

}  // namespace zt::sqlscript
