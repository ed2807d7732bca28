// The statement texts of the orders and the catalogue lookup with the values
// they bind: the texts are the system's own and must not drift.
#include <gtest/gtest.h>

#include "db/order_statements.h"
#include "db/product_statements.h"
#include "support/qt_printers.h"

namespace quorvane::db {
namespace {

// The date entries filter on the bare `status`, and the other entries qualify it with `order`
// because some of them join other tables.
const QString kTemporaryDates = QStringLiteral(" and `status` <> '0'");
const QString kTemporaryOther = QStringLiteral(" and `order`.`status` <> '0'");
// The operator filter adds the operator name as the last bound value.
const QString kOperator = QStringLiteral(" and `service` = ?");
// Every entry except Status ends with this ordering, after all other suffixes.
const QString kOrder = QStringLiteral(" order by `pay_date` desc");

// One search entry: the statement head and its bound values, both before any suffix.
struct Case {
    core::orders::SearchCondition condition;
    QString head;         // the statement before the suffixes
    QVariantList values;  // the values of the head
    QString temporary;    // the temporary-filter suffix of the entry
};

// The text holds a single quote, to show it is bound unchanged instead of escaped. today
// 2024-03-15 becomes Today's bound "2024-03-15 00:00:01", and from and to become 00:00:00 and
// 23:59:59 of their days. status 5 is read only by the Status entry.
core::orders::SearchRequest request(core::orders::SearchCondition condition) {
    core::orders::SearchRequest r;
    r.condition = condition;
    r.text = QStringLiteral("ab'c");
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 9);
    r.today = QDate(2024, 3, 15);
    r.status = 5;
    return r;
}

// Each entry is checked in all four combinations of the two flags, in the fixed suffix order:
// temporary filter, operator, then ordering.
TEST(OrderSearch, StatementsOfTheSearchEntriesWithEverySuffix) {
    const QString sqlOne = QStringLiteral("select * from `order` where `%1` like ?");
    const Case cases[] = {
        {core::orders::SearchCondition::Today,
         "select * from `order` where `pay_date` >= ?",
         {"2024-03-15 00:00:01"},
         kTemporaryDates},
        {core::orders::SearchCondition::DateRange,
         "select * from `order` where `pay_date` >= ? and `pay_date` <= ?",
         {"2024-03-01 00:00:00", "2024-03-09 23:59:59"},
         kTemporaryDates},
        {core::orders::SearchCondition::BuyerAccount, sqlOne.arg("user"), {"%ab'c%"}, kTemporaryOther},
        {core::orders::SearchCondition::ReceiverName, sqlOne.arg("name"), {"%ab'c%"}, kTemporaryOther},
        {core::orders::SearchCondition::ReceiverMobile, sqlOne.arg("mobile"), {"%ab'c%"}, kTemporaryOther},
        {core::orders::SearchCondition::ReceiverAddress, sqlOne.arg("address"), {"%ab'c%"}, kTemporaryOther},
        {core::orders::SearchCondition::ProductCode,
         "select `order`.*,`order_product`.*,`order_product`.* from `order`,`order_product` left join "
         "`product` on `product`.`id`=`order_product`.`pid` where `order`.`id`=`order_product`.`oid` and "
         "((`order_product`.`pid` <> 0 and `product`.`sn` like?) or (`order_product`.`pid` = 0 and "
         "`order_product`.`product_sn` like?))",
         {"%AB'C%", "%AB'C%"},
         kTemporaryOther},
        {core::orders::SearchCondition::OrderNumber, sqlOne.arg("t_order"), {"%ab'c%"}, kTemporaryOther},
        {core::orders::SearchCondition::TrackingNumber,
         "select `order`.*,`order_express`.`wno` from `order`,`order_express` where "
         "`order_express`.`oid`=`order`.`id` and `order_express`.`wno` like ?",
         {"%ab'c%"},
         kTemporaryOther},
    };
    // The expected text is built by appending suffixes in the same order the statement must use;
    // any reordering fails the text comparison.
    for (const Case& c : cases) {
        for (bool temporary : {false, true}) {
            for (bool withOperator : {false, true}) {
                core::orders::SearchRequest r = request(c.condition);
                r.filterTemporary = temporary;
                r.operatorName = withOperator ? QStringLiteral("小王") : QString();
                const Statement s = searchStatement(r);
                QString sql = c.head;
                QVariantList values = c.values;
                if (temporary) {
                    sql += c.temporary;
                }
                if (withOperator) {
                    sql += kOperator;
                    values << QStringLiteral("小王");
                }
                sql += kOrder;
                EXPECT_EQ(s.sql, sql) << static_cast<int>(c.condition) << temporary << withOperator;
                EXPECT_EQ(s.values, values) << static_cast<int>(c.condition) << temporary << withOperator;
            }
        }
    }
}

// Status ignores both flags and gets no ordering. AllOrders opens its own where, with
// `status`<>'0' written without spaces, and joins the operator filter to it with "and".
TEST(OrderSearch, StatusEntryTakesNoSuffixAndAllOrdersItsOwnWhere) {
    for (bool temporary : {false, true}) {
        for (bool withOperator : {false, true}) {
            core::orders::SearchRequest r = request(core::orders::SearchCondition::Status);
            r.filterTemporary = temporary;
            r.operatorName = withOperator ? QStringLiteral("小王") : QString();
            const Statement status = searchStatement(r);
            EXPECT_EQ(status.sql, "select * from `order` where `status` =?");
            EXPECT_EQ(status.values, QVariantList{5});

            r.condition = core::orders::SearchCondition::AllOrders;
            const Statement all = searchStatement(r);
            QString sql = QStringLiteral("select * from `order`");
            QVariantList values;
            // Both filters share one where, so the operator clause follows the status clause with
            // "and" rather than opening a second where.
            if (temporary && withOperator) {
                sql += " where `status`<>'0' and `service` = ?";
                values << QStringLiteral("小王");
            } else if (temporary) {
                sql += " where `status`<>'0'";
            } else if (withOperator) {
                sql += " where `service` = ?";
                values << QStringLiteral("小王");
            }
            sql += kOrder;
            EXPECT_EQ(all.sql, sql) << temporary << withOperator;
            EXPECT_EQ(all.values, values) << temporary << withOperator;
        }
    }
}

// The id text "12" is bound as a qlonglong after the status. Status 1 adds no date, 6 adds
// confirm_date and 7 adds rate_date, each formatted as yyyy-MM-dd HH:mm:ss.
TEST(OrderOperations, StatusStatementsStampTheirDate) {
    const QDateTime now(QDate(2024, 3, 15), QTime(9, 5, 7));
    const Statement paid = setStatusStatement("12", 1, now);
    EXPECT_EQ(paid.sql, "update `order` set `status` = ? where `id` = ?");
    EXPECT_EQ(paid.values, (QVariantList{1, qlonglong(12)}));
    const Statement confirmed = setStatusStatement("12", 6, now);
    EXPECT_EQ(confirmed.sql, "update `order` set `status` = ?,`confirm_date` = ? where `id` = ?");
    EXPECT_EQ(confirmed.values, (QVariantList{6, "2024-03-15 09:05:07", qlonglong(12)}));
    const Statement rated = setStatusStatement("12", 7, now);
    EXPECT_EQ(rated.sql, "update `order` set `status` = ?,`rate_date` = ? where `id` = ?");
}

// The free half (pid 0) and the catalogue half are joined by UNION ALL, and each has its own oid
// placeholder, so the order id 42 is bound twice.
TEST(OrderLines, TwoHalfStatementsBindTheOrderTwice) {
    const Statement lines = detailLinesStatement("42");
    EXPECT_TRUE(lines.sql.startsWith(
        "SELECT `order_product`.`id`,`order_product`.`product_sn`,`order_product`.`product_name`,"));
    EXPECT_TRUE(
        lines.sql.contains("WHERE `order_product`.`oid`=? AND `order_product`.`pid`= 0 UNION ALL SELECT "
                           "`order_product`.`id`,COALESCE(`product`.`sn`,`order_product`.`product_sn`) AS "
                           "`product_sn`,"));
    // The catalogue half reaches product and variant with outer joins, so a
    // line without a variant row is read too.
    EXPECT_TRUE(lines.sql.endsWith(
        "FROM `order_product` LEFT JOIN `product` ON `product`.`id` = `order_product`.`pid` LEFT JOIN "
        "`product_s` ON `product_s`.`id` = `order_product`.`psid` WHERE `order_product`.`oid`=? AND "
        "`order_product`.`pid` <> 0"));
    EXPECT_EQ(lines.values, (QVariantList{qlonglong(42), qlonglong(42)}));
    EXPECT_EQ(lines.sql.count('?'), 2);
    // The modification read has the same two halves, hence two placeholders.
    EXPECT_EQ(modificationLinesStatement("42").sql.count('?'), 2);
    // The picture read binds the line id twice, once for each half.
    EXPECT_EQ(linePictureStatement("7").values, (QVariantList{qlonglong(7), qlonglong(7)}));
    // An id that is not a number is bound as the text itself, unlike numeric ids, which become
    // qlonglong.
    EXPECT_EQ(idValue("x1"), QVariant("x1"));
}

TEST(OrderEntryStatements, KeepTheirFragmentsAndBindTheValues) {
    const Statement check = duplicateCheckStatement("222");
    EXPECT_EQ(check.sql,
              "select `order`.`t_order` from `order` where `t_order` = ? or `t_order` like ? or "
              "`t_order` like ? or `t_order` like ? limit 1");
    // The number is matched exactly, as the first piece, as the last piece and as a middle piece
    // of a "|"-separated list.
    EXPECT_EQ(check.values, (QVariantList{"222", "222|%", "%|222", "%|222|%"}));
    // LIKE wildcards in the number are escaped with a backslash, so "a_%" only matches itself as
    // the first piece.
    EXPECT_EQ(duplicateCheckStatement("a_%").values[1], "a\\_\\%|%");

    core::orders::OrderFields f;
    f.payDate = "2024-03-01 10:00:00";
    f.name = "O'Brien\\";
    f.status = 2;
    // Thirteen placeholders; the name with a quote and a backslash is bound as it stands, at index
    // 3.
    const Statement order = orderInsertStatement(f);
    EXPECT_EQ(order.sql,
              "INSERT INTO `order` VALUES (NULL , ?, ?, ?, ?, ? , ?, ?, ?, ?, ?, ?, ?, NULL,NULL,?)");
    ASSERT_EQ(order.values.size(), 13);
    EXPECT_EQ(order.values[3], "O'Brien\\");
    // Empty fields are bound as empty texts, never as NULL.
    EXPECT_FALSE(order.values[1].isNull());
    EXPECT_EQ(order.values[1].toString(), "");
    // The status is the last value, bound as the number 2.
    EXPECT_EQ(order.values[12], 2);

    core::orders::LineWrite catalogue;
    catalogue.productId = "7";
    catalogue.variantId = "";
    // The cells are read by position: index 2 is the size, 4 the price, 5 the amount, 6 the cheap
    // value and 7 the total. For a catalogue line the name and colour cells are not bound.
    catalogue.cells = {"1", "连衣裙", "M", "蓝色", "10", "3", "5", "30"};
    const Statement line = lineInsertStatement("42", catalogue);
    EXPECT_EQ(line.sql,
              "INSERT INTO `order_product` VALUES (NULL , ?, ?, ?,NULL,NULL,NULL, ?,NULL, ?, ?, ?, ?,NULL)");
    // An empty variant id is bound as 0, and the total is bound before the cheap value.
    EXPECT_EQ(line.values, (QVariantList{42LL, 7LL, 0LL, "M", "10", "3", "30", "5"}));

    // A free line writes literal 0 for pid and psid, and binds its own code, name, size and colour
    // before the four amounts.
    core::orders::LineWrite free = catalogue;
    free.productId = "0";
    const Statement freeLine = lineInsertStatement("42", free);
    EXPECT_EQ(freeLine.sql,
              "INSERT INTO `order_product` VALUES (NULL , ?, 0, 0, ?, ?, NULL,?, ?, ?, ?, ?, ?,NULL)");
    // No typed code: product_sn stays NULL; a typed code is stored there.
    EXPECT_EQ(freeLine.values, (QVariantList{42LL, QVariant(), "连衣裙", "M", "蓝色", "10", "3", "30", "5"}));
    EXPECT_TRUE(freeLine.values[1].isNull());
    free.code = "zx-9";
    EXPECT_EQ(lineInsertStatement("42", free).values[1], "zx-9");
}

}  // namespace
}  // namespace quorvane::db

namespace quorvane::db {
namespace {

// A prefix search binds the text with a trailing % only. The columns map as Name to `product`,
// ArticleNumber to `osn` and Code to `sn`.
TEST(ProductStatements, SearchStatements) {
    const Statement prefix = prefixSearchStatement(core::products::ProductColumn::Name, "连衣");
    EXPECT_EQ(prefix.sql, "SELECT * FROM `product` where `product` like ?");
    EXPECT_EQ(prefix.values, QVariantList{"连衣%"});
    EXPECT_EQ(exactLookupStatement(core::products::ProductColumn::ArticleNumber, "HH-1").sql,
              "SELECT * FROM `product` where `osn`=?");
    EXPECT_EQ(prefixSearchStatement(core::products::ProductColumn::Code, "A").sql,
              "SELECT * FROM `product` where `sn` like ?");
}

}  // namespace
}  // namespace quorvane::db
