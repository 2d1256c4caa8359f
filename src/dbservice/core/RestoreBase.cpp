/*
 * Installs up to five databases on one SQL Server from chosen backup files or archives, working
 * through them in the order of databases(). run() checks the request once, then calls installOne()
 * for each chosen database. installOne() has three phases. prepareBackup() unpacks and copies the
 * backup. Verification, the existence check, the safety backup and the drop follow, and a failure
 * there throws Refusal or DropUnknown. RestoreCurBase() runs last. Which exception is caught
 * decides the InstallOutcome, and that outcome tells run() whether to go on, stop or end the run.
 * server_ is set at the start of run() and read by the report methods.
 */
#include "dbservice/core/RestoreBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "common/FileCopy.h"
#include "common/PathText.h"
#include "common/SqlText.h"
#include "common/Utf8.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "dbservice/core/Archiver.h"
#include "dbservice/core/BaseBackUp.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"
#include "platform/SqlOutcomeUnknown.h"

namespace zt {

namespace fs = std::filesystem;

// A step failed before anything was dropped: the database is left as it is.
struct RestoreBase::Refusal {
    // Shown by reportRefusal on the pane and in the dialog; it must read correctly without the
    // error text that follows it.
    std::string reason;  // what was refused, in words
    // Left empty for refusals that come from this code's own checks, such as a name mismatch or an
    // existing file; reportRefusal then adds no "Описание ошибки" lines.
    std::string error;   // the server's or system's text, when there is one
    // Set only by DeleteOldBase; it switches reportRefusal to a warning dialog that shows just the
    // error text.
    bool drop = false;   // the DROP itself failed
};

// The DROP was sent and no answer came back: the database may be gone or not.
struct RestoreBase::DropUnknown {
    // Text of the SqlOutcomeUnknown or SqlCancelled that ended the DROP.
    std::string error;
};

// An error while unpacking, copying or restoring: it ends the run.
struct RestoreBase::StageFailure {
    // Names the phase in the headline of reportStageFailure, e.g. "копирование бэкапа на сервер".
    std::string stage;
    std::string error;
};

namespace {

// Zero-pads one time field for safetyFileName, e.g. 7 gives "07" and 23 gives "23".
std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}


// Decides whether backups must be copied through the network path and whether the server reads
// them from the local copy path.
bool isOtherComputer(const RestoreRequest& request)
{
    return request.paths.location == ServerLocation::OtherComputer;
}

}  // namespace

// Counts how many of the five slots ended with the given outcome; slots never reached count as
// NotRun.
std::size_t RestoreRunResult::count(InstallOutcome outcome) const
{
    return static_cast<std::size_t>(std::count(outcomes.begin(), outcomes.end(), outcome));
}

// Index i here matches request.chosen[i] and result.outcomes[i], so the order of this list is also
// the order of installation.
const std::array<const char*, RestoreRequest::Count>& RestoreBase::databases()
{
    static const std::array<const char*, RestoreRequest::Count> names{"dbReports", "dbCatalog", "dbCurriculum",
                                                                      "dbDictionary", "dbExtraction"};
    return names;
}

// query_ is built from the context's SQL client and settings and reports to the same pane as this
// class.
RestoreBase::RestoreBase(AppContext& context, LogSink& pane, Progress& progress, const Archiver& archiver)
    : context_(context), pane_(pane), progress_(progress), archiver_(archiver),
      query_(context.sql, context.settings, pane)
{
}

// An empty backup folder or network path is kept empty rather than passed to CheckPath, so
// checkBeforeRun can still see that it is missing. The install path and local copy path always go
// through CheckServerPath.
InstallPaths RestoreBase::normalisedPaths(InstallPaths paths)
{
    paths.backupFolder = paths.backupFolder.empty() ? paths.backupFolder : CheckPath(paths.backupFolder);
    paths.installPath = CheckServerPath(paths.installPath);
    paths.localCopyPath = CheckServerPath(paths.localCopyPath);
    paths.networkCopyPath = paths.networkCopyPath.empty() ? paths.networkCopyPath : CheckPath(paths.networkCopyPath);
    return paths;
}

