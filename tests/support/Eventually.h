#pragma once
// Waiting on the event loop under GoogleTest. Qt's QTRY_ macros report a failure to Qt's own test
// runner and return, which GoogleTest takes for a pass; this one fails the test.

#include <QTest>

#include <gtest/gtest.h>

// Runs the event loop until `condition` holds, for 5 s at most; otherwise the test fails here.
#define ASSERT_EVENTUALLY(condition)                                                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, 5000)) << "never came true: " #condition
