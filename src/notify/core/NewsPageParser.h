#pragma once
// Cuts the news items out of one page of the help-desk site. Each item follows the
// 46-character marker of the site's news picture and starts with its date DD.MM.YYYY; its
// text runs from after the first "</strong>" up to the first "</td></tr>". Links are made to
// open in a new window and point at the help desk. The page may come as UTF-8 or as
// Windows-1251; the items are UTF-8.
//
// The date 17.12.2011 is stored as 2010-12-17: the branches of the network have always
// stored that item so, and each branch finds out whether an item is new by comparing date
// and text with what is stored.

#include <string>
#include <vector>

namespace zt {

struct NewsItem {
    std::string date;  // YYYY-MM-DD
    std::string text;  // HTML, starting with the greeting
    bool operator==(const NewsItem&) const = default;
};

class NewsPageParser {
public:
    static constexpr const char* Marker = "<img src=\"images\\065.gif\"  border=\"0\"><strong>";
    static constexpr const char* Greeting = "Уважаемые коллеги!<br>";

    // baseAddress: the help desk's address that relative links are put under.
    explicit NewsPageParser(std::string baseAddress);

    // Every complete item of the page in page order. An item whose date is not DD.MM.YYYY
    // or whose end is missing (a truncated page) is left out, never guessed.
    std::vector<NewsItem> parse(const std::string& page) const;

    // The page as UTF-8 without quotes, line ends and TABs, its links rewritten.
    std::string cleaned(const std::string& page) const;
    // "DD.MM.YYYY" as "YYYY-MM-DD" (with the one stored exception); empty when not a date.
    static std::string storedDate(const std::string& siteDate);

private:
    std::string base_;
};

}  // namespace zt