// DB_ID yields NULL when the database is absent; databaseExists reads exactly that.
std::string RestoreBase::existsStatement(const std::string& database)
{
    return "SELECT DB_ID(N'" + SqlText::databaseName(database) + "') AS DatabaseID";
}

std::string RestoreBase::verifyStatement(const std::string& serverFile)
{
    return BaseBackUp::verifyStatement(serverFile);
}

// Lists the logical file names in the backup; verifyBackup needs them to match the MOVE clauses of
// restoreStatement.
std::string RestoreBase::fileListStatement(const std::string& serverFile)
{
    return "RESTORE FILELISTONLY FROM DISK = N'" + SqlText::inLiteral(serverFile) + "'";
}

// The three statements are returned separately so that DeleteOldBase can run each on its own, and
// one that fails only produces a warning.
std::vector<std::string> RestoreBase::cleanupStatements(const std::string& database)
{
    const std::string name = SqlText::databaseName(database);
    return {SqlText::joinLines({"use [master]", "EXECUTE msdb.dbo.sp_delete_database_backuphistory  N'" + name + "'"}),
            "EXECUTE msdb.dbo.sp_clear_dbmaintplan_by_db N'" + name + "'",
            "master.dbo.xp_regread N'HKEY_LOCAL_MACHINE', N'Software\\Microsoft\\MSSQLServer\\SQLServerSCP\\" + name +
                "', N'objectGUID'"};
}

std::string RestoreBase::dropStatement(const std::string& database)
{
    return SqlText::joinLines({"use [master]", "drop database [" + SqlText::databaseName(database) + "]"});
}

// installPath is concatenated directly with the file name, so it must already end with a
// separator, e.g. installPath "D:\Data\" and dbCatalog give D:\Data\dbCatalog.mdf and
// D:\Data\dbCatalog_log.ldf. The logical names dbCatalog_Data and dbCatalog_Log must exist in the
// backup, which verifyBackup checks beforehand.
std::string RestoreBase::restoreStatement(const std::string& database, const std::string& serverFile,
                                          const std::string& installPath)
{
    const std::string name = SqlText::databaseName(database);
    const std::string folder = SqlText::inLiteral(installPath);
    return SqlText::joinLines(
        {"use [master]",
         "RESTORE DATABASE [" + name + "] FROM  DISK = N'" + SqlText::inLiteral(serverFile) +
             "' WITH  FILE = 1,  NOUNLOAD ,  STATS = 10,  RECOVERY ,  MOVE N'" + name + "_Data'",
         " TO N'" + folder + name + ".mdf',  MOVE N'" + name + "_Log' TO N'" + folder + name + "_log.ldf'"});
}

// Appends the time of day to the plain backup name, e.g. 09:30:05 adds "_093005_before_install".
// Two runs in the same second give the same name, and makeSafetyBackup then refuses.
std::string RestoreBase::safetyFileName(const std::string& server, const std::string& database,
                                        const LocalDateTime& now)
{
    return BaseBackUp::backupFileName(server, database, now) + "_" + twoDigits(now.hour) + twoDigits(now.minute) +
           twoDigits(now.second) + "_before_install";
}

