// The shipments of an order, table `order_express`: the rows of the shipment
// window and its add, modify and delete. Values are bound.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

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

  private:
    Database& db_;
};

}  // namespace quorvane::db
