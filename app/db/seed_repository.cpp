/*
 * Implements the seed tool's database access. BatchInsert collects rows of bound values and sends
 * them as one multi-row INSERT each time rowsPerStatement rows are waiting. SeedRepository runs
 * single statements for the catalogue, the counts, the order history and the session counters.
 * Most failures store the server's text in error_ and return false or nullopt, so callers read
 * error() after a failed call. A BatchInsert needs a final flush() after its last add(), because
 * add() runs a statement only when the batch is full.
 */
#include "db/seed_repository.h"

#include "core/orders/order_history.h"

namespace quorvane::db {

// The placeholder group is built once. For example, 3 columns give "(?,?,?)".
BatchInsert::BatchInsert(Database& db, QString head, int columns, int rowsPerStatement)
    : db_(db), head_(std::move(head)), columns_(columns), rowsPerStatement_(rowsPerStatement) {
    QString row = QStringLiteral("(");
    for (int i = 0; i < columns_; ++i) {
        row += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    rowPlaceholders_ = row + QLatin1Char(')');
}

BatchInsert BatchInsert::orders(Database& db, int rowsPerStatement) {
    return BatchInsert(db, QStringLiteral("insert into `order` values"), 16, rowsPerStatement);
}

BatchInsert BatchInsert::orderLines(Database& db, int rowsPerStatement) {
    return BatchInsert(db,
                       QStringLiteral("insert into `order_product` (`oid`,`pid`,`psid`,`product_sn`,"
                                      "`product_name`,`product_class`,`product_size`,`product_color`,"
                                      "`product_price`,`product_amount`,`product_total`,`cheap`,"
                                      "`product_images`) values"),
                       13, rowsPerStatement);
}

BatchInsert BatchInsert::shipments(Database& db, int rowsPerStatement) {
    return BatchInsert(db,
                       QStringLiteral("insert into `order_express` (`oid`,`wdate`,`wname`,`wno`,`wprice`,"
                                      "`whttp`,`wnote`) values"),
                       7, rowsPerStatement);
}

bool BatchInsert::add(const QVariantList& row) {
    values_ += row;
    ++rows_;
    ++total_;
    // The statement runs only when the batch fills. With rowsPerStatement 2, the first add returns
    // true without a statement and the second runs one. A value of 1 or less runs one statement
    // per row. total_ also counts rows whose statement later fails.
    return rows_ < rowsPerStatement_ || flush();
}

bool BatchInsert::flush() {
    if (rows_ == 0) {
        return true;
    }
    QString sql = head_;
    // Each row adds its placeholder group plus one separator character.
    sql.reserve(head_.size() + rows_ * (rowPlaceholders_.size() + 1));
    for (int i = 0; i < rows_; ++i) {
        // Two rows of three columns give head + " (?,?,?),(?,?,?)". values_ holds the six values
        // in row order, so every row passed to add must have exactly columns_ values.
        sql += (i == 0 ? QStringLiteral(" ") : QStringLiteral(",")) + rowPlaceholders_;
    }
    Query q = db_.run(sql, values_);
    // The buffer is cleared even on failure. A failed batch is dropped rather than retried with
    // the next rows.
    values_.clear();
    rows_ = 0;
    if (!q.ok()) {
        error_ = q.error();
        return false;
    }
    return true;
}

// Three outcomes: nullopt when the statement fails, an empty inner value when no product has the
// code, or the id. With several matches, the first row the server returns is used.
std::optional<std::optional<QString>> SeedRepository::productIdByCode(const QString& code) {
    Query q = db_.run(QStringLiteral("select `id` from `product` where `sn` = ?"), {code});
    if (!q.ok()) {
        error_ = q.error();
        return std::nullopt;
    }
    if (!q.next()) {
        return std::optional<QString>();
    }
    return std::optional<QString>(q.text(QStringLiteral("id")));
}

std::optional<QString> SeedRepository::addProduct(const QString& code, const QString& articleNumber,
                                                  const QString& productClass, const QString& name,
                                                  const QString& sizes) {
    Query q = db_.run(QStringLiteral("insert into `product` (`sn`,`osn`,`class`,`product`,`size`) "
                                     "values (?,?,?,?,?)"),
                      {code, articleNumber, productClass, name, sizes});
    if (!q.ok()) {
        error_ = q.error();
        return std::nullopt;
    }
    // The auto-increment id of the new row, as text.
    return q.lastInsertId().toString();
}

bool SeedRepository::addVariant(const QString& productId, const QString& colour, const QString& cost,
                                const QString& price, const QString& stock, const QVariant& picture) {
    Query q = db_.run(QStringLiteral("insert into `product_s` (`pid`,`color`,`cost`,`price`,`stock`,`pic`) "
                                     "values (?,?,?,?,?,?)"),
                      {productId, colour, cost, price, stock, picture});
    if (!q.ok()) {
        error_ = q.error();
        return false;
    }
    return true;
}

std::optional<QList<VariantPrice>> SeedRepository::variantPrices(const QString& productId,
                                                                 int fallbackPrice) {
    // Ordering by `id` returns the variants in insertion order.
    Query q = db_.run(QStringLiteral("select `id`, `price` from `product_s` where `pid` = ? order by `id`"),
                      {productId});
    if (!q.ok()) {
        error_ = q.error();
        return std::nullopt;
    }
    QList<VariantPrice> variants;
    while (q.next()) {
        variants.append({q.text(QStringLiteral("id")), q.integer(QStringLiteral("price"), fallbackPrice)});
    }
    return variants;
}

bool SeedRepository::analyseCatalogue() {
    // Refreshes the index statistics the server uses to plan statements on both catalogue tables.
    Query q = db_.run(QStringLiteral("ANALYZE TABLE `product`, `product_s`"));
    if (!q.ok()) {
        error_ = q.error();
        return false;
    }
    return true;
}

std::optional<qint64> SeedRepository::maxOrderId() {
    // COALESCE turns the NULL that max() gives on an empty table into 0.
    return count(QStringLiteral("select coalesce(max(`id`), 0) as `m` from `order`"));
}

std::optional<qint64> SeedRepository::orderCount() {
    return count(QStringLiteral("select count(*) as `m` from `order`"));
}

std::optional<qint64> SeedRepository::productCount() {
    return count(QStringLiteral("select count(*) as `m` from `product`"));
}

std::optional<qint64> SeedRepository::variantCount() {
    return count(QStringLiteral("select count(*) as `m` from `product_s`"));
}

bool SeedRepository::emptyCatalogue() {
    // Stops at the first table that fails. Variants are emptied before products.
    for (const char* table : {"product_s", "product"}) {
        Query q = db_.run(QStringLiteral("truncate table `%1`").arg(QLatin1String(table)));
        if (!q.ok()) {
            error_ = q.error();
            return false;
        }
    }
    return true;
}

QString SeedRepository::catalogueLoadStatement(const QString& productFile, const QString& variantFile) {
    // Backslashes are doubled before quotes are escaped; reversing the order would double the
    // backslash added for each quote. For example, C:\a'b becomes 'C:\\a\'b'. The path is taken by
    // value, so the replacements change only the copy.
    const auto quoted = [](QString path) {
        return QLatin1Char('\'') +
               path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                   .replace(QLatin1Char('\''), QStringLiteral("\\'")) +
               QLatin1Char('\'');
    };
    // Two statements in one string, separated by semicolons. Products load with their `id` so the
    // `pid` of the variant file can refer to them.
    return QStringLiteral(
               "LOAD DATA LOCAL INFILE %1 INTO TABLE `product` CHARACTER SET utf8mb4 "
               "(`id`, `sn`, `osn`, `class`, `product`, `size`); "
               "LOAD DATA LOCAL INFILE %2 INTO TABLE `product_s` CHARACTER SET utf8mb4 "
               "(`pid`, `color`, `cost`, `price`, `stock`);")
        .arg(quoted(productFile), quoted(variantFile));
}

// Every statement passed here must name its single value `m`. A failed statement or an empty
// result both give nullopt.
std::optional<qint64> SeedRepository::count(const QString& sql) {
    Query q = db_.run(sql);
    if (!q.ok() || !q.next()) {
        error_ = q.error();
        return std::nullopt;
    }
    return q.value(QStringLiteral("m")).toLongLong();
}

// The first insert gives each order without history one creation entry. The operator and desk
// suffixes are id % desks: with 4 desks, order 10 gets 2. An order without a pay date takes the
// current time.
bool SeedRepository::seedOrderHistory(int desks, int editsPerOrder) {
    const QString created = core::orders::historyActionText(core::orders::HistoryAction::Created);
    const QString edited = core::orders::historyActionText(core::orders::HistoryAction::Edited);
    // Orders that have a history already keep it.
    Query first = db_.run(
        QStringLiteral("INSERT INTO `order_history` (`oid`,`time`,`operator`,`desk`,`action`,`detail`) "
                       "SELECT o.`id`, COALESCE(o.`pay_date`, NOW()), CONCAT('客服', o.`id` % ?), "
                       "CONCAT('192.168.1.', o.`id` % ?), ?, '' FROM `order` o "
                       "WHERE NOT EXISTS (SELECT 1 FROM `order_history` h WHERE h.`oid` = o.`id`) "
                       "ORDER BY o.`id`"),
        {desks, desks, created});
    if (!first.ok()) {
        error_ = first.error();
        return false;
    }
    // Each pass copies every creation row into one edit row with the same time, operator and desk.
    // Because only creation rows are read, each pass adds one edit per creation entry, including
    // the entries of orders that had a history before.
    for (int i = 0; i < editsPerOrder; ++i) {
        Query edits = db_.run(
            QStringLiteral("INSERT INTO `order_history` (`oid`,`time`,`operator`,`desk`,`action`,`detail`) "
                           "SELECT h.`oid`, h.`time`, h.`operator`, h.`desk`, ?, '姓名：甲 → 乙' "
                           "FROM `order_history` h WHERE h.`action` = ? ORDER BY h.`id`"),
            {edited, created});
        if (!edits.ok()) {
            error_ = edits.error();
            return false;
        }
    }
    return db_.run(QStringLiteral("ANALYZE TABLE `order_history`")).ok();
}

std::optional<qint64> SeedRepository::historyCount() {
    return count(QStringLiteral("SELECT COUNT(*) AS `m` FROM `order_history`"));
}

// The name is uppercased to match how the variable names are written in SESSION_STATUS. A missing
// counter and a failed statement both give nullopt.
std::optional<qint64> SeedRepository::sessionStatus(const QString& name) {
    Query q = db_.run(QStringLiteral("SELECT `VARIABLE_VALUE` AS `v` FROM information_schema.SESSION_STATUS "
                                     "WHERE `VARIABLE_NAME` = ?"),
                      {name.toUpper()});
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    return q.value(QStringLiteral("v")).toLongLong();
}

}  // namespace quorvane::db
