#pragma once
// Backup of the branch databases on one SQL Server, and truncation of their logs.
//
// For each chosen database: BACKUP DATABASE into the server's folder, RESTORE VERIFYONLY on
// the file, then (when asked) a copy to the destination through this computer's view of the
// server folder, a size check, and the deletion of the server's copy. Nothing is deleted
// before its replacement is proven: a backup made earlier the same day is set aside and
// removed only once the new one has been verified (and put back when it fails); the server's
// copy is removed only after a complete copy of the same size exists. A failure is reported
// for its database and the run goes on with the next one. Stop ends the run after the
// current statement or copy, and the log names what was not done.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "dbservice/core/BackupDatabases.h"
#include "dbservice/core/BackupProfile.h"
#include "dbservice/core/ServerQuery.h"

namespace zt {

struct AppContext;
struct LocalDateTime;
class LogSink;
class Progress;

// The path fields whose check colours a caption.
enum class BackupPathField { Local, Network, Destination };

enum class DatabaseOutcome { NotRun, Done, Failed, Stopped };

// What the window shows of a run as it goes.
class BackupObserver {
public:
    virtual ~BackupObserver() = default;
    virtual void pathChecked(BackupPathField, bool /*ok*/) {}
    virtual void databaseFinished(std::size_t /*index*/, bool /*ok*/) {}
};

struct BackupRunResult {
    bool pathsAccepted = false;
    bool stopped = false;
    bool busy = false;  // another run of this server and folder held the lock: nothing was done
    std::array<DatabaseOutcome, BackupDatabases::Count> outcomes{};

    std::size_t count(DatabaseOutcome outcome) const;
    // At least one database chosen, every chosen one backed up (and copied when asked),
    // nothing stopped.
    bool succeeded() const;
};

class BaseBackUp {
public:
    BaseBackUp(AppContext& context, LogSink& pane, Progress& progress);

    // The three paths with their closing separator: "\" for a local path in Windows form
    // (the server's own view), "/" otherwise. An empty path stays empty.
    static BackupProfile normalisedPaths(BackupProfile profile);

    // server + "_" + database + "_" + DD + "_" + MM + "_" + YYYY (the server text made
    // safe for a file name).
    static std::string backupFileName(const std::string& server, const std::string& database,
                                      const LocalDateTime& today);
    static std::string backupStatement(const std::string& database, const std::string& serverFile);
    static std::string verifyStatement(const std::string& serverFile);
    static std::string truncateStatement(const std::string& database);

    // "Начать бэкап баз" with normalised paths. Plays the end-of-operation sound.
    BackupRunResult runBackup(const ServerLogin& login, const BackupProfile& profile, BackupObserver& observer);
    // "Очистить логи": the chosen databases that take part in it.
    BackupRunResult runLogTruncation(const ServerLogin& login, const BackupProfile& profile,
                                     BackupObserver& observer);

private:
    struct Job {
        ServerLogin login;
        BackupProfile profile;
        std::string reachFolder;  // the server's folder as this computer reaches it
    };

    bool checkPaths(const BackupProfile& profile, BackupObserver& observer);
    bool mapLocalPaths(BackupProfile& profile, BackupObserver& observer);
    bool checkFolder(const std::string& path, bool needsWrite);
    DatabaseOutcome BackupOneDatabase(const Job& job, const std::string& database, const std::string& fileName);
    bool TruncateDatabaseLog(const ServerLogin& login, const std::string& database, std::chrono::seconds timeout,
                             bool truncateOnly);
    bool serverAcceptsTruncateOnly(const ServerLogin& login, std::chrono::seconds timeout);
    bool emptyLogKeepingChain(const ServerLogin& login, const std::string& database, std::chrono::seconds timeout);
    bool takeLock(class BackupRunLock& lock, const std::string& server, const std::string& folder);
    DatabaseOutcome failed(const std::string& database, const std::string& server, const std::string& error);
    void reportNotDone(const BackupProfile& profile, const BackupRunResult& result, bool truncation);
    void reportFailure(const std::string& error);

    AppContext& context_;
    LogSink& pane_;
    Progress& progress_;
    ServerQuery query_;
};

}  // namespace zt
