/*
 * Reads and writes carrier rows of table `express` as CarrierRow, with read mapping one result
 * row. Lookups by id bind the id converted with toLongLong. use gathers what refers to a carrier:
 * shipments in `order_express` by carrier name, print templates by id, and whether the system
 * settings name it the default carrier. Text fields are bound through typed, so empty boxes are
 * stored as empty text.
 */
#include "db/carrier_repository.h"

#include "core/settings/settings_text.h"
#include "db/settings_repository.h"

#include "db/like_pattern.h"

namespace quorvane::db {
namespace {

// Typed text as bound: never NULL, so an empty box stores the empty text.
QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

CarrierRow CarrierRepository::read(const Query& query) {
    CarrierRow row;
    row.id = query.text(QStringLiteral("id"));
    row.name = query.text(QStringLiteral("name"));
    row.http = query.text(QStringLiteral("http"));
    row.tel = query.text(QStringLiteral("tel"));
    row.endNo = query.text(QStringLiteral("end_no"));
    // The `fee` column is read into code, and code is written back to `fee`.
    row.code = query.text(QStringLiteral("fee"));
    row.codid = query.text(QStringLiteral("codid"));
    row.note = query.text(QStringLiteral("note"));
    // Only status 1 counts as enabled.
    row.enabled = query.integer(QStringLiteral("status")) == 1;
    return row;
}

std::optional<QList<CarrierRow>> CarrierRepository::all() {
    Query query = db_.run(QStringLiteral("SELECT * FROM `express`"));
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<CarrierRow> rows;
    while (query.next()) {
        rows << read(query);
    }
    return rows;
}

std::optional<CarrierRow> CarrierRepository::find(const QString& id) {
    // A failed statement and a missing id both give nullopt.
    Query query = db_.run(QStringLiteral("SELECT * FROM `express` where `id`=?"), {id.toLongLong()});
    if (!query.ok() || !query.next()) {
        return std::nullopt;
    }
    return read(query);
}

// The status is read, then written, in two separate statements. The value returned is the state
// before the flip: true means the carrier was enabled and is now disabled.
std::optional<bool> CarrierRepository::toggle(const QString& id) {
    Query query =
        db_.run(QStringLiteral("select `express`.`status` from `express` where `id`=?"), {id.toLongLong()});
    if (!query.ok() || !query.next()) {
        return std::nullopt;
    }
    const bool wasEnabled = query.integer(QStringLiteral("status")) == 1;
    Query update = db_.run(QStringLiteral("UPDATE `express` set `status` = ? where `id`=?"),
                           {wasEnabled ? 0 : 1, id.toLongLong()});
    if (!update.ok()) {
        return std::nullopt;
    }
    return wasEnabled;
}

std::optional<CarrierRepository::CarrierUse> CarrierRepository::use(const QString& id) {
    const std::optional<CarrierRow> carrier = find(id);
    if (!carrier) {
        return std::nullopt;
    }
    CarrierUse use;
    // Shipments refer to a carrier by its name, so they are counted by name, not by id.
    Query shipments = db_.run(QStringLiteral("select count(*) as `n` from `order_express` where `wname` = ?"),
                              {carrier->name});
    Query templates =
        db_.run(QStringLiteral("select count(*) as `n` from `template` where `eid` = ?"), {id.toLongLong()});
    const ReadResult<QString> system = SettingsRepository(db_).systemValue();
    // Only the shipment count and the settings read are required; a failed template count falls
    // back to 0 below.
    if (!shipments.ok() || !shipments.next() || !system) {
        return std::nullopt;
    }
    use.shipments = shipments.integer(QStringLiteral("n"));
    // The template table belongs to the print module and may not exist yet.
    use.templates = templates.ok() && templates.next() ? templates.integer(QStringLiteral("n")) : 0;
    // With no stored system settings, isDefault is left unset by this method.
    if (*system) {
        core::settings::SystemSettings settings;
        settings.applyStored(**system);
        // Both sides are trimmed, so surrounding spaces in the stored setting do not hide a match.
        use.isDefault = settings.defaultCarrier().trimmed() == id.trimmed();
    }
    return use;
}

bool CarrierRepository::remove(const QString& id) {
    return db_.run(QStringLiteral("DELETE FROM `express` WHERE `id` = ?"), {id.toLongLong()}).ok();
}

std::optional<bool> CarrierRepository::nameExists(const QString& name) {
    Query query = db_.run(QStringLiteral("select * from `express` where `name` =?"), {name});
    if (!query.ok()) {
        return std::nullopt;
    }
    // True when at least one row has this name.
    return query.next();
}

// Here the enabled flag is bound as the text "1" or "0", while update binds it as an integer.
bool CarrierRepository::insert(const CarrierRow& c) {
    // The values follow the table's column order; the status goes in as text.
    return db_
        .run(QStringLiteral("INSERT INTO `express` VALUES (NULL ,?, ?, ?, ?, ?,?, ?,? )"),
             {typed(c.name), typed(c.http), typed(c.tel), typed(c.endNo), typed(c.code), typed(c.codid),
              typed(c.note), c.enabled ? QStringLiteral("1") : QStringLiteral("0")})
        .ok();
}

bool CarrierRepository::update(const CarrierRow& c) {
    return db_
        .run(QStringLiteral("UPDATE `express` set `name` =?,`tel` = ?,`end_no` = ?,`fee` = ?,`codid` = "
                            "?,`note` = ?,`http` = ?,`status` = ? where `id`=?"),
             {typed(c.name), typed(c.tel), typed(c.endNo), typed(c.code), typed(c.codid), typed(c.note),
              typed(c.http), c.enabled ? 1 : 0, c.id.toLongLong()})
        .ok();
}

std::optional<QList<CarrierRow>> CarrierRepository::withNamePrefix(const QString& prefix) {
    // The prefix is passed through likeLiteral, and the trailing % makes the pattern match names
    // that begin with it.
    Query query = db_.run(QStringLiteral("SELECT * FROM `express` where `name` like ?"),
                          {likeLiteral(prefix) + QLatin1Char('%')});
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<CarrierRow> rows;
    while (query.next()) {
        rows << read(query);
    }
    return rows;
}

}  // namespace quorvane::db
