// What shipping and rating write: an order as the ship windows show it, the
// carriers' waybill rolls, a shipment stored together with the order's new
// status, the correction of an order's latest shipment, and the rating
// stamp. Every change that touches two rows runs in one transaction, and
// every change checks that the row is still as the window saw it, so two
// desks never ship one order twice or hand out one waybill number twice.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "db/database.h"
#include "db/shipment_repository.h"

namespace quorvane::db {

// The order fields the ship and rating windows use.
struct ShippableOrder {
    QString id;
    QString plat;
    int status = 0;
    QString account;  // the shop's login id
    QString user;     // the buyer's account
    QString tOrder;
    QString name;
    QString tel;
    QString mobile;
    QString zip;
    QString address;
    QString notes;
    QString service;  // the operator responsible for the order
    QDateTime payDate;
    QDateTime confirmDate;  // invalid while NULL
    QDateTime rateDate;     // invalid while NULL
};

// The tracking number the ship windows offer for an order and a carrier.
struct WaybillOffer {
    QString number;         // empty: nothing to offer
    bool printed = false;   // the number of the order's printed waybill
    bool fromRoll = false;  // the carrier's roll number (claimed when shipped)
};

enum class StoreOutcome {
    Stored,
    // The order has been deleted meanwhile.
    OrderGone,
    // Another desk has changed the order's status since the window read it.
    StatusChanged,
    Failed,
    // The connection was lost at the commit and the server could not be
    // asked afterwards: the change may or may not be stored.
    Unknown,
};

class OrderShippingRepository {
  public:
    explicit OrderShippingRepository(Database& db) : db_(db) {}

    // One order; nullopt when the statement fails or no order has the id.
    std::optional<ShippableOrder> order(const QString& orderId);
    // The orders of these ids in the order given (ids that match no order are
    // left out); nullopt when the statement fails.
    std::optional<QList<ShippableOrder>> orders(const QStringList& orderIds);
    // Every order that waits for shipping (status 1 or 2), newest first.
    std::optional<QList<ShippableOrder>> ordersToShip();

    // Takes the next number of a carrier's waybill roll: `end_no` moves from
    // `number` to the number after it, only when it still reads `number`.
    // False when another desk has taken it first (or the statement failed).
    bool claimWaybillNumber(const QString& carrierId, const QString& number) {
        return claimWaybill(carrierId, number) == ClaimOutcome::Claimed;
    }
    enum class ClaimOutcome {
        Claimed,
        // Another desk took the number first.
        Taken,
        // The roll is used up: the number after this one does not fit the
        // roll's column (kWaybillRollWidth); nothing was changed.
        Exhausted,
        // The statement failed (lost or frozen server): unknown whether the
        // number is free.
        Failed,
    };
    ClaimOutcome claimWaybill(const QString& carrierId, const QString& number);
    // `express`.`end_no`, which holds a carrier's next roll number.
    static constexpr int kWaybillRollWidth = 50;
    // Gives a claimed number back when nothing has been taken after it.
    void releaseWaybillNumber(const QString& carrierId, const QString& number);
    // The number a carrier's roll offers now; nullopt when the carrier is gone
    // or the statement fails (an empty text: no roll).
    std::optional<QString> waybillRoll(const QString& carrierId);

    // Printed waybills: the number a waybill was printed with for an order
    // and a carrier, so that the order is shipped with the number on its
    // parcel and a reprint takes no new number from the roll. Kept in the
    // program's own table `order_waybill` (one row per order and carrier),
    // made by the setup (ensureProgramTables).
    // Records (or replaces) the number printed for the order with the carrier.
    bool recordPrintedWaybill(const QString& orderId, const QString& carrierId, const QString& number,
                              const QDateTime& printedAt);
    // The number printed for the order with the carrier; an empty text when
    // none was printed; nullopt when the statement fails.
    std::optional<QString> printedWaybill(const QString& orderId, const QString& carrierId);
    // The number to ship the order with the carrier: the number its waybill
    // was printed with, else the number the carrier's roll offers now, else
    // none; nullopt when a statement fails.
    std::optional<WaybillOffer> offeredWaybill(const QString& orderId, const QString& carrierId);

    // In one transaction: the shipment row, and the status `newStatus` when
    // the order still has `expectedStatus` (no status change when newStatus is
    // nullopt). date is written as YYYY-MM-DD HH:MM:SS.
    StoreOutcome storeShipment(const QString& orderId, int expectedStatus, std::optional<int> newStatus,
                               const QString& date, const ShipmentRow& shipment);
    // The order's latest shipment (latest date, then latest stored); an empty
    // optional when it has none; nullopt when the statement fails.
    std::optional<std::optional<ShipmentRow>> latestShipment(const QString& orderId);
    // Rewrites carrier, number and address of the order's latest shipment,
    // or stores a shipment with them when it has none.
    StoreOutcome correctLatestShipment(const QString& orderId, const QString& date,
                                       const ShipmentRow& shipment);
    // The rated status with `rate_date` stamped, when the order still has
    // `expectedStatus`.
    StoreOutcome storeRating(const QString& orderId, int expectedStatus, int ratedStatus,
                             const QDateTime& now);

  private:
    // The status of an order read for change inside a transaction.
    struct LockedStatus {
        bool ok = false;     // the statement ran
        bool found = false;  // the order exists
        int status = 0;
    };
    LockedStatus lockedStatus(const QString& orderId);
    // Runs change with the order's status read for change, in one
    // transaction that is committed only when change answers Stored.
    StoreOutcome changeLocked(const QString& orderId, const std::function<StoreOutcome(int status)>& change);
    StoreOutcome changeLockedOnce(const QString& orderId,
                                  const std::function<StoreOutcome(int status)>& change);
    std::optional<QList<ShippableOrder>> read(const QString& sql, const QVariantList& values);

    Database& db_;
    std::optional<bool> printedTable_;  // whether `order_waybill` exists, read once
};

}  // namespace quorvane::db
