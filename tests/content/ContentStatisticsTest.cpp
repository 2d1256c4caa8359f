// Content statistics against the scripted client and a real content folder: the catalogue
// statement with its comment lines kept as lines, narrowed by the kinds checked, the kinds
// of the dictionary, the missing products of a folder (letter case of the extension, Stop,
// failures) and the folder listing read once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "common/SqlText.h"
#include "content/core/ContentStatistics.h"
#include "content/core/FolderListing.h"
#include "platform/Progress.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// Progress double that keeps the last maximum and position set and asks to stop once the position
// reaches stopAt_; a negative stopAt_ never asks, so StopAfter(-1) runs to the end and
// StopAfter(2) stops at position 2.
class StopAfter : public Progress {
public:
    explicit StopAfter(std::int64_t position) : stopAt_(position) {}
    void setMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void setPosition(std::int64_t position) override { position_ = position; }
    bool stopRequested() const override { return stopAt_ >= 0 && position_ >= stopAt_; }
    std::int64_t maximum_ = 0;
    std::int64_t position_ = 0;

private:
    std::int64_t stopAt_;
};

TEST(ContentStatisticsStatement, KeepsTheCommentLinesAsLinesAndNarrowsByTheCheckedKinds)
{
    // Each checked kind becomes "( T.TPKindID = n)": the first opens with "AND (", the others join
    // with OR, and a lone ")" closes the group. Every "--" comment sits on its own CRLF-ended
    // line, so it hides only the rest of that line.
    EXPECT_EQ(ContentStatistics::catalogueStatement({"7", "12"}),
              "Use dbCatalog\r\n"
              "select T.TPID,T.TPCode,F.FileSize,\r\n"
              "T.TPKindID --,dbDictionary.dbo.ctg_TPKind.Name\r\n"
              "FROM TPCHECK,FileInfo F,\r\n"
              "--dbDictionary.dbo.ctg_TPKind,\r\n"
              "TrainingProduct T\r\n"
              "\r\n"
              "WHERE\r\n"
              " FileTypeID = 1\r\n"
              "AND F.TPID = T.TPID\r\n"
              "--dbDictionary.dbo.ctg_TPKind.TPKindID = T.TPKindID AND  --Стыковка с расшифровкой типа продукта\r\n"
              "AND TPCheck.TPID = T.TPID AND IsChecked=1 --Проверка на конвертацию\r\n"
              "\r\n"
              "                      AND ( ( T.TPKindID = 7)\r\n"
              "                      OR ( T.TPKindID = 12)\r\n"
              "                      )\r\n"
              "--Group by T.TPID,t.TPKINDID,dbDictionary.dbo.ctg_TPKind.Name\r\n"
              "order by t.TPID");
    // With no kinds, no narrowing group is written: the blank line after the IsChecked line runs
    // straight into the Group by comment.
    const std::string unfiltered = ContentStatistics::catalogueStatement({});
    EXPECT_EQ(unfiltered.find("T.TPKindID = "), std::string::npos);
    EXPECT_NE(unfiltered.find("IsChecked=1 --Проверка на конвертацию\r\n\r\n--Group by"), std::string::npos);
    // A kind that is not a plain value is refused with SqlInputError instead of being pasted into
    // the statement.
    EXPECT_THROW(ContentStatistics::catalogueStatement({"7) OR (1=1"}), SqlInputError);
}

TEST(FolderListingTest, AnswersFromOneReadingRegardlessOfTheExtensionsCase)
{
    TempFolder folder;
    folder.write("5101.zip", "a");
    folder.write("5102.ZIP", "b");
    folder.write("sub/5103.zip", "c");
    // The folder is read once; contains then answers from that reading and matches 5102.ZIP when
    // asked for 5102.zip.
    const FolderListing listing = FolderListing::read(folder.path());
    EXPECT_TRUE(listing.contains("5101.zip"));
    EXPECT_TRUE(listing.contains("5102.zip"));
    EXPECT_FALSE(listing.contains("5103.zip")) << "a sub-folder's file is not in the folder";
    EXPECT_FALSE(listing.contains("sub"));
    // A folder that does not exist gives an empty listing rather than an error.
    EXPECT_EQ(FolderListing::read(folder / "missing").size(), 0u);
}

class ContentStatisticsTest : public ::testing::Test, protected AppFixture {
protected:
    ContentStatisticsTest()
    {
        profile.setAllDatabases("Data Source=branch;");
        // Five answer rows, one of them a NULL TPID, for the checks on found and processed counts
        // below.
        sql.answer(ContentStatistics::productsStatement(), {"TPID"},
                   {{SqlValue("5101")}, {SqlValue("5102")}, {SqlValue("5103")}, {SqlValue::null()}, {SqlValue("5104")}});
        // The trailing slash matches the form of folder path that missingProducts receives.
        disk1 = (folder / "Disk1/internal").string() + "/";
        disk2 = (folder / "Disk2/internal").string() + "/";
        // Disk1 holds 5101 and 5103 with an upper-case extension; Disk2 holds only 5104.
        folder.write("Disk1/internal/5101.zip", "zip");
        folder.write("Disk1/internal/5103.ZIP", "zip");
        folder.write("Disk2/internal/5104.zip", "zip");
    }

