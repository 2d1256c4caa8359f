#pragma once
// The inputs of one backup run that a backup profile (Profiles/Backup_<server>.ini) keeps:
// which databases, the three paths, copy and delete, where the databases are, and how long
// the server may take for one backup. The login and the password are never stored.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "dbservice/core/BackupDatabases.h"

namespace zt {

class KeyValueWriter;

// Items of the radio group "Базы находятся".
enum class DatabaseLocation { ThisComputer = 0, OtherComputer = 1 };

struct BackupProfile {
    static constexpr const char* FilePrefix = "Backup_";
    static constexpr int DefaultTimeoutMinutes = 240;
    static constexpr int MaxTimeoutMinutes = 1440;

    std::array<bool, BackupDatabases::Count> databases{};  // in the order of BackupDatabases
    std::string localPath;        // LocalPathSQL: the folder as the SQL Server sees it
    std::string networkPath;      // NetPathSQL: the same folder as this computer reaches it
    std::string destination;      // BackupPathSQL: where the copies go
    bool copy = true;             // CopyBase
    bool deleteAfterCopy = false; // DeleteBase
    DatabaseLocation location = DatabaseLocation::ThisComputer;  // WhereSQL
    int timeoutMinutes = DefaultTimeoutMinutes;  // BackupTimeout: BACKUP and RESTORE VERIFYONLY

    // The state of a freshly created window.
    static BackupProfile initial();

    // The file's lines in their fixed order (the 21 of the format, then the time-out).
    std::vector<std::string> lines() const;
    // Written whole through a temporary file; throws std::system_error naming the file.
    void save(const std::filesystem::path& file) const;

    // Reads a profile. A missing key reads as empty: its box unchecked, its path empty,
    // copy and delete off. A WhereSQL that is not 0 or 1, or a time-out out of range,
    // keeps the value of `current`. Throws std::system_error when the file is unreadable.
    static BackupProfile load(const std::filesystem::path& file, const BackupProfile& current);
    // The same, and what is wrong with the file, one line per fault naming its key or line:
    // a flag that is not the file's own "1" or "0" (" 1", "yes"), a WhereSQL or BackupTimeout
    // that is not a whole number in range, a line that is not key=value, an unknown key.
    static BackupProfile load(const std::filesystem::path& file, const BackupProfile& current,
                              std::vector<std::string>& problems);
    static std::vector<std::string> problemsOf(const std::vector<std::string>& lines);

private:
    KeyValueWriter writer() const;
};

}  // namespace zt
