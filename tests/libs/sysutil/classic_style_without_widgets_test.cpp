// A program without widgets (only a QCoreApplication here) has nothing to
// paint: XPstyle answers 0 for every call and changes nothing.
#include <gtest/gtest.h>

#include "sysutil/sysutil.h"

namespace {

TEST(ClassicStyleWithoutWidgets, EveryCallAnswersZero) {
    EXPECT_EQ(XPstyle(0, 1), 0);
    EXPECT_EQ(XPstyle(0, 0), 0);
    EXPECT_EQ(XPstyle(0x1234, 1), 0);
    EXPECT_EQ(XPstyle(0x1234, 0), 0);
}

}  // namespace
