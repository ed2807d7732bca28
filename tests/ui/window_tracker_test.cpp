/*
 * Checks that a tracked window counts as open only while it is shown, and stops counting once the
 * widget is deleted.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/window_tracker.h"

namespace quorvane {
namespace {

TEST(WindowTracker, KnowsOpenWindows) {
    ui::WindowTracker tracker;
    EXPECT_FALSE(tracker.anyOpen());
    auto* window = new QWidget;
    tracker.track(window);
    EXPECT_FALSE(tracker.anyOpen()) << "a hidden window is not open";
    window->show();
    EXPECT_TRUE(tracker.anyOpen());
    // The widget is deleted without being untracked, so anyOpen turning false shows the tracker
    // notices the destruction itself.
    delete window;
    EXPECT_FALSE(tracker.anyOpen());
}

}  // namespace
}  // namespace quorvane