// The sound and server_ are set before the checks, so even a refused run plays the start sound. A
// Failed database returns at once with finished false and no roles question. NotInstalled and
// DropUnknown let the loop go on to the next database.
RestoreRunResult RestoreBase::run(const RestoreRequest& request)
{
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::DatabaseInstallation, SoundEventId::OperationStart);
    RestoreRunResult result;
    server_ = request.login.server;
    if (!checkBeforeRun(request))
        return result;
    result.started = true;
    // An empty choice keeps the slot at NotRun. Stop is polled only before each chosen database
    // here; inside one database, installOne polls it itself.
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i) {
        if (request.chosen[i].empty())
            continue;
        if (progress_.stopRequested()) {
            result.stopped = true;
            break;
        }
        result.outcomes[i] = installOne(request, databases()[i], request.chosen[i]);
        if (result.outcomes[i] == InstallOutcome::Failed)
            return result;
        if (result.outcomes[i] == InstallOutcome::Stopped) {
            result.stopped = true;
            break;
        }
    }
    // The list takes every chosen database that was neither installed nor refused. Example:
    // databases 0, 2 and 4 are chosen, 0 is installed and 2 returns Stopped; the list is then
    // "dbCurriculum, dbExtraction", because 4 was never reached and is still NotRun.
    if (result.stopped) {
        std::string names;
        for (std::size_t i = 0; i < RestoreRequest::Count; ++i)
            if (!request.chosen[i].empty() && result.outcomes[i] != InstallOutcome::Installed &&
                result.outcomes[i] != InstallOutcome::NotInstalled)
                names += (names.empty() ? "" : ", ") + std::string(databases()[i]);
        pane_.addLine("Остановлено пользователем. Не устанавливались: " + names);
        return result;
    }
    pane_.addLine("Готово!");
    result.finished = true;
    // Only a run that reaches its end asks about roles; the dialog's answer goes into rolesAnswer
    // unchanged.
    result.rolesAnswer = askAboutRoles();
    return result;
}

// With nothing chosen it returns true without checking any path, so run() still prints "Готово!"
// and asks about roles.
bool RestoreBase::checkBeforeRun(const RestoreRequest& request)
{
    const bool any = std::any_of(request.chosen.begin(), request.chosen.end(), [](auto& f) { return !f.empty(); });
    if (!any)
        return true;
    std::vector<std::string> problem;
    std::error_code error;
    // The conditions are tried in order and only the first failing one is reported. The archiver
    // is checked only when archives are used.
    if (request.archives && !archiver_.available())
        problem = {Archiver::MissingText};
    else if (request.paths.backupFolder.empty() || !fs::is_directory(request.paths.backupFolder, error))
        problem = {"Выбранный каталог бэкапов не существует!",
                   "Проверьте что указанный каталог существует и к нему есть доступ."};
    else if (request.paths.installPath.empty())
        problem = {"Не указан локальный путь куда ставить базы (вид с SQL сервера)."};
    else if (isOtherComputer(request) && (request.paths.localCopyPath.empty() || request.paths.networkCopyPath.empty()))
        problem = {"SQL сервер установлен на удаленном компе: укажите локальный и сетевой пути для копирования "
                   "бэкапов."};
    if (problem.empty())
        return true;
    for (const auto& line : problem)
        pane_.addLine(line);
    context_.dialogs.tell("Ошибка", DialogIcon::Danger, problem);
    return false;
}

