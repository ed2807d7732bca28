// "订单历史": the recorded changes of one order, newest first, in a window
// that is not modal and deletes itself when closed.
#pragma once

#include <QWidget>

#include <vector>

#include "core/orders/order_history.h"

class QTableWidget;

namespace quorvane::orders {

class OrderHistoryWindow : public QWidget {
    Q_OBJECT

  public:
    OrderHistoryWindow(const QString& orderId, const std::vector<core::orders::HistoryEntry>& entries,
                       QWidget* parent = nullptr);

    // The table "订单历史表格": time, operator, desk, what changed.
    QTableWidget* table() const { return table_; }

  private:
    QTableWidget* table_;
};

}  // namespace quorvane::orders
