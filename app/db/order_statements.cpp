/*
 * Builds Statement values, each an SQL text plus the values for its placeholders in order, for
 * order searches, listings, line reads and writes, status changes, deletions, merges and
 * marketplace number checks; nothing here runs a statement. searchStatement is the base search.
 * searchIdsStatement and temporaryCountStatement rewrite its column list through searchSelecting,
 * which depends on every search putting its columns before its first " from ". Order and line ids
 * are bound through idValue as numbers when they parse, and texts go through textValue so a null
 * QString is never bound as NULL.
 */
#include "db/order_statements.h"

#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"
#include "core/time/date_value.h"
#include "db/like_pattern.h"

namespace quorvane::db {
namespace {

// The column of `order` that a one-column text search compares.
QString searchedColumn(core::orders::SearchCondition condition) {
    // Each listed condition names one column of `order`; any other condition gets an empty text.
    switch (condition) {
        case core::orders::SearchCondition::BuyerAccount:
            return QStringLiteral("user");
        case core::orders::SearchCondition::ReceiverName:
            return QStringLiteral("name");
        case core::orders::SearchCondition::ReceiverMobile:
            return QStringLiteral("mobile");
        case core::orders::SearchCondition::ReceiverAddress:
            return QStringLiteral("address");
        case core::orders::SearchCondition::OrderNumber:
            return QStringLiteral("t_order");
        default:
            return {};
    }
}

// A substring match of the typed text, taken literally: it stands between
// two "%".
QString containing(const QString& text) {
    return QLatin1Char('%') + db::likeLiteral(text) + QLatin1Char('%');
}

// A text to bind: never the null string, which would be bound as NULL.
QVariant textValue(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// A product or variant id as the whole number it is stored as.
QVariant wholeValue(const QString& id) {
    // The id text is bound through parseQuantity as a qlonglong, not as text.
    return QVariant(static_cast<qlonglong>(core::orders::parseQuantity(id)));
}

}  // namespace

QVariant idValue(const QString& id) {
    bool ok = false;
    // Surrounding spaces are ignored only for the parse.
    const qlonglong number = id.trimmed().toLongLong(&ok);
    // Example: " 42 " binds the number 42, while "A7" is bound as the text "A7" exactly as given.
    return ok ? QVariant(number) : QVariant(id);
}

// GivenOrders, Status and AllOrders return their own complete statement at once. Every other
// condition leaves the switch with a where clause and then gets the shared suffix of temporary
// filter, operator filter and order by.
Statement searchStatement(const core::orders::SearchRequest& request) {
    Statement s;
    // An empty operator name means no operator filter in any branch.
    const bool withOperator = !request.operatorName.isEmpty();
    switch (request.condition) {
        case core::orders::SearchCondition::GivenOrders: {
            // One placeholder per id; no id lists nothing.
            QStringList marks;
            // Only the first kGivenOrdersLimit ids are used; any further ids are dropped.
            for (const QString& id : request.orderIds.mid(0, core::orders::kGivenOrdersLimit)) {
                marks << QStringLiteral("?");
                s.values << idValue(id);
            }
            // With no ids the text reads in (NULL), which stays valid SQL and matches no row.
            s.sql = QStringLiteral("select * from `order` where `id` in (") +
                    (marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','))) +
                    QStringLiteral(") order by `pay_date` desc");
            return s;
        }
        case core::orders::SearchCondition::Status:
            // No suffix at all: neither filter applies, the server's order stands.
            s.sql = QStringLiteral("select * from `order` where `status` =?");
            // Status ignores filterTemporary and the operator name, since it returns before the
            // shared suffix.
            s.values << request.status;
            return s;
        case core::orders::SearchCondition::AllOrders:
            s.sql = QStringLiteral("select * from `order`");
            // Status 0 marks a temporary order (makeTemporaryStatement sets it), so this filter
            // leaves temporary orders out.
            if (request.filterTemporary) {
                s.sql += QStringLiteral(" where `status`<>'0'");
                // The operator filter joins with and after the status filter, or opens the where
                // clause itself when there is none.
                if (withOperator) {
                    s.sql += QStringLiteral(" and `service` = ?");
                    s.values << request.operatorName;
                }
            } else if (withOperator) {
                s.sql += QStringLiteral(" where `service` = ?");
                s.values << request.operatorName;
            }
            s.sql += QStringLiteral(" order by `pay_date` desc");
            return s;
        case core::orders::SearchCondition::Today:
            s.sql = QStringLiteral("select * from `order` where `pay_date` >= ?");
            // The day's lower bound is 00:00:01 of request.today, with no upper bound.
            s.values << core::time::databaseDateText(request.today) + QStringLiteral(" 00:00:01");
            break;
        case core::orders::SearchCondition::DateRange:
            s.sql = QStringLiteral("select * from `order` where `pay_date` >= ? and `pay_date` <= ?");
            // Both ends are inclusive: from 00:00:00 of the first day to 23:59:59 of the last.
            s.values << core::time::databaseDateText(request.from) + QStringLiteral(" 00:00:00")
                     << core::time::databaseDateText(request.to) + QStringLiteral(" 23:59:59");
            break;
        case core::orders::SearchCondition::ProductCode:
            // Catalogue lines by their product's code, free-text lines by
            // the code typed for them.
            s.sql = QStringLiteral(
                "select `order`.*,`order_product`.*,`order_product`.* from `order`,`order_product` "
                "left join `product` on `product`.`id`=`order_product`.`pid` "
                "where `order`.`id`=`order_product`.`oid` and ((`order_product`.`pid` <> 0 and "
                "`product`.`sn` like?) or (`order_product`.`pid` = 0 and `order_product`.`product_sn` "
                "like?))");
            // The upper-cased text fills both placeholders, one for each kind of line. An order
            // with several matching lines appears once per matching line.
            s.values << containing(request.text.toUpper()) << containing(request.text.toUpper());
            break;
        case core::orders::SearchCondition::TrackingNumber:
            // The join adds the shipment's wno column, and an order appears once for each shipment
            // whose number matches.
            s.sql = QStringLiteral("select `order`.*,`") + QStringLiteral("order_express") +
                    QStringLiteral("`.`") + QStringLiteral("wno") + QStringLiteral("` from `order`,`") +
                    QStringLiteral("order_express") + QStringLiteral("` where `") +
                    QStringLiteral("order_express") + QStringLiteral("`.`oid`=`order`.`id` and `") +
                    QStringLiteral("order_express") + QStringLiteral("`.`") + QStringLiteral("wno") +
                    QStringLiteral("` like ?");
            s.values << containing(request.text);
            break;
        default:
            // This is a single-table like search on the column searchedColumn names for the
            // condition.
            s.sql = QStringLiteral("select * from `") + QStringLiteral("order") +
                    QStringLiteral("` where `") + searchedColumn(request.condition) +
                    QStringLiteral("` like ?");
            s.values << containing(request.text);
            break;
    }
    if (request.filterTemporary) {
        // Only `order` is in the FROM of the date searches, so the bare column is enough there.
        // The other branches get the qualified name, which stays unambiguous in the joined
        // searches.
        const bool dates = request.condition == core::orders::SearchCondition::Today ||
                           request.condition == core::orders::SearchCondition::DateRange;
        s.sql +=
            dates ? QStringLiteral(" and `status` <> '0'") : QStringLiteral(" and `order`.`status` <> '0'");
    }
    // Every branch that reaches this point already has a where clause, so both filters join with
    // and.
    if (withOperator) {
        s.sql += QStringLiteral(" and `service` = ?");
        s.values << request.operatorName;
    }
    // Every statement that reaches this point ends with this order by, which searchIdsStatement
    // tests for.
    s.sql += QStringLiteral(" order by `pay_date` desc");
    return s;
}

