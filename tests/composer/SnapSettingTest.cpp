#include "MainWindowFixture.h"

#include "support/Child.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// On at first, in the window and in the view; the item switches the view's snapping. (Its choice
// is remembered with the other choices of the 表示 menu.)
TEST_F(MainWindowTest, TheSnapItemIsOnAtFirstAndSwitchesTheViewsSnapping)
{
    const auto window = MakeWindow();
    QAction *item = Child<QAction>(*window, "snapItem");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(window->ViewForm()->Snapping());
    item->trigger();
    EXPECT_FALSE(window->ViewForm()->Snapping());
    item->trigger();
    EXPECT_TRUE(window->ViewForm()->Snapping());
}

} // namespace
