#include "ui/window_tracker.h"

namespace quorvane::ui {

void WindowTracker::track(QWidget* window) {
    // Destroyed windows leave null pointers behind; they are dropped here so
    // that a long run does not collect them.
    windows_.removeAll(QPointer<QWidget>());
    windows_.append(QPointer<QWidget>(window));
}

bool WindowTracker::anyOpen() const {
    for (const QPointer<QWidget>& window : windows_) {
        if (window && window->isVisible()) {
            return true;
        }
    }
    return false;
}

}  // namespace quorvane::ui