namespace {

// The search with its columns replaced: every search selects its columns
// before its first " from ", so its rows, filters and order stay.
Statement searchSelecting(const core::orders::SearchRequest& request, const QString& columns) {
    Statement s = searchStatement(request);
    // Everything before the first " from " is replaced. For example "select * from `order` where
    // …" becomes "select `order`.`id` from `order` where …", and the placeholders and values are
    // left as they were.
    s.sql.replace(0, s.sql.indexOf(QStringLiteral(" from ")), QStringLiteral("select ") + columns);
    return s;
}

}  // namespace

Statement searchIdsStatement(const core::orders::SearchRequest& request, int limit) {
    Statement s = searchSelecting(request, QStringLiteral("`order`.`id`"));
    // id desc makes the order total when pay dates tie. The Status search has no order by, so it
    // gets none here either.
    if (s.sql.endsWith(QStringLiteral(" order by `pay_date` desc"))) {
        s.sql += QStringLiteral(",`order`.`id` desc");
    }
    if (limit > 0) {
        // The first records come at once through the index of the order,
        // unless the filters match few orders: the server may then walk the
        // whole index, which is cut short (the whole search follows anyway).
        s.sql =
            QStringLiteral("SET STATEMENT max_statement_time=0.25 FOR ") + s.sql + QStringLiteral(" limit ?");
        // The limit is appended last, matching its placeholder at the end of the text. The SET
        // STATEMENT prefix bounds the statement's run time on a MariaDB server.
        s.values << limit;
    }
    return s;
}

