/*
 * Stores and reads the product catalogue: classes, products with their variants (`product_s`), and
 * a `product_code` table that holds one row per code. Every change runs through locked(), which
 * takes a server named lock for this database, opens a transaction, and repeats the whole attempt
 * when the server aborts it. batch() runs several changes inside one such attempt. Refusals pass
 * through refuse(), which leaves the message in problem_ and, inside a batch, keeps the first one
 * in batchProblem_. The bulk paths read and write through the native client library and LOAD DATA
 * LOCAL, and fall back to multi-row statements when the server turns local loads off.
 */
#include "db/catalogue_repository.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "core/orders/order_numbers.h"
#include "db/commit_check.h"
#include "db/native_statement.h"
#include "db/order_statements.h"
#include "db/schema.h"
#include "db/write_retry.h"

namespace quorvane::db {
namespace {

using core::products::CatalogueProduct;
using core::products::CatalogueVariant;

// A product's own columns (`id`, `sn`, `osn`, `class`, `product`, `size`) of
// the current row; no variants.
CatalogueProduct productOf(const Query& row) {
    // Reads columns by name, so it serves any selection that names these six, such as the `select
    // *` of product(); the `size` text is split into the spec list by splitSpecs.
    CatalogueProduct product;
    product.id = row.text(QStringLiteral("id"));
    product.sn = row.text(QStringLiteral("sn"));
    product.osn = row.text(QStringLiteral("osn"));
    product.className = row.text(QStringLiteral("class"));
    product.name = row.text(QStringLiteral("product"));
    product.specs = core::products::splitSpecs(row.text(QStringLiteral("size")));
    return product;
}

// A variant's columns (`id`, `color`, `cost`, `price`, `stock`) of the
// current row; the picture is left unread.
CatalogueVariant variantOf(const Query& row) {
    // The product id column is not read here, so each caller ties the variant to its product
    // itself; product() reads `pic` separately after this call.
    CatalogueVariant variant;
    variant.id = row.text(QStringLiteral("id"));
    variant.colour = row.text(QStringLiteral("color"));
    variant.cost = row.text(QStringLiteral("cost"));
    variant.price = row.text(QStringLiteral("price"));
    variant.stock = row.text(QStringLiteral("stock"));
    return variant;
}
// The same from the client library's own result, whose columns are in this
// order: `id`, `sn`, `osn`, `class`, `product`, `size`.
CatalogueProduct nativeProductOf(const NativeResult& row) {
    // Columns are taken by position, so any statement feeding this must select exactly these six
    // in this order, as productsByCode and catalogue do.
    CatalogueProduct product;
    product.id = row.text(0);
    product.sn = row.text(1);
    product.osn = row.text(2);
    product.className = row.text(3);
    product.name = row.text(4);
    product.specs = core::products::splitSpecs(row.text(5));
    return product;
}

// The same for a variant: `id`, `pid`, `color`, `cost`, `price`, `stock`.
CatalogueVariant nativeVariantOf(const NativeResult& row) {
    // Index 1 (`pid`) is skipped; callers read it to find the owning product, productsByCode
    // through codeOfId and catalogue through its position map.
    CatalogueVariant variant;
    variant.id = row.text(0);
    variant.colour = row.text(2);
    variant.cost = row.text(3);
    variant.price = row.text(4);
    variant.stock = row.text(5);
    return variant;
}
using core::products::ProductClass;

// The server's named lock that serialises the catalogue's changes of all desks.
// The md5 of the database's name follows this prefix, so shops on one server
// do not wait for each other and the name stays within 64 characters.
const QString kCatalogueLock = QStringLiteral("quorvane.catalogue.");
// get_lock waits up to this many seconds for another desk's change; on timeout the server answers
// 0 and lockedOnce refuses with a fixed message instead of waiting longer.
constexpr int kLockSeconds = 10;

// A bound text that is never NULL.
QString typed(const QString& text) {
    // A null QString would bind as SQL NULL; the optional text columns (`osn`, `class`, `size` and
    // the variant fields) get an empty string instead.
    return text.isNull() ? QStringLiteral("") : text;
}

// Both a missing and an empty picture bind as a typed null QByteArray, so the server stores NULL
// rather than a zero-length blob; in updateChunk an empty given picture therefore clears the
// stored one.
QVariant pictureValue(const std::optional<QByteArray>& picture) {
    if (!picture || picture->isEmpty()) {
        return QVariant(QMetaType::fromType<QByteArray>());
    }
    return *picture;
}

}  // namespace

// Creates `product_code` when absent and fills it from `product` once; false when any statement
// fails. The probe reads at most one row, so the backfill runs only while the table is empty.
bool ensureProductCodeTable(Database& db) {
    if (!db.run(productCodeCreateStatement()).ok()) {
        return false;
    }
    Query any = db.run(QStringLiteral("SELECT 1 AS `v` FROM `product_code` LIMIT 1"));
    if (!any.ok()) {
        return false;
    }
    // A new (or empty) table gets the codes stored so far; of a code that
    // several products share already, the oldest holds the row.
    return any.next() ||
           db.run(QStringLiteral(
                      "INSERT IGNORE INTO `product_code` (`code`, `pid`) SELECT `sn`, `id` FROM `product` "
                      "WHERE `sn` IS NOT NULL AND `sn` <> '' ORDER BY `id`"))
               .ok();
}

// Turns a failed statement into a refusal that carries the server's error text; it always returns
// false, so callers can write `return failed(q);`.
bool CatalogueRepository::failed(const Query& query) {
    return refuse(query.error());
}

// Every refusal path ends here: problem_ always holds the latest message, and the false result
// lets a change lambda return it directly.
bool CatalogueRepository::refuse(const QString& message) {
    problem_ = message;
    if (inBatch_ && !batchFailed_) {
        // The first refusal inside a batch spoils it and is what it reports.
        batchFailed_ = true;
        batchProblem_ = message;
    }
    return false;
}

// Expects a statement that yields one row with an `n` column. -1 means the statement failed and
// problem_ is already set, so callers test `< 0` before treating the count as zero or more.
int CatalogueRepository::count(const QString& sql, const QVariantList& values) {
    Query query = db_.run(sql, values);
    if (!query.ok() || !query.next()) {
        failed(query);
        return -1;
    }
    return query.integer(QStringLiteral("n"));
}

// Runs change under the catalogue lock in one transaction. change returns false after it has
// refused, and then nothing it wrote is kept.
bool CatalogueRepository::locked(const std::function<bool()>& change) {
    if (inBatch_) {
        // The batch holds the lock and the transaction.
        return change() || refuse(problem_);
    }
    // A transaction the server aborted for another desk's write (on a
    // cluster: a commit that lost its certification, e.g. to another desk
    // storing the same product code) is made again whole; the second time
    // the other desk's rows are seen and the usual refusal follows.
    return retryAborted(db_, [&] { return lockedOnce(change); });
}

// Asks the server once whether `product_code` exists and keeps the answer for the repository's
// life. Without the table, code rows are skipped and only the checks made under the lock guard the
// codes.
bool CatalogueRepository::codesAvailable() {
    if (!codesAvailable_) {
        codesAvailable_ = db_.tableExists(kProductCodeTable);
    }
    return *codesAvailable_;
}

// Runs an insert into `product_code`, whose key refuses a code another product holds; true when it
// succeeds or the table is absent. fromId bounds the search for the clashing code: add passes the
// new id, addMany the first new id, and updateChunk 0.
bool CatalogueRepository::claimCodes(const QString& sql, const QVariantList& values, const QVariant& fromId) {
    if (!codesAvailable()) {
        return true;
    }
    Query claimed = db_.run(sql, values);
    if (claimed.ok()) {
        return true;
    }
    // MySQL's duplicate-entry error; any other failure is reported as it is.
    constexpr int kDuplicateKey = 1062;
    if (claimed.errorCode() != kDuplicateKey) {
        return failed(claimed);
    }
    // A row may have outlived its product (a desk or tool that does not
    // know the table deleted the product or changed its code): such rows
    // are dropped and the codes claimed once more.
    Query stale = db_.run(
        QStringLiteral("delete `c` from `product_code` `c` left join `product` `p` on `p`.`id` = `c`.`pid` "
                       "and `p`.`sn` = `c`.`code` where `p`.`id` is null"));
    if (!stale.ok()) {
        return failed(stale);
    }
    // The claim is tried again only when some stale row was removed; otherwise the clash is real.
    if (stale.affectedRows() > 0) {
        claimed = db_.run(sql, values);
        if (claimed.ok()) {
            return true;
        }
        if (claimed.errorCode() != kDuplicateKey) {
            return failed(claimed);
        }
    }
    // Which code is taken: one of the products written here whose code
    // another product holds.
    Query taken =
        db_.run(QStringLiteral("select `p`.`sn` from `product` `p` join `product_code` `c` on "
                               "`c`.`code` = `p`.`sn` and `c`.`pid` <> `p`.`id` where `p`.`id` >= ? "
                               "limit 1"),
                {fromId});
    // When that lookup fails or finds nothing, the message is built from a null code; the refusal
    // happens either way.
    return refuse(core::products::duplicateCodeMessage(
        taken.ok() && taken.next() ? taken.text(QStringLiteral("sn")) : QString()));
}

// One attempt. problem_ starts empty so that the steps below can tell whether change set a message
// of its own. The lock is taken before the transaction begins and released after the commit or
// rollback, so a desk waiting on get_lock sees the finished rows.
bool CatalogueRepository::lockedOnce(const std::function<bool()>& change) {
    problem_.clear();
    Query lock = db_.run(QStringLiteral("select get_lock(concat(?, md5(database())), ?) as got"),
                         {kCatalogueLock, kLockSeconds});
    // get_lock answers 1 when the lock is taken, 0 on timeout and NULL on error, and only 1 goes
    // on. This early return skips the release below, since the session does not hold the lock.
    if (!lock.ok() || !lock.next() || lock.integer(QStringLiteral("got")) != 1) {
        return refuse(lock.ok() ? QStringLiteral("产品资料正在被其他客服修改，请稍后再试") : lock.error());
    }
    bool stored = false;
    // Reset on each attempt, so commitUnknown_ describes only the last commit.
    commitUnknown_ = false;
    if (db_.begin()) {
        CommitToken token;
        // The token is placed inside the open transaction and then commits it; its three outcomes
        // let a commit lost with the connection be reported as Unknown rather than as a plain
        // failure.
        if (change() && token.place(db_)) {
            switch (token.commit(db_)) {
                case CommitOutcome::Stored:
                    stored = true;
                    break;
                case CommitOutcome::Unknown:
                    commitUnknown_ = true;
                    problem_ = QStringLiteral("与数据库的连接在提交时中断，无法确认是否已经保存");
                    break;
                case CommitOutcome::NotStored:
                    problem_ = db_.lastError().isEmpty()
                                   ? QStringLiteral("与数据库的连接在提交时中断，没有保存")
                                   : db_.lastError();
                    break;
            }
        } else if (problem_.isEmpty()) {
            // A failure that left no message of its own, either change returning false silently or
            // the token failing to place, takes the connection's last error.
            problem_ = db_.lastError();
        }
        // Everything but a confirmed commit rolls back, the Unknown case included.
        if (!stored) {
            db_.rollback();
        }
    } else {
        problem_ = db_.lastError();
    }
    // The release result is not checked; the lock is let go however the transaction ended.
    db_.run(QStringLiteral("select release_lock(concat(?, md5(database()))) as released"), {kCatalogueLock});
    return stored;
}

// Groups several changes into one lock and one transaction. Inside it, locked() runs each change
// directly, and the first refusal fails the whole batch even when changes() itself returns true. A
// batch inside a batch runs its changes in the outer one.
bool CatalogueRepository::batch(const std::function<bool()>& changes) {
    if (inBatch_) {
        return changes();
    }
    const bool stored = locked([&] {
        inBatch_ = true;
        batchFailed_ = false;
        // `!batchFailed_` catches a nested refusal whose false result the caller ignored.
        const bool ok = changes() && !batchFailed_;
        inBatch_ = false;
        if (batchFailed_) {
            // The caller reads the first refusal from problem_, not the last.
            problem_ = batchProblem_;
        }
        return ok;
    });
    inBatch_ = false;
    return stored;
}

// ---- Classes ----------------------------------------------------------------

std::optional<QList<ProductClass>> CatalogueRepository::classes() {
    // Read without the lock, ordered by name and then by id for equal names. `aclass` holds the
    // parent id, with 0 for a top-level class, as the checks in addClass and moveClass treat it.
    Query query =
        db_.run(QStringLiteral("select `id`, `aclass`, `classname` from `class` order by `classname`, `id`"));
    if (!query.ok()) {
        failed(query);
        return std::nullopt;
    }
    QList<ProductClass> classes;
    while (query.next()) {
        classes.append({query.text(QStringLiteral("id")), query.text(QStringLiteral("aclass")),
                        query.text(QStringLiteral("classname"))});
    }
    return classes;
}

// Returns the new id, or nullopt with problem_ set. The name is checked and trimmed before the
// lock; the duplicate and parent checks run under it, so two desks cannot add the same name at
// once.
std::optional<QString> CatalogueRepository::addClass(const QString& name, const QString& parentId) {
    problem_.clear();
    if (const auto problem = core::products::classNameProblem(name)) {
        refuse(*problem);
        return std::nullopt;
    }
    const QString trimmed = name.trimmed();
    QString id;
    const bool stored = locked([&] {
        const int same =
            count(QStringLiteral("select count(*) as n from `class` where `classname` = ?"), {trimmed});
        if (same != 0) {
            // same < 0 means count has already recorded the error.
            return same < 0 ? false : refuse(core::products::duplicateClassMessage(trimmed));
        }
        // Parent "0" means top level. Any other parent must exist and be top level itself, which
        // keeps classes at most two levels deep.
        if (parentId != QStringLiteral("0")) {
            const int parents =
                count(QStringLiteral("select count(*) as n from `class` where `id` = ? and `aclass` = 0"),
                      {idValue(parentId)});
            if (parents != 1) {
                return parents < 0 ? false : refuse(QStringLiteral("上级分类不存在或不是顶级分类"));
            }
        }
        Query insert = db_.run(QStringLiteral("insert into `class` (`aclass`, `classname`) values (?, ?)"),
                               {idValue(parentId), trimmed});
        if (!insert.ok()) {
            return failed(insert);
        }
        // The auto-increment id is returned only once the transaction commits.
        id = insert.lastInsertId().toString();
        return true;
    });
    return stored ? std::optional<QString>(id) : std::nullopt;
}

// Products keep their class as name text in `product`.`class`, so a rename also rewrites the
// products under the old name, in the same transaction.
bool CatalogueRepository::renameClass(const QString& id, const QString& name) {
    problem_.clear();
    if (const auto problem = core::products::classNameProblem(name)) {
        return refuse(*problem);
    }
    const QString trimmed = name.trimmed();
    return locked([&] {
        // `for update` keeps the row locked until the commit, so the old name read here stays
        // valid for the product update.
        Query current = db_.run(QStringLiteral("select `classname` from `class` where `id` = ? for update"),
                                {idValue(id)});
        if (!current.ok()) {
            return failed(current);
        }
        if (!current.next()) {
            return refuse(QStringLiteral("该分类已被删除"));
        }
        const QString old = current.text(QStringLiteral("classname"));
        // An unchanged name writes nothing, and the call succeeds.
        if (old == trimmed) {
            return true;
        }
        const int same =
            count(QStringLiteral("select count(*) as n from `class` where `classname` = ? and `id` <> ?"),
                  {trimmed, idValue(id)});
        if (same != 0) {
            return same < 0 ? false : refuse(core::products::duplicateClassMessage(trimmed));
        }
        Query rename = db_.run(QStringLiteral("update `class` set `classname` = ? where `id` = ?"),
                               {trimmed, idValue(id)});
        if (!rename.ok()) {
            return failed(rename);
        }
        Query products =
            db_.run(QStringLiteral("update `product` set `class` = ? where `class` = ?"), {trimmed, old});
        return products.ok() || failed(products);
    });
}

// A move to "0" needs no checks. A move under a parent is refused when the parent is the class
// itself, when the parent is not top level, or when the class has children, which keeps the
// two-level rule.
bool CatalogueRepository::moveClass(const QString& id, const QString& parentId) {
    problem_.clear();
    return locked([&] {
        if (parentId != QStringLiteral("0")) {
            if (parentId == id) {
                return refuse(QStringLiteral("不能把分类移到它自己下面"));
            }
            const int parents =
                count(QStringLiteral("select count(*) as n from `class` where `id` = ? and `aclass` = 0"),
                      {idValue(parentId)});
            if (parents != 1) {
                return parents < 0 ? false : refuse(QStringLiteral("上级分类不存在或不是顶级分类"));
            }
            const int children =
                count(QStringLiteral("select count(*) as n from `class` where `aclass` = ?"), {idValue(id)});
            if (children != 0) {
                return children < 0 ? false : refuse(QStringLiteral("该分类下还有子分类，只能放在顶级"));
            }
        }
        Query move = db_.run(QStringLiteral("update `class` set `aclass` = ? where `id` = ?"),
                             {idValue(parentId), idValue(id)});
        if (!move.ok()) {
            return failed(move);
        }
        // When no row is reported changed, a count tells an existing class, which succeeds, from a
        // deleted one, which is refused.
        return move.affectedRows() > 0 ||
               count(QStringLiteral("select count(*) as n from `class` where `id` = ?"), {idValue(id)}) ==
                   1 ||
               refuse(QStringLiteral("该分类已被删除"));
    });
}

// Deleting a class that is already gone succeeds. A class still used by products (matched by name)
// or by subclasses is refused, with both counts in the message.
bool CatalogueRepository::deleteClass(const QString& id) {
    problem_.clear();
    return locked([&] {
        Query current = db_.run(QStringLiteral("select `classname` from `class` where `id` = ? for update"),
                                {idValue(id)});
        if (!current.ok()) {
            return failed(current);
        }
        if (!current.next()) {
            return true;  // already gone
        }
        const QString name = current.text(QStringLiteral("classname"));
        const int products =
            count(QStringLiteral("select count(*) as n from `product` where `class` = ?"), {name});
        const int subclasses =
            count(QStringLiteral("select count(*) as n from `class` where `aclass` = ?"), {idValue(id)});
        // A failed count stops here; otherwise its -1 would pass the in-use test below as unused
        // and the class would be deleted.
        if (products < 0 || subclasses < 0) {
            return false;
        }
        if (products > 0 || subclasses > 0) {
            return refuse(core::products::classInUseMessage(products, subclasses));
        }
        Query remove = db_.run(QStringLiteral("delete from `class` where `id` = ?"), {idValue(id)});
        return remove.ok() || failed(remove);
    });
}

// ---- Products ---------------------------------------------------------------

std::optional<std::vector<CatalogueListRow>> CatalogueRepository::list() {
    // Read through the client library: the whole catalogue, without pictures.
    NativeResult products = runNative(
        db_, QStringLiteral("select `id`, `sn`, `osn`, `class`, `product` from `product` order by `id`"));
    if (!products.ok()) {
        problem_ = products.error();
        return std::nullopt;
    }
    std::vector<CatalogueListRow> rows;
    // A negative size() reserves nothing.
    rows.reserve(static_cast<size_t>(std::max(0, products.size())));
    // Maps each product id to its index in rows, so every variant row finds its product in one
    // look-up.
    QHash<QString, size_t> position;
    // Column indexes are looked up by name once, before the loop.
    const int id = products.column(QStringLiteral("id"));
    const int sn = products.column(QStringLiteral("sn"));
    const int osn = products.column(QStringLiteral("osn"));
    const int cls = products.column(QStringLiteral("class"));
    const int name = products.column(QStringLiteral("product"));
    while (products.next()) {
        CatalogueListRow row;
        row.id = products.text(id);
        row.sn = products.text(sn);
        row.osn = products.text(osn);
        row.className = products.text(cls);
        row.name = products.text(name);
        position.insert(row.id, rows.size());
        rows.push_back(std::move(row));
    }
    products.release();

    NativeResult variants = runNative(
        db_, QStringLiteral("select `id`, `pid`, `price`, `stock` from `product_s` order by `pid`, `id`"));
    if (!variants.ok()) {
        problem_ = variants.error();
        return std::nullopt;
    }
    const int vid = variants.column(QStringLiteral("id"));
    const int pid = variants.column(QStringLiteral("pid"));
    const int price = variants.column(QStringLiteral("price"));
    const int stock = variants.column(QStringLiteral("stock"));
    // Variants come sorted by pid and then id, so the first one seen for a product has its lowest
    // id and becomes firstVariantId. Example: prices "12.5" then "9" give lowestPrice 9 and
    // highestPrice 12.5, and stock "3" and "4" add up to 7 with variants 2.
    while (variants.next()) {
        const auto at = position.constFind(variants.text(pid));
        if (at == position.constEnd()) {
            continue;  // a variant of a product that no longer exists
        }
        CatalogueListRow& row = rows[*at];
        const double value = core::orders::parseAmount(variants.text(price));
        if (row.variants == 0) {
            row.lowestPrice = row.highestPrice = value;
            row.firstVariantId = variants.text(vid);
        } else {
            row.lowestPrice = std::min(row.lowestPrice, value);
            row.highestPrice = std::max(row.highestPrice, value);
        }
        row.stock += core::orders::parseQuantity(variants.text(stock));
        ++row.variants;
    }
    return rows;
}

// Reads one product and all its variants, pictures included, outside the lock. A product that is
// not found is refused.
std::optional<CatalogueProduct> CatalogueRepository::product(const QString& id) {
    problem_.clear();
    Query head = db_.run(QStringLiteral("select * from `product` where `id` = ?"), {idValue(id)});
    if (!head.ok()) {
        failed(head);
        return std::nullopt;
    }
    if (!head.next()) {
        refuse(QStringLiteral("该产品已被删除"));
        return std::nullopt;
    }
    CatalogueProduct product = productOf(head);
    Query variants =
        db_.run(QStringLiteral("select * from `product_s` where `pid` = ? order by `id`"), {idValue(id)});
    if (!variants.ok()) {
        failed(variants);
        return std::nullopt;
    }
    while (variants.next()) {
        CatalogueVariant variant = variantOf(variants);
        // The picture is read here because variantOf leaves it out.
        variant.picture = variants.bytes(QStringLiteral("pic"));
        product.variants.append(variant);
    }
    return product;
}

// True means the change must stop: either the code belongs to another product, which is refused,
// or the count failed. False means the code is free. An empty exceptId binds 0 in place of an own
// id.
bool CatalogueRepository::codeTaken(const QString& sn, const QString& exceptId) {
    // Under the catalogue lock no other desk can add the code meanwhile.
    const int same = count(QStringLiteral("select count(*) as n from `product` where `sn` = ? and `id` <> ?"),
                           {sn, exceptId.isEmpty() ? QVariant(0) : idValue(exceptId)});
    if (same != 0) {
        // refuse returns false, so `!refuse(...)` makes the refused case return true.
        return same < 0 || !refuse(core::products::duplicateCodeMessage(sn));
    }
    return false;
}

// Normalises and validates before the lock. Under it, one transaction holds the code check, the
// product row, the code row and the variants; the new id is returned only on commit.
std::optional<QString> CatalogueRepository::add(const CatalogueProduct& given) {
    problem_.clear();
    const CatalogueProduct product = core::products::normalised(given);
    if (const auto problem = core::products::productProblem(product)) {
        refuse(*problem);
        return std::nullopt;
    }
    QString id;
    const bool stored = locked([&] {
        if (codeTaken(product.sn, {})) {
            return false;
        }
        Query insert =
            db_.run(QStringLiteral("insert into `product` (`sn`, `osn`, `class`, `product`, `size`) "
                                   "values (?, ?, ?, ?, ?)"),
                    {product.sn, typed(product.osn), typed(product.className), product.name,
                     typed(core::products::joinSpecs(product.specs))});
        if (!insert.ok()) {
            return failed(insert);
        }
        id = insert.lastInsertId().toString();
        // An empty code gets no `product_code` row. fromId is the new id, so the clash search
        // looks only at this product.
        if (!product.sn.isEmpty() &&
            !claimCodes(QStringLiteral("insert into `product_code` (`code`, `pid`) values (?, ?)"),
                        {product.sn, idValue(id)}, idValue(id))) {
            return false;
        }
        // The pointers into product.variants stay valid because product lives until locked
        // returns.
        QList<std::pair<QVariant, const CatalogueVariant*>> variants;
        for (const CatalogueVariant& variant : product.variants) {
            variants.append({idValue(id), &variant});
        }
        return insertVariants(variants);
    });
    return stored ? std::optional<QString>(id) : std::nullopt;
}

// A single product takes the bulk update path, so both run the same checks.
bool CatalogueRepository::update(const CatalogueProduct& given) {
    return updateMany({given});
}

// Refused while any order line refers to the product, with the number of distinct orders in the
// message. Otherwise the variants, the code row and the product row are deleted in one
// transaction.
bool CatalogueRepository::remove(const QString& id) {
    problem_.clear();
    return locked([&] {
        const int orders =
            count(QStringLiteral("select count(distinct `oid`) as n from `order_product` where `pid` = ?"),
                  {idValue(id)});
        if (orders != 0) {
            return orders < 0 ? false : refuse(core::products::productInUseMessage(orders));
        }
        Query variants = db_.run(QStringLiteral("delete from `product_s` where `pid` = ?"), {idValue(id)});
        if (!variants.ok()) {
            return failed(variants);
        }
        if (codesAvailable()) {
            Query code = db_.run(QStringLiteral("delete from `product_code` where `pid` = ?"), {idValue(id)});
            if (!code.ok()) {
                return failed(code);
            }
        }
        Query product = db_.run(QStringLiteral("delete from `product` where `id` = ?"), {idValue(id)});
        return product.ok() || failed(product);
    });
}

// ---- Import and export ------------------------------------------------------

namespace {

// Rows per multi-row statement (a prepared statement takes at most 65,535
// values), and the most picture bytes one statement carries (well under the
// server's default packet limit of 16 MiB).
constexpr int kRowsPerStatement = 2000;
// With six values per variant row, a full statement binds 12,000 values. updateMany uses a quarter
// of the row limit, 500 products, per chunk.
constexpr qsizetype kBytesPerStatement = 4 * 1024 * 1024;

// "(?, ?, ?)" for n values.
QString placeholders(int n) {
    // Example: placeholders(3) gives "(?, ?, ?)" and placeholders(0) gives "()".
    QString text;
    text.reserve(2 + 3 * n);
    text += QLatin1Char('(');
    for (int i = 0; i < n; ++i) {
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    return text + QLatin1Char(')');
}

// rows groups of n placeholders, separated by commas.
QString placeholderRows(int rows, int n) {
    // Example: placeholderRows(2, 2) gives "(?, ?), (?, ?)", a VALUES list of two rows of two
    // values each.
    const QString row = placeholders(n);
    QString text;
    text.reserve(rows * (row.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i > 0) {
            text += QStringLiteral(", ");
        }
        text += row;
    }
    return text;
}

// An id as the server writes it, for comparing ids given as text.
QString idKey(const QString& id) {
    // Texts that idValue turns into the same bound value get the same key, so a given id matches
    // the id text the server sends back.
    return idValue(id).toString();
}

// Codes compare as the server's collation compares them: without case.
QString codeKey(const QString& sn) {
    // Example: "AB-1" and "ab-1" share a key, so duplicate checks made here agree with the
    // server's case-insensitive comparison.
    return sn.toCaseFolded();
}

}  // namespace

// Looks up stored products by code in chunks of 2000 codes, with a second statement per chunk for
// that chunk's variants. The result is keyed by the case-folded code, and codes with no product
// are absent. Read without the lock.
std::optional<QHash<QString, CatalogueProduct>> CatalogueRepository::productsByCode(
    const QStringList& codes) {
    // Thousands of codes at once (a batch import): the client library binds
    // them far faster than Qt SQL does.
    QHash<QString, CatalogueProduct> found;
    QHash<QString, QString> codeOfId;
    for (qsizetype start = 0; start < codes.size(); start += kRowsPerStatement) {
        const QStringList chunk = codes.mid(start, kRowsPerStatement);
        NativeResult heads =
            runNative(db_,
                      QStringLiteral("select `id`, `sn`, `osn`, `class`, `product`, `size` from "
                                     "`product` where `sn` in ") +
                          placeholders(static_cast<int>(chunk.size())),
                      QVariantList(chunk.begin(), chunk.end()));
        if (!heads.ok()) {
            problem_ = heads.error();
            return std::nullopt;
        }
        QVariantList ids;
        while (heads.next()) {
            const CatalogueProduct product = nativeProductOf(heads);
            // A variant row carries only `pid`; codeOfId leads it to its product in found.
            codeOfId.insert(product.id, codeKey(product.sn));
            ids << idValue(product.id);
            found.insert(codeKey(product.sn), product);
        }
        // A chunk that matched no product needs no variant statement.
        if (ids.isEmpty()) {
            continue;
        }
        NativeResult variants = runNative(
            db_,
            QStringLiteral("select `id`, `pid`, `color`, `cost`, `price`, `stock` from "
                           "`product_s` where `pid` in ") +
                placeholders(static_cast<int>(ids.size())) + QStringLiteral(" order by `pid`, `id`"),
            ids);
        if (!variants.ok()) {
            problem_ = variants.error();
            return std::nullopt;
        }
        while (variants.next()) {
            // Each variant's pid is one of this chunk's ids, so codeOfId yields the key its
            // product was stored under.
            found[codeOfId.value(variants.text(1))].variants << nativeVariantOf(variants);
        }
    }
    return found;
}

namespace {

// The name under which a local load's rows are sent; the client serves no
// other file.
const QByteArray kLoadedRows = QByteArrayLiteral("quorvane-catalogue-rows");

// How the loads below read their rows: UTF-8, tab-separated, one row a line,
// with the backslash escapes of LOAD DATA.
QString loadStatement(const QString& table, const QString& columns, const QString& tail = {}) {
    // tail follows the column list; insertVariants passes the SET clause that turns @pic into
    // bytes.
    return QStringLiteral("load data local infile '") + QString::fromLatin1(kLoadedRows) +
           QStringLiteral("' into table `") + table +
           QStringLiteral(
               "` character set utf8mb4 fields terminated by '\\t' escaped by '\\\\' "
               "lines terminated by '\\n' (") +
           columns + QStringLiteral(")") + tail;
}

// A field of a loaded row: a tab, newline, carriage return, NUL or backslash
// in the text is escaped, so the row keeps its shape.
void appendEscaped(QByteArray& rows, char c) {
    // Example: a colour of red, tab, blue goes out as red, backslash, t, blue, which LOAD DATA
    // reads back as one field holding a tab.
    switch (c) {
        case '\t':
            rows += "\\t";
            break;
        case '\n':
            rows += "\\n";
            break;
        case '\r':
            rows += "\\r";
            break;
        case '\0':
            rows += "\\0";
            break;
        case '\\':
            rows += "\\\\";
            break;
        default:
            rows += c;
    }
}

void appendField(QByteArray& rows, const QString& text, bool first = false) {
    // Every field except the first of a row is preceded by a tab. insertChunk marks the code as
    // first; insertVariants writes the pid itself and adds a tab before each of its four text
    // fields.
    if (!first) {
        rows += '\t';
    }
    // Codes, amounts and stock are plain ASCII: they are written as they
    // are, without a UTF-8 copy.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        for (const QChar c : text) {
            appendEscaped(rows, static_cast<char>(c.unicode()));
        }
        return;
    }
    // Non-ASCII text is escaped byte by byte after UTF-8 encoding. UTF-8 bytes of multi-byte
    // characters are all 0x80 or above and never match an escaped byte, so these characters pass
    // intact.
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        appendEscaped(rows, c);
    }
}

}  // namespace

