// Two desks on one database, each with its own connection: the history of
// every change of an order with its operator and desk, the conflict check of
// a save against what another desk stored meanwhile, the stale-row check of a
// status change, and a database prepared before the history table.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "db/database_setup.h"
#include "db/order_entry_repository.h"
#include "db/order_history_repository.h"
#include "db/order_repository.h"
#include "db/order_shipping_repository.h"
#include "db/shipment_repository.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

using core::orders::HistoryEntry;
using core::orders::LineWrite;
using core::orders::OrderFields;
using testing::scalar;

OrderFields fields(const QString& name, int status = 1) {
    OrderFields f;
    f.payDate = QStringLiteral("2024-03-01 10:00:00");
    f.account = QStringLiteral("shop_a");
    f.plat = QStringLiteral("0");
    f.name = name;
    f.mobile = QStringLiteral("13800000000");
    f.address = QStringLiteral("浙江省杭州市西湖区");
    f.service = QStringLiteral("客服甲");
    f.status = status;
    return f;
}

LineWrite freeLine(const QString& name, const QString& storedId = {}) {
    LineWrite line;
    line.productId = QStringLiteral("0");
    line.variantId = QStringLiteral("0");
    line.cells = {"1", name, "大号", "原色", "10", "1", "0", "10"};
    line.storedLineId = storedId;
    return line;
}

// Operator, desk and action of each entry, in order.
QStringList summary(const std::vector<HistoryEntry>& entries) {
    QStringList list;
    for (const HistoryEntry& e : entries) {
        list << e.operatorName + '@' + e.desk + ':' + e.action;
    }
    return list;
}

class OrderHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(deskA_)) << deskA_.lastError().toStdString();
        ASSERT_TRUE(scratch_.connect(deskB_)) << deskB_.lastError().toStdString();
        deskA_.setActor({QStringLiteral("客服甲"), QStringLiteral("10.0.0.1")});
        deskB_.setActor({QStringLiteral("客服乙"), QStringLiteral("10.0.0.2")});
    }
    QString create(Database& desk, const QString& name,
                   const std::vector<LineWrite>& lines = {freeLine("杯子")}) {
        const InsertResult stored = OrderEntryRepository(desk).insertOrder(fields(name), lines);
        EXPECT_EQ(stored.outcome, SaveOutcome::Stored);
        return stored.orderId;
    }
    std::vector<HistoryEntry> history(const QString& id) {
        return OrderHistoryRepository(deskA_).entries(id).value_or(std::vector<HistoryEntry>{});
    }
    QString storedName(const QString& id) {
        return scalar(deskA_, "select `name` as v from `order` where id=?", {id});
    }
    QString firstLineId(const QString& id) {
        return scalar(deskA_, "select min(id) as v from order_product where oid=?", {id});
    }

    testing::ScratchDatabase scratch_{"order_history"};
    Database deskA_;
    Database deskB_;
};

TEST_F(OrderHistoryTest, EveryChangeIsRecordedWithItsOperatorDeskAndWhat) {
    const QString id = create(deskA_, "张三");
    ASSERT_TRUE(
        OrderEntryRepository(deskB_).updateOrder(id, fields("李四"), {freeLine("杯子", firstLineId(id))}));
    ASSERT_TRUE(OrderRepository(deskA_).setStatus(id, 3, QDateTime::currentDateTime()));
    ASSERT_TRUE(OrderRepository(deskB_).makeTemporary(id));
    ASSERT_TRUE(OrderRepository(deskB_).deleteOrder(id));

    const std::vector<HistoryEntry> entries = history(id);
    EXPECT_EQ(summary(entries),
              (QStringList{"客服甲@10.0.0.1:新建订单", "客服乙@10.0.0.2:修改订单", "客服甲@10.0.0.1:修改状态",
                           "客服乙@10.0.0.2:转为临时订单", "客服乙@10.0.0.2:删除订单"}));
    ASSERT_EQ(entries.size(), 5u);
    // Only what changed is named, with both values.
    EXPECT_EQ(entries[1].detail, "姓名：张三 → 李四");
    EXPECT_EQ(entries[2].detail, "买家已付款 → 卖家已发货");
    // The server's time, as text the window shows.
    EXPECT_TRUE(QDateTime::fromString(entries[0].time, "yyyy-MM-dd HH:mm:ss").isValid())
        << entries[0].time.toStdString();
}

