// The order list built from ZIP records in server order, walked through the life of one
// order as each branch sees it, the crossing pairs and the counts; and the statements,
// which keep names written by other branches harmless.

#include <gtest/gtest.h>

#include "common/SqlText.h"
#include "content/core/OrderList.h"
#include "content/core/OrderStatements.h"

namespace zt::test {
namespace {

// One scenario for the parameterised merge test: the records are merged in the listed order as the
// branch `ownId` sees them, and the single resulting row must show exactly `cells`.
struct MergeCase {
    const char* name;
    std::vector<ZipRecord> records;
    std::string ownId;
    // Four expected cells, compared as a whole: the file name followed by the three texts
    // `OrderList::cells` gives for the row.
    std::vector<std::string> cells;  // of the file's row
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const MergeCase& c) { return out << c.name; }

class OrderListMerge : public ::testing::TestWithParam<MergeCase> {};

// Record order matters. `on_exchanger_then_uploading` (status 4 then 2) shows "Качают", while the
// reverse order (2 then 4) shows "Да".
TEST_P(OrderListMerge, ShowsTheEffectOfTheRecordsInServerOrder)
{
    OrderList list;
    for (const auto& record : GetParam().records)
        list.merge(record, GetParam().ownId);
    // Every record in a case names the same file `F`, so a second row would mean a known file was
    // taken for a new one.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(OrderList::cells(list.rows().front()), GetParam().cells);
}

// Shared by all cases so that every record falls on the same row.
const std::string F = "405060.zip";
// A (101) ordered the file, B (202) holds it; C (303) is a third branch.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrderListMerge,
    ::testing::Values(
        MergeCase{"A_orders_seen_by_A", {{F, "101", 1}}, "101", {F, "Нет", "1", "Да"}},
        MergeCase{"A_orders_seen_by_B", {{F, "101", 1}}, "202", {F, "Нет", "1", "Нет"}},
        MergeCase{"B_uploads_seen_by_A", {{F, "101", 1}, {F, "202", 2}}, "101", {F, "Качают", "1", "Да"}},
        MergeCase{"B_uploads_seen_by_B", {{F, "101", 1}, {F, "202", 2}}, "202", {F, "Качаем", "1", "Нет"}},
        MergeCase{"B_uploaded_seen_by_A", {{F, "101", 1}, {F, "202", 4}}, "101", {F, "Да", "1", "Да"}},
        MergeCase{"B_uploaded_seen_by_B", {{F, "101", 1}, {F, "202", 4}}, "202", {F, "Да", "1", "Нет"}},
        MergeCase{"A_downloads_seen_by_A", {{F, "101", 1}, {F, "202", 4}, {F, "101", 3}}, "101",
                  {F, "Да", "2", "Недокачали"}},
        MergeCase{"A_downloads_seen_by_B", {{F, "101", 1}, {F, "202", 4}, {F, "101", 3}}, "202",
                  {F, "Да", "2", "Нет"}},
        MergeCase{"on_exchanger_then_uploading", {{F, "101", 4}, {F, "303", 2}}, "202", {F, "Качают", "0", "Нет"}},
        MergeCase{"uploading_then_on_exchanger", {{F, "303", 2}, {F, "101", 4}}, "202", {F, "Да", "0", "Нет"}},
        MergeCase{"own_order_and_started_download", {{F, "101", 1}, {F, "101", 3}}, "101",
                  {F, "Нет", "2", "Недокачали"}},
        MergeCase{"started_download_then_order", {{F, "101", 3}, {F, "101", 1}}, "101", {F, "Нет", "2", "Да"}},
        MergeCase{"unknown_status_changes_only_defaults", {{F, "101", 7}}, "101", {F, "Нет", "0", "Нет"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The third cell in the cases counts status 1 and 3 records. For example, records {1, 4, 3} give
// "2", and {4, 2} give "0".
TEST(OrderList, NewFilesTakeNewRowsAndKnownFilesOnlyChangeTheirRow)
{
    OrderList list;
    list.merge({"1.zip", "5", 1}, "9");
    list.merge({"2.zip", "6", 4}, "9");
    // A second status 1 for 1.zip, from another branch, changes only row 0, raising its count to
    // "2" instead of adding a row.
    list.merge({"1.zip", "7", 1}, "9");
    // The row count stays at 2 afterwards, so an empty name adds no row and changes none.
    list.merge({"", "7", 1}, "9");  // a record without a name shows nothing
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(OrderList::cells(list.rows()[0]), (std::vector<std::string>{"1.zip", "Нет", "2", "Нет"}));
    EXPECT_EQ(OrderList::cells(list.rows()[1]), (std::vector<std::string>{"2.zip", "Да", "0", "Нет"}));
    // Status 1 records from other branches do not set the flag. Only the status 3 record from
    // branch "9" (own id) sets it, two lines below.
    EXPECT_FALSE(list.rows()[0].ownDownloadStarted);
    list.merge({"1.zip", "9", 3}, "9");
    EXPECT_TRUE(list.rows()[0].ownDownloadStarted);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
}

// The hostile name holds a single quote, a second statement and the LIKE wildcards `%` and `_`.
// Each builder must quote it and compare with `=`, so the wildcards match only themselves.
TEST(OrderStatements, NamesAreComparedAsQuotedLiteralsNeverAsPatterns)
{
    const std::string hostile = "a'); Delete From ZIP --%_.zip";
    for (const auto& statement :
         {OrderStatements::deleteOwn(hostile, "305"), OrderStatements::deleteTransfers(hostile),
          OrderStatements::selectUploader(hostile), OrderStatements::markUploaded(hostile, "305"),
          OrderStatements::countWanted(hostile), OrderStatements::deleteUnwanted(hostile)}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(statement.find(" like "), std::string::npos);
        // The quote inside the name appears doubled, so the whole name stays one string literal
        // inside the parentheses.
        EXPECT_NE(statement.find("(ZIPFile = 'a''); Delete From ZIP --%_.zip')"), std::string::npos);
    }
    // Exact bytes are pinned here, including the CR LF after the `use` line and the spacing before
    // the branch number.
    EXPECT_EQ(OrderStatements::deleteOwn("405060.zip", "305"),
              "use ZarvelToolKit\r\nDelete From ZIP Where (ZIPFile = '405060.zip') and (FilialID =  305)");
    EXPECT_EQ(OrderStatements::insert("405060.zip", "305", 2),
              "use ZarvelToolKit\r\nInsert Into ZIP (ZIPFile, FilialID, ZipStatusID)\r\n"
              "VALUES     ('405060.zip', 305, 2)");
    // `ISNULL(ZipRating,0)+1` makes a branch with no rating yet start from 0, so a NULL rating
    // becomes 1.
    EXPECT_EQ(OrderStatements::raiseRating("202"),
              "use ZarvelToolKit\r\nUpdate Filial Set ZipRating = ISNULL(ZipRating,0)+1 Where FilialID = 202");
    // A branch number read from the central table is hostile too.
    EXPECT_THROW(OrderStatements::raiseRating("202; drop table Filial"), SqlInputError);
    // A non-numeric second argument is refused with `SqlInputError` rather than written into the
    // statement.
    EXPECT_THROW(OrderStatements::insertMessage("305", "1 or 1=1", "h", "t", "d"), SqlInputError);
}

}  // namespace
}  // namespace zt::test
