// The help-desk page parser over a table of real-looking pages: the item marker, missing
// markers, Cyrillic in Windows-1251 and UTF-8, a truncated page and a 5 MB page. Nothing
// may crash and no item may be invented; links are rewritten to open the help desk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextCodec.h"
#include "notify/core/NewsPageParser.h"

namespace zt {
namespace {

// The base address that the parser puts in front of relative links.
const std::string Base = "http://helpdesk.test/";

// A title is placed between the date and "</strong>". The expected items show that the title is
// dropped and the text is the greeting plus "<br>" and the body.
std::string item(const std::string& date, const std::string& title, const std::string& body)
{
    return std::string("<tr><td>") + NewsPageParser::Marker + date + " " + title + "</strong><br>" + body +
           "</td></tr>\r\n";
}

std::string page(const std::string& rows)
{
    return "<html><head><title>HelpDesk</title></head><body>\r\n<table>\r\n" + rows + "</table></body></html>";
}

// One table entry: a name printed on failure, the page, and the exact items expected from it.
struct Case {
    const char* name;
    std::string page;
    std::vector<NewsItem> expected;
};

TEST(NewsPageParserTest, CutsOutExactlyTheCompleteItems)
{
    const std::string greeting = NewsPageParser::Greeting;
    // The tab in the first body is missing from the expected text, so tabs are removed rather than
    // kept.
    const std::string two = page(item("05.03.2024", "Обновление", "Вышла версия 2.1.\tСкачайте её.") +
                                 item("17.12.2011", "Старое", "Архивная новость"));
    // The second marker comes after the closing html tag and has no end of cell, so only the
    // complete first item may come out.
    const std::string truncated = page(item("05.03.2024", "Целая", "есть")) + NewsPageParser::Marker +
                                  "06.03.2024 Оборвана</strong><br>текст без конца";
    // Among the cases: a bold date with no marker, an image tag that only resembles the marker, a
    // one-digit date and a bare marker all give no item. A Windows-1251 page gives the same text
    // as a UTF-8 one, and an empty page gives nothing.
    const Case cases[] = {
        {"two items, one with the stored date exception", two,
         {{"2024-03-05", greeting + "<br>Вышла версия 2.1.Скачайте её."}, {"2010-12-17", greeting + "<br>Архивная новость"}}},
        {"no marker at all", page("<tr><td><strong>05.03.2024</strong> без картинки</td></tr>"), {}},
        {"marker with one blank before border", page(std::string("<tr><td><img src=\"images\\065.gif\" border=\"0\">"
                                                                 "<strong>05.03.2024</strong>x</td></tr>")),
         {}},
        {"Windows-1251 page", TextCodec::utf8ToCp1251(page(item("01.02.2024", "Заголовок", "Привет, филиалы!"))),
         {{"2024-02-01", greeting + "<br>Привет, филиалы!"}}},
        {"truncated after a complete item", truncated, {{"2024-03-05", greeting + "<br>есть"}}},
        {"marker at the very end", page("") + NewsPageParser::Marker, {}},
        {"marker followed by a short date", page(std::string(NewsPageParser::Marker) + "5.3.24</strong>x</td></tr>"), {}},
        {"single quotes are dropped", page(item("02.02.2024", "Q", "it's")), {{"2024-02-02", greeting + "<br>its"}}},
        {"empty page", "", {}},
    };
    const NewsPageParser parser(Base);
    for (const Case& c : cases)
        EXPECT_EQ(parser.parse(c.page), c.expected) << c.name;
}

// Relative links, quoted or not, get Base in front while absolute ones keep their address. Every
// anchor gains target=_blank, and each link keeps its own quoting.
TEST(NewsPageParserTest, RelativeLinksOpenTheHelpDeskAndAbsoluteOnesKeepTheirAddress)
{
    const NewsPageParser parser(Base);
    const auto items = parser.parse(page(item("05.03.2024", "Ссылки",
                                              "<a href=\"news.aspx?id=4\">здесь</a> <a href=faq.aspx>FAQ</a> "
                                              "<a href=\"https://other.test/x\">там</a> <a href=http://plain.test/>п</a>")));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, std::string(NewsPageParser::Greeting) +
                                 "<br><a target=_blank href=\"http://helpdesk.test/news.aspx?id=4\">здесь</a> "
                                 "<a target=_blank href=http://helpdesk.test/faq.aspx>FAQ</a> "
                                 "<a target=_blank href=\"https://other.test/x\">там</a> "
                                 "<a target=_blank href=http://plain.test/>п</a>");
}

// The loop adds items of about 4 KB each until the rows reach 5 MiB, which comes to roughly
// thirteen hundred items. Every one of them must come back, in order.
TEST(NewsPageParserTest, AFiveMegabytePageIsParsedWhole)
{
    std::string rows;
    std::vector<NewsItem> expected;
    const std::string filler(4000, 'x');
    for (int i = 0; rows.size() < 5 * 1024 * 1024; ++i) {
        // Days cycle from 1 to 28 and are padded to two digits: i = 8 gives "09" and i = 9 gives
        // "10".
        const std::string day = (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
        rows += item(day + ".01.2024", "N" + std::to_string(i), filler);
        expected.push_back({"2024-01-" + day, std::string(NewsPageParser::Greeting) + "<br>" + filler});
    }
    EXPECT_EQ(NewsPageParser(Base).parse(page(rows)), expected);
}

TEST(NewsPageParserTest, StoredDates)
{
    // Only 17.12.2011 is stored a year earlier. Text after the date is ignored, and a one-digit
    // day or letters give an empty string.
    EXPECT_EQ(NewsPageParser::storedDate("17.12.2011"), "2010-12-17");
    EXPECT_EQ(NewsPageParser::storedDate("18.12.2011 rest"), "2011-12-18");
    EXPECT_EQ(NewsPageParser::storedDate("1.12.2011"), "");
    EXPECT_EQ(NewsPageParser::storedDate("ab.cd.efgh"), "");
}

}  // namespace
}  // namespace zt
