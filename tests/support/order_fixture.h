// Orders, lines, products and shipments written straight into a test database,
// with every column under the test's control.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/orders/order_entry.h"
#include "db/database.h"

namespace quorvane::testing {

struct OrderSpec {
    QString payDate = QStringLiteral("2024-03-01 10:00:00");
    QString account = QStringLiteral("shop_a");
    QString plat = QStringLiteral("0");
    QString name = QStringLiteral("张三");
    QString tel;
    QString mobile = QStringLiteral("13800000000");
    QString address = QStringLiteral("浙江省杭州市西湖区文三路1号");
    QString user = QStringLiteral("buyer");
    QString tOrder;
    QString service = QStringLiteral("客服甲");
    int status = 1;
};

struct LineSpec {
    QString pid = QStringLiteral("0");
    QString psid = QStringLiteral("0");
    QString name;
    QString size;
    QString colour;
    QString price = QStringLiteral("10");
    QString amount = QStringLiteral("1");
    QString total = QStringLiteral("10");
    QString cheap = QStringLiteral("0");
    QByteArray picture;
    bool nullCheap = false;
};

// Each returns the new row's id as text, or an empty text (with a test
// failure) when the insert failed.
QString insertOrder(db::Database& db, const OrderSpec& order);
QString insertLine(db::Database& db, const QString& orderId, const LineSpec& line);
QString insertProduct(db::Database& db, const QString& sn, const QString& name, const QString& productClass);
QString insertVariant(db::Database& db, const QString& productId, const QString& colour,
                      const QByteArray& picture = {});
QString insertShipment(db::Database& db, const QString& orderId, const QString& trackingNumber);
// The field `v` of a statement's first row, as text ("" when no row).
QString scalar(db::Database& db, const QString& sql, const QVariantList& values = {});
// The rows of the order number table whose number starts with the prefix, as
// "number=order id", sorted by number.
QStringList numberRows(db::Database& db, const QString& prefix = {});
// The fields of a paid order as the entry window fills them, with these
// marketplace numbers and operator.
core::orders::OrderFields enteredOrderFields(const QString& name, const QString& numbers = {},
                                             const QString& service = QStringLiteral("客服甲"));
// A paid order of one line stored by a desk as the entry window stores it
// (with its history, under the desk's operator); its id, or "" with a test
// failure.
QString storeEnteredOrder(db::Database& desk, const QString& name);

}  // namespace quorvane::testing
