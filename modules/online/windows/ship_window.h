// The ship window "订单发货": shows the order (number, shop, buyer, receiver,
// address, lines, amount due) and takes the carrier, tracking number,
// freight, date and note of its shipment. The number is typed, scanned (a
// scanner types it and Enter confirms) or offered from the carrier's waybill
// roll. Confirming ships through the marketplace in the order's mode and
// stores the shipment with the order's new status; a refusal keeps the window
// and its input and says what went wrong. In the "ship again" form it
// corrects the carrier and number of the order's latest shipment.
#pragma once

#include <QDateTimeEdit>
#include <QWidget>

#include "core/shipping/ship_rules.h"
#include "db/carrier_repository.h"
#include "db/order_shipping_repository.h"
#include "online_context.h"
#include "services/marketplace_actions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvane::online {

struct ShipOrder {
    core::shipping::ShipMode mode = core::shipping::ShipMode::Offline;
    QString defaultCarrier;  // express.id
    services::MarketplaceShop shop;
    QString orderId;
    bool again = false;
};

class ShipWindow : public QWidget {
    Q_OBJECT

  public:
    // Reads the order; check loaded() before showing.
    ShipWindow(const OnlineContext& context, ShipOrder order, QWidget* owner);

    // False when the order could not be read (the operator has been told).
    bool loaded() const { return loaded_; }
    const QString& orderId() const { return order_.orderId; }

    // The confirm button: ships (or corrects) and closes on success.
    void confirm();

  private:
    QWidget* buildOrderPart(const QList<QStringList>& lines, const QString& due);
    QWidget* buildShipPart();
    void fillCarriers();
    void carrierChosen();
    const db::CarrierRow* currentCarrier() const;
    void focusField(const QString& field);
    void setBusy(bool busy);

    OnlineContext context_;
    ShipOrder order_;
    db::ShippableOrder stored_;
    QList<db::CarrierRow> carriers_;
    bool loaded_ = false;
    bool busy_ = false;
    // The number the chosen carrier's roll offered (empty: none).
    QString rollNumber_;
    // The number the window offered for the chosen carrier: the printed
    // waybill's or the roll's (empty: none).
    QString offeredNumber_;

    QComboBox* carrierBox_ = nullptr;
    QLineEdit* numberBox_ = nullptr;
    QLabel* rollHint_ = nullptr;
    QLineEdit* freightBox_ = nullptr;
    QDateTimeEdit* dateBox_ = nullptr;
    QLineEdit* noteBox_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace quorvane::online