Statement temporaryCountStatement(const core::orders::SearchRequest& request) {
    // The status column is added so the outer select can count temporary orders among the rows
    // listed.
    Statement listed = searchSelecting(request, QStringLiteral("`order`.`id`,`order`.`status`"));
    // count(distinct) counts each order once, even when a joined search lists it once per matching
    // line or shipment.
    listed.sql = QStringLiteral("select count(distinct `listed`.`id`) as `temporary` from (") + listed.sql +
                 QStringLiteral(") as `listed` where `listed`.`status` = 0");
    return listed;
}

Statement explainStatement(const Statement& statement) {
    // The values are unchanged because the prefix adds no placeholder.
    return {QStringLiteral("explain ") + statement.sql, statement.values};
}

Statement listedOrdersStatement(const std::vector<qint64>& ids) {
    Statement s;
    s.sql = QStringLiteral(
        "select `id`,`pay_date`,`account`,`plat`,`name`,`tel`,`mobile`,`address`,`user`,`t_order`,"
        "`service`,`status` from `order` where `id` in (");
    // The first id gets "?" and each further one ",?", so ids {5, 9} give in (?,?).
    for (size_t i = 0; i < ids.size(); ++i) {
        s.sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        s.values << QVariant(static_cast<qlonglong>(ids[i]));
    }
    // An empty list gives in (NULL), which matches no row.
    if (ids.empty()) {
        s.sql += QStringLiteral("NULL");
    }
    s.sql += QLatin1Char(')');
    return s;
}

// The second half of the line statements reaches the catalogue with outer
// joins: a catalogue line of a product without colour variants (psid 0), or
// one whose variant or product is gone from the catalogue, is still one of the
// order's lines, with the catalogue's values where there are any and the
// line's own columns (NULL for a catalogue line) where there are none.

Statement detailLinesStatement(const QString& orderId) {
    Statement s;
    // The first half reads free-text lines (pid 0) from their own columns, and the second half
    // reads catalogue lines. Both halves list the same columns in the same order, as UNION ALL
    // needs.
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`product_sn`,`order_product`.`product_name`,"
        "`order_product`.`product_class`,`order_product`.`product_size`,`order_product`.`product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product` WHERE `order_product`.`oid`=? AND "
        "`order_product`.`pid`= 0 UNION ALL SELECT `order_product`.`id`,"
        "COALESCE(`product`.`sn`,`order_product`.`product_sn`) AS `product_sn`,"
        "COALESCE(`product`.`product`,`order_product`.`product_name`) AS `product_name`,"
        "COALESCE(`product`.`class`,`order_product`.`product_class`) AS `product_class`,"
        "`order_product`.`product_size`,"
        "COALESCE(`product_s`.`color`,`order_product`.`product_color`) AS `product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product` "
        "LEFT JOIN `product` ON `product`.`id` = `order_product`.`pid` "
        "LEFT JOIN `product_s` ON `product_s`.`id` = `order_product`.`psid` "
        "WHERE `order_product`.`oid`=? AND `order_product`.`pid` <> 0");
    // The order id fills the two halves' placeholders, one each.
    s.values << idValue(orderId) << idValue(orderId);
    return s;
}

Statement modificationLinesStatement(const QString& orderId) {
    Statement s;
    // This is the same union as detailLinesStatement, with pid and psid added to every row.
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`pid`,`order_product`.`psid`,"
        "`order_product`.`product_sn`,`order_product`.`product_name`,`order_product`.`product_class`,"
        "`order_product`.`product_size`,`order_product`.`product_color`,`order_product`.`product_price`,"
        "`order_product`.`product_amount`,`order_product`.`product_total`,`order_product`.`cheap` FROM "
        "`order_product` WHERE `order_product`.`oid`=? AND `order_product`.`pid`= 0 UNION ALL SELECT "
        "`order_product`.`id`,`order_product`.`pid`,`order_product`.`psid`,"
        "COALESCE(`product`.`sn`,`order_product`.`product_sn`) AS `product_sn`,"
        "COALESCE(`product`.`product`,`order_product`.`product_name`) AS `product_name`,"
        "COALESCE(`product`.`class`,`order_product`.`product_class`) AS `product_class`,"
        "`order_product`.`product_size`,"
        "COALESCE(`product_s`.`color`,`order_product`.`product_color`) AS `product_color`,"
        "`order_product`.`product_price`,`order_product`.`product_amount`,`order_product`.`product_total`,"
        "`order_product`.`cheap` FROM `order_product` "
        "LEFT JOIN `product` ON `product`.`id` = `order_product`.`pid` "
        "LEFT JOIN `product_s` ON `product_s`.`id` = `order_product`.`psid` "
        "WHERE `order_product`.`oid`=? AND `order_product`.`pid` <> 0");
    // One order id is bound for each half of the union.
    s.values << idValue(orderId) << idValue(orderId);
    return s;
}

