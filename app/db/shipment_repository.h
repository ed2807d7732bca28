// The shipments of an order, table `order_express`: the rows of the shipment
// window and its add, modify and delete. Values are bound.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "db/database.h"

namespace quorvane::db {

struct ShipmentRow {
    QString id;
    QString orderId;  // `oid`
    QDateTime date;   // `wdate`
    QString carrier;  // `wname`
    QString number;   // `wno`
    QString freight;  // `wprice`, as typed
    QString url;      // `whttp`
    QString note;     // `wnote`
};

class ShipmentRepository {
  public:
    explicit ShipmentRepository(Database& db) : db_(db) {}

    // The order's shipments, oldest first (ties in the order they were
    // stored); nullopt when the statement fails.
    std::optional<QList<ShipmentRow>> forOrder(const QString& orderId);
    // date is written as YYYY-MM-DD HH:MM:SS text.
    bool insert(const QString& orderId, const QString& date, const ShipmentRow& values);
    bool update(const QString& shipmentId, const QString& date, const ShipmentRow& values);
    bool remove(const QString& shipmentId);

    // The same three changes as the shipment window makes them: each in one
    // transaction with its entry in the order's history (operator, desk and
    // time of the connection's actor), so the history never misses a stored
    // change nor names one that was rolled back.
    bool insertRecorded(const QString& orderId, const QString& date, const ShipmentRow& values);
    bool updateRecorded(const QString& shipmentId, const QString& date, const ShipmentRow& values);
    bool removeRecorded(const QString& shipmentId);

  private:
    // The order a change belongs to and the history's text for it.
    struct RecordedChange {
        QString orderId;
        QString detail;
    };
    // Runs change inside a transaction and records what it returns; nullopt
    // from change rolls back. An empty orderId records nothing.
    bool recorded(const std::function<std::optional<RecordedChange>()>& change);
    // The stored shipment, its row locked until the transaction ends; nullopt
    // when the statement failed, an empty row when the shipment is gone.
    std::optional<ShipmentRow> locked(const QString& shipmentId);

    Database& db_;
};

}  // namespace quorvane::db
