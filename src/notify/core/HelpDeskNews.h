#pragma once
// The news collection: the seven news pages of the help-desk site are fetched one after
// another, their items cut out and each item that the central table News does not hold
// yet (same date, same text) is inserted with the number of its source. Runs off the UI
// thread; every page is fetched with a connect and a read time-out, so a slow site cannot
// hold up the sign-in for long.
//
// A page counter survives between collections of one run: a failed page ends the
// collection and the next one starts again at that page; after the last page it is 1.

#include <string>
#include <vector>

#include "notify/core/NewsPageParser.h"

namespace zt {

struct Addresses;
struct AppContext;

class HelpDeskNews {
public:
    static constexpr int PageCount = 7;
    static constexpr long TimeoutSeconds = 20;
    static constexpr const char* FailureLine = "Не удалось собрать новости!";

    explicit HelpDeskNews(AppContext& context);

    // The address of page 1 to 7: five news pages, the chancellery, the content department.
    static std::string pageAddress(const Addresses& addresses, int page);
    // The help desk's address that relative links of the pages are put under.
    static std::string baseAddress(const Addresses& addresses);
    // 1 help desk, 2 chancellery, 3 content department.
    static int sourceOf(int page);
    static std::string storedTextsStatement(const std::string& date);
    static std::string insertStatement(const NewsItem& item, int source);

    // Collects from the page counter on; false after the failure line in MainLog.
    bool collect();
    int pageCounter() const { return page_; }

private:
    void collectPage(const Addresses& addresses);
    bool isStored(const NewsItem& item);
    void insert(const NewsItem& item, int source);

    AppContext& context_;
    int page_ = 1;
};

}  // namespace zt
