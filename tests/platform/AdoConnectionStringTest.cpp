/*
 * Checks how ADO-style connection strings are rewritten as FreeTDS ODBC strings, and which of them
 * are refused. Keys are matched without regard to case or surrounding blanks, and synonyms such as
 * Server, UID and PWD are accepted. The output always carries Server, UID and PWD in that order,
 * and Database only when a catalog is given, between the fixed driver head and tail. Every other
 * ADO key is dropped. Strings that are malformed, lack a data source, or hold a password FreeTDS
 * cannot carry raise SqlError, and the error message must not contain the password.
 */
#include "platform/odbc/AdoConnectionString.h"

#include "platform/SqlClient.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zt {
namespace {

// The fixed part the program puts before every branch database string.
const std::string prefix =
    "Provider=SQLOLEDB.1;Persist Security Info=True;Use Procedure for Prepare=1;Auto Translate=True;"
    "Packet Size=4096;Workstation ID=BRANCH-WS;Use Encryption for Data=False;"
    "Tag with column collation when possible=False;";

// Wraps the expected middle part in the FreeTDS driver head and the fixed version and charset
// tail. The middle must end with its own ";".
std::string odbc(const std::string& rest)
{
    return "Driver={FreeTDS};" + rest + "TDS_Version=7.4;ClientCharset=UTF-8";
}

struct TranslationCase {
    const char* name;
    std::string ado;
    std::string expected;
};

void PrintTo(const TranslationCase& c, std::ostream* out)
{
    *out << c.name;
}

class AdoToOdbc : public testing::TestWithParam<TranslationCase> {};

// Example: "Data Source=srv;User ID=sa;Password=pw;Initial Catalog=Db" becomes
// Server=srv;UID=sa;PWD={pw};Database=Db;. The password is always braced, even when it is empty
// ({}). Database is braced only when the name holds a blank. Quotes are stripped, with doubled
// quotes collapsed to one. When a key repeats, the later value wins.
TEST_P(AdoToOdbc, Translates)
{
    EXPECT_EQ(AdoConnectionString(GetParam().ado).toOdbc(), GetParam().expected);
}

// FreeTDS reads a braced value literally up to the first "};", so values are braced as
// they are: doubling a '}' would reach the server as two.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdoToOdbc,
    testing::Values(
        TranslationCase{"Plain", "Provider=SQLOLEDB.1;Data Source=srv;User ID=sa;Password=pw;Initial Catalog=Db",
                        odbc("Server=srv;UID=sa;PWD={pw};Database=Db;")},
        TranslationCase{"NamedInstance", "Data Source=host\\SQLEXPRESS;User ID=u;Password=p",
                        odbc("Server=host\\SQLEXPRESS;UID=u;PWD={p};")},
        TranslationCase{"HostAndPort", "Data Source=10.0.0.5,14330;User ID=u;Password=p",
                        odbc("Server=10.0.0.5,14330;UID=u;PWD={p};")},
        TranslationCase{"PasswordWithSemicolon", "Data Source=s;User ID=u;Password=\"a;b\"",
                        odbc("Server=s;UID=u;PWD={a;b};")},
        TranslationCase{"PasswordWithClosingBrace", "Data Source=s;User ID=u;Password=a}b{c",
                        odbc("Server=s;UID=u;PWD={a}b{c};")},
        TranslationCase{"PasswordEndingInBrace", "Data Source=s;User ID=u;Password=ab}",
                        odbc("Server=s;UID=u;PWD={ab}};")},
        TranslationCase{"DoubledDoubleQuote", "Data Source=s;User ID=u;Password=\"x\"\"y\"",
                        odbc("Server=s;UID=u;PWD={x\"y};")},
        TranslationCase{"SingleQuotedWithDoubledQuote", "Data Source=s;User ID=u;Password='it''s'",
                        odbc("Server=s;UID=u;PWD={it's};")},
        TranslationCase{"CentralFormWithEmptyPassword",
                        "Provider=SQLOLEDB.1;Password=\"\";Persist Security Info=True;User ID=ClientUser;"
                        "Initial Catalog=ZarvelToolKit;Data Source=central.local",
                        odbc("Server=central.local;UID=ClientUser;PWD={};Database=ZarvelToolKit;")},
        TranslationCase{"LibraryForm",
                        prefix + " Initial Catalog=Library; " + "Data Source=libsrv;User ID=lib;Password=secret",
                        odbc("Server=libsrv;UID=lib;PWD={secret};Database=Library;")},
        TranslationCase{"BranchFormWithoutCatalog", prefix + "Password=p;User ID=u;Data Source=branch01",
                        odbc("Server=branch01;UID=u;PWD={p};")},
        TranslationCase{"KeyCaseAndBlanks", "  data SOURCE = srv ; user id=u;PASSWORD=p ;initial CATALOG= Db ;",
                        odbc("Server=srv;UID=u;PWD={p};Database=Db;")},
        TranslationCase{"OdbcStyleSynonyms", "Server=s;UID=u;PWD=p;Database=d",
                        odbc("Server=s;UID=u;PWD={p};Database=d;")},
        TranslationCase{"DatabaseNameWithBlank", "Data Source=s;User ID=u;Password=p;Initial Catalog=My Db",
                        odbc("Server=s;UID=u;PWD={p};Database={My Db};")},
        TranslationCase{"LaterKeyWins", "Data Source=first;Data Source=second;User ID=u;Password=p",
                        odbc("Server=second;UID=u;PWD={p};")}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

// A rejection case: expectedInMessage is text the error must name, and secretNotInMessage is part
// of the password that must not appear in it.
struct RejectionCase {
    const char* name;
    std::string ado;
    std::string expectedInMessage;
    std::string secretNotInMessage;
};

void PrintTo(const RejectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class AdoRejected : public testing::TestWithParam<RejectionCase> {};

// try/catch is used instead of EXPECT_THROW so that the message can be inspected. Only SqlError is
// caught, so any other exception escapes and fails the test.
TEST_P(AdoRejected, ThrowsClearErrorWithoutRepeatingThePassword)
{
    try {
        AdoConnectionString(GetParam().ado).toOdbc();
        FAIL() << "no error for " << GetParam().ado;
    } catch (const SqlError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find(GetParam().expectedInMessage), std::string::npos) << message;
        EXPECT_EQ(message.find(GetParam().secretNotInMessage), std::string::npos) << message;
    }
}

// An unquoted "hun;ter2" splits into a third part, "ter2", which has no key. That is why the
// message must name "part 3" but not repeat "ter2". A quoted password containing "};" cannot be
// braced for FreeTDS, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdoRejected,
    testing::Values(
        RejectionCase{"MissingDataSource", "Provider=SQLOLEDB.1;User ID=u;Password=hunter2;Initial Catalog=d",
                      "Data Source", "hunter2"},
        RejectionCase{"EmptyDataSource", "Data Source=;User ID=u;Password=hunter2", "Data Source", "hunter2"},
        RejectionCase{"UnquotedSemicolonInPassword", "Data Source=s;Password=hun;ter2", "part 3", "ter2"},
        RejectionCase{"UnclosedQuote", "Data Source=s;Password=\"hunter2", "not closed", "hunter2"},
        RejectionCase{"TextAfterQuotedValue", "Data Source=s;Password=\"hunter\"2", "follows", "hunter"},
        RejectionCase{"PasswordFreeTdsCannotCarry", "Data Source=s;User ID=u;Password=\"hun};ter2\"", "};",
                      "ter2"}),
    [](const testing::TestParamInfo<RejectionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zt