Statement linePictureStatement(const QString& lineId) {
    Statement s;
    // A free-text line answers its own stored images. A catalogue line answers its variant's pic
    // through an inner join, so a catalogue line whose variant row is missing yields no row.
    s.sql = QStringLiteral(
        "SELECT `order_product`.`id`,`order_product`.`product_images` FROM `order_product` WHERE "
        "`order_product`.`id`=? AND `order_product`.`pid`= 0 UNION ALL SELECT `order_product`.`id`,"
        "`product_s`.`pic` as `product_images` FROM `order_product`,`product_s` WHERE "
        "`order_product`.`id`=? AND `order_product`.`psid` = `product_s`.`id`");
    // The line id is bound once for each half.
    s.values << idValue(lineId) << idValue(lineId);
    return s;
}

Statement storedStatusStatement(const QString& orderId) {
    return {QStringLiteral("select `status` from `order` where `id` = ?"), {idValue(orderId)}};
}

Statement setStatusStatement(const QString& orderId, int code, const QDateTime& now) {
    Statement s;
    // An empty column name means this status stamps no date.
    const QString stamped = core::orders::stampedDateColumn(code);
    if (stamped.isEmpty()) {
        s.sql = QStringLiteral("update `order` set `status` = ? where `id` = ?");
        s.values << code << idValue(orderId);
    } else {
        // The stamped column's name is put into the SQL text, not bound; only the status, the time
        // and the id are placeholders.
        s.sql = QStringLiteral("update `order` set `status` = ?,`") + stamped +
                QStringLiteral("` = ? where `id` = ?");
        s.values << code << core::time::databaseText(now) << idValue(orderId);
    }
    return s;
}

Statement shipmentsOfOrderStatement(const QString& orderId) {
    return {QStringLiteral("select * from `order_express` where `oid`=?"), {idValue(orderId)}};
}

Statement convertStatement(const QString& orderId, int newStatus) {
    // This sets the status alone, with no date stamp whatever the code.
    return {QStringLiteral("UPDATE `order` set `status` = ? where `id` = ?"), {newStatus, idValue(orderId)}};
}

Statement makeTemporaryStatement(const QString& orderId) {
    // Status 0 is the value the temporary-order filters in searchStatement leave out.
    return {QStringLiteral("UPDATE `order` SET `status` = 0 where `id`= ?"), {idValue(orderId)}};
}

Statement deleteShipmentsStatement(const QString& orderId) {
    return {QStringLiteral("DELETE FROM `order_express` WHERE `oid` = ?"), {idValue(orderId)}};
}

std::vector<Statement> deleteOrderStatements(const QString& orderId) {
    // The order row, its lines and its shipments are each removed by their own statement, returned
    // in this order.
    return {
        {QStringLiteral("DELETE FROM `order` WHERE `id` = ?"), {idValue(orderId)}},
        {QStringLiteral("DELETE FROM `order_product` WHERE `oid` = ?"), {idValue(orderId)}},
        deleteShipmentsStatement(orderId),
    };
}

std::vector<Statement> mergeStatements(const QString& survivorId, const QString& mergedId,
                                       const QString& joinedNumbers) {
    // The merged order's lines and shipments move to the survivor before the merged order is
    // deleted, so none of them is left pointing at a missing order. The survivor's t_order takes
    // joinedNumbers.
    return {
        {QStringLiteral("update `order_product` set `oid`=? where `oid` = ?"),
         {idValue(survivorId), idValue(mergedId)}},
        {QStringLiteral("update `order_express` set `oid`=? where `oid` = ?"),
         {idValue(survivorId), idValue(mergedId)}},
        {QStringLiteral("update `order` set `t_order`=? where `id` = ?"),
         {joinedNumbers, idValue(survivorId)}},
        {QStringLiteral("delete from `order` where `id` = ?"), {idValue(mergedId)}},
    };
}