TEST_F(OrderHistoryTest, MergingAndDeletingALineAreRecordedOnTheOrdersTheyTouch) {
    const QString kept = create(deskA_, "张三");
    const QString merged = create(deskA_, "张三");
    ASSERT_TRUE(OrderEntryRepository(deskB_).deleteLine(firstLineId(kept), kept));
    ASSERT_TRUE(OrderRepository(deskB_).merge(kept, {merged}));
    EXPECT_EQ(summary(history(kept)).mid(1),
              (QStringList{"客服乙@10.0.0.2:修改订单", "客服乙@10.0.0.2:合并订单"}));
    EXPECT_EQ(history(kept)[1].detail, "产品：删除 杯子");
    EXPECT_EQ(history(merged).back().detail, "已并入订单 " + kept);
}

TEST_F(OrderHistoryTest, ShippingIsRecordedWithItsShipmentAndStatus) {
    const QString id = create(deskA_, "张三");
    ShipmentRow shipment;
    shipment.carrier = QStringLiteral("韵达快运");
    shipment.number = QStringLiteral("YD0001");
    ASSERT_EQ(OrderShippingRepository(deskB_).storeShipment(id, 1, 3, "2024-03-02 09:00:00", shipment),
              StoreOutcome::Stored);
    const std::vector<HistoryEntry> entries = history(id);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].operatorName, "客服乙");
    EXPECT_EQ(entries[1].detail, "发货记录：新增 韵达快运 YD0001；订单状态：买家已付款 → 卖家已发货");
}

// The shipment records window's add, change and delete are recorded with the
// desk that made them; a change the server refuses leaves no entry.
TEST_F(OrderHistoryTest, ShipmentRecordEditsAreRecordedWithTheirChange) {
    const QString id = create(deskA_, "张三");
    ShipmentRepository shipments(deskB_);
    ShipmentRow yunda;
    yunda.carrier = QStringLiteral("韵达快运");
    yunda.number = QStringLiteral("YD0001");
    ASSERT_TRUE(shipments.insertRecorded(id, "2024-03-02 09:00:00", yunda));
    const QString shipmentId = scalar(deskA_, "select max(id) as v from order_express where oid=?", {id});
    ShipmentRow sto = yunda;
    sto.carrier = QStringLiteral("申通快递");
    sto.number = QStringLiteral("ST0002");
    ASSERT_TRUE(shipments.updateRecorded(shipmentId, "2024-03-02 09:00:00", sto));
    // Too long for its column: refused by the server, nothing recorded.
    ShipmentRow tooLong = sto;
    tooLong.number = QString(51, QLatin1Char('9'));
    EXPECT_FALSE(shipments.updateRecorded(shipmentId, "2024-03-02 09:00:00", tooLong));
    EXPECT_FALSE(shipments.insertRecorded(id, "2024-03-02 09:00:00", tooLong));
    ASSERT_TRUE(shipments.removeRecorded(shipmentId));

    const std::vector<HistoryEntry> entries = history(id);
    EXPECT_EQ(summary(entries).mid(1), (QStringList{"客服乙@10.0.0.2:修改订单", "客服乙@10.0.0.2:修改订单",
                                                    "客服乙@10.0.0.2:修改订单"}));
    QStringList details;
    for (const HistoryEntry& e : entries) {
        details << e.detail;
    }
    EXPECT_EQ(details.mid(1), (QStringList{"发货记录：新增 韵达快运 YD0001",
                                           "发货记录：修改 韵达快运 YD0001 → 申通快递 ST0002",
                                           "发货记录：删除 申通快递 ST0002"}));
    EXPECT_EQ(scalar(deskA_, "select count(*) as v from order_express where oid=?", {id}), "0");
}

