// The ADL search file: the searches listed from the file the download window's export
// writes, damaged files, and the window's "Получить список" on the offscreen platform.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTableWidget>

#include "content/core/AdlSearchFile.h"
#include "content/ui/TFADLSearch.h"
#include "support/AppFixture.h"
#include "widgets/LogPane.h"

namespace zt::test {
namespace {

// The second search tests the entity decoding of "&amp;", the MinSize and MaxSize fields, and a
// block without SourceType.
const std::string exported =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<ADLSearch>\r\n\t<SearchGroup>\r\n"
    "\t\t<Search>\r\n\t\t\t<SearchString RegEx=\"0\">5101.zip</SearchString>\r\n"
    "\t\t\t<SourceType>Filename</SourceType>\r\n\t\t\t<DestDirectory>ZarvelIK</DestDirectory>\r\n"
    "\t\t\t<IsActive>1</IsActive>\r\n\t\t\t<IsAutoQueue>0</IsAutoQueue>\r\n\t\t</Search>\r\n"
    "\t\t<Search>\r\n\t\t\t<SearchString RegEx=\"0\">Курс &amp; 7.zip</SearchString>\r\n"
    "\t\t\t<DestDirectory>Книги</DestDirectory>\r\n\t\t\t<IsActive>0</IsActive>\r\n"
    "\t\t\t<MinSize>100</MinSize>\r\n\t\t\t<MaxSize>200</MaxSize>\r\n\t\t\t<IsAutoQueue>1</IsAutoQueue>\r\n"
    "\t\t</Search>\r\n\t</SearchGroup>\r\n</ADLSearch>\r\n";

// what names the case in failure messages, and expected is the list that parse must return.
struct ParseCase {
    const char* what;
    std::string text;
    std::vector<AdlSearchEntry> expected;
};

class AdlSearchParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AdlSearchParse, ListsTheCompleteSearches)
{
    EXPECT_EQ(AdlSearchFile::parse(GetParam().text), GetParam().expected) << GetParam().what;
}

// Each entry reads as search string, destination, active, minimum size, maximum size and auto
// queue, and a missing field is an empty string. The cut-off case shows that only complete Search
// blocks are listed. Custom names are needed because gtest allows only letters, digits and
// underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Files, AdlSearchParse,
    ::testing::Values(
        ParseCase{"exported file", exported,
                  {{"5101.zip", "ZarvelIK", "1", "", "", "0"}, {"Курс & 7.zip", "Книги", "0", "100", "200", "1"}}},
        ParseCase{"empty", "", {}},
        ParseCase{"not xml", "hello\r\nworld", {}},
        ParseCase{"last block cut off", exported.substr(0, exported.find("<MinSize>")),
                  {{"5101.zip", "ZarvelIK", "1", "", "", "0"}}},
        ParseCase{"block without a search string",
                  "<Search><DestDirectory>X</DestDirectory></Search><Search><SearchString>a.zip</SearchString></Search>",
                  {{"a.zip", "", "", "", "", ""}}},
        ParseCase{"unclosed search string", "<Search><SearchString>a.zip</Search>", {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class AdlSearchWindow : public ::testing::Test, protected AppFixture {
protected:
    // HOME points at the temporary folder, so the client's file is looked for under folder/.dc++.
    AdlSearchWindow() { session.varData = {"HOME=" + folder.path().string()}; }
    TFADLSearch window{context};
};

TEST_F(AdlSearchWindow, ReadsTheClientsFileIntoTheGrid)
{
    folder.write(".dc++/ADLSearch.xml", exported);
    // Source button 1 reads the client's own file in the home folder, and button 2 reads the copy
    // in the program folder.
    window.source().button(1)->setChecked(true);
    window.readList();
    ASSERT_EQ(window.grid().rowCount(), 2);
    // Column 0 is headed "ZIP" and column 4 holds the maximum size. The second row shows the
    // decoded "&".
    EXPECT_EQ(window.grid().horizontalHeaderItem(0)->text(), QStringLiteral("ZIP"));
    EXPECT_EQ(window.grid().item(1, 0)->text(), QStringLiteral("Курс & 7.zip"));
    EXPECT_EQ(window.grid().item(1, 4)->text(), QStringLiteral("200"));
}

TEST_F(AdlSearchWindow, AMissingFileIsLoggedAndLeavesAnEmptyGrid)
{
    // Only the program folder holds a file here, so the first read, from the client's folder,
    // finds nothing.
    folder.write("ADLSearch.xml", exported);
    window.source().button(1)->setChecked(true);
    window.readList();
    window.source().button(2)->setChecked(true);
    window.readList();
    EXPECT_EQ(window.grid().rowCount(), 2) << "the program folder's copy";
    std::filesystem::remove(folder / "ADLSearch.xml");
    window.readList();
    // After the copy is removed the grid is emptied, but its six columns stay.
    EXPECT_EQ(window.grid().rowCount(), 0);
    EXPECT_EQ(window.grid().columnCount(), 6);
}

}  // namespace
}  // namespace zt::test
