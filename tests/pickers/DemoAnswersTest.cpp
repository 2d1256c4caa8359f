// The demo branch's scripted answers (demo/sql/pickers.json) answer the statements these
// windows send today, so the demo shows them working.

#include <gtest/gtest.h>

#include "config/core/ChooseFilial.h"
#include "config/core/EventLogViewer.h"
#include "config/core/KeyFilial.h"
#include "shell/core/AboutDonations.h"
#include "support/RecordingEvents.h"
#include "support/ScriptedSqlClient.h"

namespace zt {
namespace {

// Reads the demo's scripted answers from the JSON file in the demo SQL folder.
std::unique_ptr<test::ScriptedSqlClient> demoScript()
{
    return test::ScriptedSqlClient::fromFile(std::filesystem::path(ZT_DEMO_SQL_DIR) / "pickers.json");
}

TEST(DemoAnswers, CoverTheBranchListKeysDonationsAndEventLog)
{
    auto sql = demoScript();

    EXPECT_EQ(ChooseFilial::load(*sql, "demo"), (std::vector<RegisteredBranch>{{"Кедровский филиал", "305"}}));

    test::RecordingEvents events;
    const auto keys = KeyFilial(*sql, events).load("demo");
    ASSERT_TRUE(keys.loaded);
    // Copies the first key of row 0 of the loaded key table.
    EXPECT_EQ(KeyFilial::copyText(keys.table, 0, KeyFilial::CopyItem::FirstKey), "3F9A21C7D04E8B65");

    const auto donations = AboutDonations::read(*sql, "demo");
    EXPECT_EQ(donations.totalLine, "Общая сумма пожертвовании инженерами: 15300 р.");
    EXPECT_EQ(donations.list.size(), 3u);

    using namespace std::chrono;
    // Two date ranges, one in 2015 and one that crosses a year end, must both return the same six
    // scripted entries for branch 305.
    for (const auto& [from, to] : {std::pair{2015y / October / 19, 2015y / October / 20},
                                   std::pair{2024y / December / 31, 2025y / January / 1}}) {
        const auto entries = EventLogViewer::load(*sql, "demo", year_month_day{from}, year_month_day{to}, "305");
        ASSERT_EQ(entries.size(), 6u);
        EXPECT_EQ(entries.front().text, "Не смог сформировать академический отчет для Белов Игорь Николаевич");
    }
}

}  // namespace
}  // namespace zt
