// The Jet 4 generator checked against an independent reader: the mdbtools programs
// (mdb-tables, mdb-schema, mdb-export) must read back every table, type and value written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "JetFile.h"
#include "LocalBaseJet.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "platform/process/ChildProcess.h"
#include "support/TempFolder.h"

namespace zt::jetgen {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds Jet database files with writeJetFile and buildJetFile, then reads them back through the
// mdbtools command-line programs and compares what they print with the rows written. run starts
// one of those programs with a time limit and returns its output, and lines splits that output.
// The fixture writes each database to test.mdb in its own temporary folder, so a second write in
// one test replaces the first file. The tests cover each column type and null, text encodings,
// empty and multi-page tables, memo storage, descriptions that must be refused, and the generated
// local base compared with its schema. Null is the empty variant that marks a null field.
const JetValue Null = std::monostate{};

// A failed or timed-out run is recorded as a non-fatal failure with the program's reason and
// output. The output is still returned, so the caller's own checks report as well.
std::string run(const std::string& program, std::vector<std::string> arguments)
{
    ProgramRun request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.timeLimit = std::chrono::seconds(60);
    const ProgramRunResult result = ChildProcess::run(request);
    EXPECT_TRUE(result.succeeded()) << program << ": " << result.reason << "\n" << result.output;
    return result.output;
}

// Splits at each newline. A final newline adds no empty line, so a header-only export gives one
// line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class JetFileTest : public ::testing::Test {
protected:
    std::string write(const JetDatabase& database)
    {
        const auto file = folder_ / "test.mdb";
        writeJetFile(file, database);
        return file.string();
    }
    // The -T format prints dates as day.month.year hour:minute:second, which is how the expected
    // rows spell them.
    std::vector<std::string> exported(const std::string& file, const std::string& table)
    {
        return lines(run("mdb-export", {"-T", "%d.%m.%Y %H:%M:%S", file, table}));
    }

    test::TempFolder folder_;
};

TEST_F(JetFileTest, EveryColumnTypeAndNullReadsBack)
{
    JetTable table{"Types",
                   {{"Flag", JetType::Boolean}, {"Small", JetType::Integer}, {"Whole", JetType::Long},
                    {"Real", JetType::Double}, {"Moment", JetType::DateTime}, {"Name", JetType::Text, 40},
                    {"Note", JetType::Memo}},
                   {}};
    // The second row is null in every column except its boolean, so it exports as 0 followed by
    // six empty fields.
    table.rows = {
        {true, std::int32_t{-12}, std::int32_t{2000000001}, 2.5, JetDateTime{2014, 12, 22, 13, 45, 7},
         std::string("Зарвел"), std::string("заметка")},
        {false, Null, Null, Null, Null, Null, Null},
        {true, std::int32_t{0}, std::int32_t{-7}, -0.125, JetDateTime{1899, 12, 30, 0, 0, 0}, std::string("Latin1 é"),
         std::string("m")},
    };
    const std::string file = write(JetDatabase{{table}});
    EXPECT_THAT(exported(file, "Types"),
                ElementsAre("Flag,Small,Whole,Real,Moment,Name,Note",
                            "1,-12,2000000001,2.5,\"22.12.2014 13:45:07\",\"Зарвел\",\"заметка\"", "0,,,,,,",
                            "1,0,-7,-0.125,\"30.12.1899 00:00:00\",\"Latin1 é\",\"m\""));
    const std::string schema = run("mdb-schema", {file});
    // mdb-schema separates a column's name from its type with three tabs, and each expected column
    // is matched as a substring of the whole schema.
    for (const char* column : {"[Flag]\t\t\tBoolean", "[Small]\t\t\tInteger", "[Whole]\t\t\tLong Integer",
                               "[Real]\t\t\tDouble", "[Moment]\t\t\tDateTime", "[Name]\t\t\tText (40)",
                               "[Note]\t\t\tMemo/Hyperlink"})
        EXPECT_THAT(schema, HasSubstr(column));
}

TEST_F(JetFileTest, TextsOfEveryKindKeepTheirCharacters)
{
    const std::vector<std::string> texts{
        "ASCII only", "Кириллица: Ёлкина Щукина", "смесь Latin and кириллица", "quote \" and 'apostrophe'",
        "two\nlines", std::string(255, 'x'), "€ sign beyond Latin-1"};
    JetTable table{"Texts", {{"Value", JetType::Text, 255}}, {}};
    for (const auto& text : texts)
        table.rows.push_back({text});
    // -H drops the header and -Q drops the quotes. -R makes 0x1E the row separator, so the text
    // containing a newline still comes back as one row.
    const std::string output = run("mdb-export", {"-H", "-Q", "-R", "\x1e", write(JetDatabase{{table}}), "Texts"});
    std::vector<std::string> got;
    std::istringstream in(output);
    for (std::string row; std::getline(in, row, '\x1e');)
        got.push_back(row);
    EXPECT_EQ(got, texts);
}