    RecordingLogSink log;
    StopAfter progress{-1};
    // Declared after log and progress, so both exist before core is built with them.
    ContentStatistics core{context, log, progress};
    std::string disk1, disk2;
};

TEST_F(ContentStatisticsTest, ListsTheProductsMissingFromTheChosenFolder)
{
    MissingProducts missing = core.missingProducts(disk1);
    // On Disk1, 5101 and 5103.ZIP are present (present = 2); 5102 and 5104 are missing. The NULL
    // row is counted in found and processed but yields no file name.
    EXPECT_THAT(missing.files, ElementsAre("5102.zip", "5104.zip"));
    EXPECT_EQ(missing.found, 5);
    EXPECT_EQ(missing.processed, 5);
    EXPECT_EQ(missing.present, 2);
    // The progress maximum is the number of rows the listing returned.
    EXPECT_EQ(progress.maximum_, 5);
    EXPECT_THAT(log.lines(), ElementsAre("Найдено продуктов - 5"));

    missing = core.missingProducts(disk2);
    EXPECT_THAT(missing.files, ElementsAre("5101.zip", "5102.zip", "5103.zip"));
    // A folder that does not exist has nothing present, so all four named products are missing.
    EXPECT_THAT(core.missingProducts((folder / "nowhere").string()).files,
                ElementsAre("5101.zip", "5102.zip", "5103.zip", "5104.zip"));
}

TEST_F(ContentStatisticsTest, StopEndsTheListingWithItsLines)
{
    // Stops once the position reaches 2, i.e. after two products have been taken.
    StopAfter stopping(2);
    ContentStatistics stopped(context, log, stopping);
    const MissingProducts missing = stopped.missingProducts(disk2);
    EXPECT_TRUE(missing.stopped);
    EXPECT_THAT(missing.files, ElementsAre("5101.zip", "5102.zip"));
    // After a stop, the found line is still followed by the interrupted line and the count of
    // products added so far.
    EXPECT_THAT(log.lines(), ElementsAre("Найдено продуктов - 5", "Обновление прервано...", "Добавлено продуктов - 2"));
}

TEST_F(ContentStatisticsTest, AFailingListingSaysWhichConnectionToCheck)
{
    ScriptedSqlClient failing;
    failing.fail(ContentStatistics::productsStatement(), "Login failed for user 'demo'.");
    // The failing client is installed after core was built and the test still expects the failure,
    // so core reaches the client through the context at call time.
    useSql(failing);
    const MissingProducts missing = core.missingProducts(disk1);
    EXPECT_TRUE(missing.failed);
    // Exactly one line is logged, the constant naming the connection to check; the found line does
    // not appear.
    EXPECT_THAT(log.lines(), ElementsAre(ContentStatistics::ListingFailedLine));
}

TEST_F(ContentStatisticsTest, KindsAreTrimmedAndTheCatalogueIsLoggedAndRead)
{
    // Padded id and name, to show loadKinds trims both.
    sql.answer(ContentStatistics::kindsStatement(), {"TPKINDID", "Name"},
               {{SqlValue(" 7 "), SqlValue("Электронный экзамен  ")}, {SqlValue("12"), SqlValue("Рабочий учебник")}});
    // ProductKind holds the name first and then the id.
    EXPECT_THAT(core.loadKinds(), ElementsAre(ProductKind{"Электронный экзамен", "7"}, ProductKind{"Рабочий учебник", "12"}));

    sql.answer(ContentStatistics::catalogueStatement({"12"}), {"TPID", "TPCode", "FileSize", "TPKindID"},
               {{SqlValue("5101"), SqlValue("ЭКО01-01"), SqlValue("1048576"), SqlValue("12")}});
    EXPECT_THAT(core.catalogue({"12"}), ElementsAre(CatalogueProduct{"5101", "12", "ЭКО01-01", "1048576"}));
    // The catalogue statement is written to the log line by line, its comment lines and narrowing
    // group included.
    EXPECT_TRUE(log.contains("--dbDictionary.dbo.ctg_TPKind,"));
    EXPECT_TRUE(log.contains("                      AND ( ( T.TPKindID = 12)"));
    // find gives the first occurrence, and it equals size minus 19 (the length of "Data
    // Source=branch;"), so the profile's string appears once and ends the connection string
    // actually used.
    EXPECT_EQ(sql.recorded().back().connectionString.find("Data Source=branch;"), sql.recorded().back().connectionString.size() - 19);
}

}  // namespace
}  // namespace zt::test
