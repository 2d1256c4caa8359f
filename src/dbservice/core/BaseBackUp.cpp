/*
 * Runs a backup of the chosen databases, and separately a cleaning of their logs. runBackup maps
 * and checks the paths and takes the lock for the server and folder. Then, for each checked
 * database in table order, it sets aside a same-day file, runs BACKUP and RESTORE VERIFYONLY,
 * drops the old file and copies the new one. Stop is polled between databases and cancels running
 * statements through CancelOnStop. runLogTruncation asks the server's version once, then uses
 * TRUNCATE_ONLY or a recovery-model way that keeps the backup chain.
 */
#include "dbservice/core/BaseBackUp.h"

#include <tuple>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/PathText.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "dbservice/core/BackupCopy.h"
#include "dbservice/core/BackupRunLock.h"
#include "dbservice/core/CancelOnStop.h"
#include "dbservice/core/LogTruncation.h"
#include "dbservice/core/ServerProfileFile.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {

namespace {

namespace fs = std::filesystem;

// Pads the value to two digits, so 7 becomes "07".
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// A backup file left by an earlier run of the same day, kept aside under another name until
// the new backup has been verified: then it is removed; when the new one fails it comes back.
class PreviousBackup {
public:
    // When no file exists, nothing is moved and pending_ stays false, so neither discard nor the
    // destructor touches anything.
    PreviousBackup(const fs::path& file, LogSink& pane) : file_(file), aside_(file.string() + ".previous")
    {
        std::error_code error;
        if (!fs::exists(file_, error))
            return;
        pane.addLine("Откладываем бэкап, сделанный сегодня раньше, до проверки нового...");
        // A failed rename throws out of the constructor. BackupOneDatabase then reports the
        // database as failed before any statement reaches the server.
        fs::rename(file_, aside_, error);
        if (error)
            throw std::runtime_error("Не удалось отложить прежний файл " + file_.string() + ": " + error.message());
        pending_ = true;
    }
    // Unless discard ran, leaving scope puts the old file back. This happens when BACKUP or the
    // verification throws, or a stop cancels them.
    ~PreviousBackup() { restore(); }
    PreviousBackup(const PreviousBackup&) = delete;
    PreviousBackup& operator=(const PreviousBackup&) = delete;

    // The new backup is proven: the old one goes.
    void discard(LogSink& pane)
    {
        if (!pending_)
            return;
        // pending_ is cleared before the removal, so the destructor never restores after a
        // discard, even when the removal fails.
        pending_ = false;
        pane.addLine("Удаляем старый файл если сегодня был уже бэкап...");
        std::error_code error;
        fs::remove(aside_, error);
    }

private:
    void restore()
    {
        if (!pending_)
            return;
        std::error_code error;
        // First removes whatever new file the server left under the name; both errors are ignored.
        fs::remove(file_, error);
        fs::rename(aside_, file_, error);
    }

    fs::path file_;
    fs::path aside_;
    bool pending_ = false;
};

std::chrono::seconds timeoutOf(const BackupProfile& profile)
{
    // For example, 240 minutes become 14400 seconds.
    return std::chrono::minutes(profile.timeoutMinutes);
}

}  // namespace

std::size_t BackupRunResult::count(DatabaseOutcome outcome) const
{
    std::size_t n = 0;
    for (auto each : outcomes)
        n += each == outcome ? 1 : 0;
    return n;
}

bool BackupRunResult::succeeded() const
{
    // Success needs at least one Done and no Failed or Stopped outcome. A run with rejected paths,
    // a busy lock or no database checked is never a success.
    return pathsAccepted && !stopped && !busy && count(DatabaseOutcome::Done) > 0 &&
           count(DatabaseOutcome::Failed) == 0 && count(DatabaseOutcome::Stopped) == 0;
}

BaseBackUp::BaseBackUp(AppContext& context, LogSink& pane, Progress& progress)
    : context_(context), pane_(pane), progress_(progress), query_(context.sql, context.settings, pane)
{
}

