// The payments view and print through the real ODBC adapter and FreeTDS driver against the
// TDS stand-in, with hostile texts in the served data: the statements that reached the
// server, the pages byte for byte, the payer's data and the payment codes in a real
// LocalBase.mdb (SQLite).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "academic/AcademicFixture.h"
#include "academic/PaymentOrderExpected.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/PageFileName.h"
#include "academic/core/PayList.h"
#include "academic/core/PrintPay.h"
#include "common/TextCodec.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono;

const std::filesystem::path Fixture = std::filesystem::path(ZT_ACADEMIC_FIXTURE_DIR) / "pay-fixture.json";

class PayStandin : public ::testing::Test, protected AcademicFixture {
protected:
    // PrintPayStandin inherits these static hooks, so its suite starts and deletes its own process
    // through the same static pointer.
    static void SetUpTestSuite() { standin = new StandinProcess({Fixture}); }
    static void TearDownTestSuite() { delete standin; }

    PayStandin()
    {
        useSql(odbc);
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin->port()) + ";User ID=demo;Password=demo;");
        settings.showSqlQuery = false;
        // The batches already sent are counted before any statement of this test, so that
        // sentSinceStart can drop them.
        batchesBefore = standin->batchTexts().size();
    }

    std::vector<std::string> sentSinceStart() const
    {
        const auto all = standin->batchTexts();
        // Only the batches after the count taken in the constructor are returned.
        return {all.begin() + static_cast<std::ptrdiff_t>(batchesBefore), all.end()};
    }

    std::string page(const std::filesystem::path& file) const
    {
        // The path is made relative to the fixture folder before reading, and the cp1251 bytes are
        // decoded to UTF-8 for comparison.
        return TextCodec::cp1251ToUtf8(folder.read(std::filesystem::relative(file, folder.path()).string()));
    }

    static StandinProcess* standin;
    OdbcSqlClient odbc;
    RecordingLogSink log;
    std::size_t batchesBefore = 0;
};

StandinProcess* PayStandin::standin = nullptr;

const DayRange Autumn{year_month_day{year{2014}, September, day{1}}, year_month_day{year{2015}, January, day{31}}};

