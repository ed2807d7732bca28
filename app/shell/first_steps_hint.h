// The first-steps hint over the order list: on a desk whose database holds no
// order yet it names the three first steps (a shop account in 系统设置, a
// carrier in 常用物流管理, the first order) with a button that opens each
// window, marks the steps already done, and goes away once an order exists.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class MainWindow;

class FirstStepsHint : public QFrame {
    Q_OBJECT

  public:
    // Lies over the main window's order grid; hidden until refresh() finds
    // the database without orders.
    FirstStepsHint(AppContext& context, MainWindow& window);

    // Reads what the desk holds and shows or hides the hint. Nothing changes
    // while nobody is logged in or when the database cannot be read.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    AppContext& context_;
    MainWindow& window_;
    QLabel* text_;
    QPushButton* accountButton_;
    QPushButton* carrierButton_;
    QPushButton* orderButton_;
};

}  // namespace quorvane::shell
