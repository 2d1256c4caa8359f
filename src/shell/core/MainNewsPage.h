#pragma once
// The main window's news pane: the five latest news of the central table News as a page
// of white-on-black HTML, each with its date and a link to the help-desk page it came
// from.

#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct Addresses;

class MainNewsPage {
public:
    static constexpr const char* LoadingLine = "Загружаем новости.";

    static std::string statement();
    // rows: NewsDate, NewsText, SourceNews.
    static std::string html(const std::vector<SqlRow>& rows, const Addresses& addresses);
    // The items of the page without its frame: date, source link and text of each row.
    static std::string items(const std::vector<SqlRow>& rows, const Addresses& addresses);
    // The link to the page a news item came from; empty for SourceNews 0, empty or unknown.
    static std::string sourceLink(const std::string& sourceNews, const Addresses& addresses);
    // "YYYY-MM-DD …" as the short date "DD.MM.YYYY"; any other text unchanged.
    static std::string shortDate(const std::string& dateTime);
};

}  // namespace zt
