/*
 * Builds the About window's version and donation lines, and reads the donation total and the list
 * of donations from the central database through SqlClient. read runs the two queries separately,
 * and each catches its own exceptions. A failed total therefore still leaves the list, and a
 * failed list still leaves the total.
 */
#include "shell/core/AboutDonations.h"

#include <exception>

#include "common/SqlText.h"
#include "platform/SqlClient.h"

namespace zt {

std::string AboutDonations::versionLine(const std::string& version) { return "Версия вашего клиента: " + version; }

std::string AboutDonations::totalStatement()
{
    return SqlText::joinLines(
        {"Use ZarvelToolKit", "SELECT Donation FROM Info Where NameProgram like ", SqlText::literal("ZarvelToolKit")});
}

std::string AboutDonations::listStatement()
{
    return SqlText::joinLines({"Use ZarvelToolKit", "SELECT FilialText,DonationRUR FROM Donate"});
}

std::string AboutDonations::totalLine(long long total)
{
    return "Общая сумма пожертвовании инженерами: " + std::to_string(total) + " р.";
}

DonationFigures AboutDonations::read(SqlClient& sql, const std::string& centralConnection)
{
    // With no central connection string, no query is sent.
    if (centralConnection.empty())
        return {NoDonationsLine, {}};
    return {readTotalLine(sql, centralConnection), readList(sql, centralConnection)};
}

std::string AboutDonations::readTotalLine(SqlClient& sql, const std::string& centralConnection)
{
    try {
        const SqlResult result = sql.open(centralConnection, totalStatement());
        // An empty result or an empty first row falls back to the same line as a thrown error.
        if (result.empty() || result.rows.front().empty())
            return NoDonationsLine;
        return totalLine(result.rows.front().front().toInt());
    } catch (const std::exception&) {
        return NoDonationsLine;
    }
}

std::vector<Donation> AboutDonations::readList(SqlClient& sql, const std::string& centralConnection)
{
    std::vector<Donation> list;
    try {
        const SqlResult result = sql.open(centralConnection, listStatement());
        for (const SqlRow& row : result.rows)
            list.push_back({row.size() > 0 ? row[0].text() : "", row.size() > 1 ? row[1].text() : ""});
    } catch (const std::exception&) {
        // Any rows added before an exception are dropped, so the list is either complete or empty.
        list.clear();
    }
    return list;
}

}  // namespace zt