// Three results: true when every row is stored, false after a refusal, and nullopt when local
// loads are off, now or since an earlier try, which tells the caller to store the rows with
// statements.
std::optional<bool> CatalogueRepository::loadRows(const QString& statement, const QByteArray& rows,
                                                  qsizetype count) {
    if (localLoadsRefused_) {
        return std::nullopt;
    }
    const LocalLoad load = loadLocalData(db_, statement, kLoadedRows, rows);
    if (load.notAllowed) {
        // The server keeps local loads off: statements store the rows, and
        // this repository does not ask again.
        localLoadsRefused_ = true;
        return std::nullopt;
    }
    if (!load.ok) {
        return refuse(load.error);
    }
    // The server's row count must equal the rows sent. Example: 2000 sent and 1999 loaded is
    // refused, and the transaction rolls back.
    if (load.rows != static_cast<qulonglong>(count)) {
        return refuse(QStringLiteral("只保存了 %1 行，应为 %2 行").arg(load.rows).arg(count));
    }
    return true;
}

// Each pair holds the bound product id and the variant to store under it. An empty list stores
// nothing, and the caller keeps the variants alive during the call.
bool CatalogueRepository::insertVariants(const QList<std::pair<QVariant, const CatalogueVariant*>>& rows) {
    if (rows.isEmpty()) {
        return true;
    }
    // One local load for every row: the server reads them as it reads a
    // file, far faster than binding thousands of values. A picture goes as
    // hexadecimal text, so its bytes need no escaping.
    // Rows without pictures leave the column out: the server then has no
    // expression to work out for each row.
    const bool pictures = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return row.second->picture && !row.second->picture->isEmpty();
    });
    QByteArray data;
    data.reserve(rows.size() * 40);
    for (const auto& [productId, variant] : rows) {
        // The pid goes first, unescaped, as a decimal number taken from the QVariant.
        data += QByteArray::number(productId.toLongLong());
        appendField(data, variant->colour);
        appendField(data, variant->cost);
        appendField(data, variant->price);
        appendField(data, variant->stock);
        if (pictures) {
            data += '\t';
            if (variant->picture && !variant->picture->isEmpty()) {
                // Example: the bytes FF 00 become "ff00", which unhex(@pic) turns back into the
                // same two bytes.
                data += variant->picture->toHex();
            } else {
                // \N is NULL to LOAD DATA, so a variant without a picture in a load with pictures
                // stores NULL.
                data += "\\N";
            }
        }
        data += '\n';
    }
    const QString statement =
        pictures ? loadStatement(QStringLiteral("product_s"),
                                 QStringLiteral("`pid`, `color`, `cost`, `price`, `stock`, @pic"),
                                 QStringLiteral(" set `pic` = unhex(@pic)"))
                 : loadStatement(QStringLiteral("product_s"),
                                 QStringLiteral("`pid`, `color`, `cost`, `price`, `stock`"));
    // Only nullopt falls through to the statements below; true or false ends the call here.
    if (const std::optional<bool> loaded = loadRows(statement, data, rows.size())) {
        return *loaded;
    }
    // Multi-row statements through the client library: Qt SQL's binding
    // costs more than the server's insert for thousands of values.
    QVariantList values;
    int count = 0;
    qsizetype bytes = 0;
    // flush sends the gathered rows as one insert and resets the values and counters whether or
    // not it succeeded.
    const auto flush = [&] {
        if (count == 0) {
            return true;
        }
        NativeResult insert = runNative(db_,
                                        QStringLiteral("insert into `product_s` (`pid`, `color`, `cost`, "
                                                       "`price`, `stock`, `pic`) values ") +
                                            placeholderRows(count, 6),
                                        values);
        values.clear();
        count = 0;
        bytes = 0;
        return insert.ok() || refuse(insert.error());
    };
    for (const auto& [productId, variant] : rows) {
        const qsizetype size = variant->picture ? variant->picture->size() : 0;
        // A new statement starts at 2000 rows, or when this picture would take the total past 4
        // MiB. count > 0 lets one oversized picture travel alone. Example: pictures of 3 MiB and
        // then 2 MiB go in two statements.
        if (count >= kRowsPerStatement || (count > 0 && bytes + size > kBytesPerStatement)) {
            if (!flush()) {
                return false;
            }
        }
        values << productId << typed(variant->colour) << typed(variant->cost) << typed(variant->price)
               << typed(variant->stock) << pictureValue(variant->picture);
        bytes += size;
        ++count;
    }
    return flush();
}

