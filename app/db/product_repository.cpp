/*
 * Turns the catalogue statements into rows for the order windows. Each method builds its statement
 * from product_statements, runs it on the shared Database and reads named fields into plain
 * structs. A failed statement becomes nullopt, so callers can tell an error from an empty result.
 * Only the prefix search goes through runNative and reads just two columns by position.
 */
#include "db/product_repository.h"

#include "db/native_statement.h"

namespace quorvane::db {
namespace {

// The field order follows ProductRow's members: the product column fills name, and size fills the
// spec list.
ProductRow productRow(const Query& q) {
    return {q.text(QStringLiteral("id")), q.text(QStringLiteral("sn")), q.text(QStringLiteral("osn")),
            q.text(QStringLiteral("product")), q.text(QStringLiteral("size"))};
}

// Passes the statement's values in the order of its placeholders.
Query run(Database& db, const db::Statement& statement) {
    return db.run(statement.sql, statement.values);
}

}  // namespace

std::optional<std::vector<ProductMatch>> ProductRepository::prefixSearch(core::products::ProductColumn column,
                                                                         const QString& text) {
    // Read through the client library: a short prefix can match the whole
    // catalogue, and only two fields of each record are wanted.
    const db::Statement statement = db::prefixSearchStatement(column, text);
    NativeResult result = runNative(db_, statement.sql, statement.values);
    if (!result.ok()) {
        return std::nullopt;
    }
    // Both column positions are looked up once by name, and each row is then read by index.
    const int idColumn = result.column(QStringLiteral("id"));
    const int valueColumn = result.column(core::products::columnName(column));
    std::vector<ProductMatch> matches;
    // The clamp keeps a negative size from turning into a huge reservation.
    matches.reserve(static_cast<size_t>(std::max(0, result.size())));
    while (result.next()) {
        matches.push_back({result.text(idColumn), result.text(valueColumn)});
    }
    return matches;
}

std::optional<std::vector<ProductRow>> ProductRepository::exactLookup(core::products::ProductColumn column,
                                                                      const QString& text) {
    Query q = run(db_, db::exactLookupStatement(column, text));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<ProductRow> rows;
    while (q.next()) {
        rows.push_back(productRow(q));
    }
    return rows;
}

std::optional<ProductRow> ProductRepository::product(const QString& productId) {
    Query q = run(db_, db::productStatement(productId));
    // Only the first row is read, so any further rows with the same id are ignored.
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    return productRow(q);
}

std::optional<std::vector<VariantRow>> ProductRepository::variants(const QString& productId) {
    Query q = run(db_, db::variantsStatement(productId));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<VariantRow> rows;
    while (q.next()) {
        rows.push_back({q.text(QStringLiteral("id")), q.text(QStringLiteral("color")),
                        q.text(QStringLiteral("price")), q.text(QStringLiteral("stock"))});
    }
    return rows;
}

std::optional<QByteArray> ProductRepository::variantPicture(const QString& variantId) {
    Query q = run(db_, db::variantPictureStatement(variantId));
    // Once a row exists its picture is returned even when empty, so nullopt means only that there
    // was no row or the statement failed.
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    return q.bytes(QStringLiteral("pic"));
}

}  // namespace quorvane::db
