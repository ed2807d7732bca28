// The waybill of an order placed by its carrier's template: one page of the
// template's paper, each visible field's text in its box moved by the
// template's offset, the tracking number as a Code 128 barcode. The
// background picture is never printed. Data in, document out.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/print/sender_address.h"
#include "document.h"
#include "waybill_template.h"

namespace quorvane::print {

struct OrderPrintData;

// What one waybill says.
struct WaybillData {
    QString orderId;
    // The receiver.
    QString name;
    QString city;  // may be empty: the address usually names it
    QString address;
    QString company;
    QString tel;
    QString mobile;
    QString zip;
    // The sender (the default sender address).
    core::print::SenderAddress sender;
    QString goods;  // one line per order line
    QString notes;
    QString notes2;
    QDate date;
    QString number;  // the tracking number; empty prints no barcode
};

// The waybill data of an order: its receiver, its lines as the goods text
// ("name size colour ×amount" with the shop's labels) and its notes.
WaybillData waybillData(const OrderPrintData& order, const core::print::SenderAddress& sender,
                        const QDate& date);
// The goods text of an order's lines.
QString goodsText(const OrderPrintData& order);

// Sample data for the designer's boxes and its test page.
WaybillData sampleWaybill();

// The text a field prints for this waybill (the barcode's data for `code`).
QString waybillFieldText(const QString& field, const WaybillData& data);

// One page with the waybill. A text taller than its box is made smaller
// (down to 6 pt) and then cut with "…"; warnings receives what was changed.
Page waybillPage(const WaybillTemplate& waybill, const WaybillData& data, QStringList* warnings = nullptr);
// A document with one page per waybill on the template's paper.
Document waybillDocument(const WaybillTemplate& waybill, const QList<WaybillData>& waybills);

}  // namespace quorvane::print