// Stores one chunk of new products and then their variants; addMany calls it under the lock. The
// new ids are found by range rather than by code.
bool CatalogueRepository::insertChunk(const QList<CatalogueProduct>& products) {
    // Rows stored from here on have higher ids: the new products are found
    // by that range afterwards, without sending their codes back.
    NativeResult top = runNative(db_, QStringLiteral("select coalesce(max(`id`), 0) from `product`"));
    if (!top.ok() || !top.next()) {
        return refuse(top.ok() ? QStringLiteral("无法读取产品编号") : top.error());
    }
    // The text is turned into a number so that the comparison below binds an integer.
    const QVariant before = top.text(0).toLongLong();
    top.release();
    QByteArray data;
    data.reserve(products.size() * 80);
    for (const CatalogueProduct& product : products) {
        appendField(data, product.sn, true);
        appendField(data, product.osn);
        appendField(data, product.className);
        appendField(data, product.name);
        appendField(data, core::products::joinSpecs(product.specs));
        data += '\n';
    }
    const std::optional<bool> loaded = loadRows(
        loadStatement(QStringLiteral("product"), QStringLiteral("`sn`, `osn`, `class`, `product`, `size`")),
        data, products.size());
    // A load that ran and failed ends the chunk; only a load the server refused (nullopt) falls
    // back to the insert.
    if (loaded && !*loaded) {
        return false;
    }
    if (!loaded) {
        QVariantList heads;
        heads.reserve(products.size() * 5);
        for (const CatalogueProduct& product : products) {
            heads << product.sn << typed(product.osn) << typed(product.className) << product.name
                  << typed(core::products::joinSpecs(product.specs));
        }
        NativeResult insert = runNative(
            db_,
            QStringLiteral("insert into `product` (`sn`, `osn`, `class`, `product`, `size`) values ") +
                placeholderRows(static_cast<int>(products.size()), 5),
            heads);
        if (!insert.ok()) {
            return refuse(insert.error());
        }
    }
    // The new ids come in the order the rows were stored, which is the
    // order given; a row that a writer outside the catalogue lock stored in
    // between is told apart by its code.
    NativeResult added = runNative(
        db_, QStringLiteral("select `id`, `sn` from `product` where `id` > ? order by `id`"), {before});
    if (!added.ok()) {
        return refuse(added.error());
    }
    std::vector<qint64> ids(products.size(), 0);
    qsizetype next = 0;
    QHash<QString, qint64> outOfOrder;
    while (added.next()) {
        const QString sn = added.text(1);
        const qint64 id = added.text(0).toLongLong();
        // Rows come back in id order, and each is matched against the next expected product by
        // exact code; any other row goes into outOfOrder under its folded code. Example: given A,
        // B and C, with a foreign row X stored between A and B, A, B and C take the three slots
        // and X waits in outOfOrder unused.
        if (next < products.size() && sn == products[next].sn) {
            ids[next++] = id;
        } else {
            outOfOrder.insert(codeKey(sn), id);
        }
    }
    added.release();
    QList<std::pair<QVariant, const CatalogueVariant*>> variants;
    variants.reserve(products.size() * 3);
    for (qsizetype i = 0; i < products.size(); ++i) {
        const CatalogueProduct& product = products[i];
        // A product not matched in order is looked up by folded code. 0 means it was not found,
        // and the chunk is refused.
        const qint64 id = ids[i] != 0 ? ids[i] : outOfOrder.value(codeKey(product.sn), 0);
        if (id == 0) {
            return refuse(QStringLiteral("产品“") + product.sn + QStringLiteral("”没有保存成功"));
        }
        for (const CatalogueVariant& variant : product.variants) {
            variants.append({QVariant(id), &variant});
        }
    }
    return insertVariants(variants);
}

