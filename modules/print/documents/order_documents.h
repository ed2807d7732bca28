// The order documents: the delivery note, the sales slip and the order status
// sheet, each built from an order's data and the values of the program's
// call. Data in, document out: no database, no device.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "document.h"
#include "paper.h"

namespace quorvane::print {

struct PrintLine {
    QString sn;
    QString name;
    QString productClass;
    QString size;
    QString colour;
    QString price;
    QString amount;
    QString total;  // price × quantity, before the discount
    QString cheap;  // the discount
};

struct PrintShipment {
    QDateTime date;
    QString carrier;
    QString number;
    QString freight;
    QString url;
};

struct PrintHistoryEntry {
    QString time;
    QString operatorName;
    QString desk;
    QString change;  // what changed: the action and its detail
};

// An order as the documents read it, with the shop's column labels.
struct OrderPrintData {
    QString id;
    int status = 0;
    QString account;  // the shop
    QString user;     // the buyer's account
    QString tOrder;
    QString name;
    QString tel;
    QString mobile;
    QString zip;
    QString address;
    QString notes;
    QString service;
    QDateTime payDate;
    QDateTime confirmDate;
    QDateTime rateDate;
    QList<PrintLine> lines;
    QList<PrintShipment> shipments;
    // The recorded changes of the order, oldest first (empty without them).
    QList<PrintHistoryEntry> history;
    QString classLabel = QStringLiteral("产品分类");
    QString sizeLabel = QStringLiteral("产品规格");
    QString colourLabel = QStringLiteral("产品颜色");
};

// What the program passes for a delivery note.
struct DeliveryNoteCall {
    QString sizeLabel;
    QString colourLabel;
    QString company;
    QString payDate;
    QString service;
};

// What the program passes for a sales slip: the order row's values as the
// order list shows them, and the shop's settings.
struct SalesSlipCall {
    QString company;
    QString name;
    QString tel;
    QString mobile;
    QString address;
    QString shop;
    QString afterSalesPhone;
    QString website;
    QString service;
};

// The order's amount due as the program reckons it: each line's total less
// its discount, summed in single precision; with two decimals.
QString orderTotalText(const QList<PrintLine>& lines);

Document deliveryNote(const OrderPrintData& order, const DeliveryNoteCall& call, Paper paper = Paper::A4);
Document salesSlip(const OrderPrintData& order, const SalesSlipCall& call, Paper paper = Paper::A5Landscape);
Document statusSheet(const OrderPrintData& order, Paper paper = Paper::A4);

}  // namespace quorvane::print
