#pragma once
// Installation of the five reference databases from backups on one SQL Server.
//
// For each chosen database, in the fixed order: the archive is unpacked (7-Zip through the
// Archiver), the backup is copied to the server's folder when the server runs elsewhere
// (checked by size), and the file the server will read is verified by the server
// (RESTORE VERIFYONLY) and its logical file names read (RESTORE FILELISTONLY): they must be
// the ones the MOVE clauses name. Only then is the old database, when it exists, backed up
// for safety (BACKUP and RESTORE VERIFYONLY), dropped and the new one restored. No database
// is ever dropped without a verified, readable backup to put in its place.
//
// A database whose backup fails verification, whose safety backup fails or whose drop fails
// is not installed (the old one stays) and the run goes on with the next. An error while
// unpacking, copying or restoring ends the run there, naming the stage; after a drop the log
// names the safety backup to install the old database from. Stop is honoured between
// databases, inside the unpacking and the copy, and before any drop.

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dbservice/core/BaseServerRecord.h"
#include "dbservice/core/ServerQuery.h"

namespace zt {

struct AppContext;
struct LocalDateTime;
class Archiver;
class LogSink;
class Progress;

enum class InstallOutcome {
    NotRun,        // skipped ("<Не устанавливать>") or not reached
    Installed,
    NotInstalled,  // refused before any drop; the old database is untouched
    Failed,        // the error that ended the run
    DropUnknown,   // the DROP got no answer: the old database may be gone; not restored
    Stopped,
};

struct RestoreRequest {
    static constexpr std::size_t Count = 5;

    ServerLogin login;
    InstallPaths paths;  // with their closing separators (RestoreBase::normalisedPaths)
    bool archives = false;
    bool safetyBackup = true;
    // The backup file or archive chosen for each database (a name in the backup folder);
    // empty: the database is not installed.
    std::array<std::string, Count> chosen;
};

struct RestoreRunResult {
    bool started = false;   // the checks before the run passed
    bool finished = false;  // the run reached its end ("Готово!")
    bool stopped = false;
    std::array<InstallOutcome, RestoreRequest::Count> outcomes{};
    // The answer to "Восстановить роли на базах?": 1 "Да", 2 "Перейти в модуль", 3 "Нет";
    // 0 when it was not asked.
    int rolesAnswer = 0;

    std::size_t count(InstallOutcome outcome) const;
};

class RestoreBase {
public:
    static constexpr std::chrono::seconds StatementTimeout{600};
    static constexpr std::chrono::minutes ExtractionTimeLimit{60};

    // dbReports, dbCatalog, dbCurriculum, dbDictionary, dbExtraction: the order of every walk.
    static const std::array<const char*, RestoreRequest::Count>& databases();

    RestoreBase(AppContext& context, LogSink& pane, Progress& progress, const Archiver& archiver);

    // The backup folder and the network copy path with "/" (this computer's view); the
    // install path and the local copy path with the separator of their own form (the
    // server's view may be a Windows path). An empty path stays empty.
    static InstallPaths normalisedPaths(InstallPaths paths);

    static std::string existsStatement(const std::string& database);
    static std::string verifyStatement(const std::string& serverFile);
    static std::string fileListStatement(const std::string& serverFile);
    // The history, maintenance-plan and registry clean-ups before the drop, one statement each.
    static std::vector<std::string> cleanupStatements(const std::string& database);
    static std::string dropStatement(const std::string& database);
    static std::string restoreStatement(const std::string& database, const std::string& serverFile,
                                        const std::string& installPath);
    // <server>_<database>_DD_MM_YYYY_HHMMSS_before_install (the server text made safe for a
    // file name): found by the next search as a plain backup.
    static std::string safetyFileName(const std::string& server, const std::string& database,
                                      const LocalDateTime& now);

    // "Начать установку бэкапов" with normalised paths; asks the closing question itself.
    RestoreRunResult run(const RestoreRequest& request);

private:
    struct Job;
    struct StageFailure;
    struct Refusal;
    struct DropUnknown;

    bool checkBeforeRun(const RestoreRequest& request);
    InstallOutcome installOne(const RestoreRequest& request, const std::string& database, const std::string& chosen);
    std::optional<std::string> prepareBackup(const RestoreRequest& request, const std::string& database,
                                             const std::string& chosen);
    bool extract(const RestoreRequest& request, const std::string& database, const std::string& archive);
    bool copyToServer(const RestoreRequest& request, const std::string& database, const std::string& file);
    void verifyBackup(const RestoreRequest& request, const std::string& database, const std::string& serverFile);
    bool databaseExists(const RestoreRequest& request, const std::string& database);
    std::string makeSafetyBackup(const RestoreRequest& request, const std::string& database);
    void DeleteOldBase(const RestoreRequest& request, const std::string& database);
    void RestoreCurBase(const RestoreRequest& request, const std::string& database, const std::string& serverFile);
    void removeUnpacked(const RestoreRequest& request, const std::string& database);
    // A refused database leaves neither its unpacked backup nor the copy on the server.
    void removeLeftovers(const RestoreRequest& request, const std::string& database);
    void checkFreeSpace(const std::filesystem::path& archive, const std::string& database,
                        const std::filesystem::path& folder);
    void reportDropUnknown(const std::string& database, const DropUnknown& lost,
                           const std::optional<std::string>& safety);
    void reportRefusal(const std::string& database, const Refusal& refusal);
    void reportStageFailure(const std::string& database, const StageFailure& failure,
                            const std::optional<std::string>& droppedWithSafety, bool dropped);
    int askAboutRoles();

    AppContext& context_;
    LogSink& pane_;
    Progress& progress_;
    const Archiver& archiver_;
    ServerQuery query_;
    std::string server_;  // of the run, for the event log
};

}  // namespace zt