// The safety path and the dropped flag are kept outside the second try block, so that a restore
// failure in the third phase can tell whether the old database is gone and where its safety backup
// lies.
InstallOutcome RestoreBase::installOne(const RestoreRequest& request, const std::string& database,
                                       const std::string& chosen)
{
    // An error in the first phase happens before any database is touched, so it is reported
    // without a safety backup and with dropped false.
    std::optional<std::string> serverFile;
    try {
        serverFile = prepareBackup(request, database, chosen);
    } catch (const StageFailure& failure) {
        reportStageFailure(database, failure, std::nullopt, false);
        return InstallOutcome::Failed;
    }
    // nullopt means unpacking or copying was stopped by the user.
    if (!serverFile)
        return InstallOutcome::Stopped;

    std::optional<std::string> safety;
    bool dropped = false;
    try {
        verifyBackup(request, database, *serverFile);
        const bool exists = databaseExists(request, database);
        // Stop is polled here and again after the safety backup. After DeleteOldBase starts, the
        // database is installed or reported, not abandoned.
        if (progress_.stopRequested())
            return InstallOutcome::Stopped;
        if (exists) {
            if (request.safetyBackup)
                safety = makeSafetyBackup(request, database);
            if (progress_.stopRequested())
                return InstallOutcome::Stopped;
            DeleteOldBase(request, database);
            dropped = true;
        } else {
            pane_.addLine("Базы " + database + " на сервере нет: удалять нечего.");
        }
    } catch (const Refusal& refusal) {
        reportRefusal(database, refusal);
        // Leftovers are removed only on a refusal. After DropUnknown the files stay in place for
        // whoever checks the server by hand.
        removeLeftovers(request, database);
        return InstallOutcome::NotInstalled;
    } catch (const DropUnknown& lost) {
        reportDropUnknown(database, lost, safety);
        return InstallOutcome::DropUnknown;
    }

    try {
        RestoreCurBase(request, database, *serverFile);
    } catch (const StageFailure& failure) {
        reportStageFailure(database, failure, safety, dropped);
        return InstallOutcome::Failed;
    }
    if (request.archives)
        removeUnpacked(request, database);
    context_.events.sendlog("Успешно установил базу " + database + " на сервер " + request.login.server);
    return InstallOutcome::Installed;
}

// Returns the backup path as the SQL Server sees it. When the server is elsewhere, the file is
// copied under the database name into the network path, and the server reads it as localCopyPath +
// database. Example: the archive x.7z for dbCatalog is unpacked to backupFolder/dbCatalog, copied
// to networkCopyPath/dbCatalog, and read as localCopyPath + "dbCatalog".
std::optional<std::string> RestoreBase::prepareBackup(const RestoreRequest& request, const std::string& database,
                                                      const std::string& chosen)
{
    std::string file = chosen;
    if (request.archives) {
        if (!extract(request, database, chosen))
            return std::nullopt;
        // The archive entry named after the database is unpacked under that same name in the
        // backup folder.
        file = database;
    }
    // Plain concatenation relies on the folder's closing separator from normalisedPaths.
    if (!isOtherComputer(request))
        return request.paths.backupFolder + file;
    if (!copyToServer(request, database, file))
        return std::nullopt;
    return request.paths.localCopyPath + database;
}

bool RestoreBase::extract(const RestoreRequest& request, const std::string& database, const std::string& archive)
{
    const fs::path folder = request.paths.backupFolder;
    std::error_code error;
    // A file left from an earlier run is removed first, so the file that follows comes from this
    // archive.
    if (fs::is_regular_file(folder / database, error))
        fs::remove(folder / database, error);
    pane_.addLine("Распаковка архива " + archive + "...");
    checkFreeSpace(folder / archive, database, folder);
    const ArchiveOutcome outcome =
        archiver_.extractEntry(folder / archive, database, folder, ArchiveLimits{ExtractionTimeLimit, &progress_});
    // A failed extraction counts as a stop only when the user asked for one; any other failure
    // ends the run with the archiver's reason.
    if (!outcome.ok) {
        if (progress_.stopRequested()) {
            pane_.addLine("Распаковка остановлена.");
            return false;
        }
        throw StageFailure{"распаковка архива " + archive, outcome.reason};
    }
    pane_.addLine("Архив успешно распакован: " + (folder / database).string());
    return true;
}

// Skips the check when the archiver cannot tell the size or the free space cannot be read.
// Example: 5000000000 bytes needed and 3000000000 available throws, before anything is unpacked.
void RestoreBase::checkFreeSpace(const fs::path& archive, const std::string& database, const fs::path& folder)
{
    const auto needed = archiver_.unpackedSize(archive, database, ArchiveLimits{ExtractionTimeLimit, &progress_});
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    if (!needed || error || *needed <= space.available)
        return;
    throw StageFailure{"распаковка архива " + archive.filename().string(),
                       "на диске нет места: для " + database + " нужно " + std::to_string(*needed) +
                           " байт, в папке " + folder.string() + " свободно " + std::to_string(space.available) +
                           " байт"};
}