Statement mergedNotesStatement(const QString& survivorId, const QString& notes) {
    // The notes replace the survivor's notes whole.
    return {QStringLiteral("update `order` set `notes`=? where `id` = ?"), {notes, idValue(survivorId)}};
}

namespace {

// The orders that hold a marketplace number whole: alone, first, last or in
// the middle of a merged value "A|B".
const char* const kHoldsNumber = "`t_order` = ? or `t_order` like ? or `t_order` like ? or `t_order` like ?";

QVariantList holdsNumberValues(const QString& number) {
    // Four values fill kHoldsNumber's four placeholders in its order. With n the escaped number
    // they are the exact number, n|%, %|n and %|n|%; the exact test uses the unescaped number,
    // since = matches no wildcards.
    const QString n = db::likeLiteral(number);
    return {number, n + QStringLiteral("|%"), QStringLiteral("%|") + n,
            QStringLiteral("%|") + n + QStringLiteral("|%")};
}

}  // namespace

Statement duplicateCheckStatement(const QString& number) {
    // limit 1 is enough because only whether any order holds the number matters.
    return {QStringLiteral("select `order`.`t_order` from `order` where ") + QLatin1String(kHoldsNumber) +
                QStringLiteral(" limit 1"),
            holdsNumberValues(number)};
}

Statement numberHolderStatement(const QString& number) {
    // order by `id` makes the answer the lowest-id holder when several orders hold the number.
    return {QStringLiteral("select `id` from `order` where ") + QLatin1String(kHoldsNumber) +
                QStringLiteral(" order by `id` limit 1"),
            holdsNumberValues(number)};
}

Statement heldNumbersStatement(const QStringList& numbers, bool numberTable) {
    // One existence test per number, each stopping at the first holder; the
    // index is the statement's own counter, never a value from outside.
    Statement statement;
    // Each number gets a select that answers its index k only when the number is held. Example:
    // for ["A","B"] with only B held, the result is one row with k = 1. An empty list gives an
    // empty SQL text.
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            statement.sql += QStringLiteral(" union all ");
        }
        statement.sql +=
            QStringLiteral("select ") + QString::number(i) + QStringLiteral(" as `k` from dual where ");
        if (numberTable) {
            // Both tests are key lookups: no order is read beyond its index.
            statement.sql += QStringLiteral(
                "exists (select 1 from `order_number` where `number` = ?) or "
                "exists (select 1 from `order` where `t_order` = ?)");
            // The order_number lookup uses the trimmed number, and the t_order comparison uses the
            // number as given.
            statement.values << numbers.at(i).trimmed() << numbers.at(i);
        } else {
            // Without the number table, each number gets the four-way kHoldsNumber test and its
            // four values.
            statement.sql += QStringLiteral("exists (select 1 from `order` where ") +
                             QLatin1String(kHoldsNumber) + QStringLiteral(")");
            statement.values += holdsNumberValues(numbers.at(i));
        }
    }
    return statement;
}

Statement orderStatement(const QString& orderId) {
    return {QStringLiteral("select * from `order` where `id`=?"), {idValue(orderId)}};
}

Statement orderInsertStatement(const core::orders::OrderFields& f) {
    // The values are bound by position in the table's column order, so a change to the columns of
    // `order` shifts every value after it. The status is bound as an int, not through textValue.
    return {QStringLiteral("INSERT INTO `order` VALUES (NULL , ?, ?, ?, ?, ? , ?, ?, ?, ?, ?, ?, ?, "
                           "NULL,NULL,?)"),
            {textValue(f.payDate), textValue(f.account), textValue(f.plat), textValue(f.name),
             textValue(f.tel), textValue(f.mobile), textValue(f.address), textValue(f.zip), textValue(f.user),
             textValue(f.tOrder), textValue(f.service), textValue(f.notes), f.status}};
}

Statement orderUpdateStatement(const QString& orderId, const core::orders::OrderFields& f) {
    // The status is bound as an int and every other field as a non-null text.
    return {
        QStringLiteral("UPDATE `order` SET `pay_date` = ?,`account` = ?,`plat`=?,`name` = ?,`tel` = ?,"
                       "`mobile` = ?,`address` = ?,`zip` = ?,`t_order` = ?,`user` = ?,`service` = ?,"
                       "`notes` = ?, `status` = ? WHERE `id` =?"),
        {textValue(f.payDate), textValue(f.account), textValue(f.plat), textValue(f.name), textValue(f.tel),
         textValue(f.mobile), textValue(f.address), textValue(f.zip), textValue(f.tOrder), textValue(f.user),
         textValue(f.service), textValue(f.notes), f.status, idValue(orderId)}};
}

