/*
 * Upgrades the local base's schema one step at a time. upgrade() first checks the file through
 * LocalBaseFile and stops with the matching message unless it is a SQLite database. It then reads
 * Info into labels_ and walks steps() in order. A step runs when its version or build label equals
 * the step's value; its statements are joined, translated by forSqlite() and sent in one
 * transaction, and Info is read again. Each step's last statement writes the build that the next
 * step matches, so one run carries a "1.0" base through every later step.
 */
#include "dbservice/core/LocalBaseSchema.h"

#include <exception>

#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "dbservice/core/LocalBaseFile.h"
#include "dbservice/core/LocalBasePane.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Leading spaces of continuation lines, kept in the statement text that the pane shows.
const std::string Indent(22, ' ');

// Every step ends with this update, and the build it writes is the value the next step matches.
// For example, infoUpdate("2.0", 4) makes the Build "4" step apply next.
std::vector<std::string> infoUpdate(const std::string& version, int build)
{
    return {"UPDATE    Info", "SET Ver = '" + version + "', Build=" + std::to_string(build)};
}

// Lines are joined with CR LF into a single statement text before translation and sending.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

// Lines for the error box are joined with a plain LF instead.
std::string joinedForMessage(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

LocalBaseSchema::LocalBaseSchema(AppContext& context, LocalBasePane& pane, EventRecorder& events,
                                 std::filesystem::path baseFolder)
    : context_(context), pane_(pane), events_(events),
      baseFolder_(baseFolder.empty() ? context.programFolder : std::move(baseFolder))
{
}

const std::vector<SchemaStep>& LocalBaseSchema::steps()
{
    using enum SchemaStep::Field;
    // The table is built once, on the first call. The first entry matches on version "1.0" because
    // it is the step that adds the Build column to Info; every later entry matches on Build.
    static const std::vector<SchemaStep> table{
        {Version, "1.0",
         {{"CREATE TABLE Variable", "\t(", "\tRequestID int NULL", "\t)"},
          {"INSERT INTO Variable", Indent + "(RequestID)", "VALUES     (0)"},
          {"ALTER TABLE Info ADD", Indent + "Build int NULL"},
          infoUpdate("2.0", 4)},
         "Успешно обновил версию локальной базы до 2.0"},
        {Build, "4",
         {{"CREATE TABLE BaseProgress ", "\t(", "\tBaseName char(20) NULL", "\t) "}, infoUpdate("2.1", 5)},
         "Успешно обновил версию локальной базы до 2.1"},
        {Build, "5",
         {{"CREATE TABLE AppVersion", "\t(", "\tApp varchar(50) NULL,", "\tPath varchar(150) NULL", ")"},
          infoUpdate("3.0", 6)},
         "Успешно обновил версию локальной базы до 3.0"},
        {Build, "6",
         {{"CREATE TABLE LocalLog", "\t(", "\tID counter NOT NULL PRIMARY KEY,", "\tFilialID int NULL,",
           "\tLogDate datetime NULL,", "\tLogText text NULL,", "\tProgram text NULL,", "\tIP text NULL", "\t)"},
          infoUpdate("3.1", 7)},
         "Успешно обновил версию локальной базы до 3.1"},
        {Build, "7",
         {{"CREATE TABLE BaseServers",
           "\t(",
           "\tID counter NOT NULL PRIMARY KEY,",
           "\tNameServer text NULL,",
           "\tPathBackup text NULL,",
           "\tLocalPathForCopyBakup text NULL,",
           "\tNetWorkPathForCopyBakup text NULL,",
           "\tLocalPathForInstallBase text NULL,",
           "ContingentF bit NULL,",
           "dbContingentDictionary bit NULL,",
           "dbStudentCase bit NULL,",
           "dbIplanningF bit NULL,",
           "dbAnketaResult bit NULL,",
           "dbAnketaStorage bit NULL,",
           "dbProgress bit NULL,",
           "dbProgressRegister bit NULL,",
           "dbRORUDResult bit NULL,",
           "dbArenda bit NULL,",
           "dbProgressDoc bit NULL,",
           "dbTPDistributionF bit NULL,",
           "dbTrasnsport bit NULL,",
           "LocalPathSQL text NULL,",
           "NetPathSQL text NULL,",
           "BackupPathSQL text NULL,",
           "CopyBase bit NULL,",
           "DeleteBase bit NULL,",
           "WhereSQL bit NULL",
           "\t)"},
          infoUpdate("4.0", 8)},
         "Успешно обновил версию локальной базы до 4.0"},
        {Build, "8",
         {{"CREATE TABLE LocalUsers", "\t(", "\tLocalUserID counter NOT NULL PRIMARY KEY,",
           "\tLocalUserName text NULL,", "\tLocalUserMapRules text NULL,", "IsActive bit NULL", "\t)"},
          infoUpdate("5.0", 9)},
         "Успешно обновил версию локальной базы до 5.0"},
    };
    return table;
}

std::string LocalBaseSchema::forSqlite(const std::string& jetStatement)
{
    static const std::string jetKey = "counter NOT NULL PRIMARY KEY";
    static const std::string sqliteKey = "INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string text = jetStatement;
    // The search resumes after the inserted text, so a replacement is never scanned again. Each
    // occurrence is replaced; for example, "ID counter NOT NULL PRIMARY KEY" becomes "ID INTEGER
    // PRIMARY KEY AUTOINCREMENT".
    for (auto at = text.find(jetKey); at != std::string::npos; at = text.find(jetKey, at + sqliteKey.size()))
        text.replace(at, jetKey.size(), sqliteKey);
    return text;
}

std::vector<std::string> LocalBaseSchema::statementsOf(const SchemaStep& step)
{
    std::vector<std::string> texts;
    for (const auto& lines : step.statements)
        texts.push_back(forSqlite(joined(lines)));
    return texts;
}

std::string LocalBaseSchema::connectionString() const
{
    return LocalBaseFile(baseFolder_).connectionString();
}

SchemaVersion LocalBaseSchema::readVersion()
{
    pane_.addLine("Получаем номер версии и билда...");
    const std::vector<std::string> lines{"Select *", "From Info"};
    // The pane's content is replaced by the query before it runs, so after a failure the pane
    // shows what was sent.
    pane_.replaceContent(lines);
    const SqlResult info = context_.localSql.open(connectionString(), joined(lines));
    // An empty Info table or an empty first row throws SqlError, which upgrade() turns into its
    // error text.
    if (info.rows.empty() || info.rows.front().empty())
        throw SqlError("В таблице Info локальной базы нет строки с номером версии.");
    const SqlRow& row = info.rows.front();
    labels_.version = row[0].text();
    // For "1.0", or when the row has a single column, the build label keeps its previous text
    // ("000" at first), which no Build step matches.
    if (labels_.version != "1.0" && row.size() > 1)
        labels_.build = row[1].text();
    return labels_;
}

bool LocalBaseSchema::applies(const SchemaStep& step) const
{
    // The labels are compared as text, so the Build "4" step runs only when the label is exactly
    // "4".
    const std::string& label = step.field == SchemaStep::Field::Version ? labels_.version : labels_.build;
    return label == step.value;
}

void LocalBaseSchema::apply(const SchemaStep& step)
{
    const auto statements = statementsOf(step);
    for (const auto& statement : statements)
        for (const auto& line : TextFile::splitLines(statement))
            pane_.addLine(line);
    // A step's statements share one transaction, so if any statement fails, the whole step and its
    // Info update are undone.
    context_.localSql.executeInTransaction(connectionString(), statements);
}

UpgradeOutcome LocalBaseSchema::upgrade()
{
    UpgradeOutcome outcome;
    const LocalBaseFile file(baseFolder_);
    // Each call to state() checks the file again; up to three checks are made here.
    if (file.state() == LocalBaseState::Missing) {
        outcome.error = joinedForMessage(LocalBaseFile::missingMessage());
        return outcome;
    }
    if (file.state() == LocalBaseState::Unreadable) {
        outcome.error = joinedForMessage(file.unreadableMessage());
        return outcome;
    }
    if (file.state() == LocalBaseState::NotSqlite) {
        outcome.error = joinedForMessage(file.notSqliteMessage());
        return outcome;
    }
    // Any std::exception from reading or applying, SqlError included, ends the loop. Steps already
    // applied stay in place, and outcome keeps their count along with the error text.
    try {
        readVersion();
        pane_.addLine("Проверяем какие скрипты надо поставить");
        for (const auto& step : steps()) {
            if (!applies(step))
                continue;
            apply(step);
            ++outcome.stepsApplied;
            events_.sendlog(step.message);
            // Reading Info again after each step is what lets later entries match, since the order
            // of steps() follows the chain of builds.
            readVersion();
        }
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

}  // namespace zt
