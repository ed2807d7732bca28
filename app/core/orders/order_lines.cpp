/*
 * Builds the parameterised statements that read an order's lines and one line's picture. Each
 * statement has two halves joined by UNION ALL with one placeholder apiece, so the same id is
 * bound twice, in placeholder order. idValue turns the id text into the value that is bound.
 */
#include "core/orders/order_lines.h"

namespace quorvane::orders {

// The text is trimmed only for parsing: " 42 " binds as the number 42, while "4x" binds as the
// text "4x", unchanged.
QVariant idValue(const QString& id) {
    bool ok = false;
    const qlonglong number = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(number) : QVariant(id);
}

// The second half joins product and product_s by plain equality, so a catalogue line whose product
// or variant row does not exist is not returned at all; product_size comes from order_product in
// both halves.
Statement detailLinesStatement(const QString& orderId) {
    Statement s;
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`product_sn`,`order_product`.`product_name`,"
        "`order_product`.`product_class`,`order_product`.`product_size`,`order_product`.`product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product` WHERE `order_product`.`oid`=? AND "
        "`order_product`.`pid`= 0 UNION ALL SELECT `order_product`.`id`,`product`.`sn` AS `product_sn`,"
        "`product`.`product` AS `product_name`,`product`.`class` AS `product_class`,"
        "`order_product`.`product_size`,`product_s`.`color` AS `product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product`,`product`,`product_s` WHERE "
        "`order_product`.`oid`=? AND `order_product`.`pid`=`product`.`id` AND "
        "`order_product`.`psid` = `product_s`.`id`");
    s.values << idValue(orderId) << idValue(orderId);
    return s;
}

// Adds pid and psid right after id, so every later column sits two places further on than in
// detailLinesStatement; a reader that takes columns by position must follow this layout.
Statement modificationLinesStatement(const QString& orderId) {
    Statement s;
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`pid`,`order_product`.`psid`,"
        "`order_product`.`product_sn`,`order_product`.`product_name`,`order_product`.`product_class`,"
        "`order_product`.`product_size`,`order_product`.`product_color`,`order_product`.`product_price`,"
        "`order_product`.`product_amount`,`order_product`.`product_total`,`order_product`.`cheap` FROM "
        "`order_product` WHERE `order_product`.`oid`=? AND `order_product`.`pid`= 0 UNION ALL SELECT "
        "`order_product`.`id`,`order_product`.`pid`,`order_product`.`psid`,`product`.`sn` AS `product_sn`,"
        "`product`.`product` AS `product_name`,`product`.`class` AS `product_class`,"
        "`order_product`.`product_size`,`product_s`.`color` AS `product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product`,`product`,`product_s` WHERE "
        "`order_product`.`oid`=? AND `order_product`.`pid`=`product`.`id` AND "
        "`order_product`.`psid` = `product_s`.`id`");
    s.values << idValue(orderId) << idValue(orderId);
    return s;
}

// The first half returns a row only for a free-text line (pid 0); the second takes the picture
// from the variant row matched by psid.
Statement linePictureStatement(const QString& lineId) {
    Statement s;
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`product_images` FROM `order_product` WHERE "
        "`order_product`.`id`=? AND `order_product`.`pid`= 0 UNION ALL SELECT `order_product`.`id`,"
        "`product_s`.`pic` as `product_images` FROM `order_product`,`product_s` WHERE "
        "`order_product`.`id`=? AND `order_product`.`psid` = `product_s`.`id`");
    s.values << idValue(lineId) << idValue(lineId);
    return s;
}

}  // namespace quorvane::orders
