// The carrier catalogue, table `express`: the list of the carrier window, the
// status toggle, the rows of the edit window and the name look-up of the
// shipment window. Every value is bound, so names with quotes or backslashes
// are stored and found exactly as typed.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

struct CarrierRow {
    QString id;
    QString name;
    QString http;  // tracking address template
    QString tel;
    QString endNo;  // starting waybill number (`end_no`)
    QString code;   // carrier code (`fee`)
    QString codid;
    QString note;
    bool enabled = false;  // `status` = 1
};

class CarrierRepository {
  public:
    explicit CarrierRepository(Database& db) : db_(db) {}

    // Every carrier in storage order; nullopt when the statement fails.
    std::optional<QList<CarrierRow>> all();
    // One carrier by id; nullopt when the statement fails or no row has the id.
    std::optional<CarrierRow> find(const QString& id);
    // Flips a carrier between enabled and hidden. Returns whether it was
    // enabled before; nullopt when a statement fails or the carrier is gone
    // (nothing changed then).
    std::optional<bool> toggle(const QString& id);
    // Whether a carrier of this exact name exists; nullopt when the statement fails.
    std::optional<bool> nameExists(const QString& name);
    // What still refers to a carrier: shipment records naming it, print
    // templates of it, and whether it is the system's default carrier.
    struct CarrierUse {
        int shipments = 0;
        int templates = 0;
        bool isDefault = false;
        bool inUse() const { return shipments > 0 || templates > 0 || isDefault; }
    };
    // nullopt when a statement fails or the carrier is gone.
    std::optional<CarrierUse> use(const QString& id);
    // Deletes a carrier row; false when the statement fails.
    bool remove(const QString& id);
    // Adds a carrier (its id is ignored) or rewrites one by id.
    bool insert(const CarrierRow& carrier);
    bool update(const CarrierRow& carrier);
    // The carriers, hidden ones included, whose name begins with the text
    // (taken literally: "%" and "_" are no wildcards); nullopt on failure.
    std::optional<QList<CarrierRow>> withNamePrefix(const QString& prefix);

  private:
    static CarrierRow read(const Query& query);

    Database& db_;
};

}  // namespace quorvane::db
