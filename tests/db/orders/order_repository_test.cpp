// The order repository against a real database: status stamping, conversion,
// deleting, merging, the line and picture reads and the search indexes.
#include <QDateTime>

#include <gtest/gtest.h>

#include "db/database_setup.h"
#include "db/order_entry_repository.h"
#include "db/order_repository.h"
#include "db/order_statements.h"
#include "db/schema.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

using testing::insertLine;
using testing::insertOrder;
using testing::insertShipment;
using testing::numberRows;
using testing::scalar;

// Each test gets a freshly created schema in the scratch database "orders_repo" and a connected
// db_. repo_ is built from db_, so db_ must stay declared before repo_.
class OrderRepositoryTest : public ::testing::Test {
  protected:
    // SetUp creates the schema before connecting. A failed connect aborts the test and prints the
    // driver's last error.
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
    }

    // Returns the row count as text, so it compares against strings like "1". The table name is
    // backquoted, the where text is spliced in as it stands, and values fill its placeholders;
    // count("order", "id=?", {id}) gives "0" once the order is gone.
    QString count(const QString& table, const QString& where, const QVariantList& values = {}) {
        return scalar(db_, "select count(*) as v from `" + table + "` where " + where, values);
    }

    testing::ScratchDatabase scratch_{"orders_repo"};
    Database db_;
    OrderRepository repo_{db_};
};

// Each status stamps only its own date column: 5 sets confirm_date, 3 sets neither, 8 sets
// rate_date and leaves confirm_date alone.
TEST_F(OrderRepositoryTest, StatusChangesStampTheirDateOnly) {
    const QString id = insertOrder(db_, {});
    // The stamp is compared through a cast to char, so the stored value must keep the seconds:
    // 09:05:07 reads back as "2024-03-15 09:05:07".
    const QDateTime confirmedAt(QDate(2024, 3, 15), QTime(9, 5, 7));
    ASSERT_TRUE(repo_.setStatus(id, 5, confirmedAt));
    EXPECT_EQ(scalar(db_, "select `status` as v from `order` where id=?", {id}), "5");
    EXPECT_EQ(scalar(db_, "select cast(`confirm_date` as char) as v from `order` where id=?", {id}),
              "2024-03-15 09:05:07");
    // Confirming must not touch rate_date, which stays NULL.
    EXPECT_EQ(count("order", "id=? and rate_date is null", {id}), "1");

    ASSERT_TRUE(repo_.setStatus(id, 3, QDateTime(QDate(2024, 4, 1), QTime(1, 1, 1))));
    EXPECT_EQ(scalar(db_, "select `status` as v from `order` where id=?", {id}), "3");
    EXPECT_EQ(scalar(db_, "select cast(`confirm_date` as char) as v from `order` where id=?", {id}),
              "2024-03-15 09:05:07")
        << "status 3 leaves both dates as they were";
    EXPECT_EQ(count("order", "id=? and rate_date is null", {id}), "1");

    ASSERT_TRUE(repo_.setStatus(id, 8, QDateTime(QDate(2024, 4, 2), QTime(23, 59, 59))));
    EXPECT_EQ(scalar(db_, "select cast(`rate_date` as char) as v from `order` where id=?", {id}),
              "2024-04-02 23:59:59");
    EXPECT_EQ(scalar(db_, "select cast(`confirm_date` as char) as v from `order` where id=?", {id}),
              "2024-03-15 09:05:07");

    // A Database that was never connected cannot run the update, and setStatus returns false
    // rather than throwing.
    Database closed;
    EXPECT_FALSE(OrderRepository(closed).setStatus(id, 1, QDateTime::currentDateTime()))
        << "a statement that cannot run reports failure";
}

// Both orders start at status 0. convertToFormal returns the status it wrote: 3 for the order with
// an order_express row and 1 for the one without.
TEST_F(OrderRepositoryTest, ConversionDependsOnAShipmentRecord) {
    testing::OrderSpec temporary;
    temporary.status = 0;
    const QString shipped = insertOrder(db_, temporary);
    const QString unshipped = insertOrder(db_, temporary);
    insertShipment(db_, shipped, "SF100");
    EXPECT_EQ(repo_.convertToFormal(shipped), 3);
    EXPECT_EQ(repo_.convertToFormal(unshipped), 1);
    EXPECT_EQ(scalar(db_, "select `status` as v from `order` where id=?", {shipped}), "3");
    EXPECT_EQ(scalar(db_, "select `status` as v from `order` where id=?", {unshipped}), "1");
}

