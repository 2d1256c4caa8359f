// The SQLite adapter on real database files in a temporary folder.
#include "platform/sqlite/SqliteSqlClient.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace zt {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so a comparison catches a change to any single byte.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file and writes the bytes as given.
void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Bare names of a folder's entries, used to count files and so prove that no journal or other file
// appeared.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The error the call throws; fails the test when it throws none.
std::string errorOf(const std::function<void()>& call)
{
    // Only SqlError and its subclasses are caught; any other exception leaves the helper and fails
    // the test by itself.
    try {
        call();
    } catch (const SqlError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

// Each test gets its own folder, named by process id and test name, holding a fresh database with
// a Marks table; client_ is the client under test and lives for the whole test.
class SqliteSqlClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("zt-sqlite-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes what an earlier run left behind if it ended before TearDown.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        database_ = folder_ / "LocalBase.mdb";
        createDatabase(database_);
    }

    void TearDown() override { fs::remove_all(folder_); }

    // An empty SQLite file, made with a client of its own so the tests' client starts fresh.
    static void createDatabase(const fs::path& file)
    {
        writeBytes(file, "");
        // The temporary client ends with this statement, before any test runs against the file.
        SqliteSqlClient(fs::path()).execute(file.string(), "CREATE TABLE Marks (Id INTEGER, Name TEXT, Score REAL)");
    }

    std::vector<SqlRow> rowsOf(const std::string& query)
    {
        // A separate client has its own connection, so it sees only committed data.
        return SqliteSqlClient().open(database_.string(), query).rows;
    }

    fs::path folder_;
    fs::path database_;
    SqliteSqlClient client_;
};

TEST_F(SqliteSqlClientTest, RowsComeBackAsTextWithNullsAndCyrillic)
{
    // Three statements in one call; the last Id does not fit in 32 bits, so integers must come
    // back whole.
    client_.execute(database_.string(),
                    "INSERT INTO Marks VALUES (1, 'Иванов Пётр', 4.5);"
                    "INSERT INTO Marks VALUES (2, NULL, 0.1);"
                    "INSERT INTO Marks VALUES (-9000000000, 'x', NULL)");

    SqlResult result = client_.open(database_.string(), "SELECT Id, Name, Score FROM Marks ORDER BY Id DESC");

    EXPECT_EQ(result.columns, (std::vector<std::string>{"Id", "Name", "Score"}));
    ASSERT_EQ(result.rows.size(), 3U);
    // Every value comes back as text, and SQL NULL comes back as SqlValue::null() rather than as
    // text.
    EXPECT_EQ(result.rows[0], (SqlRow{SqlValue("2"), SqlValue::null(), SqlValue("0.1")}));
    EXPECT_EQ(result.rows[1], (SqlRow{SqlValue("1"), SqlValue("Иванов Пётр"), SqlValue("4.5")}));
    EXPECT_EQ(result.rows[2], (SqlRow{SqlValue("-9000000000"), SqlValue("x"), SqlValue::null()}));
    // field finds a column regardless of case: "name" finds the Name column.
    EXPECT_EQ(result.field(1, "name").text(), "Иванов Пётр");
}

TEST_F(SqliteSqlClientTest, ExecuteCountsTheLastDataChange)
{
    const std::string db = database_.string();
    // Three inserts report 1, not 3: execute returns the count of the last statement that changed
    // data, not a sum.
    EXPECT_EQ(client_.execute(db, "INSERT INTO Marks VALUES (1, 'a', 1); INSERT INTO Marks VALUES (2, 'b', 2);"
                                  "INSERT INTO Marks VALUES (3, 'c', 3)"),
              1);
    EXPECT_EQ(client_.execute(db, "UPDATE Marks SET Score = 5 WHERE Id < 3"), 2);
    // The count here is the DELETE's single row (Id 3); the CREATE after it changes no data, and
    // the 2 from the previous call's UPDATE must not appear.
    EXPECT_EQ(client_.execute(db, "DELETE FROM Marks WHERE Id > 2; CREATE TABLE Other (X INTEGER)"), 1)
        << "a statement that changes no rows must not report the earlier count again";
    // A change that matches no row gives 0, while a text with no data change at all gives -1, as
    // the next line shows.
    EXPECT_EQ(client_.execute(db, "UPDATE Marks SET Score = 0 WHERE Id = 99"), 0);
    EXPECT_EQ(client_.execute(db, "CREATE TABLE Third (X INTEGER)"), -1);
}

TEST_F(SqliteSqlClientTest, OpenReturnsTheFirstStatementWithColumns)
{
    // The INSERT runs first, so COUNT sees one row; rows come from the first statement that has
    // columns, the later SELECT is not returned, and rowsAffected still holds the insert's count.
    SqlResult result = client_.open(database_.string(),
                                    "INSERT INTO Marks VALUES (7, 'g', 1);\r\n"
                                    "SELECT COUNT(*) AS N FROM Marks;\r\n"
                                    "SELECT 'second' AS Ignored");
    ASSERT_EQ(result.rows.size(), 1U);
    EXPECT_EQ(result.field(0, "N").toInt(), 1);
    EXPECT_EQ(result.rowsAffected, 1);
}

// SQLite reads a statement text only up to a NUL: a text holding one is refused whole, and
// what follows the last statement (blanks, comments, nothing) ends the run. A hang here
// fails through the test's time-out.
TEST_F(SqliteSqlClientTest, TextWithANulIsRefusedWholeAndTailsEndTheRun)
{
    using namespace std::string_literals;
    // The NUL sits between statements, at the end, alone and inside a string literal; in each case
    // the whole text must be refused before any of it runs.
    for (const std::string& text : {"INSERT INTO Marks VALUES (1, 'a', 1);\0INSERT INTO Marks VALUES (2, 'b', 2)"s,
                                    "INSERT INTO Marks VALUES (1, 'a', 1);\0"s, "\0"s,
                                    "INSERT INTO Marks VALUES (1, 'a\0b', 1)"s}) {
        const std::string message = errorOf([&] { client_.execute(database_.string(), text); });
        EXPECT_NE(message.find("NUL character"), std::string::npos) << message;
    }
    EXPECT_TRUE(rowsOf("SELECT * FROM Marks").empty()) << "nothing of a refused text runs";

    // Whatever follows the last statement, including an extra semicolon that leaves empty
    // statements, must end the run without an error.
    for (const std::string& tail : {""s, " \r\n\t "s, " -- the end"s, "\r\n/* the end */"s, ";;"s}) {
        EXPECT_EQ(client_.execute(database_.string(), "INSERT INTO Marks VALUES (3, 'c', 3);" + tail), 1) << tail;
        EXPECT_EQ(client_.open(database_.string(), "SELECT 5 AS Five" + tail).rows, (std::vector<SqlRow>{{SqlValue("5")}}))
            << tail;
    }
    // An empty text runs no statement, so it gives -1 like any text without a data change.
    EXPECT_EQ(client_.execute(database_.string(), ""), -1);
}

TEST_F(SqliteSqlClientTest, SyntaxErrorTextReachesTheCaller)
{
    std::string message = errorOf([&] { client_.open(database_.string(), "SELEC Id FROM Marks"); });
    // SQLite's own error wording reaches the caller inside the message.
    EXPECT_NE(message.find("near \"SELEC\": syntax error"), std::string::npos) << message;
}

TEST_F(SqliteSqlClientTest, MissingFileIsReportedAndNotCreated)
{
    const std::string path = (folder_ / "Missing.mdb").string();
    // Both a bare path and a connection string with Data Source must fail naming the file and must
    // not leave the file created.
    for (const std::string& connection : {path, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path}) {
        std::string message = errorOf([&] { client_.open(connection, "SELECT 1"); });
        EXPECT_NE(message.find("Missing.mdb"), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(folder_ / "Missing.mdb")) << connection;
    }
}

TEST_F(SqliteSqlClientTest, FileOfAnotherKindIsReportedAndLeftUnchanged)
{
    // A 20-byte header that is not SQLite's, padded to 4096 bytes from a fixed seed, so the
    // content is the same on every run.
    std::string jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    std::mt19937 random(42);
    while (jet.size() < 4096)
        jet += static_cast<char>(random() & 0xff);
    const fs::path file = folder_ / "Old.mdb";
    writeBytes(file, jet);
    const std::string connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string();

    // Both a read and a schema change must fail with SQLite's message and the file name, without
    // writing to the file.
    for (const char* statement : {"SELECT * FROM Marks", "CREATE TABLE Marks (Id INTEGER)"}) {
        std::string message = errorOf([&] { client_.execute(connection, statement); });
        EXPECT_NE(message.find("file is not a database"), std::string::npos) << message;
        EXPECT_NE(message.find("Old.mdb"), std::string::npos) << message;
    }
    EXPECT_EQ(readBytes(file), jet);
    // Two entries: the database made in SetUp and Old.mdb.
    EXPECT_EQ(filesIn(folder_).size(), 2U) << "no journal or other file may appear beside it";
}

TEST_F(SqliteSqlClientTest, FailedTransactionLeavesTheTableAsBefore)
{
    const std::string db = database_.string();
    client_.execute(db, "INSERT INTO Marks VALUES (1, 'a', 1); INSERT INTO Marks VALUES (2, 'b', 2)");
    const auto before = rowsOf("SELECT * FROM Marks ORDER BY Id");

    std::string message = errorOf([&] {
        // The first two statements succeed before the third fails, so the rollback has real
        // changes to undo.
        client_.executeInTransaction(db, {"INSERT INTO Marks VALUES (3, 'c', 3)", "UPDATE Marks SET Name = 'z'",
                                          "INSERT INTO NoSuchTable VALUES (1)"});
    });

    EXPECT_NE(message.find("no such table: NoSuchTable"), std::string::npos) << message;
    // rowsOf reads through another connection, so an unchanged table shows nothing was committed.
    EXPECT_EQ(rowsOf("SELECT * FROM Marks ORDER BY Id"), before);
    EXPECT_EQ(client_.open(db, "SELECT COUNT(*) FROM Marks").rows[0][0].toInt(), 2)
        << "the client's own connection must be out of the failed transaction";
}

TEST_F(SqliteSqlClientTest, SuccessfulTransactionIsCommitted)
{
    const std::string db = database_.string();
    // The insert needs the column the first statement adds, so the statements run in order and
    // commit together.
    client_.executeInTransaction(db, {"ALTER TABLE Marks ADD COLUMN Flag INTEGER DEFAULT 0",
                                      "INSERT INTO Marks (Id, Name, Score, Flag) VALUES (1, 'a', 1, 1)"});
    EXPECT_EQ(rowsOf("SELECT Id, Flag FROM Marks"), (std::vector<SqlRow>{{SqlValue("1"), SqlValue("1")}}));
}

TEST_F(SqliteSqlClientTest, OneConnectionPerFileHoweverItIsNamed)
{
    // A temporary table lives only in client_'s connection, holding 1.
    client_.execute(database_.string(), "CREATE TEMP TABLE Scratch (X INTEGER); INSERT INTO Scratch VALUES (1)");

    SqliteSqlClient relative(folder_);
    // Each client has its own connections: this one resolves LocalBase.mdb against folder_ and
    // creates its own Scratch holding 2.
    relative.execute("LocalBase.mdb", "CREATE TEMP TABLE Scratch (X INTEGER); INSERT INTO Scratch VALUES (2)");
    // A temporary table lives in its connection only: finding it proves the reuse.
    for (const std::string& connection : {std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=LocalBase.mdb"),
                                          (folder_ / "." / "LocalBase.mdb").string()})
        EXPECT_EQ(relative.open(connection, "SELECT X FROM Scratch").rows,
                  (std::vector<SqlRow>{{SqlValue("2")}}))
            << connection;
}

TEST_F(SqliteSqlClientTest, CancelInterruptsTheRunningStatement)
{
    std::atomic<bool> finished{false};
    std::string outcome;
    // The recursive query counts without end, so only cancel can stop it.
    std::thread worker([&] {
        try {
            client_.open(database_.string(),
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n");
            outcome = "finished";
        } catch (const SqlCancelled&) {
            outcome = "cancelled";
        } catch (const SqlError& error) {
            outcome = std::string("failed: ") + error.what();
        }
        finished = true;
    });
    while (!finished) {  // the query never ends by itself; cancel() is a no-op until it runs
        client_.cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();

    // The cancel must surface as SqlCancelled, and the same client must then still run a new
    // query.
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_EQ(client_.open(database_.string(), "SELECT 1").rows[0][0].text(), "1");
}

TEST_F(SqliteSqlClientTest, CallsFromSeveralThreadsAllLand)
{
    std::vector<std::thread> writers;
    // Four threads insert 50 rows each with Id writer * 100 + i, e.g. writer 2 at i = 7 gives 207,
    // so all 200 Ids are distinct and any lost insert shows in the count.
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&, writer] {
            for (int i = 0; i < 50; ++i)
                client_.execute(database_.string(), "INSERT INTO Marks VALUES (" + std::to_string(writer * 100 + i) +
                                                        ", 'w', 0)");
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT Id) FROM Marks")[0][0].toInt(), 200);
}

// A named case for databaseFile: the connection string and the path it must give.
struct FileCase {
    const char* name;
    std::string connectionString;
    std::string expected;
};

// Lets gtest print a case by its name alone.
void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqliteDatabaseFile : public testing::TestWithParam<FileCase> {};

TEST_P(SqliteDatabaseFile, IsTakenFromThePathOrTheDataSource)
{
    EXPECT_EQ(SqliteSqlClient::databaseFile(GetParam().connectionString), fs::path(GetParam().expected));
}

// The quoted case keeps a semicolon inside the path, and the last case shows that a path
// containing = is still taken whole as a path; the lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqliteDatabaseFile,
    testing::Values(FileCase{"PlainPath", "/srv/zarvel/LocalBase.mdb", "/srv/zarvel/LocalBase.mdb"},
                    FileCase{"JetString", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=LocalBase.mdb", "LocalBase.mdb"},
                    FileCase{"QuotedPathWithSemicolon", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"a;b.mdb\"",
                             "a;b.mdb"},
                    FileCase{"PathWithEqualsSign", "/tmp/x=1/LocalBase.mdb", "/tmp/x=1/LocalBase.mdb"}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// With no Data Source, or only blanks, there is no file to open, so databaseFile throws.
TEST(SqliteDatabaseFileErrors, StringWithoutDataSourceIsRefused)
{
    EXPECT_THROW(SqliteSqlClient::databaseFile("Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None"), SqlError);
    EXPECT_THROW(SqliteSqlClient::databaseFile("  "), SqlError);
}

}  // namespace
}  // namespace zt
