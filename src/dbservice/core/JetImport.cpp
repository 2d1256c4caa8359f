/*
 * Converts a Jet or ACE LocalBase.mdb into a SQLite base. importAtStartup checks the header and
 * makes a loader; importProgramBase runs convert in a temporary folder, then swapIn; report shows
 * the outcome. convert lists the tables and copies each known one through the TableLoader.
 * Meanwhile a parallel task reads the recorded row counts, which are compared before commit and
 * the schema upgrade. Event-log texts wait in held_ until flushEvents, on success or failure,
 * while log lines go straight to the sink.
 */
#include "dbservice/core/JetImport.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>

#include "common/TemporaryFolder.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/JetTableCopy.h"
#include "dbservice/core/LocalBasePane.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "dbservice/core/LocalBaseTables.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"
#include "platform/TableLoader.h"

namespace fs = std::filesystem;

namespace zt {
namespace {

constexpr std::size_t EngineNameOffset = 4;
constexpr std::size_t VersionOffset = 0x14;

// The upgrade's log pane during an import: its lines go to the import's log.
class ImportPane : public LocalBasePane {
public:
    // Adapts the upgrade's pane to a log sink; a sink cannot replace what it has written, so a
    // replacement is appended line by line.
    explicit ImportPane(LogSink& log) : log_(log) {}
    void addLine(const std::string& line) override { log_.addLine(line); }
    void replaceContent(const std::vector<std::string>& lines) override
    {
        for (const auto& line : lines)
            log_.addLine(line);
    }

private:
    LogSink& log_;
};

// Pads to two digits: 7 gives "07", 12 stays "12".
std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Year, zero-padded month and zero-padded day joined by hyphens, as used in the kept file's name.
std::string today(const Clock& clock)
{
    const LocalDateTime now = clock.now();
    return std::to_string(now.year) + "-" + twoDigits(now.month) + "-" + twoDigits(now.day);
}

// Aborts a copy from inside the row callback; the exception passes through readTable and convert
// to importProgramBase, which flushes the held events and rethrows.
[[noreturn]] void stopped()
{
    throw JetReadError("перенос остановлен пользователем", "stopped by the user");
}

}  // namespace

JetImport::JetImport(AppContext& context, JetReader& reader, TableLoader& loader, LogSink& log)
    : context_(context), reader_(reader), loader_(loader), log_(log)
{
}

JetEngine JetImport::engineOf(const fs::path& file)
{
    // VersionOffset + 1 = 21 bytes cover both the 15-byte name at offset 4 (bytes 4 to 18) and the
    // version byte at 0x14 = 20.
    char header[VersionOffset + 1] = {};
    std::ifstream in(file, std::ios::binary);
    // A file shorter than 21 bytes, or missing, is not a Jet base.
    if (!in.read(header, sizeof header))
        return JetEngine::None;
    const std::string name(header + EngineNameOffset, 15);
    const auto version = static_cast<unsigned char>(header[VersionOffset]);
    if (name == "Standard ACE DB")
        return JetEngine::Ace;
    if (name != "Standard Jet DB")
        return JetEngine::None;
    // Version byte 0 is Jet 3, 1 is Jet 4; any other value under the Jet name is treated as ACE.
    return version == 0 ? JetEngine::Jet3 : version == 1 ? JetEngine::Jet4 : JetEngine::Ace;
}

std::string JetImport::engineName(JetEngine engine)
{
    switch (engine) {
    case JetEngine::Jet3: return "Jet 3, Access 97";
    case JetEngine::Jet4: return "Jet 4, Access 2000-2003";
    case JetEngine::Ace: return "ACE, Access 2007 и новее";
    case JetEngine::None: break;
    }
    return "не Access";
}

// Writes the line to the log and holds it for the event log as well.
void JetImport::note(const std::string& line)
{
    log_.addLine(line);
    held_.sendlog(line);
}

// Sends the held texts in order and clears them, so a second call sends none of them again.
void JetImport::flushEvents()
{
    for (const auto& text : held_.texts)
        context_.events.sendlog(text);
    held_.texts.clear();
}

JetImportSummary JetImport::convert(const fs::path& jetFile, const fs::path& folder, Progress* progress)
{
    JetImportSummary summary;
    summary.engine = engineOf(jetFile);
    if (summary.engine == JetEngine::None)
        throw JetReadError("файл не является базой Microsoft Access", jetFile.string() + ": no Jet or ACE header");
    log_.addLine("Перенос локальной базы из " + jetFile.string() + " (" + engineName(summary.engine) + ")...");
    std::vector<std::string> known;
    // Each listed table is looked up; unknown ones are kept for the log, and known ones are
    // collected once each in the file's order.
    for (const auto& name : reader_.tables(jetFile, progress)) {
        const LocalTable* table = LocalBaseTables::find(name);
        if (!table)
            summary.unknownTables.push_back(name);
        else if (std::find(known.begin(), known.end(), table->name) == known.end())
            known.push_back(name);
    }
    // Info must be among the known tables, and this is checked before anything is created, so
    // another Access file fails with the folder untouched.
    const bool hasInfo = std::any_of(known.begin(), known.end(),
                                     [](const std::string& name) { return LocalBaseTables::find(name)->name == "Info"; });
    if (!hasInfo)
        throw JetReadError("это не локальная база программы: в файле нет таблицы Info с номером версии",
                           jetFile.string() + ": no table Info");
    for (const auto& name : summary.unknownTables)
        note("Таблица \"" + name + "\" локальной базы Access неизвестна программе и не перенесена");
    std::vector<std::int64_t> copied;
    // The counts the table definitions record are read while the rows are copied (the reader
    // runs its programs side by side) and checked at the end.
    auto counting = std::async(std::launch::async, [&] {
        std::vector<std::int64_t> counts;
        for (const auto& name : known)
            counts.push_back(reader_.rowCount(jetFile, name, progress));
        return counts;
    });
    // copied_ counts rows across all tables together, so the progress position keeps growing from
    // one table to the next.
    copied_ = 0;
    try {
        loader_.create(folder / LocalBaseConnection::FileName);
        for (const auto& name : known)
            copied.push_back(copyTable(jetFile, name, summary, progress));
        // get waits for the counting task and rethrows any exception it raised; copied and
        // expected both follow the order of known, so index i pairs them.
        const std::vector<std::int64_t> expected = counting.get();
        for (std::size_t i = 0; i < known.size(); ++i) {
            const std::int64_t rows = copied[i];
            // For example, 998 rows copied against 1000 recorded throws here, before commit is
            // reached.
            if (rows != expected[i])
                throw JetReadError("из таблицы " + known[i] + " прочитано " + std::to_string(rows) + " строк из " +
                                       std::to_string(expected[i]) + ": файл повреждён",
                                   "mdb-export " + known[i] + ": " + std::to_string(rows) + " rows, mdb-count " +
                                       std::to_string(expected[i]));
            summary.rows.emplace_back(LocalBaseTables::find(known[i])->name, rows);
        }
        loader_.commit();
    } catch (const SqlError& failure) {
        throw JetReadError(std::string("не удалось записать новую локальную базу: ") + failure.what(), failure.what());
    }
    // The upgrade runs only after the copied rows are committed.
    upgrade(folder);
    return summary;
}

std::int64_t JetImport::copyTable(const fs::path& jetFile, const std::string& name, JetImportSummary& summary,
                                  Progress* progress)
{
    const LocalTable& table = *LocalBaseTables::find(name);
    auto create = [&](const JetTableCopy& copy) {
        // Info's create statement depends on whether the Jet table has a Build column; every other
        // table uses its fixed statement.
        loader_.execute(table.name == "Info" ? LocalBaseTables::infoStatement(copy.has("Build"))
                                             : table.createStatement);
    };
    // Runs once per row: Stop is checked on every row, but the progress position moves only every
    // 256 rows, at 256, 512 and so on.
    auto counted = [&] {
        ++copied_;
        if (progress && progress->stopRequested())
            stopped();
        if (progress && copied_ % 256 == 0)
            progress->setPosition(copied_);
    };
    JetTableCopy copy(table, loader_, create, counted);
    const std::string warnings = reader_.readTable(jetFile, name, copy, progress);
    if (!copy.columnsSeen())
        throw JetReadError("таблица " + name + " прочитана без заголовка: файл повреждён", "mdb-export " + name);
    // Reader warnings go only to the held event texts, not to the log.
    if (!warnings.empty())
        held_.sendlog("Предупреждения при чтении таблицы " + name + " локальной базы Access: " + warnings);
    for (const auto& column : copy.unknownColumns()) {
        summary.unknownColumns.push_back(name + "." + column);
        note("Столбец \"" + column + "\" таблицы \"" + name + "\" локальной базы Access неизвестен программе и не "
             "перенесён");
    }
    log_.addLine(table.name + ": " + std::to_string(copy.rows()));
    return copy.rows();
}

// Upgrades the new base in folder, with the pane feeding the log and its events held; connections
// are released whether or not it succeeded.
void JetImport::upgrade(const fs::path& folder)
{
    ImportPane pane(log_);
    const UpgradeOutcome outcome = LocalBaseSchema(context_, pane, held_, folder).upgrade();
    context_.localSql.releaseConnections();
    if (!outcome.succeeded())
        throw JetReadError("не удалось обновить перенесённую базу до текущей версии: " + *outcome.error,
                           *outcome.error);
}

// symlink_status counts a dangling link as taken; a status error leaves the name looking free, and
// the no-replace rename in swapIn still guards it.
fs::path JetImport::keptName(const fs::path& folder, const std::string& day)
{
    for (int n = 1;; ++n) {
        const fs::path candidate =
            folder / ("LocalBase.jet-" + day + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".mdb");
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

// The scratch folder is made inside the program folder, so the built file and the base lie on one
// filesystem for the rename.
JetImportSummary JetImport::importProgramBase(Progress* progress)
{
    const fs::path base = context_.file(LocalBaseConnection::FileName);
    TemporaryFolder scratch(context_.programFolder);
    if (!scratch.made())
        throw JetReadError("не удалось создать временную папку в " + context_.programFolder.string(),
                           "cannot create a folder in " + context_.programFolder.string());
    JetImportSummary summary;
    try {
        summary = convert(base, scratch.path(), progress);
        summary.keptOriginal = swapIn(scratch.path() / LocalBaseConnection::FileName, base);
    } catch (...) {
        flushEvents();
        throw;
    }
    std::string counts;
    // Joins the per-table counts: Info with 1 row and Users with 20 give "Info 1, Users 20".
    for (const auto& [table, rows] : summary.rows)
        counts += (counts.empty() ? "" : ", ") + table + " " + std::to_string(rows);
    note("Локальная база Access перенесена в SQLite (строк: " + counts + "); прежний файл сохранён как " +
         summary.keptOriginal.filename().string());
    flushEvents();  // into the new base's event log in the local mode
    return summary;
}

fs::path JetImport::swapIn(const fs::path& built, const fs::path& base)
{
    // Connections to the local base are released before its file is renamed.
    context_.localSql.releaseConnections();
    // Never over an earlier kept copy: the kept name is taken only while it is free.
    fs::path kept;
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting when the chosen name was taken in
    // between; the name is then chosen again, up to 100 times.
    for (int attempt = 0; attempt < 100 && kept.empty(); ++attempt) {
        const fs::path candidate = keptName(context_.programFolder, today(context_.clock));
        if (::renameat2(AT_FDCWD, base.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0)
            kept = candidate;
        else if (errno != EEXIST)
            throw JetReadError("не удалось переименовать " + base.string() + ": " + std::strerror(errno),
                               std::strerror(errno));
    }
    if (kept.empty())
        throw JetReadError("не удалось подобрать имя для прежнего файла базы", "no free kept name");
    std::error_code error;
    fs::rename(built, base, error);
    // If the built base cannot take the name, the Jet file is renamed back to its old name before
    // throwing.
    if (error) {
        const std::string reason = error.message();
        fs::rename(kept, base, error);  // the Jet file back where it was
        throw JetReadError("не удалось поставить новую базу на место: " + reason, reason);
    }
    return kept;
}

// Returns a not-attempted outcome when the context has no reader or loader factory, or the file is
// not Jet or ACE; a missing file counts as not Jet.
JetStartupOutcome JetImport::importAtStartup(AppContext& context, LogSink& log, Progress* progress)
{
    JetStartupOutcome outcome;
    if (!context.jetReader || !context.newTableLoader ||
        engineOf(context.file(LocalBaseConnection::FileName)) == JetEngine::None)
        return outcome;
    outcome.attempted = true;
    // A JetReadError carries its own original words; any other exception uses its what() text for
    // both fields.
    try {
        const auto loader = context.newTableLoader();
        outcome.summary = JetImport(context, *context.jetReader, *loader, log).importProgramBase(progress);
        outcome.imported = true;
    } catch (const JetReadError& failure) {
        outcome.reason = failure.what();
        outcome.original = failure.original();
    } catch (const std::exception& failure) {
        outcome.reason = failure.what();
        outcome.original = failure.what();
    }
    return outcome;
}

void JetImport::report(AppContext& context, const JetStartupOutcome& outcome)
{
    if (!outcome.attempted)
        return;
    if (outcome.imported) {
        context.dialogs.tell("Сообщение", DialogIcon::Info, importedMessage(outcome.summary));
        return;
    }
    // The user's sentence first: in the local mode the event log lives in the base that failed.
    context.dialogs.tell("Ошибка", DialogIcon::Error,
                         failedMessage(LocalBaseConnection::FileName, outcome.reason));
    context.events.sendlog("Не удалось перенести локальную базу Access в SQLite: " + outcome.original);
}

std::vector<std::string> JetImport::importedMessage(const JetImportSummary& summary)
{
    std::vector<std::string> lines{"Локальная база \"LocalBase.mdb\" была в формате Microsoft Access (" +
                                   engineName(summary.engine) + ") и перенесена в формат SQLite.",
                                   "Перенесено строк:"};
    for (const auto& [table, rows] : summary.rows)
        lines.push_back("    " + table + " — " + std::to_string(rows));
    // Joins names with ", ", for example "Old, Temp".
    auto listed = [](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    if (!summary.unknownTables.empty())
        lines.push_back("Неизвестные программе таблицы не перенесены: " + listed(summary.unknownTables) + ".");
    if (!summary.unknownColumns.empty())
        lines.push_back("Неизвестные программе столбцы не перенесены: " + listed(summary.unknownColumns) + ".");
    if (!summary.keptOriginal.empty())
        lines.push_back("Прежний файл сохранён рядом под именем \"" + summary.keptOriginal.filename().string() + "\".");
    return lines;
}

// The reason is put into the first sentence and followed by a full stop.
std::vector<std::string> JetImport::failedMessage(const std::string& file, const std::string& reason)
{
    return {"Не удалось перенести локальную базу \"" + file + "\" из формата Microsoft Access в SQLite: " + reason +
                ".",
            "Файл оставлен без изменений. Все функции связанные с локальной базой данных будут недоступны.",
            "Загрузить локальную базу вы можете из модуля обновлений."};
}

}  // namespace zt