// Two identical orders, each with two lines and one shipment, so any delete not limited to its oid
// shows up in the counts of the kept order.
TEST_F(OrderRepositoryTest, DeletingRemovesLinesAndShipmentsOfThatOrderOnly) {
    const QString gone = insertOrder(db_, {});
    const QString kept = insertOrder(db_, {});
    for (const QString& id : {gone, kept}) {
        testing::LineSpec line;
        line.name = "T恤";
        insertLine(db_, id, line);
        insertLine(db_, id, line);
        // The tracking number gets the order id appended, so the two shipment rows never share a
        // number.
        insertShipment(db_, id, "YT" + id);
    }
    ASSERT_TRUE(repo_.deleteOrder(gone));
    EXPECT_EQ(count("order", "id=?", {gone}), "0");
    EXPECT_EQ(count("order_product", "oid=?", {gone}), "0");
    EXPECT_EQ(count("order_express", "oid=?", {gone}), "0");
    EXPECT_EQ(count("order_product", "oid=?", {kept}), "2");
    EXPECT_EQ(count("order_express", "oid=?", {kept}), "1");

    // makeTemporary only resets status to 0. deleteShipments removes the order_express rows and
    // leaves order_product alone.
    ASSERT_TRUE(repo_.makeTemporary(kept));
    EXPECT_EQ(scalar(db_, "select `status` as v from `order` where id=?", {kept}), "0");
    ASSERT_TRUE(repo_.deleteShipments(kept));
    EXPECT_EQ(count("order_express", "oid=?", {kept}), "0");
    EXPECT_EQ(count("order_product", "oid=?", {kept}), "2") << "hiding keeps the lines";
}

// Three orders numbered 1001, 1002 and 1003, each with one line and one shipment, are all merged
// into the first.
TEST_F(OrderRepositoryTest, MergingMovesEverythingToTheSurvivor) {
    QStringList ids;
    for (const char* number : {"1001", "1002", "1003"}) {
        testing::OrderSpec spec;
        spec.tOrder = QString::fromLatin1(number);
        const QString id = insertOrder(db_, spec);
        testing::LineSpec line;
        line.name = QStringLiteral("line") + number;
        insertLine(db_, id, line);
        insertShipment(db_, id, QStringLiteral("EMS") + number);
        ids << id;
    }
    // The survivor also appears in its own source list, after the others. The result is a single
    // order numbered "1001|1002|1003": its own number first, then the sources in list order, with
    // its own entry neither deleted nor appended twice.
    ASSERT_TRUE(repo_.merge(ids[0], {ids[1], ids[2], ids[0]}));
    // "1=1" counts every row of the table, so exactly one order may remain after the merge.
    EXPECT_EQ(count("order", "1=1"), "1");
    EXPECT_EQ(scalar(db_, "select `t_order` as v from `order` where id=?", {ids[0]}), "1001|1002|1003");
    EXPECT_EQ(count("order_product", "oid=?", {ids[0]}), "3");
    EXPECT_EQ(count("order_express", "oid=?", {ids[0]}), "3");
}

// Orders stored as the entry window stores them, with their number rows.
class OrderNumberStepTest : public OrderRepositoryTest {
  protected:
    // Stores the order through OrderEntryRepository, as the entry window does, so its number rows
    // and creation history are written too. It then adds one line and one shipment with waybill
    // "YT" plus the order id. The name is what failOn matches on below.
    QString store(const QString& numbers, const QString& name = QStringLiteral("张三")) {
        const InsertResult stored =
            OrderEntryRepository(db_).insertOrder(testing::enteredOrderFields(name, numbers), {});
        EXPECT_EQ(stored.outcome, SaveOutcome::Stored) << numbers.toStdString();
        testing::LineSpec line;
        line.name = name;
        insertLine(db_, stored.orderId, line);
        insertShipment(db_, stored.orderId, "YT" + stored.orderId);
        return stored.orderId;
    }
    // Installs a BEFORE DELETE trigger named after the table that signals SQLSTATE 45000 when the
    // deleted row's column equals value, making exactly that delete fail. The value is spliced
    // between quotes, so it must not contain one, and only one trigger per table can exist.
    void failOn(const QString& table, const QString& column, const QString& value) {
        ASSERT_TRUE(db_.run("CREATE TRIGGER refuse_" + table + " BEFORE DELETE ON `" + table +
                            "` FOR EACH ROW IF OLD.`" + column + "` = '" + value +
                            "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF")
                        .ok())
            << db_.lastError().toStdString();
    }
    // The order's history actions joined by commas in id order, which is the order they were
    // written.
    QString history(const QString& id) {
        return scalar(
            db_, "select group_concat(`action` order by `id`) as v from `order_history` where oid=?", {id});
    }
};

