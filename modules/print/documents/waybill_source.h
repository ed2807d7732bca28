// The waybills of one or more orders read from the shop's database: the
// orders, the default sender address, the carrier's template (the stored one,
// or the built-in starting layout) and the tracking numbers.
//
// The tracking number of a waybill:
//  - an order that already has a shipment with this carrier prints that
//    shipment's number again, and an order whose waybill was printed with
//    this carrier before prints that number again (a reprint takes no new
//    number);
//  - otherwise, when the carrier has a waybill roll (`end_no` with digits),
//    the waybill prints the roll's number. The preview only shows the numbers
//    the roll offers; printing or exporting claims them, one per waybill,
//    through OrderShippingRepository::claimWaybillNumber, the same claim the
//    ship window makes. A number that another desk took meanwhile is skipped
//    for the next one, and the note says so;
//  - otherwise (the carrier has no roll) the waybill has no number and no
//    barcode.
// A waybill whose number cannot be had (the roll or the printed record cannot
// be read or claimed: a lost or frozen server; the roll is used up; other
// desks took every number tried) is never printed with an empty number: it
// is left out of the document, and once that happens the batch tries no
// further roll numbers; the notes name the orders left out and why.
// Printing records each claimed number as the order's printed waybill
// (OrderShippingRepository::recordPrintedWaybill), and the ship windows offer
// that number when the order is shipped with the carrier. Printing writes no
// shipment: the order is shipped in the ship windows.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "document.h"
#include "order_documents.h"
#include "waybill_document.h"
#include "waybill_template.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::print {

struct WaybillCarrier {
    QString id;
    QString name;
};

// The enabled carriers in storage order; nullopt when the statement fails.
std::optional<QList<WaybillCarrier>> enabledCarriers(db::Database& db);
// The carrier's stored template over its built-in layout (the built-in one
// alone when none is stored or it cannot be read). problems, when given,
// receives every stored value that is unreadable or out of bounds (see
// templateProblems): such a template must not be printed.
WaybillTemplate loadWaybillTemplate(db::Database& db, const WaybillCarrier& carrier,
                                    QStringList* problems = nullptr);
// The message for a carrier's template with problems.
QString templateProblemMessage(const WaybillCarrier& carrier, const QStringList& problems);
bool saveWaybillTemplate(db::Database& db, const QString& carrierId, const WaybillTemplate& waybill);

// Said once when a carrier's roll is used up: what happened and where to set
// a new starting number.
QString rollExhaustedNote(const QString& carrierName);

class WaybillJob {
  public:
    // Reads the orders (in the order given) and the default sender address;
    // nullopt with problem set when one cannot be read.
    static std::optional<WaybillJob> load(db::Database& db, const QStringList& orderIds, QString& problem,
                                          const QDate& date = QDate::currentDate());

    // Chooses the carrier and reads its template.
    void setCarrier(const WaybillCarrier& carrier);
    const WaybillCarrier& carrier() const { return carrier_; }
    const WaybillTemplate& waybillTemplate() const { return template_; }
    // Why the carrier's template cannot be printed (its values out of
    // bounds); empty when it can. preview() and claimForOutput() then give
    // a document without pages and claim nothing.
    const QString& templateProblem() const { return templateProblem_; }
    const QList<OrderPrintData>& orders() const { return orders_; }

    // The waybills as the preview shows them: recorded numbers, and the
    // numbers the roll offers now (nothing claimed).
    Document preview();
    // Claims a roll number for each waybill that needs one (the number the
    // latest preview showed, or the roll's next one when that was taken) and
    // returns the document to print; notes receives what the operator should know (taken
    // numbers skipped, a claim that failed). claimed receives the numbers
    // taken from the roll.
    // unnumbered receives the ids of the orders left out.
    Document claimForOutput(QStringList& notes, QStringList* claimed = nullptr,
                            QStringList* unnumbered = nullptr);

  private:
    WaybillJob(db::Database& db, QList<OrderPrintData> orders, core::print::SenderAddress sender,
               const QDate& date);
    QString recordedNumber(const OrderPrintData& order) const;
    void readPrintedNumbers();
    // The waybills of the orders with these numbers; printed (when given)
    // says which orders are in the document.
    Document build(const QStringList& numbers, const QList<bool>& printed = {}) const;

    db::Database* db_;
    QList<OrderPrintData> orders_;
    core::print::SenderAddress sender_;
    QDate date_;
    WaybillCarrier carrier_;
    WaybillTemplate template_;
    QString templateProblem_;
    QStringList offered_;              // the roll numbers of the latest preview, per waybill
    QHash<QString, QString> printed_;  // order id -> number printed with the carrier
    QSet<QString> unreadPrinted_;      // orders whose printed-waybill record could not be read
};

}  // namespace quorvane::print