// Desk A opens the order, desk B saves it, desk A saves: the save is refused
// and says who changed what; saved anyway it stores A's values.
TEST_F(OrderHistoryTest, ASaveAfterAnotherDesksSaveIsAConflictNamingThatDesk) {
    const QString id = create(deskA_, "张三");
    OrderEntryRepository desk(deskA_);
    const std::optional<OpenedState> opened = desk.openedState(id);
    ASSERT_TRUE(opened.has_value());
    // The payment time as the program writes it, since its changes are shown.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(opened->snapshot.row.value(0))
                    .hasMatch())
        << opened->snapshot.row.value(0).toStdString();
    ASSERT_TRUE(
        OrderEntryRepository(deskB_).updateOrder(id, fields("李四"), {freeLine("杯子", firstLineId(id))}));

    const UpdateResult refused =
        desk.updateOrderChecked(id, fields("王五"), {freeLine("杯子", firstLineId(id))}, &*opened);
    EXPECT_EQ(refused.outcome, UpdateResult::Outcome::Conflict);
    EXPECT_EQ(storedName(id), "李四") << "nothing of the refused save is stored";
    EXPECT_EQ(refused.changedParts, QStringList{"姓名"});
    EXPECT_EQ(summary(refused.changes), QStringList{"客服乙@10.0.0.2:修改订单"});
    const QString message = core::orders::conflictMessage(refused.changes, refused.changedParts);
    EXPECT_TRUE(message.contains("客服乙（10.0.0.2）修改订单：姓名：张三 → 李四")) << message.toStdString();
    // A desk whose address the login could not tell: no empty brackets.
    const core::orders::HistoryEntry unknownDesk{1,          "2026-12-14 19:08:20", "客服乙", "",
                                                 "修改订单", "备注： → 下午送货"};
    EXPECT_TRUE(core::orders::conflictMessage({unknownDesk}, {})
                    .contains("2026-12-14 19:08:20 客服乙 修改订单：备注： → 下午送货"));

    const UpdateResult forced =
        desk.updateOrderChecked(id, fields("王五"), {freeLine("杯子", firstLineId(id))}, nullptr);
    EXPECT_EQ(forced.outcome, UpdateResult::Outcome::Stored);
    EXPECT_EQ(storedName(id), "王五");

    // Read again, the order saves without a conflict.
    const std::optional<OpenedState> reread = desk.openedState(id);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(desk.updateOrderChecked(id, fields("赵六"), {}, &*reread).outcome,
              UpdateResult::Outcome::Stored);
}

TEST_F(OrderHistoryTest, ChangedLinesAndChangesOfDesksWithoutHistoryAreConflictsToo) {
    const QString id = create(deskA_, "张三");
    OrderEntryRepository desk(deskA_);
    const std::optional<OpenedState> opened = desk.openedState(id);
    ASSERT_TRUE(opened.has_value());
    // An older desk that records nothing changes a line's quantity.
    ASSERT_TRUE(deskB_.run("update order_product set product_amount='3' where oid=?", {id}).ok());

    const UpdateResult refused = desk.updateOrderChecked(id, fields("张三"), {}, &*opened);
    EXPECT_EQ(refused.outcome, UpdateResult::Outcome::Conflict);
    EXPECT_TRUE(refused.changes.empty());
    EXPECT_EQ(refused.changedParts, QStringList{"产品"});
    EXPECT_TRUE(core::orders::conflictMessage(refused.changes, refused.changedParts)
                    .startsWith("此订单在您打开后已被其他桌面修改（产品）"));
}