TEST_F(OrderNumberStepTest, MergeAndDeleteKeepTheNumberRowsInStep) {
    const QString a = store("1001");
    const QString b = store("1002|1003");
    const QString c = store("1004");
    // Merging b into a moves both of b's numbers, 1002 and 1003, onto a's id. c's row is
    // untouched.
    ASSERT_TRUE(repo_.merge(a, {b}));
    EXPECT_EQ(numberRows(db_), (QStringList{"1001=" + a, "1002=" + a, "1003=" + a, "1004=" + c}));
    // Hiding keeps the number stored; deleting frees it.
    ASSERT_TRUE(repo_.makeTemporary(c));
    // numberRows with a number lists only that number's rows, still held by c after c is hidden.
    EXPECT_EQ(numberRows(db_, "1004"), QStringList{"1004=" + c});
    ASSERT_TRUE(repo_.deleteOrder(a));
    // Deleting a frees all three numbers it held after the merge.
    EXPECT_EQ(numberRows(db_), QStringList{"1004=" + c});
    // History rows outlive the deleted order and show its three actions in the sequence they
    // happened.
    EXPECT_EQ(history(a), QStringLiteral("新建订单,合并订单,删除订单"));
    // Number 1002, freed by the delete, can be stored again by a new order without the entry being
    // refused.
    const QString again = store("1002");
    EXPECT_EQ(numberRows(db_, "1002"), QStringList{"1002=" + again});
}

TEST_F(OrderNumberStepTest, AFailedDeleteOrMergeChangesNothing) {
    const QString a = store("2001", "甲");
    const QString b = store("2002", "乙");
    const QString c = store("2003", "丙");
    // The last step of the delete fails: the order, its lines, its number row
    // and its history stay as they were.
    failOn("order_express", "wno", "YT" + a);
    // The shipment delete is refused, so deleteOrder returns false. The checks below show the
    // steps before it were undone as well.
    EXPECT_FALSE(repo_.deleteOrder(a));
    EXPECT_EQ(count("order", "id=?", {a}), "1");
    EXPECT_EQ(count("order_product", "oid=?", {a}), "1");
    EXPECT_EQ(history(a), QStringLiteral("新建订单"));
    // The second merged order cannot be deleted: the first stays unmerged too.
    failOn("order", "name", "丙");
    // b is merged before c fails, so the checks on b's line, number row and history show the whole
    // merge is rolled back, not just the last step.
    EXPECT_FALSE(repo_.merge(a, {b, c}));
    EXPECT_EQ(scalar(db_, "select `t_order` as v from `order` where id=?", {a}), "2001");
    EXPECT_EQ(count("order", "id in (?, ?)", {b, c}), "2");
    EXPECT_EQ(count("order_product", "oid=?", {b}), "1");
    EXPECT_EQ(numberRows(db_), (QStringList{"2001=" + a, "2002=" + b, "2003=" + c}));
    EXPECT_EQ(history(b), QStringLiteral("新建订单"));
}

