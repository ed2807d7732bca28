// The order entry window "添加新订单...": a new order with its lines, stored
// by insertOrder (the button 确定添加(&O), or the online download on a hidden
// window). The shared order form does the work; EntryRole is what makes it
// the entry window.
#pragma once

#include "order_windows/order_form_window.h"

namespace quorvane::orders {

// The entry window's part of the form: the order-type entries, the messages
// of a new order, and storing it as a new order after the duplicate check.
class EntryRole : public OrderFormRole {
  public:
    enum class InsertOutcome {
        // A check refused the form; the window stays open.
        Refused,
        // The marketplace number is stored already; nothing was stored.
        Duplicate,
        Stored,
        Failed,
    };

    core::orders::WindowKind kind() const override { return core::orders::WindowKind::Entry; }
    void attach(OrderFormWindow& form) override;
    QString emptyNameMessage() const override;
    void confirm(OrderFormWindow& form) override { insertOrder(form); }

    InsertOutcome insertOrder(OrderFormWindow& form);
    const QString& insertedOrderId() const { return insertedOrderId_; }
    void setLockTimeout(int seconds) { lockTimeoutSeconds_ = seconds; }

  private:
    QString insertedOrderId_;
    int lockTimeoutSeconds_ = 10;
    bool saving_ = false;
};

// The form holding an EntryRole.
class EntryWindow : public OrderFormWindow {
    Q_OBJECT

  public:
    using InsertOutcome = EntryRole::InsertOutcome;

    // Fills the operator, shop-account and order-type boxes; the window is
    // not shown (the caller shows it, or keeps it hidden for the download).
    EntryWindow(AppContext& context, std::function<void(const QString&)> afterSave,
                QWidget* parent = nullptr);

    // Checks the form and stores the order: the messages go through the
    // prompts, and except for a refusing check the window closes (and is
    // deleted later). Works on a hidden window too.
    InsertOutcome insertOrder() { return entry_.insertOrder(*this); }
    // The id of the order the last insertOrder stored.
    const QString& insertedOrderId() const { return entry_.insertedOrderId(); }

    // How long a save waits for another desk's save (seconds).
    void setLockTimeout(int seconds) { entry_.setLockTimeout(seconds); }

  private:
    EntryWindow(AppContext& context, EntryRole* role, std::function<void(const QString&)> afterSave,
                QWidget* parent);

    EntryRole& entry_;
};

}  // namespace quorvane::orders