TEST_F(PayStandin, TheViewListsAContractsOrdersOfOneKindAndSavesThemEscaped)
{
    PayList core(context, log);
    const PayLists lists = core.loadLists();
    // If a list is missing, the first lines of every dialog shown are printed.
    ASSERT_TRUE(lists.students && lists.kinds) << ::testing::PrintToString(dialogs.firstLines());
    ASSERT_EQ(lists.students->size(), 1u);
    const StudentContract& student = lists.students->front();
    // The student's name keeps its apostrophe, markup, ampersand and quotes raw in memory.
    EXPECT_EQ(student.fullName(), "О'Брайен <script>Анна</script> &\"Q\"");
    ASSERT_EQ(lists.kinds->size(), 2u);
    EXPECT_EQ(lists.kinds->at(1).number, "2");

    // One queued answer closes the box that shows the contract id; the check below sees "77" in
    // it.
    dialogs.thenAnswer(1);  // the contract id box
    const PaymentOrderFilter filter{student.contractId, Autumn, "2", PaidState::All};
    const std::vector<PaymentOrderRow> orders = core.orders(filter);
    // Only kind 2 in the autumn period remains. The unpaid order carries PayList::NotPaid and the
    // paid one its confirmation date, and the hostile payer name stays raw in the row.
    EXPECT_THAT(orders,
                ElementsAre(PaymentOrderRow{"О'Брайен <script>alert(1)</script>", "01.09.2014", "15.09.2014", "10000.5",
                                            PayList::NotPaid, "2", "a/b"},
                            PaymentOrderRow{"О'Брайен & Ко", "31.01.2015", "15.02.2015", "500", "10.02.2015", "2", ""}));
    EXPECT_EQ(dialogs.shown().back().lines, std::vector<std::string>{"77"});

    dialogs.thenAnswer(1);  // open in the browser: yes
    // The page goes to the folder's root. Its name takes the slash of "</script>" as an underscore
    // but keeps <, &, " and the apostrophe.
    const auto file = core.saveList(PaidState::All, student.fullName(), student.contractNumber, orders);
    EXPECT_EQ(file.filename().string(), "Список платежек - О'Брайен <script>Анна<_script> &\"Q\".htm");
    EXPECT_EQ(file.parent_path(), folder.path());
    // The title and heading escape <, >, & and " but leave the apostrophe. The contract number
    // 305/77:1 is written as is, and each row keeps only four of its columns.
    EXPECT_EQ(page(file),
              "<html><head>\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" />\r\n"
              "<title>Список платежек студента О'Брайен &lt;script&gt;Анна&lt;/script&gt; &amp;&quot;Q&quot;</title></head>"
              "<body><b> Список платежек студента</b> О'Брайен &lt;script&gt;Анна&lt;/script&gt; &amp;&quot;Q&quot;\r\n"
              "<br><b> Номер контракта: </b> 305/77:1\r\n"
              "<table width=100% border=1>\r\n"
              "<tr><td>Дата платежки</td><td>Срок платежки</td><td>Сумма к оплате</td><td>Дата подтверждения<br>в "
              "центре</td></tr>\r\n"
              "<tr><td>01.09.2014</td><td>15.09.2014</td><td>10000.5</td><td>Не платил</td></tr>\r\n"
              "<tr><td>31.01.2015</td><td>15.02.2015</td><td>500</td><td>10.02.2015</td></tr>\r\n"
              "</table></body></html>\r\n");
    // Answering yes passes the saved file to the launcher exactly once.
    EXPECT_THAT(launcher.opened, ElementsAre(file.string()));

    // Three statements reach the server in total: the contracts, the payment kinds and the orders
    // for this filter.
    EXPECT_THAT(sentSinceStart(), ElementsAre(AcademicStatements::contractList(), PayStatements::payKinds(),
                                              PayStatements::paymentOrders(filter)));
}

TEST_F(PayStandin, AnEmptyPeriodIsLoggedAndTheUnpaidPageHasOnlyItsHeadings)
{
    PayList core(context, log);
    // Two answers are queued: the contract id box, then 3, which declines opening the page.
    dialogs.thenAnswer(1).thenAnswer(3);  // the contract id box; do not open the page
    const PaymentOrderFilter filter{"77", Autumn, "", PaidState::No};
    EXPECT_TRUE(core.orders(filter).empty());
    // An empty result logs this warning and returns no rows instead of failing.
    EXPECT_TRUE(log.contains("Нет ни 1 распечатаной платежки. Укажите другой период"));
    // An empty list still writes a page with only the heading row. The unpaid title and heading
    // use their own wording.
    const auto file = core.saveList(PaidState::No, "Петров Пётр Петрович", "305-14-0108", {});
    EXPECT_EQ(page(file),
              "<html><head>\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" />\r\n"
              "<title>Не проплаченные платежки студента - Петров Пётр Петрович</title></head><body> <b> Не проплаченные "
              "платежки студента</b> Петров Пётр Петрович\r\n"
              "<br><b> Номер контракта: </b> 305-14-0108\r\n"
              "<table width=100% border=1>\r\n"
              "<tr><td>Дата платежки</td><td>Срок платежки</td><td>Сумма к оплате</td><td>Дата подтверждения<br>в "
              "центре</td></tr>\r\n"
              "</table></body></html>\r\n");
    EXPECT_TRUE(launcher.opened.empty());
    // loadLists is never called here, so the orders statement is the only batch this test sends.
    EXPECT_THAT(sentSinceStart(), ElementsAre(PayStatements::paymentOrders(filter)));
}

// Adds a local base that is really stored by SQLite, holding a PayCodes table of code, student and
// contract.
class PrintPayStandin : public PayStandin {
protected:
    PrintPayStandin()
    {
        useLocalSql(sqlite);
        // An empty file is created first, so the base exists on disk before SQLite builds the
        // table in it. The test that removes this file shows that codes are then neither offered
        // nor added.
        folder.write(LocalBaseConnection::FileName, "");
        sqlite.execute(LocalBaseConnection::connectionString(folder.path()),
                       "CREATE TABLE PayCodes (PayCode text, Student text, Contract text)");
    }