// The number table is dropped, so prepareDatabase on an existing schema must recreate it and fill
// it from the t_order values already stored.
TEST(OrderSchema, TheNumberTableIsFilledFromTheOrdersStoredBeforeIt) {
    testing::ScratchDatabase scratch("orders_numfill");
    scratch.createSchema();
    Database db;
    ASSERT_TRUE(scratch.connect(db));
    ASSERT_TRUE(db.run("drop table `order_number`").ok());
    QStringList ids;
    // A value cut at the column's length after a merge, blanks, an empty
    // piece, a number that two orders hold (stored before any guard).
    for (const char* numbers : {"111|222", " 333 ||444", "111", "", "555|"}) {
        testing::OrderSpec spec;
        spec.tOrder = QString::fromLatin1(numbers);
        ids << insertOrder(db, spec);
    }
    const PrepareResult prepared = prepareDatabase(scratch.serverParams(), scratch.name(), false);
    // The schema exists, so the outcome is AlreadySetUp, and no index error may be reported.
    EXPECT_EQ(prepared.outcome, PrepareOutcome::AlreadySetUp);
    EXPECT_TRUE(prepared.indexError.isEmpty()) << prepared.indexError.toStdString();
    const QStringList expected{"111=" + ids[0], "222=" + ids[0], "333=" + ids[1], "444=" + ids[1],
                               "555=" + ids[4]};
    EXPECT_EQ(numberRows(db), expected);
    // A second preparation leaves the filled table as it is.
    ASSERT_TRUE(db.run("delete from `order_number` where `number` = '444'").ok());
    prepareDatabase(scratch.serverParams(), scratch.name(), false);
    EXPECT_EQ(numberRows(db).size(), 4);
}

TEST_F(OrderRepositoryTest, LinesShowTheCatalogueOfTodayAndPicturesOfBothKinds) {
    const QString order = insertOrder(db_, {});
    // The product is renamed after its lines are stored, to show lines read the catalogue's
    // current name rather than a copy.
    const QString product = testing::insertProduct(db_, "A100", "旧名称", "上衣");
    const QString variant = testing::insertVariant(db_, product, "红色", QByteArray("variant-picture"));
    testing::LineSpec catalogue;
    catalogue.pid = product;
    catalogue.psid = variant;
    catalogue.size = "XL";
    const QString catalogueLine = insertLine(db_, order, catalogue);
    testing::LineSpec free;
    free.name = "手写商品";
    free.colour = "蓝";
    free.picture = QByteArray("free-picture");
    const QString freeLine = insertLine(db_, order, free);
    // A catalogue line of a product without colour variants is stored with
    // psid 0, and a line may name a variant that was deleted since: both are
    // lines of the order, with the product's values and no colour.
    const QString plain = testing::insertProduct(db_, "P200", "无色款", "配件");
    testing::LineSpec plainLine;
    plainLine.pid = plain;
    plainLine.psid = "0";
    plainLine.price = "20";
    plainLine.amount = "2";
    plainLine.total = "40";
    plainLine.cheap = "5";
    const QString plainId = insertLine(db_, order, plainLine);
    testing::LineSpec orphan;
    orphan.pid = product;
    orphan.psid = "999999";
    const QString orphanId = insertLine(db_, order, orphan);

    db_.run("update `product` set `product`='新名称' where id=?", {product});
    const auto lines = repo_.lines(order);
    ASSERT_TRUE(lines.has_value());
    // All free-text lines come first, then the catalogue lines in insertion order, which puts
    // plainLine at index 2 and orphan at index 3.
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[2].id, plainId);
    EXPECT_EQ((*lines)[2].sn, "P200");
    EXPECT_EQ((*lines)[2].name, QStringLiteral("无色款"));
    EXPECT_EQ((*lines)[2].productClass, QStringLiteral("配件"));
    // No variant row is joined, so the colour is empty, while total and cheap come from the line
    // itself.
    EXPECT_EQ((*lines)[2].colour, "");
    EXPECT_EQ((*lines)[2].total, "40");
    EXPECT_EQ((*lines)[2].cheap, "5");
    EXPECT_EQ((*lines)[3].id, orphanId);
    EXPECT_EQ((*lines)[3].name, QStringLiteral("新名称"));
    EXPECT_EQ((*lines)[3].colour, "");
    // A line with neither its own picture nor a variant picture reads as empty bytes.
    EXPECT_EQ(repo_.linePicture(plainId), QByteArray());
    EXPECT_EQ((*lines)[0].id, freeLine) << "free-text lines come first";
    EXPECT_EQ((*lines)[0].name, QStringLiteral("手写商品"));
    EXPECT_EQ((*lines)[1].id, catalogueLine);
    EXPECT_EQ((*lines)[1].name, QStringLiteral("新名称"));
    EXPECT_EQ((*lines)[1].sn, "A100");
    EXPECT_EQ((*lines)[1].productClass, QStringLiteral("上衣"));
    EXPECT_EQ((*lines)[1].colour, QStringLiteral("红色"));
    EXPECT_EQ((*lines)[1].size, "XL");

    EXPECT_EQ(repo_.linePicture(freeLine), QByteArray("free-picture"));
    // A catalogue line takes its picture from its variant row; a free line uses its own.
    EXPECT_EQ(repo_.linePicture(catalogueLine), QByteArray("variant-picture"));
    // An id with no line yields empty bytes, not an error.
    EXPECT_EQ(repo_.linePicture("999999"), QByteArray());
}

