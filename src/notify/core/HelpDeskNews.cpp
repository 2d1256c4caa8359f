/*
 * Fetches the help-desk news pages in turn, cuts each into items with NewsPageParser and writes
 * new items to the central table News through the context's SQL client. collect drives the loop
 * over the member page counter. For each page, collectPage builds the address and fetches it, then
 * checks each item with isStored and calls insert. Both the address and the base for relative
 * links come from the program folder's Addresses. These are loaded once per collection and passed
 * down, so all pages of one run use the same site.
 */
#include "notify/core/HelpDeskNews.h"

#include <exception>

#include "common/SqlText.h"
#include "common/TextFile.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "config/core/TranslatedError.h"
#include "platform/HttpClient.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Drops every trailing slash, not only one, so a main address ending in "//" still yields a single
// "/" when the callers append one; an empty or all-slash text becomes empty.
std::string withoutFinalSlash(std::string text)
{
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

}  // namespace

HelpDeskNews::HelpDeskNews(AppContext& context) : context_(context) {}

std::string HelpDeskNews::baseAddress(const Addresses& addresses)
{
    return withoutFinalSlash(addresses.helpDeskMain) + "/";
}

// Pages 6 and 7 have their own files; every other number, including ones outside 1 to 7, goes to
// the paged default address, e.g. page 3 gives "<site>/default.aspx?str=3".
std::string HelpDeskNews::pageAddress(const Addresses& addresses, int page)
{
    const std::string site = withoutFinalSlash(addresses.helpDeskMain);
    if (page == 6)
        return site + "/cance.aspx";
    if (page == 7)
        return site + "/vovu.aspx";
    return site + "/default.aspx?str=" + std::to_string(page);
}

// Maps page to source: 6 gives 2, 7 gives 3, and every other page, e.g. 4, gives 1; it must stay
// in step with pageAddress's special pages.
int HelpDeskNews::sourceOf(int page) { return page == 6 ? 2 : page == 7 ? 3 : 1; }

// Selects only the texts stored under this exact date; isStored compares them with the item
// itself, so the date must be in the same YYYY-MM-DD form that insertStatement writes.
std::string HelpDeskNews::storedTextsStatement(const std::string& date)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "Select NewsText from News", "Where (NewsDate  = '" + SqlText::inLiteral(date) + "'" + ")"});
}

std::string HelpDeskNews::insertStatement(const NewsItem& item, int source)
{
    return SqlText::joinLines({"use ZarvelToolKit ", "INSERT INTO News (NewsText, NewsDate, SourceNews) ",
                               "VALUES  ('" + SqlText::inLiteral(item.text) + "'" + ", " + "'" +
                                   SqlText::inLiteral(item.date) + "'" + "," + std::to_string(source) + ")"});
}

bool HelpDeskNews::collect()
{
    const Addresses addresses = Addresses::load(context_.programFolder);
    try {
        // When collectPage throws, the increment is skipped, so page_ still names the failed page;
        // the catch returns before the reset below.
        for (; page_ <= PageCount; ++page_)
            collectPage(addresses);
    } catch (const std::exception& error) {
        context_.mainLog.addLine(FailureLine);
        context_.mainLog.addLine(TranslatedError::shown(context_.events, error.what()));
        return false;
    }
    // Reached only when all pages succeeded, so the next collection starts from page 1 again.
    page_ = 1;
    return true;
}

void HelpDeskNews::collectPage(const Addresses& addresses)
{
    if (!context_.http)
        throw HttpError("нет доступа к сети из этого окружения");
    HttpRequest request;
    request.url = pageAddress(addresses, page_);
    request.timeoutSeconds = TimeoutSeconds;
    const std::string page = context_.http->get(request);
    // Items are checked and inserted one at a time, so an item repeated on the same page is found
    // by the second check and not inserted twice.
    for (const NewsItem& item : NewsPageParser(baseAddress(addresses)).parse(page))
        if (!isStored(item))
            insert(item, sourceOf(page_));
}

bool HelpDeskNews::isStored(const NewsItem& item)
{
    const SqlResult stored =
        context_.sql.open(context_.session.centralConnectionString, storedTextsStatement(item.date));
    // A row with no columns is skipped rather than read; the comparison is exact, so text that
    // differs only in spacing counts as new.
    for (const SqlRow& row : stored.rows)
        if (!row.empty() && row[0].text() == item.text)
            return true;
    return false;
}

// A failed insert is shown with its statement; the other items still go in.
void HelpDeskNews::insert(const NewsItem& item, int source)
{
    const std::string statement = insertStatement(item, source);
    try {
        // The exception is swallowed after logging, so collectPage goes on with the next item and
        // collect still reports success.
        context_.sql.execute(context_.session.centralConnectionString, statement);
    } catch (const std::exception&) {
        for (const std::string& line : TextFile::splitLines(statement))
            context_.mainLog.addLine(line);
    }
}

}  // namespace zt
