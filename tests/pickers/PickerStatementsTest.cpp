// The statements of the branch keys window, the branch chooser and the About window, and
// what each makes of the answers: rows, events, copied texts, the donation line.

#include <gtest/gtest.h>

#include "PickersFixture.h"
#include "config/core/ChooseFilial.h"
#include "config/core/KeyFilial.h"
#include "shell/core/AboutDonations.h"

namespace zt {
namespace {

// The FROM/JOIN tail shared by both branch statements. The join line starts with four tabs and two
// spaces, and the tail has no trailing line break.
const std::string BranchTail =
    "FROM         FilialKey INNER JOIN\r\n"
    "\t\t\t\t  dbDictionary.dbo.ec_Filial ON FilialKey.FilialID = dbDictionary.dbo.ec_Filial.FilialID";

// The chooser and keys statements differ only in their select lists; the keys statement adds the
// two key columns. Both put "Use ContingentF" and SELECT on one line. The donation total statement
// breaks before its LIKE pattern with a CRLF.
TEST(PickerStatements, AreTheBranchListAndTheKeysOverFilialKey)
{
    EXPECT_EQ(ChooseFilial::statement(),
              "Use ContingentF SELECT     dbDictionary.dbo.ec_Filial.Name AS Филиал, FilialKey.FilialID AS [ID "
              "филиала]\r\n" +
                  BranchTail);
    EXPECT_EQ(KeyFilial::statement(),
              "Use ContingentF SELECT     dbDictionary.dbo.ec_Filial.Name AS Филиал, FilialKey.FilialID AS [ID "
              "филиала], FilialKey.CryptKey AS [Ключ 1], FilialKey.CryptKeyIV AS [Ключ 2]\r\n" +
                  BranchTail);
    EXPECT_EQ(AboutDonations::totalStatement(),
              "Use ZarvelToolKit\r\nSELECT Donation FROM Info Where NameProgram like \r\n'ZarvelToolKit'");
    EXPECT_EQ(AboutDonations::listStatement(), "Use ZarvelToolKit\r\nSELECT FilialText,DonationRUR FROM Donate");
}

// Each test gets a fresh fixture, so scripts and recorded events start empty. keys is declared
// after f, so member initialization order builds it from f's client and event log once they exist.
class BranchKeys : public testing::Test {
protected:
    const std::string contingent = "contingent";
    test::PickersFixture f;
    KeyFilial keys{f.sql, f.events};
};

// An answer with no rows still counts as loaded and records the success event exactly once.
TEST_F(BranchKeys, ShowsTheKeysAndRecordsTheSuccessEvenWithoutRows)
{
    f.sql.answer(KeyFilial::statement(), {"Филиал", "ID филиала", "Ключ 1", "Ключ 2"}, {});
    const auto empty = keys.load(contingent);
    EXPECT_TRUE(empty.loaded);
    EXPECT_TRUE(empty.table.rows.empty());
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно получил ключи филиала"});
}

// Only the first keys answer has rows, so these copies run against a two-row table.
TEST_F(BranchKeys, CopiesTheNameOrAKeyOfTheRow)
{
    f.sql.answer(KeyFilial::statement(), {"Филиал", "ID филиала", "Ключ 1", "Ключ 2"},
                 {{SqlValue("Северный филиал"), SqlValue("42"), SqlValue("K1-north"), SqlValue("IV-north")},
                  {SqlValue("Южный филиал"), SqlValue("43"), SqlValue("K1-south"), SqlValue::null()}});
    const auto outcome = keys.load(contingent);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.table.columns, (std::vector<std::string>{"Филиал", "ID филиала", "Ключ 1", "Ключ 2"}));