TEST_F(JetFileTest, EmptyAndManyPageTablesListAndExport)
{
    JetTable empty{"Empty", {{"A", JetType::Long}, {"B", JetType::Text, 10}}, {}};
    JetTable many{"Many", {{"N", JetType::Long}, {"Who", JetType::Text, 60}}, {}};
    // 20000 rows are far more than one data page holds, so the table spans many pages.
    for (int i = 0; i < 20000; ++i)
        many.rows.push_back({std::int32_t{i}, std::string("Студент номер ") + std::to_string(i)});
    const std::string file = write(JetDatabase{{empty, many}});
    EXPECT_THAT(lines(run("mdb-tables", {"-1", file})), ElementsAre("Empty", "Many"));
    EXPECT_THAT(exported(file, "Empty"), ElementsAre("A,B"));
    const auto rows = exported(file, "Many");
    // The header comes first, so table row i is line i + 1.
    ASSERT_EQ(rows.size(), 20001u);
    EXPECT_EQ(rows[1], "0,\"Студент номер 0\"");
    EXPECT_EQ(rows[12345 + 1], "12345,\"Студент номер 12345\"");
    EXPECT_EQ(rows.back(), "19999,\"Студент номер 19999\"");
}

TEST_F(JetFileTest, MemosInTheRowAndOnChainedLongValuePages)
{
    std::string longText;  // about 9 KB of UCS-2: three long-value pages
    for (int i = 0; longText.size() < 9000; ++i)
        longText += "Строка " + std::to_string(i) + "; ";
    const std::string latin(5000, 'L');  // compressed: two pages of one byte per character
    JetTable table{"Memos", {{"Id", JetType::Long}, {"Body", JetType::Memo}}, {}};
    table.rows = {{std::int32_t{1}, std::string("короткий")}, {std::int32_t{2}, longText},
                  {std::int32_t{3}, latin}, {std::int32_t{4}, Null}};
    const auto rows = lines(run("mdb-export", {"-H", "-Q", write(JetDatabase{{table}}), "Memos"}));
    // Each long memo must come back whole, and the null memo of row 4 exports as nothing after the
    // comma.
    EXPECT_THAT(rows, ElementsAre("1,короткий", "2," + longText, "3," + latin, "4,"));
}

TEST_F(JetFileTest, DescriptionsJetCannotHoldAreRefused)
{
    // Six characters do not fit Text(3), a string is not a Long, and a row with fewer values than
    // columns is incomplete. buildJetFile refuses each of these.
    const JetTable tooLong{"T", {{"Short", JetType::Text, 3}}, {{std::string("четыре")}}};
    EXPECT_THROW(buildJetFile(JetDatabase{{tooLong}}), std::invalid_argument);
    const JetTable wrongKind{"T", {{"Whole", JetType::Long}}, {{std::string("7")}}};
    EXPECT_THROW(buildJetFile(JetDatabase{{wrongKind}}), std::invalid_argument);
    const JetTable shortRow{"T", {{"A", JetType::Long}, {"B", JetType::Long}}, {{std::int32_t{1}}}};
    EXPECT_THROW(buildJetFile(JetDatabase{{shortRow}}), std::invalid_argument);
}

TEST(JetText, CompressesOnlyWhatFitsOneByte)
{
    // Only a text whose characters all fit one byte takes the compressed form. With Ж present,
    // even 'a' takes two bytes. An empty text gives no bytes.
    EXPECT_EQ(jetText("ab"), (std::vector<std::uint8_t>{0xFF, 0xFE, 'a', 'b'}));
    EXPECT_EQ(jetText("Жa"), (std::vector<std::uint8_t>{0x16, 0x04, 'a', 0x00}));
    EXPECT_TRUE(jetText("").empty());
}

// Every table the local base's schema knows, as the upgrade steps and the distributed base
// name them, is in the generated local base, and every one of them exports.
TEST_F(JetFileTest, LocalBaseHoldsEveryTableOfTheSchema)
{
    // These three tables are expected even though no CREATE TABLE in the steps names them. Every
    // other name comes from the first CREATE TABLE found in each statement.
    std::set<std::string> known{"Info", "Servers", "PayCodes"};
    const std::regex create(R"(CREATE TABLE (\w+))");
    for (const auto& step : LocalBaseSchema::steps())
        for (const auto& statement : LocalBaseSchema::statementsOf(step))
            if (std::smatch match; std::regex_search(statement, match, create))
                known.insert(match[1]);
    const std::string file = write(localBaseJet());
    const auto listed = lines(run("mdb-tables", {"-1", file}));
    // Comparing sets requires that no table is missing and none is extra, regardless of order.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), known);
    for (const auto& table : listed)
        EXPECT_GE(exported(file, table).size(), 1u) << table;
    EXPECT_THAT(exported(file, "Info"), ElementsAre("Ver,Build", "\"5.0\",9"));
    // The 41 lines are the header plus 40 rows.
    EXPECT_EQ(exported(file, "LocalLog").size(), 41u);
}

}  // namespace
}  // namespace zt::jetgen
