// The new-order notice: which orders other desks stored since this desk last
// looked, told once each, and the balloon text that names how many and from
// which desks.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/orders/order_history.h"

namespace quorvane::core::orders {

// One order another desk stored: the history entry that recorded its
// creation, the order and the desk.
struct NewOrder {
    qint64 historyId = 0;
    QString orderId;
    HistoryActor desk;
};

// Where the looks stand. Each look reads the creations after lookAfter().
// History entries are numbered when a save writes them but become visible
// when it commits, so a save numbered before one already seen may show up a
// little later: every look reads again from where the look before the last
// one stood, and an order already told is not told a second time.
class NewOrderMark {
  public:
    // Starts after the given entry (the latest one when the notice is
    // switched on: older orders are not news).
    explicit NewOrderMark(qint64 start = 0) : previousTop_(start), top_(start) {}

    qint64 lookAfter() const { return previousTop_; }
    // The orders of a look that were not told before; moves the mark.
    std::vector<NewOrder> take(const std::vector<NewOrder>& found);

  private:
    qint64 previousTop_;
    qint64 top_;
    QSet<qint64> told_;
};

// The balloon's text: "新订单：3 条（来自 张三@192.168.1.5）", the desks in the
// order of their first new order, joined with "、"; beyond three desks "等 N
// 处桌面". Cut to the 255 bytes a balloon holds.
QString newOrderNoticeText(const std::vector<NewOrder>& orders);
// The orders' ids, in order.
QStringList newOrderIds(const std::vector<NewOrder>& orders);

}  // namespace quorvane::core::orders
