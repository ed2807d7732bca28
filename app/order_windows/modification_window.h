// The order modification window "修改订单...": one stored order with its
// lines, its status on the order's chain, saved by 确定修改(&O). A stored
// line that is deleted is deleted at once.
#pragma once

#include "db/order_entry_repository.h"
#include "order_windows/order_form_window.h"

namespace quorvane::orders {

class ModificationWindow : public OrderFormWindow {
    Q_OBJECT

  public:
    ModificationWindow(AppContext& context, QString orderId, std::function<void()> clearDetailPane,
                       QWidget* parent = nullptr);

    // Reads the order and its lines into the form. On failure the message
    // is shown and false returned (the caller closes the window).
    bool load();
    // Checks the form and stores the order; except for a refusing check the
    // window closes. True when stored.
    bool save();

    const QString& orderId() const { return orderId_; }
    // The lines stored when the window opened that are still listed.
    int storedLineCount() const;
    // The status the order had when it was loaded.
    int loadedStatus() const { return loadedStatus_; }

  protected:
    QString emptyNameMessage() const override;
    void lineAdded() override;
    bool removeLine(int row) override;
    std::optional<QByteArray> storedPicture(int row) override;

  private:
    QString orderId_;
    db::OrderEntryRepository repository_;
    int loadedStatus_ = 0;
    bool eightEntries_ = true;
    bool saving_ = false;
};

}  // namespace quorvane::orders
