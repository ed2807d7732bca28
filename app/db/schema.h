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

}  // namespace quorvane::db
