/*
 * Builds a standalone window that lists an order's history entries in a read-only four-column
 * table. The entry vector is walked from its end, so the last entry lands in row 0. Each change
 * cell joins the action with its detail when there is one.
 */
#include "orders/order_history_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::orders {

OrderHistoryWindow::OrderHistoryWindow(const QString& orderId,
                                       const std::vector<core::orders::HistoryEntry>& entries,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("订单历史窗口"));
    // With WA_DeleteOnClose the window frees itself when closed, so a pointer to it must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("订单历史 - ") + orderId);
    resize(760, 360);

    table_->setObjectName(QStringLiteral("订单历史表格"));
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作员"),
                                       QStringLiteral("桌面"), QStringLiteral("变更内容")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Rows are created up front so setItem can fill them one by one; three entries put entry 2 in
    // row 0 and entry 0 in row 2.
    table_->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    // Newest first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
        QString change = it->action;
        if (!it->detail.isEmpty()) {
            change += QStringLiteral("：") + it->detail;
        }
        const QString cells[] = {it->time, it->operatorName, it->desk, change};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // A long change (several fields at once) is read whole on hover.
            item->setToolTip(cells[column]);
            table_->setItem(row, column, item);
        }
    }
    // The columns are first fitted to their contents, then the last column stretches over the rest
    // and wraps, and only then are the row heights fitted.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(true);
    table_->resizeRowsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_);
}

}  // namespace quorvane::orders
