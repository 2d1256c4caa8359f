/*
 * Installs a new local base from an archive. install() extracts the base entry into a temporary
 * folder inside the program folder. If the entry is a Jet or ACE file, it is imported into a
 * SQLite file through JetImport. The result's SQLite header is then checked before swapIn() closes
 * the local SQL connections, copies the current base to the backup name and renames the new file
 * over it. Failures come back as an ArchiveOutcome carrying a user-facing reason, and the
 * TemporaryFolder objects own the scratch folders for the length of install().
 */
#include "dbservice/core/LocalBaseReplace.h"

#include <cstring>
#include <fstream>

#include "common/FileCopy.h"
#include "common/TemporaryFolder.h"
#include "config/core/EventRecorder.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/TableLoader.h"
#include "platform/SqlClient.h"

namespace fs = std::filesystem;

namespace zt {

LocalBaseReplace::LocalBaseReplace(AppContext& context, const Archiver& archiver)
    : context_(context), archiver_(archiver)
{
}

bool LocalBaseReplace::isSqliteDatabase(const fs::path& file)
{
    // sizeof Header is 16, the 15 characters plus the NUL, so the NUL is compared too. A file
    // shorter than 16 bytes fails the read and is refused.
    static constexpr char Header[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
    char start[sizeof Header] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(start, sizeof start) && std::memcmp(start, Header, sizeof Header) == 0;
}

ArchiveOutcome LocalBaseReplace::install(const fs::path& archive, const ArchiveLimits& limits)
{
    // In the program folder, so the rename into place stays on one file system.
    TemporaryFolder scratch(context_.programFolder);
    if (!scratch.made())
        return {false, "не удалось создать временную папку в " + context_.programFolder.string()};
    ArchiveOutcome outcome = archiver_.extractEntry(archive, BaseName, scratch.path(), limits);
    if (!outcome.ok)
        return outcome;
    fs::path extracted = scratch.path() / BaseName;
    // The second folder is created up front, but it is checked only when a Jet import actually
    // needs it.
    TemporaryFolder converted(context_.programFolder);
    if (JetImport::engineOf(extracted) != JetEngine::None) {
        if (!converted.made())
            return {false, "не удалось создать временную папку в " + context_.programFolder.string()};
        if (ArchiveOutcome outcome = importJet(extracted, converted.path()); !outcome.ok)
            return outcome;
        // From here on, the imported SQLite file, not the extracted Jet file, is checked and
        // swapped in.
        extracted = converted.path() / BaseName;
    }
    if (!isSqliteDatabase(extracted))
        return {false, std::string("файл ") + BaseName + " из архива не является базой SQLite"};
    return swapIn(extracted);
}

ArchiveOutcome LocalBaseReplace::importJet(const fs::path& jetFile, const fs::path& folder)
{
    // Without a Jet reader or a loader factory in the context, a Jet base cannot be converted, so
    // it is refused with a reason.
    if (!context_.jetReader || !context_.newTableLoader)
        return {false, std::string("файл ") + BaseName + " из архива является базой Microsoft Access, а перенос из "
                                                         "неё недоступен"};
    try {
        NullLogSink log;
        const auto loader = context_.newTableLoader();
        JetImport import(context_, *context_.jetReader, *loader, log);
        // The inner catch flushes the import's recorded events even when convert throws, then
        // rethrows. Only JetReadError becomes an outcome below; any other exception leaves the
        // method.
        try {
            imported_ = import.convert(jetFile, folder, nullptr);
        } catch (...) {
            import.flushEvents();
            throw;
        }
        import.flushEvents();
        return {true, {}};
    } catch (const JetReadError& failure) {
        context_.events.sendlog("Не удалось перенести локальную базу Access из архива в SQLite: " +
                                failure.original());
        return {false, std::string("не удалось перенести базу Microsoft Access из архива: ") + failure.what()};
    }
}

ArchiveOutcome LocalBaseReplace::swapIn(const fs::path& extracted)
{
    // Connections are released before the copy and rename, so no connection holds the old file
    // while it is replaced.
    context_.localSql.releaseConnections();
    const fs::path base = context_.file(BaseName);
    std::error_code error;
    try {
        if (fs::exists(base, error)) {
            NullProgress progress;
            // Copying rather than renaming keeps the current base in place until the new file
            // takes its name. A failed copy returns before anything is replaced. With no current
            // base, no backup is made.
            FileCopy::copy(base, context_.file(BackupName), progress);
        }
    } catch (const std::exception& failure) {
        return {false, std::string("не удалось сохранить копию ") + BackupName + ": " + failure.what()};
    }
    // The rename replaces base in one step. It needs both paths on one file system, which is why
    // the scratch folders are made inside the program folder.
    fs::rename(extracted, base, error);
    if (error)
        return {false, "не удалось заменить " + base.string() + ": " + error.message()};
    return {true, {}};
}

}  // namespace zt