// Checks every product before the lock: it must normalise, be valid, and not repeat a code in the
// list by folded key. A single product's message is bare, while in a list it starts with the code.
// The chunks of 500 then run in one transaction.
bool CatalogueRepository::updateMany(const QList<CatalogueProduct>& given) {
    problem_.clear();
    QList<CatalogueProduct> products;
    products.reserve(given.size());
    QSet<QString> codes;
    for (const CatalogueProduct& product : given) {
        products << core::products::normalised(product);
        if (const auto problem = core::products::productProblem(products.last())) {
            return refuse(given.size() == 1 ? *problem
                                            : products.last().sn + QStringLiteral("：") + *problem);
        }
        if (codes.contains(codeKey(products.last().sn))) {
            return refuse(core::products::duplicateCodeMessage(products.last().sn));
        }
        codes.insert(codeKey(products.last().sn));
    }
    return locked([&] {
        for (qsizetype start = 0; start < products.size(); start += kRowsPerStatement / 4) {
            if (!updateChunk(products.mid(start, kRowsPerStatement / 4))) {
                return false;
            }
        }
        return true;
    });
}

// Steps per chunk, in order: lock and check the rows, check code clashes, rewrite the heads,
// rewrite the code rows, drop unlisted variants, change the listed ones, add the new ones. Any
// refusal ends the chunk, and locked rolls back every chunk.
bool CatalogueRepository::updateChunk(const QList<CatalogueProduct>& products) {
    const int n = static_cast<int>(products.size());
    QVariantList ids;
    QVariantList codes;
    QHash<QString, qsizetype> positionOfId;
    for (qsizetype i = 0; i < products.size(); ++i) {
        ids << idValue(products[i].id);
        codes << products[i].sn;
        positionOfId.insert(idKey(products[i].id), i);
    }
    // Every product must still be there; its row stays locked until the commit.
    Query heads = db_.run(QStringLiteral("select `id` from `product` where `id` in ") + placeholders(n) +
                              QStringLiteral(" for update"),
                          ids);
    if (!heads.ok()) {
        return failed(heads);
    }
    QSet<QString> present;
    while (heads.next()) {
        present.insert(heads.text(QStringLiteral("id")));
    }
    for (const CatalogueProduct& product : products) {
        // idKey makes the given id text comparable with the `id` text the server returns.
        if (!present.contains(idKey(product.id))) {
            return refuse(QStringLiteral("该产品已被删除"));
        }
    }
    // A code that another stored product has is refused.
    Query same =
        db_.run(QStringLiteral("select `id`, `sn` from `product` where `sn` in ") + placeholders(n), codes);
    if (!same.ok()) {
        return failed(same);
    }
    QHash<QString, const CatalogueProduct*> productOfCode;
    for (const CatalogueProduct& product : products) {
        productOfCode.insert(codeKey(product.sn), &product);
    }
    // The IN list matches codes as the collation does. A hit whose id differs from that of the
    // product giving the code is a clash; a product that keeps its own code matches itself and
    // passes.
    while (same.next()) {
        const CatalogueProduct* owner = productOfCode.value(codeKey(same.text(QStringLiteral("sn"))));
        if (owner && idKey(owner->id) != same.text(QStringLiteral("id"))) {
            return refuse(core::products::duplicateCodeMessage(owner->sn));
        }
    }
    // The products themselves: their rows exist, so each row of the
    // statement changes the stored row of its id.
    QVariantList headValues;
    for (const CatalogueProduct& product : products) {
        headValues << idValue(product.id) << product.sn << typed(product.osn) << typed(product.className)
                   << product.name << typed(core::products::joinSpecs(product.specs));
    }
    // Every id exists, so each row hits the primary key and the ON DUPLICATE KEY clause updates
    // it; values() refers to the value given in that row.
    Query change = db_.run(
        QStringLiteral("insert into `product` (`id`, `sn`, `osn`, `class`, `product`, `size`) values ") +
            placeholderRows(n, 6) +
            QStringLiteral(
                " on duplicate key update `sn` = values(`sn`), `osn` = values(`osn`), "
                "`class` = values(`class`), `product` = values(`product`), `size` = values(`size`)"),
        headValues);
    if (!change.ok()) {
        return failed(change);
    }
    // The products' code rows follow their (possibly changed) codes.
    if (codesAvailable()) {
        // The chunk's code rows are deleted and written again, so a changed code frees its old
        // row. fromId 0 lets claimCodes search every product for the clash.
        Query released =
            db_.run(QStringLiteral("delete from `product_code` where `pid` in ") + placeholders(n), ids);
        if (!released.ok()) {
            return failed(released);
        }
        QVariantList codeRows;
        int coded = 0;
        for (const CatalogueProduct& product : products) {
            if (!product.sn.isEmpty()) {
                codeRows << product.sn << idValue(product.id);
                ++coded;
            }
        }
        if (coded > 0 && !claimCodes(QStringLiteral("insert into `product_code` (`code`, `pid`) values ") +
                                         placeholderRows(coded, 2),
                                     codeRows, 0)) {
            return false;
        }
    }
    // The stored variants: those the products no longer list are removed,
    // unless order lines use them; listed ids that are not the product's own
    // are left alone.
    Query stored = db_.run(QStringLiteral("select `id`, `pid`, `color` from `product_s` where `pid` in ") +
                               placeholders(n) + QStringLiteral(" order by `id`"),
                           ids);
    if (!stored.ok()) {
        return failed(stored);
    }
    // storedOwner records which product each stored variant belongs to, for the ownership check
    // further on.
    QHash<QString, QString> storedOwner;  // variant id -> product id
    QList<std::pair<QString, QString>> gone;
    QList<QSet<QString>> listed(products.size());
    for (qsizetype i = 0; i < products.size(); ++i) {
        for (const CatalogueVariant& variant : products[i].variants) {
            if (!variant.id.isEmpty()) {
                // Only variants with an id count as listed; those without one are new.
                listed[i].insert(idKey(variant.id));
            }
        }
    }
    while (stored.next()) {
        const QString variantId = stored.text(QStringLiteral("id"));
        const QString productId = stored.text(QStringLiteral("pid"));
        storedOwner.insert(variantId, productId);
        // positionOfId, keyed by idKey of the given ids, is looked up with the server's `pid`
        // text. A stored variant missing from its product's listed set is gone.
        if (!listed[positionOfId.value(productId)].contains(variantId)) {
            gone.append({variantId, stored.text(QStringLiteral("color"))});
        }
    }
    if (!gone.isEmpty()) {
        QVariantList goneIds;
        for (const auto& entry : gone) {
            goneIds << idValue(entry.first);
        }
        // One statement counts the distinct orders of each gone variant; a variant with no order
        // line has no row and counts 0.
        Query used =
            db_.run(QStringLiteral("select `psid`, count(distinct `oid`) as n from `order_product` "
                                   "where `psid` in ") +
                        placeholders(static_cast<int>(goneIds.size())) + QStringLiteral(" group by `psid`"),
                    goneIds);
        if (!used.ok()) {
            return failed(used);
        }
        QHash<QString, int> ordersOf;
        while (used.next()) {
            ordersOf.insert(used.text(QStringLiteral("psid")), used.integer(QStringLiteral("n")));
        }
        // Any used variant refuses the whole chunk with its colour and order count, and then no
        // variant is removed.
        for (const auto& [variantId, colour] : gone) {
            if (const int orders = ordersOf.value(variantId); orders > 0) {
                return refuse(core::products::variantInUseMessage(colour, orders));
            }
        }
        Query remove = db_.run(QStringLiteral("delete from `product_s` where `id` in ") +
                                   placeholders(static_cast<int>(goneIds.size())),
                               goneIds);
        if (!remove.ok()) {
            return failed(remove);
        }
    }
    // Listed variants of their own product change in place (the picture only
    // when one is given); those without an id are added.
    QVariantList withPicture;
    QVariantList withoutPicture;
    int picturesCount = 0;
    int plainCount = 0;
    QList<std::pair<QVariant, const CatalogueVariant*>> fresh;
    // changeVariants sends the gathered rows as one upsert and resets its own list and count.
    // Picture rows update `pic` as well; plain rows leave it out of the update, so the stored
    // picture stays.
    const auto changeVariants = [&](QVariantList& values, int& rows, bool pictures) {
        if (rows == 0) {
            return true;
        }
        QString sql =
            QStringLiteral("insert into `product_s` (`id`, `pid`, `color`, `cost`, `price`, `stock`");
        sql += pictures ? QStringLiteral(", `pic`) values ") : QStringLiteral(") values ");
        sql += placeholderRows(rows, pictures ? 7 : 6);
        sql += QStringLiteral(
            " on duplicate key update `color` = values(`color`), `cost` = values(`cost`), "
            "`price` = values(`price`), `stock` = values(`stock`)");
        if (pictures) {
            sql += QStringLiteral(", `pic` = values(`pic`)");
        }
        Query run = db_.run(sql, values);
        values.clear();
        rows = 0;
        return run.ok() || failed(run);
    };
    qsizetype pictureBytes = 0;
    for (const CatalogueProduct& product : products) {
        const QVariant productId = idValue(product.id);
        for (const CatalogueVariant& variant : product.variants) {
            if (variant.id.isEmpty()) {
                fresh.append({productId, &variant});
                continue;
            }
            // A listed id that belongs to another product, or to none, is skipped, so a product
            // cannot take over another product's variant.
            if (storedOwner.value(idKey(variant.id)) != idKey(product.id)) {
                continue;
            }
            // A given picture, even an empty one, is bound through pictureValue; an empty one
            // binds as NULL and so clears the stored picture.
            if (variant.picture) {
                const qsizetype size = variant.picture->size();
                if (picturesCount >= kRowsPerStatement ||
                    (picturesCount > 0 && pictureBytes + size > kBytesPerStatement)) {
                    if (!changeVariants(withPicture, picturesCount, true)) {
                        return false;
                    }
                    // Reset here because changeVariants does not reset the byte total.
                    pictureBytes = 0;
                }
                withPicture << idValue(variant.id) << productId << typed(variant.colour)
                            << typed(variant.cost) << typed(variant.price) << typed(variant.stock)
                            << pictureValue(variant.picture);
                pictureBytes += size;
                ++picturesCount;
            } else {
                // Plain rows flush only at 2000; they carry no pictures, so the byte limit does
                // not apply to them.
                if (plainCount >= kRowsPerStatement && !changeVariants(withoutPicture, plainCount, false)) {
                    return false;
                }
                withoutPicture << idValue(variant.id) << productId << typed(variant.colour)
                               << typed(variant.cost) << typed(variant.price) << typed(variant.stock);
                ++plainCount;
            }
        }
    }
    // Both groups are flushed last, and then the variants without an id go through insertVariants.
    return changeVariants(withPicture, picturesCount, true) &&
           changeVariants(withoutPicture, plainCount, false) && insertVariants(fresh);
}

