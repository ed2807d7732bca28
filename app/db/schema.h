// The tables of the shared database, in the order they are checked and created.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvane::db {

struct TableDefinition {
    QString name;
    QString createStatement;
};

// The thirteen tables: account, address, class, config, express, order,
// order_express, order_product, product, product_s, setup, template, user.
const std::vector<TableDefinition>& schemaTables();

struct IndexDefinition {
    QString table;
    QString name;
    QString createStatement;
};

// The secondary indexes that keep the order searches and line reads fast at
// shop scale (order dates, status, operator and numbers; the order links of
// lines and shipments; the catalogue links and the
// product searches of the order windows; the order of the order history). Each statement is idempotent, so
// it can run on tables that already exist.
const std::vector<IndexDefinition>& schemaIndexes();

}  // namespace quorvane::db