bool RestoreBase::copyToServer(const RestoreRequest& request, const std::string& database, const std::string& file)
{
    pane_.addLine("Копируем бэкап " + database + " на удаленный сервер для установки...");
    const fs::path source = fs::path(request.paths.backupFolder) / file;
    const fs::path target = fs::path(request.paths.networkCopyPath) / database;
    // Errors from the copy and from file_size, which throws without an error_code, are all turned
    // into one StageFailure.
    try {
        if (CopyFileWithProgress(source, target, progress_) == CopyResult::Stopped) {
            pane_.addLine("Копирование остановлено.");
            return false;
        }
        // A copy of a different size is rejected here, before the server is asked to verify it.
        if (fs::file_size(target) != fs::file_size(source))
            throw std::runtime_error("Размер копии " + target.string() + " не совпадает с размером бэкапа");
    } catch (const std::exception& error) {
        throw StageFailure{"копирование бэкапа на сервер", error.what()};
    }
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::DatabaseInstallation, SoundEventId::TransferDone);
    return true;
}

// A backup that fails either server check throws a Refusal, so the database is skipped with the
// old one intact and the run goes on.
void RestoreBase::verifyBackup(const RestoreRequest& request, const std::string& database,
                               const std::string& serverFile)
{
    pane_.addLine("Проверка бэкапа " + database + " сервером (RESTORE VERIFYONLY)...");
    try {
        query_.execute(request.login, verifyStatement(serverFile), StatementTimeout);
    } catch (const SqlError& error) {
        throw Refusal{"Бэкап базы " + database + " не прошел проверку сервером (RESTORE VERIFYONLY).", error.what()};
    }
    std::vector<std::string> names;
    try {
        const SqlResult files = query_.open(request.login, fileListStatement(serverFile), StatementTimeout);
        for (std::size_t row = 0; row < files.rows.size(); ++row)
            names.push_back(files.field(row, "LogicalName").text());
    } catch (const SqlError& error) {
        throw Refusal{"Не удалось прочитать список файлов бэкапа базы " + database + " (RESTORE FILELISTONLY).",
                      error.what()};
    }
    // Names are compared after case folding. The count check also rejects duplicates that fold to
    // the same name, e.g. dbCatalog_Data, DBCATALOG_DATA and dbCatalog_Log give the expected set
    // but three names.
    const std::set<std::string> expected{Utf8::foldCase(database + "_Data"), Utf8::foldCase(database + "_Log")};
    std::set<std::string> found;
    std::string listed;
    for (const auto& name : names) {
        found.insert(Utf8::foldCase(name));
        listed += (listed.empty() ? "" : ", ") + name;
    }
    if (found != expected || names.size() != expected.size())
        throw Refusal{"В бэкапе базы " + database + " логические имена файлов: " + (listed.empty() ? "нет" : listed) +
                          "; для установки нужны ровно " + database + "_Data и " + database + "_Log.",
                      ""};
    pane_.addLine("Бэкап проверен сервером, логические имена файлов: " + listed + ".");
}

bool RestoreBase::databaseExists(const RestoreRequest& request, const std::string& database)
{
    try {
        const SqlResult id = query_.open(request.login, existsStatement(database), StatementTimeout);
        // Any empty result or NULL id counts as absent; only a non-NULL first field means the
        // database exists.
        return !id.empty() && !id.rows.front().empty() && !id.rows.front().front().isNull();
    } catch (const SqlError& error) {
        throw Refusal{"Не удалось узнать, есть ли база " + database + " на сервере.", error.what()};
    }
}