// Adds products in bulk. All are checked first, then stored in chunks of 2000 under one lock and
// transaction, calling progress with the count stored so far. A false from progress cancels, and
// the whole import rolls back.
bool CatalogueRepository::addMany(const QList<CatalogueProduct>& given,
                                  const std::function<bool(int added)>& progress) {
    problem_.clear();
    QList<CatalogueProduct> products;
    products.reserve(given.size());
    QSet<QString> codes;
    for (const CatalogueProduct& product : given) {
        products << core::products::normalised(product);
        if (const auto problem = core::products::productProblem(products.last())) {
            return refuse(products.last().sn + QStringLiteral("：") + *problem);
        }
        if (codes.contains(codeKey(products.last().sn))) {
            return refuse(core::products::duplicateCodeMessage(products.last().sn));
        }
        codes.insert(codeKey(products.last().sn));
    }
    return locked([&] {
        NativeResult top = runNative(db_, QStringLiteral("select coalesce(max(`id`), 0) from `product`"));
        if (!top.ok() || !top.next()) {
            return refuse(top.ok() ? QStringLiteral("无法读取产品编号") : top.error());
        }
        // The highest id before the import marks where its rows begin; the checks below use `id >
        // before`.
        const QVariant before = top.text(0).toLongLong();
        top.release();
        for (qsizetype start = 0; start < products.size(); start += kRowsPerStatement) {
            if (!insertChunk(products.mid(start, kRowsPerStatement))) {
                return false;
            }
            // Example: 4500 products report 2000, then 4000, then 4500.
            const int done =
                static_cast<int>(std::min<qsizetype>(start + kRowsPerStatement, products.size()));
            if (progress && !progress(done)) {
                return refuse(QStringLiteral("已取消"));
            }
        }
        // A code stored before, or given twice (both compared as the server
        // compares codes), makes the whole change roll back: the caller's
        // transaction keeps nothing. One look after every row is stored
        // costs the server less than one after each step.
        NativeResult taken =
            runNative(db_,
                      QStringLiteral("select `p`.`sn` from `product` `p` join `product` `q` on `q`.`sn` = "
                                     "`p`.`sn` and `q`.`id` <> `p`.`id` where `p`.`id` > ? limit 1"),
                      {before});
        if (!taken.ok()) {
            return refuse(taken.error());
        }
        // One hit is enough: its code goes into the refusal, and the whole import rolls back.
        if (taken.next()) {
            return refuse(core::products::duplicateCodeMessage(taken.text(0)));
        }
        taken.release();
        // The codes' own rows: on a cluster the key is what refuses a code
        // that another server's desk stores at the same moment.
        return claimCodes(QStringLiteral("insert into `product_code` (`code`, `pid`) select `sn`, `id` from "
                                         "`product` where `id` > ? and `sn` is not null and `sn` <> ''"),
                          {before}, before.toLongLong() + 1);
    });
}

