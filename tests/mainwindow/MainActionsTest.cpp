// The action table: which actions each access level and operating mode enables, checked
// against the "Enabled" column written out action by action, and the menus and tool bars.

#include <gtest/gtest.h>

#include <map>

#include "config/core/Addresses.h"
#include "shell/core/MainActions.h"

namespace zt::test {
namespace {

// The "Enabled" column: "always", "never", or rules joined by "|" of the form L>n or L>nR
// (R: the operating mode is "Удаленная").
const std::map<int, std::string> EnabledColumn{
    {1, "always"},  {2, "L>2"},   {3, "always"},  {4, "L>2"},          {5, "L>2"},     {6, "always"},
    {7, "L>2R"},    {8, "L>2R"},  {9, "L>2R"},    {10, "L>2R"},        {11, "L>2R"},   {12, "L>2"},
    {13, "never"},  {14, "L>3"},  {15, "L>3R"},   {16, "L>3R"},        {17, "L>3R"},   {18, "L>3R|L>4"},
    {19, "L>2"},    {20, "L>2R"}, {21, "L>2R"},   {22, "L>2R"},        {23, "always"}, {24, "always"},
    {25, "L>2R"},   {26, "always"}, {27, "always"}, {28, "always"},    {29, "always"}, {30, "L>3"},
    {31, "L>2R"},   {32, "L>2R"}, {33, "L>2R"},   {34, "L>2R"},        {35, "L>2R"},   {36, "always"},
    {37, "always"}, {38, "L>3"},  {39, "always"}, {40, "L>3"},         {41, "always"}, {42, "never"},
    {43, "L>2"},    {44, "L>2"},  {45, "always"}, {46, "L>2R"},        {47, "L>2R"},   {49, "L>2R"},
    {50, "L>4"},    {51, "L>2"},  {52, "L>2"},    {53, "L>3R"},        {54, "always"},
};
// The "Local" and "Student" marks of the table.
const std::set<int> LocalMarks{4, 5, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 22, 25, 30, 32, 33, 34, 35, 40, 52};
const std::set<int> StudentMarks{8, 25, 34, 35};

// Tests one cell of the column for a level and mode, and any "|"-separated part that passes is
// enough; for "L>3R|L>4" at level 4 at home, the first part needs the remote mode and the second
// needs a level above 4, so it fails, while at level 5 at home the second part passes.
bool ruleHolds(const std::string& rule, int level, bool remote)
{
    if (rule == "always")
        return true;
    if (rule == "never")
        return false;
    std::size_t start = 0;
    // After the last part, end equals rule.size(), so start becomes size+1 and the loop stops.
    while (start <= rule.size()) {
        const std::size_t end = std::min(rule.find('|', start), rule.size());
        const std::string part = rule.substr(start, end - start);
        const bool needsRemote = part.back() == 'R';
        // part[2] is the single digit after "L>", so a threshold above 9 cannot be written in this
        // column.
        if (level > part[2] - '0' && (remote || !needsRemote))
            return true;
        start = end + 1;
    }
    return false;
}

// Gathers the "always" rows, which alwaysEnabled must equal exactly.
std::set<int> always()
{
    std::set<int> numbers;
    for (const auto& [number, rule] : EnabledColumn)
        if (rule == "always")
            numbers.insert(number);
    return numbers;
}

// base is taken by value, so the caller's set stays unchanged.
std::set<int> with(std::set<int> base, const std::set<int>& more)
{
    base.insert(more.begin(), more.end());
    return base;
}

struct ModeCase {
    const char* name;
    int level;
    bool remote;
};

class EnablingByLevel : public ::testing::TestWithParam<ModeCase> {};

// The expected set comes from the table; the actual one unites alwaysEnabled with enabledBySignIn,
// so an "always" row may come from either.
TEST_P(EnablingByLevel, MatchesTheTable)
{
    const auto [name, level, remote] = GetParam();
    std::set<int> expected;
    for (const auto& [number, rule] : EnabledColumn)
        if (ruleHolds(rule, level, remote))
            expected.insert(number);
    EXPECT_EQ(with(MainActions::alwaysEnabled(), MainActions::enabledBySignIn(std::to_string(level), remote)),
              expected);
}

// Each case's name becomes the test's suffix, such as MatchesTheTable/Level3Home; level 1 is
// checked only by the order-exchange test below.
INSTANTIATE_TEST_SUITE_P(Levels, EnablingByLevel,
                         ::testing::Values(ModeCase{"Level2Remote", 2, true}, ModeCase{"Level2Home", 2, false},
                                           ModeCase{"Level3Remote", 3, true}, ModeCase{"Level3Home", 3, false},
                                           ModeCase{"Level4Remote", 4, true}, ModeCase{"Level4Home", 4, false},
                                           ModeCase{"Level5Remote", 5, true}, ModeCase{"Level5Home", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainActions, LocalAndStudentModesEnableTheirMarks)
{
    EXPECT_EQ(MainActions::alwaysEnabled(), always());
    EXPECT_EQ(MainActions::enabledByLocalSignIn(), LocalMarks);
    EXPECT_EQ(MainActions::enabledForStudent(), StudentMarks);
}

// The order windows stay out of reach unless the branch uses order exchange; then the
// level that opens "Загрузка учебных продуктов" opens them too.
TEST(MainActions, OrderExchangeActionsNeedTheOptionAndALevelAboveTwo)
{
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        for (bool remote : {true, false}) {
            // Actions 13 and 42 are "never" in the table, so sign-in alone must leave them off at
            // every level and mode.
            EXPECT_EQ(MainActions::enabledBySignIn(std::to_string(level), remote).count(13), 0u);
            EXPECT_EQ(MainActions::enabledBySignIn(std::to_string(level), remote).count(42), 0u);
        }
        EXPECT_TRUE(MainActions::enabledByOrderExchange(std::to_string(level), false).empty());
        // With the option on, order exchange opens both actions only above level 2, whatever the
        // mode.
        const std::set<int> expected = level > 2 ? std::set<int>{13, 42} : std::set<int>{};
        EXPECT_EQ(MainActions::enabledByOrderExchange(std::to_string(level), true), expected);
        // The neighbour must be enabled by remote sign-in exactly where order exchange opens both
        // actions: 2/2 gives 1 above level 2, and 0/2 gives 0 at levels 1 and 2.
        EXPECT_EQ(MainActions::enabledBySignIn(std::to_string(level), true).count(MainActions::OrderExchangeMenuNeighbour),
                  expected.size() / 2);
    }
    // A level that is not a number enables nothing, even with the option on.
    EXPECT_TRUE(MainActions::enabledByOrderExchange("5a", true).empty());
}

TEST(MainActions, ALevelThatIsNotANumberEnablesNothing)
{
    EXPECT_TRUE(MainActions::enabledBySignIn("", true).empty());
    EXPECT_TRUE(MainActions::enabledBySignIn("5a", true).empty());
    // "10" passes every rule that "5" passes, since the highest threshold in the table is L>4.
    EXPECT_EQ(MainActions::enabledBySignIn("10", true), MainActions::enabledBySignIn("5", true));
}

TEST(MainActions, FiftyThreeActionsWithoutNumber48)
{
    // Numbers run from 1 to 54 with 48 left out, 53 in all; the loop jumps expected from 48 to 49,
    // so all() must list them in ascending order.
    ASSERT_EQ(MainActions::all().size(), 53u);
    int expected = 1;
    for (const MainAction& action : MainActions::all()) {
        if (expected == 48)
            ++expected;
        EXPECT_EQ(action.number, expected++);
    }
    EXPECT_THROW(MainActions::byNumber(48), std::out_of_range);
}

TEST(MainActions, EveryActionWithACategoryIsInThatMenuOnce)
{
    // Maps each placed action number to its menu title; separators may repeat and are skipped.
    std::map<int, std::string> placed;
    for (const MainMenu& menu : MainActions::menus())
        for (int number : menu.items)
            if (number != MainActions::Separator) {
                EXPECT_FALSE(placed.count(number)) << number << " twice";
                placed[number] = menu.title;
            }
    for (const MainAction& action : MainActions::all()) {
        // An action with a category must sit in the menu of that title, and one without a category
        // must sit in no menu.
        if (action.category)
            EXPECT_EQ(placed[action.number], action.category) << action.number;
        else
            EXPECT_FALSE(placed.count(action.number)) << action.number;
    }
    EXPECT_EQ(MainActions::menus().front().items,
              (std::vector<int>{5, 49, 4, 2, 53, MainActions::Separator, 3, 37, 1, 36, 6}));
}

TEST(MainActions, ToolBarsShowTheirActions)
{
    // 0 marks a break between groups; the numbering check above starts actions at 1.
    EXPECT_EQ(MainActions::toolBar(), (std::vector<int>{3, 1, 5, 0, 12, 11, 32, 0, 35, 0, 40, 14, 0, 15, 18, 0, 25}));
    EXPECT_EQ(MainActions::studentToolBar(), (std::vector<int>{8, 25, 35, 34}));
    // Student captions are checked for three of the four actions on the student tool bar; 8 is
    // left out.
    EXPECT_STREQ(MainActions::byNumber(25).studentCaption, "Контроль успеваемости");
    EXPECT_STREQ(MainActions::byNumber(34).studentCaption, "Просмотр тем курсовых  работ");
    EXPECT_STREQ(MainActions::byNumber(35).studentCaption, "Результаты КМТ");
}

TEST(MainActions, WebPagesOpenTheConfiguredAddresses)
{
    Addresses addresses = Addresses::defaults();
    addresses.programForum = "http://127.0.0.1/forum/";
    addresses.studentWallet = "http://127.0.0.1/wallet/";
    // Actions 23 and 41 read these two Addresses fields, so changing a field changes the address
    // they open.
    EXPECT_EQ(MainActions::webAddress(23, addresses), "http://127.0.0.1/forum/");
    EXPECT_EQ(MainActions::webAddress(41, addresses), "http://127.0.0.1/wallet/");
    // Every WebPage action must yield a nonempty address from the defaults plus these two fields;
    // any other kind throws std::out_of_range.
    for (const MainAction& action : MainActions::all()) {
        if (action.kind == ActionKind::WebPage)
            EXPECT_FALSE(MainActions::webAddress(action.number, addresses).empty()) << action.number;
        else
            EXPECT_THROW(MainActions::webAddress(action.number, addresses), std::out_of_range) << action.number;
    }
}

}  // namespace
}  // namespace zt::test
