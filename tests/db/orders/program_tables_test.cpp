// The program's own tables are made by the setup only, and a write that the
// server aborted for another writer is made again: no statement that changes
// the schema runs while a waybill is recorded (on a cluster it would abort
// the other desks' transactions), and a claim that met a lock wait timeout
// is not lost.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <thread>

#include "db/carrier_repository.h"
#include "db/database_setup.h"
#include "db/order_shipping_repository.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

using testing::scalar;

class ProgramTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
    }
    bool exists(const QString& table) { return db_.tableExists(table); }

    testing::ScratchDatabase scratch_{"tables"};
    Database db_;
};

TEST_F(ProgramTablesTest, TheSetupMakesTheTablesAndRecordingAWaybillNeverDoes) {
    for (const char* table :
         {"order_history", "order_number", "order_waybill", "commit_token", "product_code"}) {
        EXPECT_TRUE(exists(QString::fromUtf8(table))) << table;
    }
    // A database of an older version, without the printed waybills' table.
    ASSERT_TRUE(db_.run("drop table `order_waybill`").ok());
    ASSERT_TRUE(db_.run("drop table `product_code`").ok());
    ASSERT_TRUE(
        db_.run("insert into `product` (`sn`, `product`) values ('A-1', 'x'), ('a-1', 'y'), ('B-2', 'z')")
            .ok());
    const QString order = testing::insertOrder(db_, {});
    EXPECT_FALSE(
        OrderShippingRepository(db_).recordPrintedWaybill(order, "1", "YD1", QDateTime::currentDateTime()));
    EXPECT_FALSE(exists("order_waybill")) << "no table is made while a waybill is recorded";

    // The setup's one place makes the missing tables, and fills the codes.
    EXPECT_EQ(ensureProgramTables(db_), QString());
    EXPECT_TRUE(exists("order_waybill"));
    EXPECT_EQ(scalar(db_, "select group_concat(`code` order by `code`) as v from `product_code`"), "A-1,B-2")
        << "a code two products share already is held by the older one";
    EXPECT_TRUE(
        OrderShippingRepository(db_).recordPrintedWaybill(order, "1", "YD1", QDateTime::currentDateTime()));
    EXPECT_EQ(scalar(db_, "select wno as v from order_waybill where oid = ?", {order}), "YD1");
}

TEST_F(ProgramTablesTest, AClaimThatMetALockWaitTimeoutIsMadeAgain) {
    CarrierRow carrier;
    carrier.name = QStringLiteral("韵达快运");
    carrier.endNo = QStringLiteral("YD1000");
    carrier.enabled = true;
    ASSERT_TRUE(CarrierRepository(db_).insert(carrier));
    const QString carrierId = scalar(db_, "select max(id) as v from express");
    ASSERT_TRUE(db_.run("SET SESSION innodb_lock_wait_timeout = 1").ok());
    // Another desk holds the carrier's row for a second and a half.
    std::barrier held(2);
    std::thread other([&] {
        Database desk;
        const bool open =
            scratch_.connect(desk) && desk.begin() &&
            desk.run("select * from express where id = ? for update", {carrierId.toLongLong()}).ok();
        held.arrive_and_wait();
        if (open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            desk.rollback();
        }
    });
    held.arrive_and_wait();
    const OrderShippingRepository::ClaimOutcome claimed =
        OrderShippingRepository(db_).claimWaybill(carrierId, QStringLiteral("YD1000"));
    other.join();
    EXPECT_EQ(claimed, OrderShippingRepository::ClaimOutcome::Claimed);
    EXPECT_EQ(scalar(db_, "select end_no as v from express where id = ?", {carrierId.toLongLong()}),
              "YD1001");
}

}  // namespace
}  // namespace quorvane::db
