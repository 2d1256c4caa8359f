// The news page: one entry per row, a link by SourceNews, an empty black page without news.

#include <gtest/gtest.h>

#include "config/core/Addresses.h"
#include "shell/core/MainNewsPage.h"

namespace zt::test {
namespace {

// Points every help-desk address at a local host, so each expected link in the cases below can be
// written out exactly.
Addresses helpDesk()
{
    Addresses a = Addresses::defaults();
    a.helpDeskMain = "http://127.0.0.1/hd/";
    a.helpDeskChancellery = "http://127.0.0.1/hd/ch/";
    a.helpDeskContent = "http://127.0.0.1/hd/vovu/";
    return a;
}

struct SourceCase {
    const char* name;
    SqlValue source;
    std::string link;
};

class NewsSource : public ::testing::TestWithParam<SourceCase> {};

// The row holds a date, a text and a source. The date "2015-10-20 10:00:00" is shortened to
// "20.10.2015: ", and the source's link sits between the date and the text.
TEST_P(NewsSource, GivesItsLink)
{
    const std::vector<SqlRow> rows{{SqlValue("2015-10-20 10:00:00"), SqlValue("Текст"), GetParam().source}};
    EXPECT_EQ(MainNewsPage::html(rows, helpDesk()),
              "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0><font color =Lime>20.10.2015: </font> " +
                  GetParam().link + "<br><font color =Yellow>Текст</font><br><br></body></html>");
}

// Sources 1, 2 and 3 each give their own link, colour and caption. Source 0, a null source and an
// unlisted value such as 7 all give an empty link, while the date and text are still written.
INSTANTIATE_TEST_SUITE_P(
    Sources, NewsSource,
    ::testing::Values(
        SourceCase{"HelpDesk", SqlValue("1"),
                   "<a target=_blank href = http://127.0.0.1/hd/><font color =Red>HelpDesk</font> </a>"},
        SourceCase{"Chancellery", SqlValue("2"),
                   "<a target=_blank href = http://127.0.0.1/hd/ch/><font color =#666666>Канцелярия</font></a>"},
        SourceCase{"Content", SqlValue("3"),
                   "<a target=_blank href = http://127.0.0.1/hd/vovu/><font color =#999966>VOVU</font></a>"},
        SourceCase{"None", SqlValue("0"), ""}, SourceCase{"Null", SqlValue::null(), ""},
        SourceCase{"Unknown", SqlValue("7"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows are not re-sorted by date: the later date written first stays first. With no rows, only
// the page's opening and closing tags remain.
TEST(MainNewsPage, RowsKeepTheirOrderAndNoRowsGiveAnEmptyPage)
{
    const std::vector<SqlRow> rows{{SqlValue("2015-10-20 10:00:00"), SqlValue("Первая"), SqlValue("0")},
                                   {SqlValue("2015-09-01 08:30:00"), SqlValue("Вторая"), SqlValue("0")}};
    const std::string page = MainNewsPage::html(rows, helpDesk());
    EXPECT_LT(page.find("20.10.2015: </font> <br><font color =Yellow>Первая"),
              page.find("01.09.2015: </font> <br><font color =Yellow>Вторая"));
    EXPECT_EQ(MainNewsPage::html({}, helpDesk()), "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0></body></html>");
    // A text that does not parse as a date is returned unchanged.
    EXPECT_EQ(MainNewsPage::shortDate("not a date"), "not a date");
}

}  // namespace
}  // namespace zt::test
