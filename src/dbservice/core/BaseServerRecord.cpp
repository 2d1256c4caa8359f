/*
 * Builds the SQL text for the local BaseServers table and runs it through the context's local SQL
 * client, over the connection derived from the program folder. Every statement picks rows by a
 * LIKE on NameServer built with SqlText::likeBody, while path values go in through
 * SqlText::literal. save first asks whether a row exists, then sends either the UPDATE or the
 * INSERT as one CRLF-joined batch. load lays the stored columns over the caller's current paths.
 */
#include "dbservice/core/BaseServerRecord.h"

#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Joins the lines with CRLF and adds no trailing break. An empty list gives an empty string, and a
// leading empty line adds no separator, so {"", "a"} gives "a".
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

// The select, update and delete all choose rows with this clause, so update and delete act on
// every row the pattern matches.
std::string whereServer(const std::string& server)
{
    return "WHERE NameServer like '" + SqlText::likeBody(server) + "'";
}

// Writes the location as the radio group's numeral. load turns "1" back into OtherComputer and any
// other text into ThisComputer.
std::string locationIndex(ServerLocation location)
{
    return location == ServerLocation::OtherComputer ? "1" : "0";
}

}  // namespace

BaseServerRecord::BaseServerRecord(AppContext& context, LogSink& pane) : context_(context), pane_(pane) {}

std::string BaseServerRecord::listStatement()
{
    return "SELECT NameServer FROM BaseServers";
}

std::string BaseServerRecord::loadStatement(const std::string& server)
{
    return joined({"SELECT PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,LocalPathForInstallBase,WhereSQL "
                   "FROM BaseServers",
                   whereServer(server)});
}

std::string BaseServerRecord::findStatement(const std::string& server)
{
    return joined({"SELECT NameServer FROM BaseServers", whereServer(server)});
}

std::vector<std::string> BaseServerRecord::insertLines(const std::string& server, const InstallPaths& paths)
{
    // The location goes in here as a bare numeral, while updateLines passes it through
    // SqlText::literal.
    return {"INSERT INTO BaseServers (",
            "NameServer, PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,LocalPathForInstallBase,WhereSQL)",
            "VALUES (" + SqlText::literal(server) + "," + SqlText::literal(paths.backupFolder) + "," +
                SqlText::literal(paths.localCopyPath) + "," + SqlText::literal(paths.networkCopyPath) + "," +
                SqlText::literal(paths.installPath) + ",",
            locationIndex(paths.location) + ")"};
}

std::vector<std::string> BaseServerRecord::updateLines(const std::string& server, const InstallPaths& paths)
{
    return {"UPDATE    BaseServers",
            "SET PathBackup= " + SqlText::literal(paths.backupFolder) +
                ", LocalPathForCopyBakup=" + SqlText::literal(paths.localCopyPath) +
                ", NetWorkPathForCopyBakup=" + SqlText::literal(paths.networkCopyPath) + ",",
            "LocalPathForInstallBase=" + SqlText::literal(paths.installPath) +
                ", WhereSQL=" + SqlText::literal(locationIndex(paths.location)),
            whereServer(server)};
}

std::string BaseServerRecord::deleteStatement(const std::string& server)
{
    return joined({"DELETE FROM BaseServers", whereServer(server)});
}

std::string BaseServerRecord::connectionString() const
{
    return LocalBaseConnection::connectionString(context_.programFolder);
}

std::vector<std::string> BaseServerRecord::servers()
{
    // Rows with no columns or with a NULL name are skipped, so the list can be shorter than the
    // table.
    const SqlResult rows = context_.localSql.open(connectionString(), listStatement());
    std::vector<std::string> names;
    for (const auto& row : rows.rows)
        if (!row.empty() && !row[0].isNull())
            names.push_back(row[0].text());
    return names;
}

std::optional<InstallPaths> BaseServerRecord::load(const std::string& server, const InstallPaths& current)
{
    const SqlResult rows = context_.localSql.open(connectionString(), loadStatement(server));
    // Only the first matching row is read, and it must carry all five selected columns; a shorter
    // row counts as no record.
    if (rows.empty() || rows.rows.front().size() < 5)
        return std::nullopt;
    const SqlRow& row = rows.rows.front();
    InstallPaths paths = current;
    // Each path column replaces its field only when it is not NULL, so a NULL keeps the value
    // passed in current.
    for (auto [column, field] : {std::pair{0, &paths.backupFolder}, std::pair{1, &paths.localCopyPath},
                                 std::pair{2, &paths.networkCopyPath}, std::pair{3, &paths.installPath}})
        if (!row[column].isNull())
            *field = row[column].text();
    paths.location = row[4].text() == "1" ? ServerLocation::OtherComputer : ServerLocation::ThisComputer;
    return paths;
}

void BaseServerRecord::save(const std::string& server, const InstallPaths& paths)
{
    // Existence is settled by a separate query before the write, so save makes two round trips;
    // any returned row means update.
    const bool exists = !context_.localSql.open(connectionString(), findStatement(server)).empty();
    std::vector<std::string> lines;
    if (exists) {
        pane_.addLine(UpdatingLine);
        lines = updateLines(server, paths);
    } else {
        pane_.addLine(CreatingLine);
        lines = insertLines(server, paths);
        // Only the INSERT is echoed line by line to the pane; an update shows just its heading and
        // the done line.
        for (const auto& line : lines)
            pane_.addLine(line);
    }
    context_.localSql.execute(connectionString(), joined(lines));
    pane_.addLine(DoneLine);
}

void BaseServerRecord::remove(const std::string& server)
{
    pane_.addLine(DeletingLine);
    // DoneLine is written only after execute returns, so a thrown SqlError leaves the pane at the
    // deleting line.
    context_.localSql.execute(connectionString(), deleteStatement(server));
    pane_.addLine(DoneLine);
}

}  // namespace zt
