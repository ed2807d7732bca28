// Storing orders from the entry and modification windows against a real
// database: the whole save in one transaction, the duplicate check with its
// server-wide lock against a second desk, the id of the desk's own insert,
// and the product searches served by their indexes.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "db/order_entry_repository.h"
#include "db/product_repository.h"
#include "support/desk_race.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

using core::orders::LineWrite;
using core::orders::OrderFields;
using testing::numberRows;
using testing::scalar;

OrderFields order(const QString& number, const QString& name = QStringLiteral("张三")) {
    return testing::enteredOrderFields(name, number);
}

LineWrite freeLine(const QString& name, const QByteArray& picture = {}) {
    LineWrite line;
    line.productId = QStringLiteral("0");
    line.variantId = QStringLiteral("0");
    line.cells = {"1", name, "大号", "原色", "12.5", "2", "1", "25"};
    line.hasPicture = !picture.isNull();
    line.picture = picture;
    return line;
}

class OrderEntryRepositoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
    }
    QString count(const QString& table, const QString& where = QStringLiteral("1"),
                  const QVariantList& values = {}) {
        return scalar(db_, "select count(*) as v from `" + table + "` where " + where, values);
    }
    void run(const QString& sql) {
        Query q = db_.run(sql);
        ASSERT_TRUE(q.ok()) << q.error().toStdString();
    }

    testing::ScratchDatabase scratch_{"order_entry_repo"};
    Database db_;
};

TEST_F(OrderEntryRepositoryTest, AnOrderIsStoredWithItsLinesAndPicture) {
    const QString product = testing::insertProduct(db_, "C300", "连衣裙", "裙子");
    const QString variant = testing::insertVariant(db_, product, "蓝色");
    LineWrite catalogue;
    catalogue.productId = product;
    catalogue.variantId = variant;
    catalogue.cells = {"1", "连衣裙", "M", "蓝色", "10", "3", "5", "30"};
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\x01\x02 bytes", 18);

    OrderEntryRepository repo(db_);
    const InsertResult result =
        repo.insertOrder(order("T-100"), {catalogue, freeLine("手工杯垫 'x' \\", picture)});
    ASSERT_EQ(result.outcome, SaveOutcome::Stored);
    EXPECT_EQ(scalar(db_, "select `t_order` as v from `order` where id=?", {result.orderId}), "T-100");
    EXPECT_EQ(count("order_product", "oid=?", {result.orderId}), "2");
    Query line = db_.run("select * from order_product where oid=? and pid<>0", {result.orderId});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.text("pid"), product);
    EXPECT_EQ(line.text("psid"), variant);
    const QStringList values{line.text("product_size"), line.text("product_price"),
                             line.text("product_amount"), line.text("product_total"), line.text("cheap")};
    EXPECT_EQ(values, (QStringList{"M", "10", "3", "30", "5"}));
    EXPECT_TRUE(line.isNull("product_name"));
    EXPECT_TRUE(line.isNull("product_images"));
    Query stored = db_.run("select product_name, product_images from order_product where oid=? and pid=0",
                           {result.orderId});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.text("product_name"), "手工杯垫 'x' \\");
    EXPECT_EQ(stored.bytes("product_images"), picture);

    // The modification: the order row and a stored line updated, a new line inserted.
    OrderFields changed = order("T-100");
    changed.name = "李四";
    changed.status = 6;
    LineWrite storedLine = freeLine("改过的杯垫");
    storedLine.storedLineId =
        scalar(db_, "select id as v from order_product where oid=? and pid=0", {result.orderId});
    ASSERT_TRUE(repo.updateOrder(result.orderId, changed, {storedLine, freeLine("新产品")}));
    EXPECT_EQ(scalar(db_, "select concat(name, status) as v from `order` where id=?", {result.orderId}),
              "李四6");
    EXPECT_EQ(count("order_product", "oid=? and product_name in ('改过的杯垫','新产品')", {result.orderId}),
              "2");
    // The stored picture stays when no new picture is given.
    EXPECT_EQ(count("order_product", "id=? and product_images is not null", {storedLine.storedLineId}), "1");
}

