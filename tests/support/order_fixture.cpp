/*
 * Writes orders, order lines, products, variants and shipments straight into a test database using
 * positional SQL parameters, and reads single values or order-number rows back for assertions.
 * Each insert helper passes its query to inserted. A failed statement becomes a non-fatal test
 * failure and an empty id, so the test goes on and later checks on that id fail visibly.
 * storeEnteredOrder instead goes through OrderEntryRepository with the fields enteredOrderFields
 * builds, so that order is stored the way the entry window stores it.
 */
#include "support/order_fixture.h"

#include <gtest/gtest.h>

#include "core/orders/order_entry.h"
#include "db/order_entry_repository.h"

namespace quorvane::testing {
namespace {

// The id comes from lastInsertId of this same query, so it means something only right after an
// insert. On error the message names the helper through what.
QString inserted(db::Query q, const char* what) {
    EXPECT_TRUE(q.ok()) << what << ": " << q.error().toStdString();
    return q.ok() ? q.lastInsertId().toString() : QString();
}

// A null QString becomes a typed null QVariant, so the column gets SQL NULL, while an empty but
// non-null text is written as ''. For example, the default OrderSpec leaves tOrder null, so
// t_order is stored as NULL.
QVariant nullable(const QString& text) {
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

}  // namespace

// zip and notes are fixed to '' in the SQL, so the eleven bound values fill the eleven remaining
// placeholders in column order.
QString insertOrder(db::Database& db, const OrderSpec& o) {
    return inserted(
        db.run(
            "insert into `order` (`pay_date`,`account`,`plat`,`name`,`tel`,`mobile`,`address`,`zip`,`user`,"
            "`t_order`,`service`,`notes`,`status`) values (?,?,?,?,?,?,?,'',?,?,?,'',?)",
            {o.payDate, o.account, o.plat, o.name, o.tel, o.mobile, o.address, o.user, nullable(o.tOrder),
             o.service, o.status}),
        "order");
}

QString insertLine(db::Database& db, const QString& orderId, const LineSpec& l) {
    // Only a line whose pid is exactly "0" stores its name and colour; any other pid writes NULL
    // to both columns. cheap is NULL when nullCheap is set, and an empty picture is written as a
    // NULL blob rather than as empty bytes.
    const bool free = l.pid == QLatin1String("0");
    return inserted(
        db.run(
            "insert into `order_product` (`oid`,`pid`,`psid`,`product_name`,`product_size`,`product_color`,"
            "`product_price`,`product_amount`,`product_total`,`cheap`,`product_images`) "
            "values (?,?,?,?,?,?,?,?,?,?,?)",
            {orderId, l.pid, l.psid, free ? QVariant(l.name) : QVariant(QMetaType(QMetaType::QString)),
             l.size, free ? QVariant(l.colour) : QVariant(QMetaType(QMetaType::QString)), l.price, l.amount,
             l.total, l.nullCheap ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.cheap),
             l.picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(l.picture)}),
        "line");
}

QString insertProduct(db::Database& db, const QString& sn, const QString& name, const QString& productClass) {
    return inserted(db.run("insert into `product` (`sn`,`osn`,`class`,`product`,`size`) values (?,'',?,?,'')",
                           {sn, productClass, name}),
                    "product");
}

// cost, price and stock are fixed at '1', '2' and '3'. An empty picture gives a NULL pic rather
// than empty bytes.
QString insertVariant(db::Database& db, const QString& productId, const QString& colour,
                      const QByteArray& picture) {
    return inserted(
        db.run(
            "insert into `product_s` (`pid`,`color`,`cost`,`price`,`stock`,`pic`) values (?,?,'1','2','3',?)",
            {productId, colour,
             picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture)}),
        "variant");
}

// Date, carrier, price and link are constants, so only the order id and tracking number differ
// between shipments.
QString insertShipment(db::Database& db, const QString& orderId, const QString& trackingNumber) {
    return inserted(
        db.run("insert into `order_express` (`oid`,`wdate`,`wname`,`wno`,`wprice`,`whttp`,`wnote`) "
               "values (?,'2024-03-02 09:00:00','顺丰',?,'10','http://t/单号','')",
               {orderId, trackingNumber}),
        "shipment");
}

// The statement must name its result column v, and only the first row is read. After a query error
// the failure is recorded, next() finds no row and the result is "".
QString scalar(db::Database& db, const QString& sql, const QVariantList& values) {
    db::Query q = db.run(sql, values);
    EXPECT_TRUE(q.ok()) << sql.toStdString() << ": " << q.error().toStdString();
    if (!q.next()) {
        return {};
    }
    return q.text(QStringLiteral("v"));
}

QStringList numberRows(db::Database& db, const QString& prefix) {
    // A null prefix is bound as "", so the pattern becomes '%' and every row matches. A prefix
    // such as "A1" matches only numbers that begin with it.
    db::Query q = db.run(QStringLiteral("select concat(`number`, '=', `oid`) as v from `order_number` "
                                        "where `number` like concat(?, '%') order by `number`"),
                         {prefix.isNull() ? QStringLiteral("") : prefix});
    EXPECT_TRUE(q.ok()) << q.error().toStdString();
    QStringList rows;
    while (q.next()) {
        rows << q.text(QStringLiteral("v"));
    }
    return rows;
}

core::orders::OrderFields enteredOrderFields(const QString& name, const QString& numbers,
                                             const QString& service) {
    core::orders::OrderFields f;
    f.payDate = QStringLiteral("2024-03-01 10:00:00");
    f.account = QStringLiteral("shop_a");
    f.plat = QStringLiteral("0");
    f.name = name;
    f.mobile = QStringLiteral("13800000000");
    f.address = QStringLiteral("浙江省杭州市西湖区");
    f.tOrder = numbers;
    f.service = service;
    f.status = 1;
    return f;
}

QString storeEnteredOrder(db::Database& desk, const QString& name) {
    // No marketplace numbers are passed, and the service field takes the desk's operator name.
    const core::orders::OrderFields f = enteredOrderFields(name, {}, desk.actor().operatorName);
    core::orders::LineWrite line;
    // With product and variant id "0" the line refers to no product row; its eight cells carry the
    // line's texts and numbers.
    line.productId = QStringLiteral("0");
    line.variantId = QStringLiteral("0");
    line.cells = {"1", "杯子", "大号", "原色", "10", "1", "0", "10"};
    const db::InsertResult stored = db::OrderEntryRepository(desk).insertOrder(f, {line});
    // Any other outcome records a failure but still returns whatever id the result holds.
    EXPECT_EQ(stored.outcome, db::SaveOutcome::Stored);
    return stored.orderId;
}

}  // namespace quorvane::testing
