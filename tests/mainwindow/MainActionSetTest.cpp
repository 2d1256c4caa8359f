// The main window's actions on the offscreen platform: the order-exchange actions stand in
// no menu and stay disabled until the sign-in enables them (option OrderExchange); then
// they appear, once, in the menu of "Загрузка учебных продуктов", right after it.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "shell/core/MainActions.h"
#include "shell/ui/MainActionSet.h"

namespace zt::test {
namespace {

QMenu* menuHolding(const MainActionSet& set, QAction* action)
{
    for (QAction* entry : set.menuBar()->actions())
        if (entry->menu() && entry->menu()->actions().contains(action))
            return entry->menu();
    return nullptr;
}

TEST(MainActionSet, OrderExchangeActionsJoinTheDownloadMenuOnlyWhenEnabled)
{
    QWidget window;
    MainActionSet set(&window);
    for (int number : {13, 42}) {
        EXPECT_FALSE(set.action(number)->isEnabled());
        EXPECT_EQ(menuHolding(set, set.action(number)), nullptr);
    }
    set.enable(MainActions::enabledBySignIn("5", true));
    EXPECT_FALSE(set.action(13)->isEnabled());
    EXPECT_EQ(menuHolding(set, set.action(13)), nullptr);

    set.enable(MainActions::enabledByOrderExchange("5", true));
    set.enable(MainActions::enabledByOrderExchange("5", true));  // a second sign-in adds nothing
    QMenu* menu = menuHolding(set, set.action(12));
    ASSERT_NE(menu, nullptr);
    const auto items = menu->actions();
    const auto at = items.indexOf(set.action(12));
    ASSERT_LT(at + 2, items.size());
    EXPECT_EQ(items[at + 1], set.action(13));
    EXPECT_EQ(items[at + 2], set.action(42));
    EXPECT_EQ(items.count(set.action(13)), 1);
    EXPECT_TRUE(set.action(13)->isEnabled());
    EXPECT_TRUE(set.action(42)->isEnabled());
}

}  // namespace
}  // namespace zt::test
