// The news collection against a help-desk site served on 127.0.0.1 by the test and an
// in-memory News table: the seven pages with their sources, nothing stored twice, a failed
// page ending the run with the counter kept on it, a failed insert going on with the rest.

#include <gtest/gtest.h>

#include "NewsTable.h"
#include "access/LocalHttpServer.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "notify/core/HelpDeskNews.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/AppFixture.h"

namespace zt {
namespace {

// Each row begins with the parser's marker, followed by the date, "</strong>" and the body. An
// empty list gives a table with no rows, which the parser reads as a page without items.
std::string newsPage(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string rows;
    for (const auto& [date, body] : items)
        rows += std::string("<tr><td>") + NewsPageParser::Marker + date + "</strong>" + body + "</td></tr>\r\n";
    return "<html><body><table>" + rows + "</table></body></html>";
}

// AppFixture supplies the folder, context, session, settings and mainLog used here. The News table
// takes the place of the central server, and a real curl client fetches pages from the local
// server.
struct HelpDeskNewsTest : test::AppFixture, testing::Test {
    HelpDeskNewsTest()
    {
        useSql(news);
        // The collection takes the site's base address from Addresses.ini in the fixture folder,
        // so rewriting that file is enough to point it elsewhere.
        folder.write("Addresses.ini", "HelpDeskMain=" + server.url("/helpdesk/") + "\r\n");
        context.http = &http;
        session.centralConnectionString = "central";
        // All seven pages start out as empty pages with status 200, so each test only overrides
        // the pages it needs.
        for (int page = 1; page <= 7; ++page)
            serve(page, newsPage({}));
    }
    // Pages 1 to 5 are default.aspx with the page number in str, while pages 6 and 7 have their
    // own names. This matches pageAddress, which is checked in the last test.
    void serve(int page, const std::string& body, int status = 200)
    {
        const std::string target = page == 6 ? "/helpdesk/cance.aspx"
                                 : page == 7 ? "/helpdesk/vovu.aspx"
                                             : "/helpdesk/default.aspx?str=" + std::to_string(page);
        server.route(target, {status, body, -1, {}});
    }

