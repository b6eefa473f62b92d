#include "ui/CommandRouter.h"

#include <QList>

#include <gtest/gtest.h>

TEST(CommandRouterTest, RangesRunEachIdWithItsOwnRules)
{
    CCommandRouter router;
    QList<int> ran;
    router.addRange(10, 12, {.run = [&](int id) { ran.append(id); },
                             .enabled = [](int id) { return id != 11; },
                             .checked = [](int id) { return id == 12; }});
    EXPECT_TRUE(router.run(11));
    EXPECT_EQ(ran, QList<int>{11});
    EXPECT_TRUE(router.isEnabled(10));
    EXPECT_FALSE(router.isEnabled(11));
    EXPECT_TRUE(router.hasCheck(10));
    EXPECT_FALSE(router.isChecked(10));
    EXPECT_TRUE(router.isChecked(12));

    // Commands no area handles yet keep their menu items usable and do nothing.
    EXPECT_FALSE(router.run(13));
    EXPECT_TRUE(router.isEnabled(13));
    EXPECT_FALSE(router.hasCheck(13));
}

TEST(CommandRouterTest, AnIdClaimedByTwoAreasStaysWithTheFirst)
{
    // A second area registering a taken id must not silently take over the
    // first area's menu item.
    CCommandRouter router;
    QString ran;
    router.add(7, {.run = [&](int) { ran += "first"; }});
    router.add(7, {.run = [&](int) { ran += "second"; }, .enabled = [](int) { return false; }});
    EXPECT_TRUE(router.isEnabled(7));
    router.run(7);
    EXPECT_EQ(ran, "first");
}
