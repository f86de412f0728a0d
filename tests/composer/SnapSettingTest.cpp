#include "MainWindowFixture.h"

#include "support/Child.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST_F(MainWindowTest, TheSnapItemIsOnAtFirstAndItsChoiceIsRemembered)
{
    {
        const auto window = MakeWindow();
        QAction *item = Child<QAction>(*window, "snapItem");
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(window->ViewForm()->Snapping());
        item->trigger();
        EXPECT_FALSE(window->ViewForm()->Snapping());
    }
    const auto again = MakeWindow();
    QAction *item = Child<QAction>(*again, "snapItem");
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(again->ViewForm()->Snapping());
    item->trigger();
    EXPECT_TRUE(MakeWindow()->ViewForm()->Snapping());
}

} // namespace
