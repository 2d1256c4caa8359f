/*
 * Lists every row of the dbTransport Package table. statement builds an unfiltered SELECT of seven
 * columns, and load echoes it and runs it on the branch's dbTransport connection. fromResult then
 * turns each row into a TransportPackage of texts. A failure in the query or the conversion shows
 * an error box and yields nullopt; success is recorded in the event log.
 */
#include "dbservice/core/TransportPackages.h"

#include <exception>

#include "common/DisplayDate.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

std::string valueText(const SqlValue& value) { return value.isNull() ? TransportPackages::Empty : value.text(); }

}  // namespace

TransportPackages::TransportPackages(AppContext& context, LogSink& pane) : context_(context), pane_(pane) {}

std::string TransportPackages::statement()
{
    // There is no ORDER BY, so the packages come in whatever order the server returns.
    return SqlText::joinLines({"Use dbTransport",
                               "SELECT     PackageID, Number, DataTypeVersionID, Direction, XMLContent, CreateDate, "
                               "FilialSenderID",
                               "FROM         Package"});
}

std::vector<TransportPackage> TransportPackages::fromResult(const SqlResult& result)
{
    std::vector<TransportPackage> packages;
    packages.reserve(result.rows.size());
    for (const SqlRow& row : result.rows) {
        // One short row fails the whole list; load catches this SqlError like any other query
        // error.
        if (row.size() < 7)
            throw SqlError("Таблица пакетов вернула меньше семи столбцов");
        // Fields are filled in the SELECT's column order; only CreateDate is reformatted for
        // display, after NULL has already become the placeholder.
        packages.push_back({valueText(row[0]), valueText(row[1]), valueText(row[2]), valueText(row[3]),
                            valueText(row[4]), displayDateTime(valueText(row[5])), valueText(row[6])});
    }
    return packages;
}

// The driver gives a bit as "1"; a text column may hold "True".
std::string TransportPackages::directionText(const std::string& direction)
{
    // The match is exact: " 1", "yes" or the placeholder all count as outgoing.
    const bool incoming = direction == "1" || direction == "True" || direction == "true" || direction == "TRUE";
    return incoming ? "Входящий" : "Исходящий";
}

std::optional<std::vector<TransportPackage>> TransportPackages::load()
{
    const std::string text = statement();
    SqlEcho::write(pane_, context_.settings.showSqlQuery, text);
    std::vector<TransportPackage> packages;
    try {
        packages = fromResult(context_.sql.open(ConnectionStrings::branch(context_.profile, "dbTransport"), text));
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
        return std::nullopt;
    }
    // Unlike the transport log, nothing is written to the pane on success, even when the table is
    // empty.
    context_.events.sendlog("Успешно получил транспортные пакеты");
    return packages;
}

}  // namespace zt
