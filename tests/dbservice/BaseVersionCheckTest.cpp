// The database version check through the scripted client: the statements word for word, the
// grid, the notice, the event-log record, publishing, and the faults mended on the way
// (reads in parallel with a time-out, no publishing of a failed read, no "copied" without a
// changed row, values escaped).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "common/SqlText.h"
#include "dbservice/VersionFixture.h"

namespace zt::test {
namespace {

// Both bases are built before the members, so the fixture's context already exists when check is
// created from it. Every statement the check sends therefore goes to the fixture's scripted
// client, and dialogs and event records go to the fixture as well.
class BaseVersionCheckTest : public VersionFixture, public ::testing::Test {
protected:
    BaseVersionCheck check{context};

    // Maps a database name to its grid row. The result is the position in rows() plus one, because
    // grid row 0 holds the column headers; for example, the first entry, dbAnketaStorage, is row
    // 1. The match is exact and case-sensitive against the row's name, not its useName.
    int rowOf(const std::string& base) const
    {
        const auto& rows = BaseVersionCheck::rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (base == rows[i].name)
                return static_cast<int>(i) + 1;
        // The result is -1 when no row carries that name.
        return -1;
    }
};

TEST_F(BaseVersionCheckTest, StatementsAreSentWordForWord)
{
    // The branch statement puts the given name verbatim after "use", keeping its case, so
    // "DBAnketaStorage" stays capitalised even though the grid shows "dbAnketaStorage".
    EXPECT_EQ(BaseVersionCheck::branchStatement("DBAnketaStorage"),
              "use DBAnketaStorage Select Value from dbInfo where [Key] like 'Version'");
    EXPECT_EQ(BaseVersionCheck::branchStatement("DbExtraction"),
              "use DbExtraction Select Value from dbInfo where [Key] like 'Version'");
    // The central and publish statements separate the Use line from the query with CRLF, and the
    // comparison includes those two characters.
    EXPECT_EQ(BaseVersionCheck::centralStatement(),
              "Use ZarvelToolKit\r\nSELECT Base, Version, VersionDate, DownLoadPath FROM BaseVersion");
    EXPECT_EQ(BaseVersionCheck::publishStatement("1.2.0", "2024.03.05", "dbCatalog"),
              "Use ZarvelToolKit\r\nUPDATE BaseVersion set Version = '1.2.0',VersionDate ='2024.03.05' Where Base "
              "like 'dbCatalog'");
}

TEST_F(BaseVersionCheckTest, HostileValuesStayOneLiteral)
{
    // Each single quote is doubled, and LIKE wildcards "_" and "%" in the Base value are wrapped
    // in brackets, so each value remains a single literal that matches only itself.
    EXPECT_EQ(BaseVersionCheck::publishStatement("1'; drop table BaseVersion --", "2024.03.05", "db_x'%"),
              "Use ZarvelToolKit\r\nUPDATE BaseVersion set Version = '1''; drop table BaseVersion --',VersionDate "
              "='2024.03.05' Where Base like 'db[_]x''[%]'");
    // The length argument keeps the embedded NUL, which a plain literal would end at; such input
    // throws SqlInputError instead of producing a statement.
    EXPECT_THROW(BaseVersionCheck::publishStatement(std::string("1\0", 2), "2024.03.05", "dbCatalog"), SqlInputError);
}

TEST_F(BaseVersionCheckTest, GridHoldsTheFixedRowsAndEachDatabaseIsReadThroughItsConnection)
{
    scriptBranch("3.1");
    // Branch and central are scripted with the same version, so no database differs.
    scriptCentral("3.1");
    const BaseVersionReadout readout = check.read();
    const auto& cells = readout.grid.cells;
    // Column 0 holds the database name, 1 the branch version, 2 the central version, 3 the date
    // and 4 the FTP link; rows 6 and 8 are blank separators with an empty name.
    EXPECT_EQ(cells[0][0], "База");
    EXPECT_EQ(cells[0][4], "Ссылка на FTP");
    EXPECT_EQ(cells[1][0], "dbAnketaStorage");
    EXPECT_EQ(cells[6][0], "");
    EXPECT_EQ(cells[7][0], "ContingentF");
    EXPECT_EQ(cells[8][0], "");
    EXPECT_EQ(cells[17][0], "dbPayment");
    EXPECT_EQ(cells[rowOf("dbPrice")][1], "3.1");
    EXPECT_EQ(cells[rowOf("dbPrice")][3], "2024.01.10");
    EXPECT_EQ(cells[rowOf("dbPrice")][4], "ftp://zarvel/dbPrice.zip");
    EXPECT_TRUE(readout.differing.empty());

    // dbPayment and dbAnketaResult are read through ContingentF's branch connection rather than
    // one of their own. dbCatalog uses its own connection, and the BaseVersion read uses the
    // session's central connection.
    const std::string contingent = ConnectionStrings::branch(profile, "ContingentF");
    for (const auto& recorded : sql.recorded()) {
        if (recorded.statement.starts_with("use dbPayment") || recorded.statement.starts_with("use dbAnketaResult")) {
            EXPECT_EQ(recorded.connectionString, contingent);
        }
        if (recorded.statement.starts_with("use DBCatalog")) {
            EXPECT_EQ(recorded.connectionString, ConnectionStrings::branch(profile, "dbCatalog"));
        }
        if (recorded.statement.starts_with("Use ZarvelToolKit")) {
            EXPECT_EQ(recorded.connectionString, session.centralConnectionString);
        }
    }
    // The fifteen named rows each send one branch read, and one more statement reads BaseVersion.
    EXPECT_EQ(sql.statements().size(), 16u);  // fifteen databases and BaseVersion
}

TEST_F(BaseVersionCheckTest, VersionsAreComparedAsTextSoOnePointTwoDiffersFromOnePointTwoZero)
{
    scriptBranch("2.0", {{"dbCatalog", "1.2"}});
    scriptCentral("2.0", {{"dbCatalog", "1.2.0"}});
    // Every dialog is answered with 1, so the notice returns without blocking.
    dialogs.answerAlways(1);
    check.check();
    const DialogRequest notice = dialogs.only();
    EXPECT_EQ(notice.caption, "Внимание");
    EXPECT_EQ(notice.icon, "IconDialogInfo1.jpg");
    EXPECT_EQ(notice.caption1, "ОК");
    // The notice opens with NoticeLine followed by one " - name" line for each differing database.
    // A difference is not a failure, so the record still reports success.
    EXPECT_EQ(notice.lines, (std::vector<std::string>{BaseVersionCheck::NoticeLine, " - dbCatalog"}));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии баз."});
}

TEST_F(BaseVersionCheckTest, DatabaseMissingFromBaseVersionIsReportedUnlessItsReadFailed)
{
    // A scripted value of "!" makes that database's read fail. The third argument to scriptCentral
    // lists databases absent from BaseVersion, and dbPrice is both unread and absent.
    scriptBranch("2.0", {{"dbPrice", "!"}});
    scriptCentral("2.0", {}, {"dbTransport", "dbPrice"});
    dialogs.answerAlways(1);
    const BaseVersionReadout readout = check.check();
    // An absent database leaves the central column empty and is listed in the notice. dbPrice is
    // left out of the notice because its branch read failed, so it shows only the read-failure
    // text.
    EXPECT_EQ(readout.grid.cells[rowOf("dbTransport")][2], "");
    EXPECT_EQ(readout.grid.cells[rowOf("dbPrice")][1], "Не удалось прочитать");
    EXPECT_EQ(dialogs.only().lines, (std::vector<std::string>{BaseVersionCheck::NoticeLine, " - dbTransport"}));
}

TEST_F(BaseVersionCheckTest, NoDifferencesNoDialogButTheRecord)
{
    scriptBranch("2.0");
    scriptCentral("2.0");
    check.check();
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии баз."});
}

// Mended: the success record was written whatever happened.
TEST_F(BaseVersionCheckTest, FailedReadsRecordAFailureInsteadOfSuccess)
{
    scriptBranch("2.0", {{"dbCatalog", "!"}, {"dbPayment", "!"}});
    scriptCentral("2.0");
    // Neither failed database is compared. The single record names both, separated by commas, in
    // place of the success text.
    check.check();
    EXPECT_EQ(dialogCount(), 0);  // unread databases are left out of the notice
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не удалось получить версии баз: dbCatalog, dbPayment"});
}

TEST_F(BaseVersionCheckTest, FailedCentralReadMarksEveryRowAndListsNone)
{
    scriptBranch("2.0");
    // When the central read fails, every named row gets the read-failure text in the central
    // column. Blank separator rows stay empty, and branch versions are still shown. The record
    // quotes the server's message in parentheses.
    sql.fail(BaseVersionCheck::centralStatement(), "Invalid object name 'BaseVersion'.");
    const BaseVersionReadout readout = check.check();
    EXPECT_EQ(readout.grid.cells[1][2], "Не удалось прочитать");
    EXPECT_EQ(readout.grid.cells[6][2], "");
    EXPECT_EQ(readout.grid.cells[1][1], "2.0");
    EXPECT_EQ(dialogCount(), 0);
    ASSERT_EQ(events.texts().size(), 1u);
    EXPECT_EQ(events.texts()[0],
              "Не удалось получить версии баз: BaseVersion в Зарвел-ИК (Invalid object name 'BaseVersion'.)");
}

TEST_F(BaseVersionCheckTest, LevelFourCannotPublish)
{
    // The access level is compared as text: "4" is refused and "5" is allowed. A refused publish
    // sends no statement at all.
    session.levelAccess = "4";
    EXPECT_FALSE(BaseVersionCheck::canPublish(session));
    const VersionPublication result = check.publish("dbCatalog", "1.2");
    EXPECT_EQ(result.outcome, VersionPublication::Outcome::NotAllowed);
    EXPECT_TRUE(sql.statements().empty());
    session.levelAccess = "5";
    EXPECT_TRUE(BaseVersionCheck::canPublish(session));
}

TEST_F(BaseVersionCheckTest, PublishingCopiesTheVersionWhenARowChanged)
{
    // The scripted row count is keyed by the exact statement text. This statement, including the
    // date, must therefore equal the one publish builds, or the count of 1 would not apply.
    sql.count(BaseVersionCheck::publishStatement("1.2", "2024.03.05", "dbCatalog"), 1);
    const VersionPublication result = check.publish("dbCatalog", "1.2");
    EXPECT_TRUE(result.updated());
    // column2 carries the value to show in the central column, here the version just published.
    EXPECT_EQ(result.column2, "1.2");
    EXPECT_EQ(sql.recorded().at(0).connectionString, session.centralConnectionString);
}

// Mended: "copied" was shown when the UPDATE matched no row.
TEST_F(BaseVersionCheckTest, UpdateThatChangedNoRowShowsNotUpdated)
{
    // An UPDATE that matches no row yields NoRow and the not-updated text, not the published
    // version.
    sql.count(BaseVersionCheck::publishStatement("1.2", "2024.03.05", "dbNew"), 0);
    const VersionPublication result = check.publish("dbNew", "1.2");
    EXPECT_EQ(result.outcome, VersionPublication::Outcome::NoRow);
    EXPECT_EQ(result.column2, "Не удалось обновить");
}

TEST_F(BaseVersionCheckTest, FailedUpdateShowsNotUpdated)
{
    // A server error on the UPDATE yields Failed and shows the same not-updated text as a missing
    // row.
    sql.fail(BaseVersionCheck::publishStatement("1.2", "2024.03.05", "dbCatalog"), "permission denied");
    const VersionPublication result = check.publish("dbCatalog", "1.2");
    EXPECT_EQ(result.outcome, VersionPublication::Outcome::Failed);
    EXPECT_EQ(result.column2, "Не удалось обновить");
}

// Mended: a read failure's text was published as the network's reference version.
TEST_F(BaseVersionCheckTest, WhatIsNotAVersionIsNeverPublished)
{
    dialogs.answerAlways(1);
    // The texts cover the grid's own failure texts, an empty string, blanks, a non-numeric word
    // and a version with CRLF inside. Each one is refused before any SQL is sent and raises one
    // warning dialog, seven in all.
    for (const std::string& text : std::vector<std::string>{"Не удалось прочитать", "Файл не найден", "Не удалось обновить", "", "   ",
                                   "нет версии", std::string("1.2\r\n3")}) {
        const VersionPublication result = check.publish("dbCatalog", text);
        EXPECT_EQ(result.outcome, VersionPublication::Outcome::NotAVersion) << text;
        EXPECT_EQ(result.column2, "") << text;
    }
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_EQ(dialogCount(), 7);
    EXPECT_EQ(dialogs.shown().front().icon, "IconDialogWarning.jpg");
}

// Mended: the reads ran one after another on the UI thread. Fifteen silent servers and a
// silent central server cost about one time-out; the test asserts only the outcome.
TEST_F(BaseVersionCheckTest, SilentServersEndInTheirTimeOutSideBySide)
{
    // Rows whose name starts with NUL are the blank separators and send no read, so this stalls
    // exactly the fifteen branch reads plus the central read.
    for (const auto& row : BaseVersionCheck::rows())
        if (*row.name != '\0')
            sql.stall(BaseVersionCheck::branchStatement(row.useName));
    sql.stall(BaseVersionCheck::centralStatement());
    // With a one-second limit, reads that run side by side finish in about one limit, not sixteen.
    // The elapsed time is only recorded and printed, never asserted.
    check.setReadTimeout(std::chrono::seconds(1));
    const auto start = std::chrono::steady_clock::now();
    const BaseVersionReadout readout = check.check();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    RecordProperty("silent_check_ms", static_cast<int>(took.count()));
    std::printf("A check against 16 silent statements with a 1 s time-out took %lld ms\n",
                static_cast<long long>(took.count()));
    // The loop starts at 1 to skip the header and checks only named rows, because separator rows
    // stay blank.
    for (std::size_t row = 1; row < readout.grid.cells.size(); ++row)
        if (!readout.grid.cells[row][0].empty()) {
            EXPECT_EQ(readout.grid.cells[row][1], "Не удалось прочитать") << row;
        }
    EXPECT_EQ(readout.unreadBranch.size(), 15u);
    EXPECT_FALSE(readout.centralError.empty());
    EXPECT_EQ(dialogCount(), 0);
    ASSERT_EQ(events.texts().size(), 1u);
    EXPECT_TRUE(events.texts()[0].starts_with(BaseVersionCheck::FailureLine));
}

}  // namespace
}  // namespace zt::test