    struct Case {
        int row;
        KeyFilial::CopyItem item;
        std::string text;
    };
    // copyText picks the column named by CopyItem from the given row. A null key gives "". Row 2,
    // one past the end, and row -1 also give "" rather than failing.
    for (const Case& c : {Case{0, KeyFilial::CopyItem::BranchName, "Северный филиал"},
                          Case{0, KeyFilial::CopyItem::FirstKey, "K1-north"},
                          Case{0, KeyFilial::CopyItem::SecondKey, "IV-north"},
                          Case{1, KeyFilial::CopyItem::FirstKey, "K1-south"},
                          Case{1, KeyFilial::CopyItem::SecondKey, ""},
                          Case{2, KeyFilial::CopyItem::BranchName, ""},
                          Case{-1, KeyFilial::CopyItem::BranchName, ""}}) {
        EXPECT_EQ(KeyFilial::copyText(outcome.table, c.row, c.item), c.text)
            << c.row << "/" << static_cast<int>(c.item);
    }
}

// A failed statement leaves loaded false and the table without columns, and it records the failure
// event.
TEST_F(BranchKeys, AFailureRecordsItsEventAndLeavesAnEmptyTable)
{
    f.sql.fail(KeyFilial::statement(), "Invalid object name 'FilialKey'.");
    const auto outcome = keys.load(contingent);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_TRUE(outcome.table.columns.empty());
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Не смог получить ключи филиала"});
    // failureLines is a blank line followed by the hint, so when joined it starts on a new
    // paragraph.
    EXPECT_EQ(KeyFilial::failureLines(),
              (std::vector<std::string>{"", "Не удалось подключится к базе ContingentF. Проверьте настройки "
                                            "подключения в Настройках программы."}));
}

// load keeps the rows in answer order. choose sets filialId to the number at the given index.
// Index 2 (past the end) and index -1 leave filialId as it was, so "43" survives both calls.
TEST(BranchChooser, ListsTheBranchesInOrderAndTheChoiceSetsTheBranchNumber)
{
    test::PickersFixture f;
    f.sql.answer(ChooseFilial::statement(), {"Филиал", "ID филиала"},
                 {{SqlValue("Северный филиал"), SqlValue("42")}, {SqlValue("Южный филиал"), SqlValue("43")}});
    const auto branches = ChooseFilial::load(f.sql, "contingent");
    ASSERT_EQ(branches, (std::vector<RegisteredBranch>{{"Северный филиал", "42"}, {"Южный филиал", "43"}}));

    // Cleared first, so "43" can only have come from choose.
    f.session.filialId = "";
    ChooseFilial::choose(branches, 1, f.session);
    EXPECT_EQ(f.session.filialId, "43");
    ChooseFilial::choose(branches, 2, f.session);
    ChooseFilial::choose(branches, -1, f.session);
    EXPECT_EQ(f.session.filialId, "43");
}

struct DonationCase {
    const char* name;
    std::vector<SqlRow> totalRows;  // answer to the total; empty rows with fail = true: the statement fails
    // When true, totalRows is ignored and the total statement is scripted to fail.
    bool totalFails;
    std::string line;
};

void PrintTo(const DonationCase& c, std::ostream* os) { *os << c.name; }

class AboutDonationLine : public testing::TestWithParam<DonationCase> {};

// The list statement is always answered with no rows, so only the total's answer decides the line.
TEST_P(AboutDonationLine, ShowsTheTotalOrTheNoDonationsLine)
{
    const DonationCase& c = GetParam();
    test::PickersFixture f;
    if (c.totalFails)
        f.sql.fail(AboutDonations::totalStatement(), "Login failed for user 'ClientUser'.");
    else
        f.sql.answer(AboutDonations::totalStatement(), {"Donation"}, c.totalRows);
    f.sql.answer(AboutDonations::listStatement(), {"FilialText", "DonationRUR"}, {});
    EXPECT_EQ(AboutDonations::read(f.sql, "central").totalLine, c.line);
}

// Only a readable number, zero included, yields the total line. A failure, no row, a null, or text
// that is not a number all yield the no-donations line.
INSTANTIATE_TEST_SUITE_P(
    Answers, AboutDonationLine,
    testing::Values(DonationCase{"Total", {{SqlValue("15300")}}, false,
                                 "Общая сумма пожертвовании инженерами: 15300 р."},
                    DonationCase{"Zero", {{SqlValue("0")}}, false, "Общая сумма пожертвовании инженерами: 0 р."},
                    DonationCase{"Failure", {}, true, "Пожертвований пока не было :("},
                    DonationCase{"NoRow", {}, false, "Пожертвований пока не было :("},
                    DonationCase{"Null", {{SqlValue::null()}}, false, "Пожертвований пока не было :("},
                    DonationCase{"NotANumber", {{SqlValue("много")}}, false, "Пожертвований пока не было :("}),
    [](const auto& info) { return std::string(info.param.name); });

// The list is read independently of the total. The second fixture answers the total but fails the
// list, and read returns an empty list rather than throwing.
TEST(AboutDonationList, ListsTheDonationsAndIsEmptyWhenTheyCannotBeRead)
{
    test::PickersFixture f;
    f.sql.answer(AboutDonations::totalStatement(), {"Donation"}, {{SqlValue("1500")}});
    f.sql.answer(AboutDonations::listStatement(), {"FilialText", "DonationRUR"},
                 {{SqlValue("Северный филиал"), SqlValue("1000")}, {SqlValue("Южный филиал"), SqlValue("500")}});
    EXPECT_EQ(AboutDonations::read(f.sql, "central").list,
              (std::vector<Donation>{{"Северный филиал", "1000"}, {"Южный филиал", "500"}}));

    test::PickersFixture failing;
    failing.sql.answer(AboutDonations::totalStatement(), {"Donation"}, {{SqlValue("1500")}});
    failing.sql.fail(AboutDonations::listStatement(), "Invalid object name 'Donate'.");
    EXPECT_TRUE(AboutDonations::read(failing.sql, "central").list.empty());
}

// With an empty server string, read still returns figures: the no-donations line and an empty
// list, with no statement sent.
TEST(AboutDonationList, WithoutACentralServerNothingIsSent)
{
    test::PickersFixture f;  // no rules: a statement sent would fail the test
    const DonationFigures figures = AboutDonations::read(f.sql, "");
    EXPECT_EQ(figures.totalLine, "Пожертвований пока не было :(");
    EXPECT_TRUE(figures.list.empty());
    EXPECT_TRUE(f.sql.statements().empty());
}

}  // namespace
}  // namespace zt