TEST_F(OrderEntryRepositoryTest, AFailureInTheMiddleOfASaveStoresNothing) {
    // The server refuses the second line of the order.
    run("CREATE TRIGGER refuse_line BEFORE INSERT ON `order_product` FOR EACH ROW "
        "IF NEW.product_name = '坏' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    OrderEntryRepository repo(db_);
    const InsertResult result =
        repo.insertOrder(order("T-1"), {freeLine("好", QByteArray("pic")), freeLine("坏"), freeLine("好")});
    EXPECT_EQ(result.outcome, SaveOutcome::Failed);
    EXPECT_TRUE(result.orderId.isEmpty());
    EXPECT_EQ(count("order"), "0");
    EXPECT_EQ(count("order_product"), "0");

    // A modification that fails leaves the order as it was.
    const QString id = testing::insertOrder(db_, {});
    OrderFields changed = order("T-2", QStringLiteral("李四"));
    EXPECT_FALSE(repo.updateOrder(id, changed, {freeLine("好"), freeLine("坏")}));
    EXPECT_EQ(scalar(db_, "select name as v from `order` where id=?", {id}), "张三");
    EXPECT_EQ(count("order_product"), "0");
}

TEST_F(OrderEntryRepositoryTest, TheDuplicateCheckFindsNumbersInsideStoredValues) {
    testing::OrderSpec merged;
    merged.tOrder = "111|222";
    testing::insertOrder(db_, merged);
    OrderEntryRepository repo(db_);
    EXPECT_EQ(repo.insertOrder(order("222"), {freeLine("a")}).outcome, SaveOutcome::Duplicate);
    EXPECT_EQ(repo.insertOrder(order("111|222"), {freeLine("a")}).outcome, SaveOutcome::Duplicate);
    EXPECT_EQ(count("order"), "1");
    // An order without a marketplace number is no duplicate of any other.
    EXPECT_EQ(repo.insertOrder(order(""), {freeLine("a")}).outcome, SaveOutcome::Stored);
    EXPECT_EQ(repo.insertOrder(order(""), {freeLine("b")}).outcome, SaveOutcome::Stored);
    EXPECT_EQ(repo.insertOrder(order("333"), {freeLine("c")}).outcome, SaveOutcome::Stored);
    EXPECT_EQ(count("order"), "4");
    // The lock is free again after every save.
    EXPECT_EQ(scalar(db_, "select is_free_lock('quorvane.order.insert') as v"), "1");
}

TEST_F(OrderEntryRepositoryTest, OnlyWholeNumbersAreDuplicates) {
    for (const char* stored : {"3012345678901234", "900|555_1|777", "12%4"}) {
        testing::OrderSpec spec;
        spec.tOrder = stored;
        testing::insertOrder(db_, spec);
    }
    OrderEntryRepository repo(db_);
    struct Case {
        const char* typed;
        SaveOutcome outcome;
    };
    // A number inside a longer one, or a part of a merged piece, is a new
    // order; "%" and "_" are no wildcards.
    for (const Case& c :
         {Case{"123456789012", SaveOutcome::Stored}, Case{"3012345678901234", SaveOutcome::Duplicate},
          Case{"555_1", SaveOutcome::Duplicate}, Case{"555x1", SaveOutcome::Stored},
          Case{"55", SaveOutcome::Stored}, Case{"777", SaveOutcome::Duplicate},
          Case{"900", SaveOutcome::Duplicate}, Case{"1234", SaveOutcome::Stored},
          Case{"12%4", SaveOutcome::Duplicate}, Case{"888| 777", SaveOutcome::Duplicate}}) {
        EXPECT_EQ(repo.insertOrder(order(c.typed), {freeLine("a")}).outcome, c.outcome) << c.typed;
    }
}

// Two desks save at almost the same moment: desk 甲 first, whose order insert
// takes a while on the server, desk 乙 a little later with a quick one.
// Without protection both would pass the duplicate check, and 甲 reading its
// id back with max(id) would get the order 乙 stored meanwhile.
TEST_F(OrderEntryRepositoryTest, TwoDesksSavingAtOnce) {
    run("CREATE TRIGGER slow_order AFTER INSERT ON `order` FOR EACH ROW "
        "SET @pause = SLEEP(IF(NEW.name = '甲', 0.8, 0.05))");
    auto twoDesks = [this](const QString& numberA, const QString& numberB) {
        std::latch start(2);
        InsertResult results[2];
        auto desk = [&](int index, const QString& number) {
            Database db;
            EXPECT_TRUE(scratch_.connect(db)) << db.lastError().toStdString();
            OrderEntryRepository repo(db);
            const QString name = index == 0 ? QStringLiteral("甲") : QStringLiteral("乙");
            start.arrive_and_wait();
            if (index == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            results[index] = repo.insertOrder(order(number, name), {freeLine(name), freeLine(name)});
        };
        std::thread a(desk, 0, numberA);
        std::thread b(desk, 1, numberB);
        a.join();
        b.join();
        return std::pair{results[0], results[1]};
    };

    // The same number: one desk stores the order, the other is told it exists.
    const auto [first, second] = twoDesks("T-555", "T-555");
    std::vector<SaveOutcome> outcomes{first.outcome, second.outcome};
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<SaveOutcome>{SaveOutcome::Stored, SaveOutcome::Duplicate}));
    EXPECT_EQ(count("order", "t_order='T-555'"), "1");

    // No number (no lock): both orders are stored, each with its own lines.
    const auto [a, b] = twoDesks("", "");
    ASSERT_EQ(a.outcome, SaveOutcome::Stored);
    ASSERT_EQ(b.outcome, SaveOutcome::Stored);
    EXPECT_NE(a.orderId, b.orderId);
    EXPECT_EQ(scalar(db_, "select name as v from `order` where id=?", {a.orderId}), "甲");
    EXPECT_EQ(count("order_product", "oid=? and product_name='甲'", {a.orderId}), "2");
    EXPECT_EQ(count("order_product", "oid=? and product_name='乙'", {b.orderId}), "2");
}

