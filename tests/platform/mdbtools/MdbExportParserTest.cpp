// The reading of mdb-export's output: quoting, NULL, line feeds inside texts, and output
// that arrives in pieces cut anywhere.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/mdbtools/MdbExportParser.h"

namespace zt::mdbtools {
namespace {

using ::testing::ElementsAre;

// The sink keeps the column names and a copy of every row, so each test can compare what the
// parser delivered.
struct Collected : JetRowSink {
    std::vector<std::string> names;
    std::vector<JetRow> rows;
    void columns(const std::vector<std::string>& n) override { names = n; }
    void row(JetRow& values) override { rows.push_back(values); }
};

// The separator as a one-character string, so case outputs can be built by concatenation.
const std::string S(1, MdbExportParser::Separator);
// A disengaged optional: an empty unquoted field comes back as this, while an empty quoted field
// is "" (cases 1 and 2).
const std::optional<std::string> Null;

struct Case {
    const char* name;
    std::string output;
    std::vector<JetRow> rows;
};

std::vector<Case> cases()
{
    return {
        {"numbers, texts and NULL", "1" + S + "\"Иванов\"" + S + "\n", {{"1", "Иванов", Null}}},
        {"a doubled quote", "2" + S + "\"Мария \"\"Маша\"\"\"" + S + "\"\"\n", {{"2", "Мария \"Маша\"", ""}}},
        {"a line feed and a separator inside quotes", "3" + S + "\"две\nстроки" + S + "x\"" + S + "\n",
         {{"3", "две\nстроки" + S + "x", Null}}},
        {"a last record without its line feed", "4" + S + "\"a\"" + S + "b", {{"4", "a", "b"}}},
        {"several rows", "5" + S + S + "\n6" + S + "\"\"\"\"" + S + "7\n", {{"5", Null, Null}, {"6", "\"", "7"}}},
    };
}

TEST(MdbExportParser, RecordsComeBackWholeHoweverTheOutputIsCut)
{
    for (const Case& c : cases()) {
        const std::string output = "A" + S + "B" + S + "C\n" + c.output;
        // Whole output, then 1- and 3-byte pieces, so cuts fall inside quotes, doubled quotes and
        // multi-byte UTF-8 characters.
        for (std::size_t piece : {output.size(), std::size_t{1}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            Collected sink;
            MdbExportParser parser(sink);
            // substr clamps, so the last piece may be shorter than the others.
            for (std::size_t at = 0; at < output.size(); at += piece)
                parser.feed(std::string_view(output).substr(at, piece));
            // finish delivers a last record left without its line feed, as in case 4.
            parser.finish();
            EXPECT_THAT(sink.names, ElementsAre("A", "B", "C"));
            EXPECT_EQ(sink.rows, c.rows);
            EXPECT_EQ(parser.rows(), c.rows.size());
        }
    }
}

TEST(MdbExportParser, OutputCutInsideAQuotedTextIsAnError)
{
    Collected sink;
    MdbExportParser parser(sink);
    // The quote opened on the second line never closes, so finish throws and no row reaches the
    // sink.
    parser.feed("A\n\"unfinished");
    EXPECT_THROW(parser.finish(), JetReadError);
    EXPECT_TRUE(sink.rows.empty());
}

}  // namespace
}  // namespace zt::mdbtools