// serverFile is the path in the server's view and goes into the BACKUP statement. reached is the
// same file as this computer sees it, used only for the existence check.
std::string RestoreBase::makeSafetyBackup(const RestoreRequest& request, const std::string& database)
{
    const bool remote = isOtherComputer(request);
    const std::string name = safetyFileName(request.login.server, database, context_.clock.now());
    const std::string serverFile = (remote ? request.paths.localCopyPath : request.paths.backupFolder) + name;
    const fs::path reached = fs::path(remote ? request.paths.networkCopyPath : request.paths.backupFolder) / name;
    std::error_code error;
    // An existing file is never overwritten; the database is refused instead.
    if (fs::exists(reached, error))
        throw Refusal{"Страховочный бэкап базы " + database + " не сделан: файл " + serverFile + " уже есть.", ""};
    pane_.addLine("Страховочный бэкап старой базы " + database + ": " + serverFile + "...");
    try {
        query_.execute(request.login, BaseBackUp::backupStatement(database, serverFile), StatementTimeout);
        // The safety backup is verified before it is returned, so installOne drops the old
        // database only after both statements succeed.
        query_.execute(request.login, BaseBackUp::verifyStatement(serverFile), StatementTimeout);
    } catch (const SqlError& failure) {
        throw Refusal{"Не удалось сделать страховочный бэкап базы " + database + " (" + serverFile + ").",
                      failure.what()};
    }
    pane_.addLine("Страховочный бэкап проверен сервером: " + serverFile);
    return serverFile;
}

void RestoreBase::DeleteOldBase(const RestoreRequest& request, const std::string& database)
{
    pane_.addLine("Удаляем старую базу " + database + "...");
    // A failed clean-up is only logged; the drop is still attempted.
    for (const auto& statement : cleanupStatements(database)) {
        try {
            query_.execute(request.login, statement, StatementTimeout);
        } catch (const SqlError& error) {
            pane_.addLine(std::string("   Предупреждение: очистка перед удалением не выполнена: ") + error.what());
        }
    }
    // A DROP that was cancelled or got no answer becomes DropUnknown rather than a Refusal,
    // because the database may already be gone and reporting it as untouched would be wrong.
    try {
        query_.execute(request.login, dropStatement(database), StatementTimeout);
    } catch (const SqlOutcomeUnknown& lost) {
        throw DropUnknown{lost.what()};
    } catch (const SqlCancelled& lost) {
        throw DropUnknown{lost.what()};
    } catch (const SqlError& error) {
        throw Refusal{"База " + database + " не удалена, устанавливать поверх нее нельзя.", error.what(), true};
    }
    pane_.addLine("База " + database + " успешно удалена!");
    context_.events.sendlog("Успешно удалил базу " + database + " с сервера " + request.login.server);
}

// Runs after the drop when there was an old database; a failure therefore ends the whole run as a
// StageFailure rather than skipping this database.
void RestoreBase::RestoreCurBase(const RestoreRequest& request, const std::string& database,
                                 const std::string& serverFile)
{
    pane_.addLine("Устанавливаем базу " + database + "...");
    try {
        query_.execute(request.login, restoreStatement(database, serverFile, request.paths.installPath),
                       StatementTimeout);
    } catch (const SqlError& error) {
        throw StageFailure{"установка базы (RESTORE)", error.what()};
    }
    pane_.addLine("База " + database + " успешно установлена!");
}

// Runs only after a successful install from an archive; removal errors are ignored.
void RestoreBase::removeUnpacked(const RestoreRequest& request, const std::string& database)
{
    pane_.addLine("Удаляем распакованный бэкап " + database + "...");
    std::error_code ignored;
    fs::remove(fs::path(request.paths.backupFolder) / database, ignored);
    if (isOtherComputer(request))
        fs::remove(fs::path(request.paths.networkCopyPath) / database, ignored);
}

