#pragma once
// Server folders (as the SQL Server names them, e.g. C:\SQLBackup) mapped to folders of this
// computer, and the disk effects of scripted statements applied through that map.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sqlscript/DiskEffect.h"
#include "sqlscript/Rule.h"

namespace zt::sqlscript {

class DiskMap {
public:
    // serverFolder is compared without regard to letter case and to "\" versus "/".
    void add(const std::string& serverFolder, const std::filesystem::path& localFolder);
    // "C:\SQLBackup=/srv/backup": the form of the stand-in's --disk-map option.
    // Throws std::invalid_argument when there is no "=".
    void addMapping(const std::string& option);
    bool empty() const { return folders_.empty(); }

    // The local file for a server path, or none when no mapped folder holds it.
    std::optional<std::filesystem::path> localFile(const std::string& serverPath) const;

    // The file named by the first DISK = N'...' of the statement (quotes undoubled), or none.
    static std::optional<std::string> diskPath(const std::string& statement);

    // Applies the effect for a statement; returns the server error to answer instead of
    // success, or none.
    std::optional<ServerError> apply(const DiskEffect& effect, const std::string& statement) const;

private:
    std::optional<ServerError> appendBackupSet(const std::string& serverPath, std::int64_t bytes) const;
    std::optional<ServerError> verify(const std::string& serverPath) const;

    std::vector<std::pair<std::string, std::filesystem::path>> folders_;  // key: folded server folder
};

}  // namespace zt::sqlscript
