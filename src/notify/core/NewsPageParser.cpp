/*
 * Turns one raw help-desk page into dated news items. First, cleaned decodes the page to UTF-8,
 * strips characters and makes relative links point at the base address. Then parse walks the
 * marker occurrences and takes each item's date and body. storedDate converts the site's date to
 * the stored form, and items it rejects are dropped.
 */
#include "notify/core/NewsPageParser.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "common/TextCodec.h"
#include "common/Utf8.h"

namespace zt {
namespace {

// Scans left to right and resumes after each replaced occurrence, so text inserted by `to` is
// never scanned again; replacing "ab" by "abab" in "ab" gives "abab" and stops.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty pattern would match at every position and never advance, so the text is left as it
    // is.
    if (from.empty())
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        out.append(text, start, found - start);
        out.append(to);
        start = found + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// An empty view counts as digits; the callers here always pass fixed-length pieces.
bool isDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

NewsPageParser::NewsPageParser(std::string baseAddress) : base_(std::move(baseAddress)) {}

std::string NewsPageParser::storedDate(const std::string& siteDate)
{
    // Only the first ten characters are read, so "05.03.2012 text" gives "2012-03-05"; anything
    // shorter or with dots elsewhere gives empty.
    if (siteDate.size() < 10 || siteDate[2] != '.' || siteDate[5] != '.')
        return {};
    const std::string_view date(siteDate.data(), 10);
    const std::string_view dd = date.substr(0, 2), mm = date.substr(3, 2), yyyy = date.substr(6, 4);
    if (!isDigits(dd) || !isDigits(mm) || !isDigits(yyyy))
        return {};
    std::string stored = std::string(yyyy) + "-" + std::string(mm) + "-" + std::string(dd);
    if (stored == "2011-12-17")
        return "2010-12-17";
    return stored;
}

std::string NewsPageParser::cleaned(const std::string& page) const
{
    std::string text = Utf8::isValid(page) ? page : TextCodec::cp1251ToUtf8(page);
    // Only the apostrophe is removed, not the double quote, which the link rewriting below relies
    // on.
    std::erase_if(text, [](char c) { return c == '\'' || c == '\n' || c == '\r' || c == '\t'; });
    // The quoted form must be rewritten first: afterwards it reads "<a target=_blank href=", which
    // no longer contains "<a href=", so the next line cannot prefix it a second time.
    replaceAll(text, "<a href=\"", "<a target=_blank href=\"" + base_);
    replaceAll(text, "<a href=", "<a target=_blank href=" + base_);
    // Links that were absolute already keep their own address.
    for (const char* scheme : {"http:", "https:"}) {
        replaceAll(text, "href=\"" + base_ + scheme, std::string("href=\"") + scheme);
        replaceAll(text, "href=" + base_ + scheme, std::string("href=") + scheme);
    }
    return text;
}

std::vector<NewsItem> NewsPageParser::parse(const std::string& page) const
{
    static const std::string_view marker(Marker);
    static const std::string_view strongEnd("</strong>");
    static const std::string_view itemEnd("</td></tr>");
    const std::string text = cleaned(page);
    std::vector<NewsItem> items;
    // Each search resumes after the previous item's end, so a marker inside an item's body is not
    // taken as a new item.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        at += marker.size();
        const std::size_t strong = text.find(strongEnd, at);
        // A missing end cuts off this item and every later marker, since nothing past it can be
        // delimited.
        if (strong == std::string::npos)
            break;
        const std::size_t end = text.find(itemEnd, strong + strongEnd.size());
        if (end == std::string::npos)
            break;
        const std::string date = storedDate(text.substr(at, 10));
        const std::size_t body = strong + strongEnd.size();
        // An item with a bad date is skipped, but the position still moves past its end.
        if (!date.empty())
            items.push_back({date, std::string(Greeting) + text.substr(body, end - body)});
        at = end + itemEnd.size();
    }
    return items;
}

}  // namespace zt
