// The demo branch answers every statement of the payments, questionnaire results and themes
// windows (the stand-in refuses any statement it has no rule for) and fills each of them.

#include <gtest/gtest.h>

#include "academic/AcademicFixture.h"
#include "academic/core/AnketaReport.h"
#include "academic/core/PayList.h"
#include "academic/core/PrintPay.h"
#include "academic/core/ThemeCurs.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using namespace std::chrono;

class DemoBranch : public ::testing::Test, protected AcademicFixture {
protected:
    DemoBranch()
    {
        useSql(odbc);
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
        dialogs.answerAlways(1);
    }

    StandinProcess standin{{ZT_DEMO_SQL_DIR}};
    OdbcSqlClient odbc;
    RecordingLogSink log;
    // This period runs from 2000-01-01 through 2010-12-31 and serves as the date filter for the
    // demo orders.
    const DayRange defaults{year_month_day{year{2000}, January, day{1}}, year_month_day{year{2010}, December, day{31}}};
};

TEST_F(DemoBranch, FillsThePaymentsWindows)
{
    PayList view(context, log);
    const PayLists lists = view.loadLists();
    ASSERT_TRUE(lists.students && lists.kinds) << standin.diagnostics();
    EXPECT_EQ(lists.kinds->size(), 3u);
    // The filter holds the contract, the period, the payment kind number (empty takes every kind)
    // and the paid state. For contract 2001 this gives three orders in all, two paid of kind 1 and
    // one unpaid of kind 2.
    EXPECT_EQ(view.orders({"2001", defaults, "", PaidState::All}).size(), 3u);
    EXPECT_EQ(view.orders({"2001", defaults, "1", PaidState::Yes}).size(), 2u);
    const auto unpaid = view.orders({"2001", defaults, "2", PaidState::No});
    ASSERT_EQ(unpaid.size(), 1u);
    // An unpaid order shows PayList::NotPaid in place of a confirmation date.
    EXPECT_EQ(unpaid[0].confirmed, PayList::NotPaid);
    EXPECT_EQ(view.orders({"2006", defaults, "", PaidState::No}).size(), 1u);
    // Contract 2003 has no orders in the period, so the list is empty rather than an error.
    EXPECT_TRUE(view.orders({"2003", defaults, "", PaidState::All}).empty());

    PrintPay print(context, log);
    const auto students = print.loadStudents();
    ASSERT_TRUE(students.has_value()) << standin.diagnostics();
    EXPECT_EQ(students->size(), 10u);
    EXPECT_EQ(print.fillPayer({"1001", "Андреева Анна Павловна", "305-14-0101", false}).address,
              "Кедровская обл., Таёжный р-н, с. Берёзовка, ул. Полевая, д. 12, 634510");
    // With the representative flag set, the payer is the representative, here a different person
    // from the student.
    EXPECT_EQ(print.fillPayer({"1006", "Ёлкин Артём Сергеевич", "305-15-0101", true}).name, "Ёлкина Ольга Викторовна");
    // Student 1002 has no representative in the demo, so asking for one throws. Without the flag,
    // the same student gets his own address.
    EXPECT_THROW(print.fillPayer({"1002", "Белов Игорь Николаевич", "305-14-0102", true}), SqlError);
    EXPECT_EQ(print.fillPayer({"1002", "Белов Игорь Николаевич", "305-14-0102", false}).address,
              "Кедровская обл., г. Кедров, пр. Ленина, д. 45 кв. 18, 634009");
}

TEST_F(DemoBranch, FillsTheQuestionnaireResults)
{
    AnketaReport core(context, log);
    const DayRange window{year_month_day{year{2010}, September, day{1}}, year_month_day{year{2012}, September, day{1}}};
    // Both kinds with both filters over the two-year window must each return a non-empty table.
    for (const auto kind : {AnketaKind::Questionnaire, AnketaKind::Test})
        for (const auto filter : {AnketaFilter::Full, AnketaFilter::NotPassed}) {
            const auto rows = core.build({kind, filter, window}, "x");
            ASSERT_TRUE(rows.has_value()) << standin.diagnostics();
            EXPECT_FALSE(rows->rows.empty());
        }
}

TEST_F(DemoBranch, FillsTheThemes)
{
    ThemeCurs core(context, log);
    const auto kinds = core.loadKinds();
    ASSERT_TRUE(kinds.has_value()) << standin.diagnostics();
    ASSERT_EQ(kinds->size(), 3u);
    std::size_t themes = 0;
    for (std::size_t k = 0; k < kinds->size(); ++k) {
        // The last kind is handled as the diploma kind; the kinds before it are not.
        const bool diploma = k + 1 == kinds->size();
        for (const ThemeSection& section : core.loadSections(kinds->at(k), diploma))
            for (const bool current : {true, false}) {
                const auto lines = core.search({diploma, kinds->at(k), section, current});
                ASSERT_TRUE(lines.has_value()) << section.name << "\n" << standin.diagnostics();
                themes += lines->size();
            }
    }
    EXPECT_GT(themes, 20u);
    // No dialog may appear, even though answerAlways(1) would have answered one.
    EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
}  // namespace zt::test