BackupProfile BaseBackUp::normalisedPaths(BackupProfile profile)
{
    profile.localPath = CheckServerPath(profile.localPath);
    profile.destination = CheckServerPath(profile.destination);
    profile.networkPath = CheckServerPath(profile.networkPath);
    return profile;
}

std::string BaseBackUp::backupFileName(const std::string& server, const std::string& database,
                                       const LocalDateTime& today)
{
    // The file name has no extension, which BackupSearch's "" pattern matches. For example, day 5
    // and month 3 give "<server>_dbPrice_05_03_" followed by the year.
    return ServerProfileFile::encodeName(server) + "_" + database + "_" + twoDigits(today.day) + "_" +
           twoDigits(today.month) + "_" + std::to_string(today.year);
}

std::string BaseBackUp::backupStatement(const std::string& database, const std::string& serverFile)
{
    const std::string name = SqlText::databaseName(database);
    // NOINIT appends to an existing file, so PreviousBackup moves a same-day file aside first.
    // STATS = 10 makes the server report progress every ten percent.
    return "BACKUP DATABASE [" + name + "] TO  DISK = N'" + SqlText::inLiteral(serverFile) +
           "' WITH  NOINIT ,  NOUNLOAD ,  NAME = N'" + name + " backup ',  NOSKIP ,  STATS = 10,  NOFORMAT";
}

std::string BaseBackUp::verifyStatement(const std::string& serverFile)
{
    return "RESTORE VERIFYONLY FROM DISK = N'" + SqlText::inLiteral(serverFile) + "'";
}

std::string BaseBackUp::truncateStatement(const std::string& database)
{
    return LogTruncation::truncateStatement(database);
}

// A folder passes only when it is a directory this process can read and enter, and also write to
// when needsWrite is set. Only an empty path is explained here; the caller explains the rest.
bool BaseBackUp::checkFolder(const std::string& path, bool needsWrite)
{
    if (path.empty()) {
        pane_.addLine("   Путь не указан.");
        return false;
    }
    std::error_code error;
    // The databases' folder needs write access only when the copy is deleted from it afterwards.
    const int access = R_OK | X_OK | (needsWrite ? W_OK : 0);
    return fs::is_directory(path, error) && ::access(path.c_str(), access) == 0;
}

bool BaseBackUp::checkPaths(const BackupProfile& profile, BackupObserver& observer)
{
    pane_.addLine("Чтение путей...");
    bool ok = true;
    // The server's own path is always required, even for OtherComputer, because the server writes
    // the backup there.
    if (profile.localPath.empty()) {
        pane_.addLine("   Не указан локальный путь к базам (вид с SQL сервера).");
        observer.pathChecked(BackupPathField::Local, false);
        ok = false;
    }
    // The server's own path can be checked on disk only when this computer is the server.
    if (profile.location == DatabaseLocation::ThisComputer && !profile.localPath.empty()) {
        pane_.addLine("   Проверка локального пути...");
        const bool found = checkFolder(profile.localPath, profile.deleteAfterCopy);
        if (!found)
            pane_.addLine("   Не удается проверить локальный путь. Либо он неверен или не создан.");
        observer.pathChecked(BackupPathField::Local, found);
        ok = ok && found;
    }
    if (profile.location == DatabaseLocation::OtherComputer) {
        pane_.addLine("   Проверка сетевого пути...");
        const bool found = checkFolder(profile.networkPath, profile.deleteAfterCopy);
        if (!found)
            pane_.addLine("   Не удается проверить сетевой путь. Либо он неверен или к нему нет доступа.");
        observer.pathChecked(BackupPathField::Network, found);
        ok = ok && found;
    }
    // The destination is checked only when copying is on, and it always needs write access.
    if (profile.copy) {
        pane_.addLine("   Проверка пути для хранения бэкапов...");
        const bool found = checkFolder(profile.destination, true);
        if (!found)
            pane_.addLine("   Не удается проверить путь для бэкапов. Либо он неверен или к нему нет доступа.");
        observer.pathChecked(BackupPathField::Destination, found);
        ok = ok && found;
    }
    // Every check runs even after a failure, so the observer hears about each field.
    return ok;
}

