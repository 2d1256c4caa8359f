#pragma once
// The search for a database's backups in the backup folder: plain backups (a name holding
// the database name with no extension after it, or ending in ".bak") or archives (".exe",
// ".zip", ".7z"). Letter case is ignored, as the files come from Windows. Within each
// pattern the matches are sorted by name, so the list does not depend on the order the file
// system lists them in. The safety backups the installation makes of a database before it
// drops it ("…_before_install") are no reference backups and are never offered.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class LogSink;

class BackupSearch {
public:
    explicit BackupSearch(LogSink& pane) : pane_(pane) {}

    // The file names found for the database, in pattern order, each announced in the pane
    // ("Найден архив бэкапа базы …" or "Найден бэкап базы …"). Throws
    // std::filesystem::filesystem_error when the folder cannot be read.
    std::vector<std::string> FindBackup(const std::filesystem::path& folder, const std::string& database,
                                        bool archives);

    // The one to preselect among the names found in the folder: the newest reference backup
    // (latest modification time; among equal times the later in the list). 0 when empty.
    static std::size_t newest(const std::filesystem::path& folder, const std::vector<std::string>& names);
    // A safety backup made before an installation dropped the old database.
    static bool isSafetyBackup(const std::string& name);

    // The patterns in the order they are searched: "" stands for "no extension".
    static std::vector<std::string> extensions(bool archives);
    // Does the name match "*" + database + "*" + extension (no extension: no dot after the
    // database name), letter case ignored?
    static bool matches(const std::string& name, const std::string& database, const std::string& extension);

private:
    LogSink& pane_;
};

}  // namespace zt
