#include "db/product_statements.h"

#include "db/like_pattern.h"

namespace quorvane::products {

Statement prefixSearchStatement(ProductColumn column, const QString& text) {
    return {
        QStringLiteral("SELECT * FROM `product` where `") + columnName(column) + QStringLiteral("` like ?"),
        {db::likeLiteral(text) + QStringLiteral("%")}};
}

Statement exactLookupStatement(ProductColumn column, const QString& text) {
    return {QStringLiteral("SELECT * FROM `product` where `") + columnName(column) + QStringLiteral("`=?"),
            {text.isNull() ? QStringLiteral("") : text}};
}

Statement productStatement(const QString& productId) {
    return {QStringLiteral("select * from product where id=?"), {orders::idValue(productId)}};
}

Statement variantsStatement(const QString& productId) {
    return {QStringLiteral("select * from product_s where pid=?"), {orders::idValue(productId)}};
}

Statement variantPictureStatement(const QString& variantId) {
    return {QStringLiteral("SELECT `id` , `pic` FROM `product_s` WHERE `id` =?"),
            {orders::idValue(variantId)}};
}

}  // namespace quorvane::products
