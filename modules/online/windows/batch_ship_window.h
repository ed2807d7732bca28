// The batch ship window "订单批量发货": the chosen orders (or every order
// that waits for shipping) in one table, one carrier, freight and note for
// all, and a tracking number per order, typed or scanned in place (Enter goes
// on to the next order) or filled from the carrier's waybill roll. Starting
// ships the orders one by one, each in the mode a single shipment of it would
// take, with the shop login of its own account; every success is stored at
// once.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "batch_window.h"
#include "core/shipping/ship_rules.h"
#include "db/carrier_repository.h"
#include "db/order_shipping_repository.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorvane::online {

struct BatchShipSetup {
    int shippingMode = 0;    // the shop's shipping mode number
    QString defaultCarrier;  // express.id
};

class BatchShipWindow : public BatchWindow {
    Q_OBJECT

  public:
    enum Column {
        IdColumn,
        TradeColumn,
        BuyerColumn,
        ReceiverColumn,
        AddressColumn,
        StatusColumn,
        ModeColumn,
        NumberColumn,
        ResultColumn,
    };

    BatchShipWindow(const OnlineContext& context, BatchShipSetup setup, QWidget* owner);

    // Lists these orders (empty: every order that waits for shipping).
    // False, after telling the operator, when there is none to list or the
    // orders cannot be read; the window then keeps what it showed.
    bool setOrders(const QStringList& orderIds);

    // Fills the empty number cells from the chosen carrier's waybill roll.
    void fillFromRoll();

  protected:
    bool readyToStart() override;
    QString runRow(int row) override;
    void setInputsEnabled(bool enabled) override;

  private:
    struct Entry {
        db::ShippableOrder order;
        core::shipping::ShipMode mode = core::shipping::ShipMode::Offline;
        // The roll number put into the cell (empty: typed by the operator).
        QString rollNumber;
        // The number of the order's waybill printed with the chosen carrier.
        QString printedNumber;
    };
    // Puts each order's printed waybill number (of the chosen carrier) into
    // its empty number cell, and takes out the numbers of an earlier carrier.
    void fillPrintedNumbers();
    void fillCarriers();
    void carrierChosen();
    const db::CarrierRow* currentCarrier() const;
    bool needsNumber(int row) const;
    QString number(int row) const;
    void setNumber(int row, const QString& number, bool fromRoll);
    // Numbers the pending roll rows after `row` on from `first`.
    void renumberRollRows(int row, const QString& first);
    void goToNextNumber(int row);

    BatchShipSetup setup_;
    QList<Entry> entries_;
    QList<db::CarrierRow> carriers_;
    QString rollCarrier_;  // the carrier whose roll filled the cells

    QComboBox* carrierBox_ = nullptr;
    QLineEdit* freightBox_ = nullptr;
    QLineEdit* noteBox_ = nullptr;
    QPushButton* rollButton_ = nullptr;
};

}  // namespace quorvane::online