TEST_F(OrderRepositoryTest, ProductCodeSearchReadsTheOrdersOwnFields) {
    testing::OrderSpec spec;
    spec.name = "李四";
    spec.status = 2;
    const QString order = insertOrder(db_, spec);
    const QString product = testing::insertProduct(db_, "B200", "裤子", "下装");
    testing::LineSpec line;
    line.pid = product;
    line.psid = testing::insertVariant(db_, product, "黑");
    // Lines with ids far from the order's, so a wrong id column would show.
    db_.run("alter table `order_product` auto_increment = 5000");
    insertLine(db_, order, line);
    core::orders::SearchRequest request;
    request.condition = core::orders::SearchCondition::ProductCode;
    // Lowercase "b2" still finds code B200 because the statement upper-cases the search text.
    request.text = "b2";
    OrderCursor cursor = repo_.search(db::searchStatement(request));
    ASSERT_TRUE(cursor.ok()) << cursor.error().toStdString();
    EXPECT_EQ(cursor.size(), 1);
    ASSERT_TRUE(cursor.next());
    OrderRecord record;
    cursor.read(record);
    EXPECT_EQ(record.id, order);
    EXPECT_EQ(record.name, QStringLiteral("李四"));
    EXPECT_EQ(record.status, "2");
    EXPECT_EQ(record.payDate, "2024-03-01");
    // One matching line gives exactly one row; a second line would give a second row.
    EXPECT_FALSE(cursor.next());
}

// Index creation runs on a fresh schema and again when one index is missing, and it must never
// fail or add duplicates.
TEST(OrderSchema, SearchIndexesAreCreatedOnceAndAgainOnExistingTables) {
    testing::ScratchDatabase scratch("orders_idx");
    scratch.createSchema();
    Database db;
    ASSERT_TRUE(scratch.connect(db));
    // Lists the distinct non-primary index names of the current schema, sorted so the comparison
    // ignores order.
    auto indexes = [&db] {
        QStringList names;
        Query q = db.run(
            "select distinct INDEX_NAME as v from information_schema.STATISTICS where TABLE_SCHEMA = "
            "DATABASE() "
            "and INDEX_NAME <> 'PRIMARY'");
        while (q.next()) {
            names << q.text("v");
        }
        names.sort();
        return names;
    };
    QStringList expected;
    // Starts from every index in schemaIndexes; the five names added below are created by the
    // schema outside that list.
    for (const IndexDefinition& index : schemaIndexes()) {
        expected << index.name;
    }
    // The history table's own index for the new-order notice's look, and the
    // keys of the printed waybills, the commit tokens, the product codes and
    // the remembered logins.
    expected << "idx_order_history_action"
             << "order_carrier"
             << "idx_commit_token_made"
             << "idx_product_code_pid"
             << "idx_login_token_desk";
    expected.sort();
    EXPECT_EQ(indexes(), expected);
    // One listed index is dropped; preparing again must restore exactly the same set without
    // reporting an error.
    ASSERT_TRUE(db.run("drop index `idx_order_pay_date` on `order`").ok());
    const PrepareResult again = prepareDatabase(scratch.serverParams(), scratch.name(), false);
    EXPECT_EQ(again.outcome, PrepareOutcome::AlreadySetUp);
    EXPECT_TRUE(again.indexError.isEmpty()) << again.indexError.toStdString();
    EXPECT_EQ(indexes(), expected);
}

}  // namespace
}  // namespace quorvane::db