TEST_F(OrderHistoryTest, AStatusChangeOnAStaleRowIsRefusedUntilConfirmed) {
    const QString id = create(deskA_, "张三");
    const ListedOrder listed{"0", "1", ""};
    ASSERT_TRUE(OrderRepository(deskB_).setStatus(id, 3, QDateTime::currentDateTime()));

    OrderRepository desk(deskA_);
    const StatusChangeResult stale = desk.setStatusChecked(id, 5, QDateTime::currentDateTime(), &listed);
    EXPECT_EQ(stale.outcome, StatusChangeResult::Outcome::Stale);
    EXPECT_EQ(stale.storedStatus, 3);
    EXPECT_EQ(stale.changedParts, QStringList{"订单状态"});
    EXPECT_EQ(summary(stale.changes), QStringList{"客服乙@10.0.0.2:修改状态"});
    EXPECT_EQ(scalar(deskA_, "select status as v from `order` where id=?", {id}), "3");
    EXPECT_EQ(scalar(deskA_, "select confirm_date is null as v from `order` where id=?", {id}), "1");

    // A row that still shows the stored order changes at once.
    const ListedOrder current{"0", "3", ""};
    EXPECT_EQ(desk.setStatusChecked(id, 5, QDateTime::currentDateTime(), &current).outcome,
              StatusChangeResult::Outcome::Stored);
    EXPECT_EQ(scalar(deskA_, "select status as v from `order` where id=?", {id}), "5");
}

// A database prepared before the history table: every change works without
// it, and preparing the database again adds it without counting as new.
TEST_F(OrderHistoryTest, ADatabaseWithoutTheHistoryTableKeepsWorking) {
    ASSERT_TRUE(deskA_.run("DROP TABLE `order_history`").ok());
    const QString id = create(deskA_, "张三");
    OrderEntryRepository desk(deskA_);
    const std::optional<OpenedState> opened = desk.openedState(id);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->historyId, 0);
    EXPECT_EQ(desk.updateOrderChecked(id, fields("李四"), {}, &*opened).outcome,
              UpdateResult::Outcome::Stored);
    EXPECT_TRUE(OrderRepository(deskA_).setStatus(id, 3, QDateTime::currentDateTime()));
    EXPECT_TRUE(OrderRepository(deskA_).deleteOrder(id));
    const std::optional<std::vector<HistoryEntry>> none = OrderHistoryRepository(deskA_).entries(id);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    const PrepareResult prepared = prepareDatabase(scratch_.serverParams(), scratch_.name(), false);
    EXPECT_EQ(prepared.outcome, PrepareOutcome::AlreadySetUp);
    EXPECT_TRUE(prepared.createdTables.isEmpty());
    EXPECT_TRUE(prepared.indexError.isEmpty()) << prepared.indexError.toStdString();
    EXPECT_TRUE(deskA_.tableExists(kOrderHistoryTable));
    const QString next = create(deskB_, "王五");
    EXPECT_EQ(summary(history(next)), QStringList{"客服乙@10.0.0.2:新建订单"});
}

// The save holds the order row from its check to its commit: another desk's
// status change waits for it instead of slipping in between.
TEST_F(OrderHistoryTest, TheCheckedSaveLocksTheOrderRow) {
    const QString id = create(deskA_, "张三");
    ASSERT_TRUE(deskA_.begin());
    ASSERT_TRUE(OrderHistoryRepository(deskA_).snapshot(id, true).has_value());
    ASSERT_TRUE(deskB_.run("SET SESSION innodb_lock_wait_timeout = 1").ok());
    EXPECT_FALSE(deskB_.run("update `order` set status=3 where id=?", {id}).ok());
    ASSERT_TRUE(deskA_.rollback());
    EXPECT_TRUE(deskB_.run("update `order` set status=3 where id=?", {id}).ok());
}

}  // namespace
}  // namespace quorvane::db