TEST_F(OrderEntryRepositoryTest, NumberRowsFollowNewAndChangedNumbers) {
    OrderEntryRepository repo(db_);
    const QString a = repo.insertOrder(order("A1| A2"), {freeLine("a")}).orderId;
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(numberRows(db_), (QStringList{"A1=" + a, "A2=" + a}));
    // The modification window gives up A2 and takes B1; A2 is free again.
    ASSERT_TRUE(repo.updateOrder(a, order("A1|B1"), {}));
    EXPECT_EQ(numberRows(db_), (QStringList{"A1=" + a, "B1=" + a}));
    const QString b = repo.insertOrder(order("A2"), {freeLine("b")}).orderId;
    ASSERT_FALSE(b.isEmpty());
    // A changed order may share a number (the window does not check it): the
    // row stays with the oldest holder, then passes to the one left.
    ASSERT_TRUE(repo.updateOrder(b, order("A2|B1"), {}));
    EXPECT_EQ(numberRows(db_), (QStringList{"A1=" + a, "A2=" + b, "B1=" + a}));
    ASSERT_TRUE(repo.updateOrder(a, order("A1"), {}));
    EXPECT_EQ(numberRows(db_), (QStringList{"A1=" + a, "A2=" + b, "B1=" + b}));
    EXPECT_EQ(repo.insertOrder(order("b1"), {freeLine("c")}).outcome, SaveOutcome::Duplicate);
}

TEST_F(OrderEntryRepositoryTest, ARowThatOutlivedItsOrderDoesNotRefuseTheNumber) {
    OrderEntryRepository repo(db_);
    const QString first = repo.insertOrder(order("S-1"), {freeLine("a")}).orderId;
    ASSERT_FALSE(first.isEmpty());
    // A desk that does not keep the rows changes the number.
    run("update `order` set `t_order` = 'S-2' where `id` = " + first);
    const InsertResult again = repo.insertOrder(order("S-1"), {freeLine("b")});
    ASSERT_EQ(again.outcome, SaveOutcome::Stored);
    EXPECT_EQ(numberRows(db_, "S-1"), QStringList{"S-1=" + again.orderId});
}

// Many rounds of two desks on one server saving one number at the same
// moment: with the named lock, and with the unique key alone.
TEST_F(OrderEntryRepositoryTest, TwoDesksRacingForOneNumberStoreItOnce) {
    for (const int lockTimeout : {10, -1}) {
        testing::DeskRace race;
        race.deskA = race.deskB = scratch_.params();
        race.rounds = 25;
        race.prefix = lockTimeout < 0 ? QStringLiteral("KEY-") : QStringLiteral("LOCK-");
        race.lockTimeoutSeconds = lockTimeout;
        const testing::DeskRaceResult result = testing::raceDesks(race);
        EXPECT_EQ(result.storedOnce, race.rounds) << result.faults.join("; ").toStdString();
        EXPECT_EQ(count("order", "t_order like concat(?, '%')", {race.prefix}), QString::number(race.rounds));
        EXPECT_EQ(numberRows(db_, race.prefix).size(), race.rounds);
        EXPECT_EQ(count("order_product", "oid in (select id from `order` where t_order like concat(?, '%'))",
                        {race.prefix}),
                  QString::number(2 * race.rounds));
    }
}

TEST_F(OrderEntryRepositoryTest, ProductSearchesUseTheirIndexes) {
    run("insert into product (sn, osn, class, product, size) select concat('A', lpad(seq, 3, '0')), "
        "concat('HH-', seq), 'c', concat('产品', seq), 'S|M' from seq_0_to_399");
    run("ANALYZE TABLE product");
    const std::pair<core::products::ProductColumn, QString> prefixes[] = {
        {core::products::ProductColumn::Code, "A01"},
        {core::products::ProductColumn::Name, "产品12"},
        {core::products::ProductColumn::ArticleNumber, "HH-12"}};
    for (const auto& [column, prefix] : prefixes) {
        const db::Statement statement = db::prefixSearchStatement(column, prefix);
        Query plan = db_.run("EXPLAIN " + statement.sql, statement.values);
        ASSERT_TRUE(plan.next()) << plan.error().toStdString();
        EXPECT_EQ(plan.text("key"), "idx_product_" + core::products::columnName(column))
            << plan.text("key").toStdString();
    }
    ProductRepository repo(db_);
    const auto matches = repo.prefixSearch(core::products::ProductColumn::Code, "A01");
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 10u);
    EXPECT_EQ(matches->front().value, "A010");
    const auto byName = repo.prefixSearch(core::products::ProductColumn::Name, "产品4");
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(byName->size(), 11u);
}

}  // namespace
}  // namespace quorvane::db
