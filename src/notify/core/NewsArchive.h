#pragma once
// The news archive: every item of the central table News, newest first, as one page in
// the style of the main window's news pane, with white links.

#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct Addresses;
struct AppContext;

class NewsArchive {
public:
    static constexpr const char* PageStart =
        "<html>  <head>  <style type=\"text/css\">  a {color:white;}  </style> </head><body bgcolor = 0 leftmargin "
        "= 0 topmargin = 0>";

    static std::string statement();
    // rows: NewsDate, NewsText, SourceNews.
    static std::string page(const std::vector<SqlRow>& rows, const Addresses& addresses);
    // The page of every stored item; throws SqlError when the news cannot be read.
    static std::string load(AppContext& context);
};

}  // namespace zt