// Exports all products and variants without pictures, read outside the lock. Products follow id
// order and each one's variants follow their own id order; variants whose product is missing are
// skipped.
std::optional<QList<CatalogueProduct>> CatalogueRepository::catalogue() {
    NativeResult heads = runNative(
        db_,
        QStringLiteral("select `id`, `sn`, `osn`, `class`, `product`, `size` from `product` order by `id`"));
    if (!heads.ok()) {
        problem_ = heads.error();
        return std::nullopt;
    }
    QList<CatalogueProduct> products;
    QHash<QString, qsizetype> position;
    while (heads.next()) {
        const CatalogueProduct product = nativeProductOf(heads);
        position.insert(product.id, products.size());
        products << product;
    }
    heads.release();
    NativeResult variants = runNative(
        db_, QStringLiteral("select `id`, `pid`, `color`, `cost`, `price`, `stock` from `product_s` "
                            "order by `pid`, `id`"));
    if (!variants.ok()) {
        problem_ = variants.error();
        return std::nullopt;
    }
    while (variants.next()) {
        // Index 1 is `pid`, which leads to the product's place in the list.
        const auto at = position.constFind(variants.text(1));
        if (at == position.constEnd()) {
            continue;  // a variant of a product that no longer exists
        }
        products[*at].variants << nativeVariantOf(variants);
    }
    return products;
}

}  // namespace quorvane::db
