/*
 * Builds the news pane's SQL and HTML: statement selects the five newest rows, items turns each
 * row into a lime date, a source link and yellow text, and html wraps them in a page body.
 */
#include "shell/core/MainNewsPage.h"

#include <regex>

#include "common/SqlText.h"
#include "config/core/Addresses.h"

namespace zt {

std::string MainNewsPage::statement()
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "SELECT TOP 5 NewsDate, NewsText,SourceNews", "FROM News", "ORDER BY NewsDate DESC"});
}

std::string MainNewsPage::shortDate(const std::string& dateTime)
{
    // Matches the whole string: a four-digit year, month and day, optionally followed by a space
    // or T and anything. The parts are reordered as day, month, year; any other form is returned
    // unchanged.
    static const std::regex iso(R"((\d{4})-(\d{2})-(\d{2})([ T].*)?)");
    std::smatch parts;
    if (!std::regex_match(dateTime, parts, iso))
        return dateTime;
    return parts[3].str() + "." + parts[2].str() + "." + parts[1].str();
}

std::string MainNewsPage::sourceLink(const std::string& sourceNews, const Addresses& addresses)
{
    const std::string open = "<a target=_blank href = ";
    // SourceNews is compared as exact text, so only "1", "2" or "3" get a link; " 1" gets none.
    if (sourceNews == "1")
        return open + addresses.helpDeskMain + "><font color =Red>HelpDesk</font> </a>";
    if (sourceNews == "2")
        return open + addresses.helpDeskChancellery + "><font color =#666666>Канцелярия</font></a>";
    if (sourceNews == "3")
        return open + addresses.helpDeskContent + "><font color =#999966>VOVU</font></a>";
    return {};
}

std::string MainNewsPage::html(const std::vector<SqlRow>& rows, const Addresses& addresses)
{
    return "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0>" + items(rows, addresses) + "</body></html>";
}

std::string MainNewsPage::items(const std::vector<SqlRow>& rows, const Addresses& addresses)
{
    std::string page;
    for (const auto& row : rows) {
        // A column missing from a short row reads as empty text rather than indexing past the row.
        const auto field = [&row](std::size_t i) { return i < row.size() ? row[i].text() : std::string(); };
        page += "<font color =Lime>" + shortDate(field(0)) + ": </font> " + sourceLink(field(2), addresses) +
                "<br><font color =Yellow>" + field(1) + "</font><br><br>";
    }
    return page;
}

}  // namespace zt