    // Reads back every stored row as text, in the column order code, student, contract.
    std::vector<std::vector<std::string>> storedCodes()
    {
        std::vector<std::vector<std::string>> rows;
        for (const auto& row :
             sqlite.open(LocalBaseConnection::connectionString(folder.path()), "Select PayCode, Student, Contract From PayCodes")
                 .rows)
            rows.push_back({row[0].text(), row[1].text(), row[2].text()});
        return rows;
    }

    SqliteSqlClient sqlite;
    PrintPay core{context, log};
    // The payer choice holds the student id, the full name, the contract number and the
    // representative flag.
    const PayerChoice hostile{"1077", "О'Брайен <script>Анна</script> &\"Q\"", "305/77:1", false};
    // A namesake whose name differs only where a LIKE wildcard stands.
    const PayerChoice wildcard{"1078", "О'Брайен _script>Анна</script> &\"Q\"", "305/77:1%", false};
};

TEST_F(PrintPayStandin, TheStudentsAreKeyedByStudentId)
{
    const auto students = core.loadStudents();
    ASSERT_TRUE(students.has_value());
    // The two students are keyed by student id, with 1077 first and Петров second.
    ASSERT_EQ(students->size(), 2u);
    EXPECT_EQ(students->at(0).contractId, "1077");
    EXPECT_EQ(students->at(1).fullName(), "Петров Пётр Петрович");
}

TEST_F(PrintPayStandin, ThePayerIsTheStudentWithTheAddressBuiltFromItsParts)
{
    PayerData payer = core.fillPayer(hostile);
    // Without a representative, the payer is the student.
    EXPECT_EQ(payer.name, hostile.student);
    // The address parts are joined with ", " and absent parts are left out; compare the second
    // address, where a district and a flat appear. Markup in the street name is kept raw.
    EXPECT_EQ(payer.address, "Кедровская обл., г. Кедров, Лесная <улица>, д. 5/2, 123456");
    // No code is stored yet, since PayCodes starts empty.
    EXPECT_FALSE(payer.codeStored);
    EXPECT_EQ(payer.fileName, "Платежка для " + hostile.student);

    payer = core.fillPayer({"1078", "Петров Пётр Петрович", "305-14-0108", false});
    EXPECT_EQ(payer.address, "Кедровская обл., Северный р-н, г. Кедров, пос. Луч, Мира, д. 1 кв. 12, 654321");
}

TEST_F(PrintPayStandin, TheRepresentativeIsThePayerWhenAskedAndAStudentWithoutOneFails)
{
    PayerChoice choice = hostile;
    choice.representative = true;
    const PayerData payer = core.fillPayer(choice);
    EXPECT_EQ(payer.name, "О'Брайен Мария <b>");
    EXPECT_EQ(payer.address, "г. Кедров, ул. \"Лесная\" & д. 5/2");
    // Two statements are sent: one looks up the representative's id for student 1077, which is
    // 501, and one reads representative 501.
    EXPECT_THAT(sentSinceStart(), ElementsAre(PayStatements::representativeId("1077"), PayStatements::representative("501")));

    // Student 1078 has no representative, so asking for one throws SqlError.
    EXPECT_THROW(core.fillPayer({"1078", "Петров Пётр Петрович", "305-14-0108", true}), SqlError);
}

