#pragma once
// How "Очистить логи" empties a database's transaction log on a given server.
//
// "BACKUP LOG <db> WITH TRUNCATE_ONLY" exists only up to SQL Server 2005 (version 9); later
// servers refuse it. There the log is emptied only in a way that keeps the backup chain
// sound: a database in the SIMPLE recovery model gets a CHECKPOINT (which frees the log's
// inactive part) and the shrink of its log file; a database in the FULL or BULK_LOGGED model
// needs a log backup, which this window does not make, so nothing is done and the log says
// so. The server's version is asked once per run.

#include <optional>
#include <string>

namespace zt {

enum class LogTruncationWay {
    TruncateOnly,     // the old statement, on servers that accept it
    CheckpointShrink, // SIMPLE recovery model
    NeedsLogBackup,   // FULL or BULK_LOGGED: nothing is done
    Unknown,          // the recovery model could not be read
};

class LogTruncation {
public:
    static std::string versionStatement();
    static std::string recoveryModelStatement(const std::string& database);
    // The three lines of the old statement: use, BACKUP LOG … WITH TRUNCATE_ONLY, shrink.
    static std::string truncateStatement(const std::string& database);
    // use, CHECKPOINT, shrink of file 2 (the database's first log file).
    static std::string checkpointShrinkStatement(const std::string& database);

    // The major version of a product version text ("9.00.5000.00" → 9); nothing when the
    // text does not start with a number.
    static std::optional<int> majorVersion(const std::string& productVersion);
    static bool acceptsTruncateOnly(std::optional<int> major) { return major && *major < 10; }
    // The way for a recovery model text as sys.databases gives it.
    static LogTruncationWay wayFor(const std::string& recoveryModel);
};

}  // namespace zt