// The network path and the destination are this computer's folders: a Windows path there
// (a profile copied from Windows) goes through the path map. The SQL Server's own path is
// sent to the server as it stands.
bool BaseBackUp::mapLocalPaths(BackupProfile& profile, BackupObserver& observer)
{
    // Each entry holds the path to rewrite in place, the field to flag and whether the run uses
    // that path. An unused path is left untouched.
    const std::tuple<std::string*, BackupPathField, bool> paths[] = {
        {&profile.networkPath, BackupPathField::Network, profile.location == DatabaseLocation::OtherComputer},
        {&profile.destination, BackupPathField::Destination, profile.copy}};
    for (const auto& [path, field, used] : paths) {
        if (!used)
            continue;
        const PathMapping mapped = context_.localPath(*path);
        // The first failed mapping ends the run. Because of the || in runBackup, checkPaths is
        // then never reached.
        if (!mapped.ok()) {
            pane_.addLine("   " + mapped.problem());
            observer.pathChecked(field, false);
            return false;
        }
        *path = mapped.path;
    }
    return true;
}

BackupRunResult BaseBackUp::runBackup(const ServerLogin& login, const BackupProfile& given,
                                      BackupObserver& observer)
{
    BackupRunResult result;
    BackupProfile profile = given;
    // Mapping runs first, so checkPaths sees the paths in this computer's form.
    if (!mapLocalPaths(profile, observer) || !checkPaths(profile, observer))
        return result;
    result.pathsAccepted = true;
    // reachFolder is where this computer sees the server's backup files: the server's own path
    // here, or the network path.
    const Job job{login, profile,
                  profile.location == DatabaseLocation::ThisComputer ? profile.localPath : profile.networkPath};
    // With no database checked, pathsAccepted is true but nothing is Done. The run returns before
    // the lock is taken and before the sound plays.
    if (std::none_of(profile.databases.begin(), profile.databases.end(), [](bool chosen) { return chosen; })) {
        pane_.addLine("Не выбрано ни одной базы: бэкап не производился.");
        return result;
    }
    // Taken before any file is set aside, so two runs never move each other's files.
    BackupRunLock lock(context_.programFolder, login.server, job.reachFolder);
    if (!takeLock(lock, login.server, job.reachFolder)) {
        result.busy = true;
        return result;
    }
    CancelOnStop cancel(context_.sql, progress_);
    // The date is read once, so every file of one run carries the same date even when the run
    // passes midnight.
    const LocalDateTime today = context_.clock.now();
    for (std::size_t i = 0; i < BackupDatabases::Count && !result.stopped; ++i) {
        if (!profile.databases[i])
            continue;
        if (progress_.stopRequested()) {
            result.stopped = true;
            break;
        }
        const std::string database = BackupDatabases::all()[i].name;
        pane_.addLine("Производится бэкап " + database);
        result.outcomes[i] = BackupOneDatabase(job, database, backupFileName(login.server, database, today));
        // A Stopped outcome ends the loop and is not passed to the observer.
        result.stopped = result.outcomes[i] == DatabaseOutcome::Stopped;
        if (result.outcomes[i] != DatabaseOutcome::Stopped)
            observer.databaseFinished(i, result.outcomes[i] == DatabaseOutcome::Done);
    }
    // Lists the checked databases left NotRun.
    if (result.stopped)
        reportNotDone(profile, result, false);
    // Only runs that got past the lock reach the sound.
    SoundGate(context_.programFolder, context_.settings, context_.sound).playSound(SoundEventId::OperationDone);
    return result;
}

bool BaseBackUp::takeLock(BackupRunLock& lock, const std::string& server, const std::string& folder)
{
    if (lock.take())
        return true;
    // A non-empty failure means the lock file could not be made or written. Otherwise another run
    // holds the lock.
    if (!lock.failure().empty()) {
        pane_.addLine("Бэкап не начат: " + lock.failure());
        return false;
    }
    const std::string holder = lock.holder();
    pane_.addLine("Бэкап сервера " + server + " в папку " + folder + " уже выполняется" +
                  (holder.empty() ? std::string() : " (процесс " + holder + ")") +
                  ". Этот запуск ничего не делает: дождитесь окончания того бэкапа и повторите.");
    return false;
}

