// Reading the catalogue for the order windows: the prefix searches of the
// three product boxes, the exact look-ups, one product with its variants, and
// a variant's picture. The catalogue itself is kept by the product module.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "db/database.h"
#include "db/product_statements.h"

namespace quorvane::db {

// A product found by a prefix search: its id and the searched column's value.
struct ProductMatch {
    QString id;
    QString value;
};

struct ProductRow {
    QString id;
    QString sn;
    QString osn;
    QString name;  // product.product
    QString size;  // the spec list
};

struct VariantRow {
    QString id;
    QString colour;
    QString price;
    QString stock;
};

class ProductRepository {
  public:
    explicit ProductRepository(Database& db) : db_(db) {}

    // The products whose column starts with text, in result order; nullopt
    // when the statement fails.
    std::optional<std::vector<ProductMatch>> prefixSearch(core::products::ProductColumn column,
                                                          const QString& text);
    // The products whose column equals text; nullopt when the statement fails.
    std::optional<std::vector<ProductRow>> exactLookup(core::products::ProductColumn column,
                                                       const QString& text);
    // One product; nullopt when the statement fails or there is no such product.
    std::optional<ProductRow> product(const QString& productId);
    // A product's variants in result order; nullopt when the statement fails.
    std::optional<std::vector<VariantRow>> variants(const QString& productId);
    // A variant's picture (empty when it has none); nullopt when the statement
    // fails or there is no such variant.
    std::optional<QByteArray> variantPicture(const QString& variantId);

  private:
    Database& db_;
};

}  // namespace quorvane::db