Statement lineInsertStatement(const QString& orderId, const core::orders::LineWrite& line) {
    const core::orders::LineCells& c = line.cells;
    // A catalogue line stores its product and variant ids and leaves code, name and colour NULL,
    // so reads take them from the catalogue through COALESCE.
    if (core::orders::isCatalogueLine(line)) {
        // c[7] is bound before c[6] because the table's product_total column comes before cheap,
        // as lineUpdateStatement's names for the two cells show.
        return {
            QStringLiteral("INSERT INTO `order_product` VALUES (NULL , ?, ?, ?,NULL,NULL,NULL, ?,NULL, ?, "
                           "?, ?, ?,NULL)"),
            {idValue(orderId), wholeValue(line.productId), wholeValue(line.variantId), textValue(c[2]),
             textValue(c[4]), textValue(c[5]), textValue(c[7]), textValue(c[6])}};
    }
    // A free-text line stores pid and psid as 0, and an empty code as NULL rather than empty text.
    return {QStringLiteral("INSERT INTO `order_product` VALUES (NULL , ?, 0, 0, ?, ?, NULL,?, ?, ?, ?, ?, "
                           "?,NULL)"),
            {idValue(orderId), line.code.isEmpty() ? QVariant() : textValue(line.code), textValue(c[1]),
             textValue(c[2]), textValue(c[3]), textValue(c[4]), textValue(c[5]), textValue(c[7]),
             textValue(c[6])}};
}

Statement insertedLinePictureStatement(const QByteArray& picture) {
    // last_insert_id() names the row inserted last on this connection, so this must run right
    // after the line's insert on the same connection. A null picture is stored as an empty byte
    // array.
    return {QStringLiteral("UPDATE `order_product` SET `product_images` = ? WHERE id = last_insert_id()"),
            {picture.isNull() ? QByteArray("") : picture}};
}

Statement lineUpdateStatement(const core::orders::LineWrite& line) {
    const core::orders::LineCells& c = line.cells;
    if (core::orders::isCatalogueLine(line)) {
        // A catalogue line's code, name and colour columns are left untouched, since its reads
        // take these from the catalogue.
        return {QStringLiteral("UPDATE `order_product` SET `pid` = ?,`psid` = ?,`product_size` = ?,"
                               "`product_price` = ?,`product_amount` = ?,`cheap` = ?,`product_total` = ? "
                               "where `id` = ?"),
                {wholeValue(line.productId), wholeValue(line.variantId), textValue(c[2]), textValue(c[4]),
                 textValue(c[5]), textValue(c[6]), textValue(c[7]), idValue(line.storedLineId)}};
    }
    // A free-text line keeps its pid and psid, and an empty code is written as NULL.
    return {
        QStringLiteral("UPDATE `order_product` SET `product_sn` = ?,`product_name` = ?,`product_size` = ?,"
                       "`product_color` = ?,`product_price` = ?,`product_amount` = ?,`cheap` = ?,"
                       "`product_total` = ? where `id` = ?"),
        {line.code.isEmpty() ? QVariant() : textValue(line.code), textValue(c[1]), textValue(c[2]),
         textValue(c[3]), textValue(c[4]), textValue(c[5]), textValue(c[6]), textValue(c[7]),
         idValue(line.storedLineId)}};
}

Statement storedLinePictureStatement(const QString& lineId, const QByteArray& picture) {
    // A null picture is stored as an empty byte array, not NULL.
    return {QStringLiteral("UPDATE `order_product` SET `product_images` = ? WHERE id = ?"),
            {picture.isNull() ? QByteArray("") : picture, idValue(lineId)}};
}

Statement unlinkLineStatement(const QString& lineId) {
    // With pid and psid at 0, the line is read from then on by the free-text half of the line
    // statements, from its own columns.
    return {QStringLiteral("UPDATE `order_product` SET `pid` = 0,`psid` = 0 where `id` = ?"),
            {idValue(lineId)}};
}

Statement deleteLineStatement(const QString& lineId) {
    return {QStringLiteral("delete from `order_product` where `id`=?"), {idValue(lineId)}};
}

}  // namespace quorvane::db
