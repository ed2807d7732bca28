// The batch rating window "订单批量评价": the chosen orders in one table, one
// grade and one rating text (the shop's own, editable) for all. Starting
// rates the buyers one by one, each with the shop login of its own account;
// only orders whose payment is settled (status 5 or 6) can be rated.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "batch_window.h"
#include "core/shipping/ship_rules.h"
#include "db/order_shipping_repository.h"

class QPlainTextEdit;
class QRadioButton;

namespace quorvane::online {

class BatchRateWindow : public BatchWindow {
    Q_OBJECT

  public:
    BatchRateWindow(const OnlineContext& context, const QString& ratingText, QWidget* owner);

    // Lists these orders; false, after telling the operator, when none can be
    // read (the window then keeps what it showed).
    bool setOrders(const QStringList& orderIds);

    core::shipping::RatingGrade grade() const;

  protected:
    bool readyToStart() override;
    QString runRow(int row) override;
    void setInputsEnabled(bool enabled) override;

  private:
    QList<db::ShippableOrder> orders_;
    QRadioButton* good_ = nullptr;
    QRadioButton* neutral_ = nullptr;
    QRadioButton* bad_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quorvane::online
