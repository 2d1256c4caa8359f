/*
 * Lists the branches registered in ContingentF by running one statement and turning each row into
 * a name and FilialID pair, kept as text. choose then copies the chosen pair's FilialID into the
 * session.
 */
#include "config/core/ChooseFilial.h"

#include "common/SqlText.h"
#include "config/core/Session.h"
#include "platform/SqlClient.h"

namespace zt {

std::string ChooseFilial::statement()
{
    return SqlText::joinLines({
        "Use ContingentF SELECT     dbDictionary.dbo.ec_Filial.Name AS Филиал, FilialKey.FilialID AS [ID филиала]",
        "FROM         FilialKey INNER JOIN",
        "\t\t\t\t  dbDictionary.dbo.ec_Filial ON FilialKey.FilialID = dbDictionary.dbo.ec_Filial.FilialID",
    });
}

std::vector<RegisteredBranch> ChooseFilial::fromResult(const SqlResult& result)
{
    std::vector<RegisteredBranch> branches;
    branches.reserve(result.rows.size());
    for (const SqlRow& row : result.rows) {
        // Each row must hold the name, then the ID. A short row aborts the whole list with
        // SqlError rather than yielding a partial one.
        if (row.size() < 2)
            throw SqlError("Список филиалов вернул меньше двух столбцов");
        branches.push_back({row[0].text(), row[1].text()});
    }
    return branches;
}

std::vector<RegisteredBranch> ChooseFilial::load(SqlClient& sql, const std::string& contingentConnection)
{
    return fromResult(sql.open(contingentConnection, statement()));
}

void ChooseFilial::choose(const std::vector<RegisteredBranch>& branches, int index, Session& session)
{
    // An index out of range, -1 included, returns without touching session.filialId.
    if (index < 0 || static_cast<std::size_t>(index) >= branches.size())
        return;
    session.filialId = branches[static_cast<std::size_t>(index)].filialId;
}

}  // namespace zt