DatabaseOutcome BaseBackUp::BackupOneDatabase(const Job& job, const std::string& database,
                                               const std::string& fileName)
{
    const std::string server = job.login.server;
    DatabaseOutcome outcome = DatabaseOutcome::Failed;
    try {
        // When an exception leaves the try block, this object's destructor has already restored
        // the old file by the time the catch runs.
        PreviousBackup previous(fs::path(job.reachFolder) / fileName, pane_);
        pane_.addLine("Создание бэкапа...");
        // The server's path is joined to the file name as text with no separator added.
        // reachFolder/fileName is the same file as this computer sees it.
        const std::string serverFile = job.profile.localPath + fileName;
        query_.execute(job.login, backupStatement(database, serverFile), timeoutOf(job.profile));
        pane_.addLine("Бэкап базы успешно произведен.");
        pane_.addLine("Проверка бэкапа (RESTORE VERIFYONLY)...");
        query_.execute(job.login, verifyStatement(serverFile), timeoutOf(job.profile));
        pane_.addLine("Бэкап проверен сервером: verified.");
        previous.discard(pane_);
        // With copying off, copied is true and the database is Done. A Stop during the copy makes
        // it Stopped; a throw is caught below as Failed. In both cases the old backup is already
        // gone.
        const bool copied =
            !job.profile.copy || BackupCopy(pane_, progress_).run(fs::path(job.reachFolder) / fileName,
                                                                 fs::path(job.profile.destination) / fileName,
                                                                 job.profile.deleteAfterCopy);
        outcome = copied ? DatabaseOutcome::Done : DatabaseOutcome::Stopped;
        if (outcome == DatabaseOutcome::Done)
            context_.events.sendlog("Произвел бэкап " + database + " на сервере " + server);
    } catch (const SqlCancelled& cancelled) {
        if (!progress_.stopRequested())
            return failed(database, server, cancelled.what());
        // By this point the destructor has put back any same-day backup that was set aside.
        pane_.addLine("Бэкап " + database + " не сделан: остановлено пользователем; прежний бэкап сохранен.");
        outcome = DatabaseOutcome::Stopped;
    } catch (const std::exception& error) {
        return failed(database, server, error.what());
    }
    // A blank line separates databases; failed() writes its own.
    pane_.addLine("");
    return outcome;
}

DatabaseOutcome BaseBackUp::failed(const std::string& database, const std::string& server, const std::string& error)
{
    pane_.addLine("Не удалось произвести бэкап " + database);
    reportFailure(error);
    context_.events.sendlog("Не смог произвести бэкап " + database + " на сервере " + server);
    pane_.addLine("");
    return DatabaseOutcome::Failed;
}

BackupRunResult BaseBackUp::runLogTruncation(const ServerLogin& login, const BackupProfile& profile,
                                             BackupObserver& observer)
{
    BackupRunResult result;
    // Truncation checks no paths, so pathsAccepted is set right away.
    result.pathsAccepted = true;
    CancelOnStop cancel(context_.sql, progress_);
    // The version is asked lazily, once per run, and only when some database is really to be
    // cleaned.
    std::optional<bool> truncateOnly;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i) {
        if (!profile.databases[i] || !BackupDatabases::all()[i].logTruncated)
            continue;
        if (progress_.stopRequested()) {
            result.stopped = true;
            // Here the stop report lists only the checked databases that take part in truncation.
            reportNotDone(profile, result, true);
            break;
        }
        if (!truncateOnly)
            truncateOnly = serverAcceptsTruncateOnly(login, timeoutOf(profile));
        const bool ok = TruncateDatabaseLog(login, BackupDatabases::all()[i].name, timeoutOf(profile), *truncateOnly);
        result.outcomes[i] = ok ? DatabaseOutcome::Done : DatabaseOutcome::Failed;
        observer.databaseFinished(i, ok);
    }
    return result;
}