void RestoreBase::removeLeftovers(const RestoreRequest& request, const std::string& database)
{
    std::error_code ignored;
    // fs::remove returns true only when a file was actually removed, so each line is printed only
    // then.
    if (request.archives && fs::remove(fs::path(request.paths.backupFolder) / database, ignored))
        pane_.addLine("Удален распакованный бэкап " + database + ".");
    if (isOtherComputer(request) && fs::remove(fs::path(request.paths.networkCopyPath) / database, ignored))
        pane_.addLine("Удалена копия бэкапа " + database + " на сервере.");
}

// The pane gets the three lines and then the error text; the dialog gets the same lines with the
// error appended after them.
void RestoreBase::reportDropUnknown(const std::string& database, const DropUnknown& lost,
                                    const std::optional<std::string>& safety)
{
    std::vector<std::string> lines{
        "Ответ сервера на удаление базы " + database + " не получен: неизвестно, удалена ли база.",
        "Установка базы " + database + " остановлена; проверьте базу на сервере.",
        safety ? "Страховочный бэкап старой базы (вид с SQL сервера): " + *safety
               : std::string("Страховочный бэкап старой базы не делался.")};
    for (const auto& line : lines)
        pane_.addLine(line);
    pane_.addLine("   Описание ошибки: " + lost.error);
    lines.push_back("Описание ошибки:");
    lines.push_back(lost.error);
    context_.dialogs.tell("Ошибка", DialogIcon::Error, lines);
    context_.events.sendlog("Не установил базу " + database + " на сервер " + server_ +
                            ": исход удаления старой базы неизвестен");
}

// A failed drop gets a warning dialog with only the error text. Every other refusal gets an error
// dialog with the reason and, when there is one, the error.
void RestoreBase::reportRefusal(const std::string& database, const Refusal& refusal)
{
    pane_.addLine(refusal.reason);
    if (!refusal.error.empty())
        pane_.addLine("   Описание ошибки: " + refusal.error);
    pane_.addLine("Старая база " + database + " не удалялась, база " + database + " не установлена.");
    if (refusal.drop) {
        context_.dialogs.tell("Внимание", DialogIcon::Warning, {"При удалении базы произошла ошибка:", refusal.error});
    } else {
        std::vector<std::string> lines{refusal.reason, "Старая база не удалялась, база " + database + " не установлена."};
        if (!refusal.error.empty()) {
            lines.push_back("Описание ошибки:");
            lines.push_back(refusal.error);
        }
        context_.dialogs.tell("Ошибка", DialogIcon::Error, lines);
    }
    context_.events.sendlog("Не установил базу " + database + " на сервер " + server_);
}

// The second line has three forms: dropped with a safety backup path, dropped without one, or not
// dropped. A missing old database also counts as not dropped.
void RestoreBase::reportStageFailure(const std::string& database, const StageFailure& failure,
                                     const std::optional<std::string>& safety, bool dropped)
{
    const std::string headline = "Установка баз прервана: ошибка на этапе \"" + failure.stage + "\" (база " +
                                 database + ").";
    std::vector<std::string> lines{headline};
    if (dropped)
        lines.push_back(safety ? "Старая база " + database + " удалена; ее страховочный бэкап (вид с SQL сервера): " +
                                     *safety
                               : "Старая база " + database + " удалена; страховочный бэкап не делался.");
    else
        lines.push_back("Старая база " + database + " не удалялась.");
    for (const auto& line : lines)
        pane_.addLine(line);
    pane_.addLine("   Описание ошибки: " + failure.error);
    lines.push_back("Описание ошибки:");
    lines.push_back(failure.error);
    context_.dialogs.tell("Ошибка", DialogIcon::Error, lines);
    context_.events.sendlog("Не установил базу " + database + " на сервер " + server_);
}

// The return value goes to run() unchanged.
int RestoreBase::askAboutRoles()
{
    return context_.dialogs.showDialog(
        {"Вопрос", DialogIcon::Question, {"Восстановить роли на базах?"}, "Нет", "Перейти в модуль", "Да"});
}

}  // namespace zt
