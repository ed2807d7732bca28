/*
 * Builds the catalogue statements: the column name from columnName is spliced into the text
 * between backticks, and every value is bound through a placeholder.
 */
#include "db/product_statements.h"

#include "db/like_pattern.h"

namespace quorvane::db {

Statement prefixSearchStatement(core::products::ProductColumn column, const QString& text) {
    // The typed text goes through likeLiteral and gets a trailing %, so "ab" matches values that
    // start with "ab".
    return {QStringLiteral("SELECT * FROM `product` where `") + core::products::columnName(column) +
                QStringLiteral("` like ?"),
            {db::likeLiteral(text) + QStringLiteral("%")}};
}

Statement exactLookupStatement(core::products::ProductColumn column, const QString& text) {
    // A null text is bound as an empty string, so an unset box still compares against ''.
    return {QStringLiteral("SELECT * FROM `product` where `") + core::products::columnName(column) +
                QStringLiteral("`=?"),
            {text.isNull() ? QStringLiteral("") : text}};
}

Statement productStatement(const QString& productId) {
    return {QStringLiteral("select * from product where id=?"), {db::idValue(productId)}};
}

Statement variantsStatement(const QString& productId) {
    return {QStringLiteral("select * from product_s where pid=?"), {db::idValue(productId)}};
}

Statement variantPictureStatement(const QString& variantId) {
    return {QStringLiteral("SELECT `id` , `pic` FROM `product_s` WHERE `id` =?"), {db::idValue(variantId)}};
}

}  // namespace quorvane::db