bool BaseBackUp::serverAcceptsTruncateOnly(const ServerLogin& login, std::chrono::seconds timeout)
{
    std::string version;
    try {
        // Only SqlError is caught; any other exception leaves the method. An empty answer leaves
        // the version empty.
        const SqlResult answer = query_.open(login, LogTruncation::versionStatement(), timeout);
        if (!answer.empty() && !answer.rows.front().empty())
            version = answer.rows.front().front().text();
    } catch (const SqlError& error) {
        pane_.addLine(std::string("Версия SQL сервера не получена: ") + error.what());
    }
    const auto major = LogTruncation::majorVersion(version);
    // An unknown version falls back to the way that keeps the backup chain.
    if (!major) {
        pane_.addLine("Версия SQL сервера неизвестна: лог очищается способом, который не рвет цепочку бэкапов.");
        return false;
    }
    pane_.addLine("Версия SQL сервера: " + version +
                  (LogTruncation::acceptsTruncateOnly(major) ? " (принимает TRUNCATE_ONLY)."
                                                             : " (TRUNCATE_ONLY не поддерживается)."));
    return LogTruncation::acceptsTruncateOnly(major);
}

bool BaseBackUp::TruncateDatabaseLog(const ServerLogin& login, const std::string& database,
                                     std::chrono::seconds timeout, bool truncateOnly)
{
    pane_.addLine("Чистка лога " + database + "...");
    try {
        // The comma expression runs the statement and then yields true, so the TRUNCATE_ONLY way
        // fails only by throwing.
        const bool done = truncateOnly ? (query_.execute(login, truncateStatement(database), timeout), true)
                                       : emptyLogKeepingChain(login, database, timeout);
        if (!done) {
            pane_.addLine("");
            return false;
        }
        pane_.addLine("Готово.");
        pane_.addLine("");
        return true;
    } catch (const std::exception& error) {
        pane_.addLine("Не удалось очистить лог!");
        reportFailure(error.what());
        pane_.addLine("");
        return false;
    }
}

bool BaseBackUp::emptyLogKeepingChain(const ServerLogin& login, const std::string& database,
                                      std::chrono::seconds timeout)
{
    const SqlResult answer = query_.open(login, LogTruncation::recoveryModelStatement(database), timeout);
    // The model is the first column of the first row; an empty answer gives an empty model, which
    // takes the default branch.
    const std::string model =
        answer.empty() || answer.rows.front().empty() ? std::string() : answer.rows.front().front().text();
    // Only CheckpointShrink cleans the log. NeedsLogBackup and any other way return false without
    // changing the log.
    switch (LogTruncation::wayFor(model)) {
    case LogTruncationWay::CheckpointShrink:
        query_.execute(login, LogTruncation::checkpointShrinkStatement(database), timeout);
        pane_.addLine("Модель восстановления SIMPLE: выполнены CHECKPOINT и сжатие файла лога.");
        return true;
    case LogTruncationWay::NeedsLogBackup:
        pane_.addLine("База " + database + " в модели восстановления " + model +
                      ": лог освобождается только бэкапом журнала (BACKUP LOG ... TO DISK). Лог не очищался, "
                      "чтобы не разорвать цепочку бэкапов.");
        return false;
    default:
        pane_.addLine("Модель восстановления базы " + database + " не получена" +
                      (model.empty() ? std::string() : " (\"" + model + "\")") + ": лог не очищался.");
        return false;
    }
}

void BaseBackUp::reportFailure(const std::string& error)
{
    pane_.addLine("   Описание ошибки: " + error);
}

void BaseBackUp::reportNotDone(const BackupProfile& profile, const BackupRunResult& result, bool truncation)
{
    std::string names;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i) {
        // For truncation, only databases marked logTruncated are counted.
        const bool takesPart = !truncation || BackupDatabases::all()[i].logTruncated;
        if (profile.databases[i] && takesPart && result.outcomes[i] == DatabaseOutcome::NotRun)
            names += (names.empty() ? "" : ", ") + std::string(BackupDatabases::all()[i].name);
    }
    pane_.addLine("Остановлено пользователем.");
    if (!names.empty())
        pane_.addLine((truncation ? "Лог не очищен: " : "Бэкап не производился: ") + names);
}

}  // namespace zt
