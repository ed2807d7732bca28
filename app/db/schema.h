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

// The CREATE TABLE IF NOT EXISTS statements of the program's own tables:
// the lines entered with "无要求", the product codes, the commit tokens, the
// remembered logins, the order history (and its action index), the
// marketplace numbers and the printed waybills.
QString anyColourCreateStatement();
QString productCodeCreateStatement();
QString commitTokenCreateStatement();
QString loginTokenCreateStatement();
QString orderHistoryCreateStatement();
QString orderHistoryActionIndexStatement();
QString orderNumberCreateStatement();
QString printedWaybillCreateStatement();

}  // namespace quorvane::db
