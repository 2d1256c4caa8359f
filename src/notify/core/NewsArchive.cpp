/*
 * Reads every stored news row newest first and wraps the rows, rendered by MainNewsPage, in the
 * archive's own page head and closing tags.
 */
#include "notify/core/NewsArchive.h"

#include "common/SqlText.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "shell/core/MainNewsPage.h"

namespace zt {

std::string NewsArchive::statement()
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "SELECT NewsDate, NewsText,SourceNews", "FROM News", "ORDER BY NewsDate DESC"});
}

std::string NewsArchive::page(const std::vector<SqlRow>& rows, const Addresses& addresses)
{
    return PageStart + MainNewsPage::items(rows, addresses) + "</body></html>";
}

std::string NewsArchive::load(AppContext& context)
{
    // An SQL failure propagates from here to the caller; the addresses are loaded only after the
    // rows were read.
    const SqlResult rows = context.sql.open(context.session.centralConnectionString, statement());
    return page(rows.rows, Addresses::load(context.programFolder));
}

}  // namespace zt
