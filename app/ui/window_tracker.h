// The windows of a kind that are open, for the shell: the program may not
// exit while an order entry or modification window is. A window is forgotten
// when it is destroyed.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace quorvane::ui {

class WindowTracker {
  public:
    void track(QWidget* window);
    // Whether a tracked window is still there and visible.
    bool anyOpen() const;

  private:
    QList<QPointer<QWidget>> windows_;
};

}  // namespace quorvane::ui
