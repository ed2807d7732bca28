// The reads and writes of the seed tool and the benchmarks that fill a
// database with a catalogue and orders: products with their colour variants,
// the highest order id, row counts, and multi-row inserts of orders, lines
// and shipments.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// Rows of one table, written with multi-row INSERT statements of bound values.
class BatchInsert {
  public:
    // The order rows (all 16 columns), the order lines (13 columns, id left
    // out) and the shipments (7 columns, id left out).
    static BatchInsert orders(Database& db, int rowsPerStatement);
    static BatchInsert orderLines(Database& db, int rowsPerStatement);
    static BatchInsert shipments(Database& db, int rowsPerStatement);

    // Adds a row; runs the statement when it holds rowsPerStatement rows.
    bool add(const QVariantList& row);
    // Runs the statement of the rows added since the last one.
    bool flush();

    const QString& error() const { return error_; }
    qint64 total() const { return total_; }

  private:
    BatchInsert(Database& db, QString head, int columns, int rowsPerStatement);

    Database& db_;
    QString head_;
    int columns_;
    int rowsPerStatement_;
    QString rowPlaceholders_;
    QVariantList values_;
    int rows_ = 0;
    qint64 total_ = 0;
    QString error_;
};

// A colour variant with its price as a whole number.
struct VariantPrice {
    QString id;
    int price = 0;
};

class SeedRepository {
  public:
    explicit SeedRepository(Database& db) : db_(db) {}

    // The server's text of the statement that failed last.
    const QString& error() const { return error_; }

    // The id of the product with this code: an empty optional value when there
    // is none, nullopt when the statement fails.
    std::optional<std::optional<QString>> productIdByCode(const QString& code);
    // Adds a product; its new id, or nullopt.
    std::optional<QString> addProduct(const QString& code, const QString& articleNumber,
                                      const QString& productClass, const QString& name, const QString& sizes);
    // Adds a colour variant of a product; picture may be a null value.
    bool addVariant(const QString& productId, const QString& colour, const QString& cost,
                    const QString& price, const QString& stock, const QVariant& picture);
    // The variants of a product in id order; a price that is no number counts
    // as fallbackPrice. nullopt when the statement fails.
    std::optional<QList<VariantPrice>> variantPrices(const QString& productId, int fallbackPrice);
    // Refreshes the key statistics of the catalogue tables.
    bool analyseCatalogue();

    // The highest order id, 0 without orders; nullopt when the statement fails.
    std::optional<qint64> maxOrderId();
    // The number of orders and of products; nullopt when the statement fails.
    std::optional<qint64> orderCount();
    std::optional<qint64> productCount();
    std::optional<qint64> variantCount();
    // Empties the catalogue tables (products and variants), their ids
    // starting at 1 again.
    bool emptyCatalogue();
    // The statement that loads tab-separated UTF-8 files of products (id,
    // code, article number, class, name, specs) and variants (product id,
    // colour, cost, price, stock) with LOAD DATA LOCAL INFILE, for the
    // mariadb client: the plain load the batch import is measured against.
    static QString catalogueLoadStatement(const QString& productFile, const QString& variantFile);

    // Gives every order without a history a creation entry by one of `desks`
    // desks (operator "客服N", address "192.168.1.N", by order id) at its pay
    // date, and `editsPerOrder` edit entries after it: the history a shop of
    // that many desks has built up.
    bool seedOrderHistory(int desks, int editsPerOrder);
    std::optional<qint64> historyCount();
    // A counter of this connection's session status (e.g. "Handler_read_next").
    std::optional<qint64> sessionStatus(const QString& name);

  private:
    std::optional<qint64> count(const QString& sql);

    Database& db_;
    QString error_;
};

}  // namespace quorvane::db