    test::LocalHttpServer server;
    test::NewsTable news;
    CurlHttpClient http;
    HelpDeskNews collection{context};
};

TEST_F(HelpDeskNewsTest, StoresEachPagesItemsWithItsSourceOnceOnly)
{
    // Pages 1 to 5 store source 1, page 6 stores source 2 and page 7 stores source 3. The
    // 17.12.2011 item is stored as 2010-12-17, and the relative link on page 7 gets the server's
    // address and target=_blank.
    serve(1, newsPage({{"05.03.2024", "<br>Первая"}, {"04.03.2024", "<br>Вторая"}}));
    serve(3, newsPage({{"17.12.2011", "<br>Давняя"}}));
    serve(6, newsPage({{"01.03.2024", "<br>Приказ"}}));
    serve(7, newsPage({{"02.03.2024", "<br><a href=\"p.aspx\">Новый продукт</a>"}}));
    const std::string greeting = NewsPageParser::Greeting;
    const std::vector<test::StoredNews> expected{
        {greeting + "<br>Первая", "2024-03-05", 1},
        {greeting + "<br>Вторая", "2024-03-04", 1},
        {greeting + "<br>Давняя", "2010-12-17", 1},
        {greeting + "<br>Приказ", "2024-03-01", 2},
        {greeting + "<br><a target=_blank href=\"" + server.url("/helpdesk/p.aspx") + "\">Новый продукт</a>",
         "2024-03-02", 3},
    };
    EXPECT_TRUE(collection.collect());
    EXPECT_EQ(news.rows(), expected);
    // After a run that finishes every page, the counter stands at 1 again.
    EXPECT_EQ(collection.pageCounter(), 1);
    // The second run finds each text already stored for its date through the stored-texts query,
    // so it inserts nothing and the rows stay as they were.
    EXPECT_TRUE(collection.collect());
    EXPECT_EQ(news.rows(), expected);
    EXPECT_TRUE(mainLog.lines().empty());
}

TEST_F(HelpDeskNewsTest, AFailedPageEndsTheRunAndTheNextRunStartsThere)
{
    // Page 3 answers 500, so the run stops there: page 2's item is stored, page 4 is never asked
    // for, and the counter stays on 3.
    serve(2, newsPage({{"05.03.2024", "<br>вторая страница"}}));
    serve(3, "oops", 500);
    serve(4, newsPage({{"06.03.2024", "<br>четвёртая"}}));
    EXPECT_FALSE(collection.collect());
    EXPECT_EQ(collection.pageCounter(), 3);
    ASSERT_FALSE(mainLog.lines().empty());
    EXPECT_EQ(mainLog.lines().front(), HelpDeskNews::FailureLine);
    EXPECT_EQ(news.rows().size(), 1u);

    // With page 3 fixed, the next run starts at page 3 and picks up page 4's item as the second
    // row.
    serve(3, newsPage({}));
    EXPECT_TRUE(collection.collect());
    ASSERT_EQ(news.rows().size(), 2u);
    EXPECT_EQ(news.rows()[1].date, "2024-03-06");
    const auto heads = server.requestHeads();
    // The first run requests pages 1 to 3 and the second requests pages 3 to 7, which makes 3 + 5
    // = 8 requests.
    EXPECT_EQ(heads.size(), 3u + 5u);  // pages 1-3, then 3-7
}

TEST_F(HelpDeskNewsTest, AFailedInsertIsShownAndTheOtherItemsStillGoIn)
{
    // failingText makes only the first item's insert throw. The second item is still stored, and
    // the log starts with the failing insert's first two lines.
    settings.showSqlQuery = false;
    news.failingText = "слишком длинная";
    serve(1, newsPage({{"05.03.2024", "<br>слишком длинная"}, {"04.03.2024", "<br>обычная"}}));
    EXPECT_TRUE(collection.collect());
    ASSERT_EQ(news.rows().size(), 1u);
    EXPECT_EQ(news.rows()[0].date, "2024-03-04");
    const auto lines = mainLog.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "use ZarvelToolKit ");
    EXPECT_EQ(lines[1], "INSERT INTO News (NewsText, NewsDate, SourceNews) ");
}

TEST_F(HelpDeskNewsTest, AnUnreachableSiteFailsPromptly)
{
    folder.write("Addresses.ini", "HelpDeskMain=http://127.0.0.1:1/helpdesk/\r\n");
    EXPECT_FALSE(collection.collect());
    EXPECT_EQ(collection.pageCounter(), 1);
    EXPECT_EQ(mainLog.lines().front(), HelpDeskNews::FailureLine);
    EXPECT_TRUE(news.rows().empty());
}

TEST(HelpDeskNewsStatements, TextsAreQuotedAndAddressesFollowTheSite)
{
    // A single quote in the text is doubled, so "it's" becomes 'it''s'. The source number follows
    // the date's closing quote and comma with no blank.
    EXPECT_EQ(HelpDeskNews::insertStatement({"2024-03-05", "it's"}, 2),
              "use ZarvelToolKit \r\nINSERT INTO News (NewsText, NewsDate, SourceNews) \r\n"
              "VALUES  ('it''s', '2024-03-05',2)");
    EXPECT_EQ(HelpDeskNews::storedTextsStatement("2024-03-05"),
              "use ZarvelToolKit\r\nSelect NewsText from News\r\nWhere (NewsDate  = '2024-03-05')");
    Addresses addresses = Addresses::defaults();
    addresses.helpDeskMain = "http://hd.test/";
    // pageAddress appends the page name to helpDeskMain as written, including its trailing slash.
    EXPECT_EQ(HelpDeskNews::pageAddress(addresses, 1), "http://hd.test/default.aspx?str=1");
    EXPECT_EQ(HelpDeskNews::pageAddress(addresses, 5), "http://hd.test/default.aspx?str=5");
    EXPECT_EQ(HelpDeskNews::pageAddress(addresses, 6), "http://hd.test/cance.aspx");
    EXPECT_EQ(HelpDeskNews::pageAddress(addresses, 7), "http://hd.test/vovu.aspx");
    EXPECT_EQ(HelpDeskNews::sourceOf(5), 1);
    EXPECT_EQ(HelpDeskNews::sourceOf(6), 2);
    EXPECT_EQ(HelpDeskNews::sourceOf(7), 3);
}

}  // namespace
}  // namespace zt
