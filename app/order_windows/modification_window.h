// The order modification window "修改订单...": one stored order with its
// lines, its status on the order's chain, saved by 确定修改(&O). A stored
// line that is deleted is deleted at once. The shared order form does the
// work; ModificationRole is what makes it the modification window.
#pragma once

#include "db/order_entry_repository.h"
#include "order_windows/order_form_window.h"

namespace quorvane::orders {

// The modification window's part of the form: loading the stored order and
// its status list, deleting stored lines at once, their stored pictures, and
// saving the order over the stored one.
class ModificationRole : public OrderFormRole {
  public:
    ModificationRole(db::Database& db, QString orderId);

    core::orders::WindowKind kind() const override { return core::orders::WindowKind::Modification; }
    void attach(OrderFormWindow& /*form*/) override {}
    QString emptyNameMessage() const override;
    void lineAdded(OrderFormWindow& form) override;
    bool removeLine(OrderFormWindow& form, int row) override;
    std::optional<QByteArray> storedPicture(const core::orders::DraftLine& line) override;
    void confirm(OrderFormWindow& form) override { save(form); }

    bool load(OrderFormWindow& form);
    bool save(OrderFormWindow& form);
    // The pay date a save stores: the stored payment time kept (its time of
    // day on a changed date).
    QString payDateText(const OrderFormWindow& form) const;

    const QString& orderId() const { return orderId_; }
    int loadedStatus() const { return loadedStatus_; }

  private:
    QString orderId_;
    db::OrderEntryRepository repository_;
    // The order as this window read it, to find other desks' changes on save.
    std::optional<db::OpenedState> opened_;
    // The stored payment time, which a save keeps (invalid when NULL).
    QDateTime storedPayDate_;
    int loadedStatus_ = 0;
    bool eightEntries_ = true;
    bool saving_ = false;
};

// The form holding a ModificationRole.
class ModificationWindow : public OrderFormWindow {
    Q_OBJECT

  public:
    ModificationWindow(AppContext& context, QString orderId, std::function<void(const QString&)> afterSave,
                       QWidget* parent = nullptr);

    // Reads the order and its lines into the form. On failure the message
    // is shown and false returned (the caller closes the window).
    bool load() { return modification_.load(*this); }
    // Checks the form and stores the order; except for a refusing check the
    // window closes. True when stored.
    bool save() { return modification_.save(*this); }

    const QString& orderId() const { return modification_.orderId(); }
    // The lines stored when the window opened that are still listed.
    int storedLineCount() const;
    // The status the order had when it was loaded.
    int loadedStatus() const { return modification_.loadedStatus(); }

  private:
    ModificationWindow(AppContext& context, ModificationRole* role,
                       std::function<void(const QString&)> afterSave, QWidget* parent);

    ModificationRole& modification_;
};

}  // namespace quorvane::orders
