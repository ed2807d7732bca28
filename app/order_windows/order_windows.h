// Opens the order entry and modification windows for the main window: "添加订单(&A)"
// and the tray's "添加新订单(&A)" open a new entry window, "修改订单(&E)" (the
// order menu and the order grid's context menu) the modification window for
// the order in the list's current row. Saving in either empties the detail
// pane and searches the list again, the saved order current when listed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "capture/recogniser.h"
#include "order_windows/entry_window.h"
#include "order_windows/modification_window.h"
#include "orders/orders_area.h"
#include "ui/app_context.h"
#include "ui/window_tracker.h"

namespace quorvane::orders {

class OrderWindows : public QObject {
    Q_OBJECT

  public:
    // owner: the main window; the order windows are its own top-level windows.
    // openWindows (if any) is told about every window opened, so that the
    // program does not exit while one is open.
    OrderWindows(AppContext& context, OrdersArea& area, QWidget* owner,
                 ui::WindowTracker* openWindows = nullptr, QObject* parent = nullptr);

    // A new entry window, not yet shown (the online download keeps it hidden).
    EntryWindow* createEntryWindow();
    // A new entry window, shown.
    EntryWindow* openEntryWindow();
    // The modification window for the selected order, shown; null (after the
    // message) without a current row, or when the order cannot be read.
    ModificationWindow* openModificationWindow();

    // Receives the shop browser's orders (capture::Recogniser::browserCallback):
    // each opens an entry window that fetches and recognises the order.
    capture::Recogniser& browserRecogniser() { return *browserRecogniser_; }

  private:
    std::function<void(const QString&)> afterSave();
    // Whether the order list shows an order paid at a time once it is searched
    // again after a save.
    std::function<bool(const QDateTime&)> listShows();

    AppContext& context_;
    OrdersArea& area_;
    QPointer<QWidget> owner_;
    ui::WindowTracker* openWindows_;
    std::unique_ptr<capture::Recogniser> browserRecogniser_;
};

}  // namespace quorvane::orders
