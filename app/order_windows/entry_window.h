// The order entry window "添加新订单...": a new order with its lines, stored
// by insertOrder (the button 确定添加(&O), or the online download on a hidden
// window).
#pragma once

#include "db/order_entry_repository.h"
#include "order_windows/order_form_window.h"

namespace quorvane::orders {

class EntryWindow : public OrderFormWindow {
    Q_OBJECT

  public:
    enum class InsertOutcome {
        // A check refused the form; the window stays open.
        Refused,
        // The marketplace number is stored already; nothing was stored.
        Duplicate,
        Stored,
        Failed,
    };

    // Fills the operator, shop-account and order-type boxes; the window is
    // not shown (the caller shows it, or keeps it hidden for the download).
    EntryWindow(AppContext& context, std::function<void()> clearDetailPane, QWidget* parent = nullptr);

    // Checks the form and stores the order: the messages go through the
    // prompts, and except for a refusing check the window closes (and is
    // deleted later). Works on a hidden window too.
    InsertOutcome insertOrder();
    // The id of the order the last insertOrder stored.
    const QString& insertedOrderId() const { return insertedOrderId_; }

    // How long a save waits for another desk's save (seconds).
    void setLockTimeout(int seconds) { lockTimeoutSeconds_ = seconds; }

  protected:
    QString emptyNameMessage() const override;

  private:
    QString insertedOrderId_;
    int lockTimeoutSeconds_ = 10;
    bool saving_ = false;
};

}  // namespace quorvane::orders