TEST_F(PrintPayStandin, AStoredCodeIsFoundAgainAndRemovedOnlyAfterConfirmation)
{
    // The code is stored with the student's name and contract exactly as given, apostrophe
    // included. An event records the addition.
    const PayerData added = core.addCode("77'01", hostile);
    EXPECT_TRUE(added.codeStored);
    EXPECT_EQ(added.payCode, "77'01");
    EXPECT_THAT(storedCodes(), ElementsAre(std::vector<std::string>{"77'01", hostile.student, hostile.contract}));
    EXPECT_EQ(events.texts().back(), "Успешно добавил код оплаты студента " + hostile.student);
    // Wildcards in another student's texts match nothing but themselves.
    EXPECT_FALSE(core.fillPayer(wildcard).codeStored);

    // Declining leaves the row in place and returns no payer data.
    dialogs.thenAnswer(3);  // "Нет"
    EXPECT_FALSE(core.removeCode(hostile).has_value());
    EXPECT_EQ(storedCodes().size(), 1u);

    dialogs.thenAnswer(1);  // "Да"
    // After confirmation the row is deleted, and the returned payer data no longer shows a stored
    // code.
    const auto removed = core.removeCode(hostile);
    ASSERT_TRUE(removed.has_value());
    EXPECT_FALSE(removed->codeStored);
    EXPECT_TRUE(storedCodes().empty());
    EXPECT_TRUE(log.contains("Код оплаты студента удален из базы."));
}

TEST_F(PrintPayStandin, WithoutTheLocalBaseTheCodeIsNotOfferedAndNotAdded)
{
    // Without the local base file the payer is still filled from the server.
    std::filesystem::remove(LocalBaseConnection::file(folder.path()));
    const PayerData payer = core.fillPayer(hostile);
    EXPECT_FALSE(payer.codeStored);
    EXPECT_EQ(payer.address, "Кедровская обл., г. Кедров, Лесная <улица>, д. 5/2, 123456");
    // Adding a code fails without the file, and SQLite must not create it as a side effect.
    EXPECT_THROW(core.addCode("1", hostile), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(LocalBaseConnection::file(folder.path())));
}

TEST_F(PrintPayStandin, ThePaymentOrderOfTheRepresentativeIsWrittenEscapedAndOpened)
{
    PayerChoice choice = hostile;
    choice.representative = true;
    const PayerData payer = core.fillPayer(choice);
    // The form holds the code, the purpose, the representative's name and address, 12500 rubles
    // and 05 kopecks.
    const PaymentOrderForm form{"77'01", "Доп. оплата", payer.name, payer.address, "12500", "05", 0};
    // The order is written to the Платежки subfolder as the given name plus .htm, keeping the "<"
    // in the name.
    const auto file = core.makeOrder(form, "Платежка <1>", choice.student);
    EXPECT_EQ(file, folder.path() / "Платежки" / "Платежка <1>.htm");
    // The written page must match expectedPaymentOrder byte for byte.
    EXPECT_EQ(page(file), expectedPaymentOrder());
    EXPECT_THAT(launcher.opened, ElementsAre(file.string()));
    EXPECT_TRUE(log.contains("Платежка успешно сформирована."));
    EXPECT_EQ(events.texts().back(), "Успешно сформировал платежку для " + choice.student);
}

TEST_F(PrintPayStandin, AFileNameOrAnAmountThatCannotBeUsedIsRefusedBeforeWriting)
{
    const PaymentOrderForm form{"1", "Оплата за обучение", "Петров", "Мира", "10000", "00", 0};
    // A name that is empty, blank, climbs to a parent folder, holds a backslash or names a drive
    // is refused with PageFileNameError.
    for (const std::string name : {"", "   ", "../Платежка", "a\\b", "C:Платежка"})
        EXPECT_THROW(core.makeOrder(form, name, "Петров"), PageFileNameError) << name;
    // Empty rubles, 100000 (while 12500 passes), rubles with a space and kopecks with a letter are
    // each refused with invalid_argument.
    for (const auto& [rubles, kopecks] : {std::pair{"", "00"}, {"100000", "00"}, {"10 000", "00"}, {"100", "5к"}}) {
        PaymentOrderForm bad = form;
        bad.rubles = rubles;
        bad.kopecks = kopecks;
        EXPECT_THROW(core.makeOrder(bad, "Платежка", "Петров"), std::invalid_argument) << rubles << "/" << kopecks;
    }
    // Neither kind of refusal writes a file or opens anything.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Платежки" / "Платежка.htm"));
    EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
}  // namespace zt::test
