// The waybill templates of the print module, table `template`: one row per
// carrier (`eid` = `express`.`id`), each column a text whose format the print
// module owns. The text columns are gbk; every value is bound.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// Column name → stored text of one template row (without `id` and `eid`).
using TemplateColumns = QMap<QString, QString>;

class TemplateRepository {
  public:
    explicit TemplateRepository(Database& db) : db_(db) {}

    // The text columns of `template` after `eid`, in table order.
    static const QStringList& columns();

    // The template of a carrier; an empty optional when it has none, nullopt
    // when the statement fails.
    std::optional<std::optional<TemplateColumns>> find(const QString& carrierId);
    // Writes the carrier's template: rewrites its row, or inserts one when it
    // has none. Columns not given are stored as the empty text on insert and
    // left as they are on update.
    bool save(const QString& carrierId, const TemplateColumns& values);

  private:
    Database& db_;
};

}  // namespace quorvane::db
