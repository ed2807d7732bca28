// Desks connected to different servers of a three-node Galera cluster (started
// by scripts/cluster for this label). A named lock is granted on each server
// on its own there, so only the unique keys of the program's own tables (the
// order numbers, the product codes) keep two desks from storing one number or
// one code twice; and no statement that changes the schema may run while the
// desks work (it aborts their transactions).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <barrier>
#include <iostream>
#include <set>
#include <thread>

#include "db/address_repository.h"
#include "db/carrier_repository.h"
#include "db/catalogue_repository.h"
#include "db/database_setup.h"
#include "db/order_entry_repository.h"
#include "db/order_repository.h"
#include "support/desk_race.h"
#include "support/order_fixture.h"
#include "waybill_source.h"

namespace quorvane::db {
namespace {

using testing::numberRows;
using testing::scalar;

// The connection values of node n (0..2), with the database selected.
ServerParams node(int n, const QString& database) {
    ServerParams params;
    params.host = QStringLiteral("127.0.0.1");
    params.user = qEnvironmentVariable("QUORVANE_TEST_DB_USER");
    params.password = qEnvironmentVariable("QUORVANE_TEST_DB_PASSWORD");
    params.database = database;
    QFile ports(QDir(qEnvironmentVariable("QUORVANE_TEST_CLUSTER_DIR")).filePath(QStringLiteral("ports")));
    if (ports.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLatin1(ports.readAll()).split(u'\n', Qt::SkipEmptyParts);
        params.port = lines.value(n).split(u' ').value(1).toInt();
    }
    if (params.port <= 0) {
        ADD_FAILURE() << "the test cluster is not running (no ports file)";
    }
    return params;
}

core::orders::OrderFields order(const QString& numbers) {
    return testing::enteredOrderFields(QStringLiteral("张三"), numbers);
}

class ClusterDesksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        name_ = QStringLiteral("t_cluster_%1").arg(QCoreApplication::applicationPid());
        const PrepareResult prepared = prepareDatabase(node(0, {}), name_, false);
        ASSERT_TRUE(prepared.error.isEmpty()) << prepared.error.toStdString();
        // The checks read on the third node, each after it has applied every
        // change the cluster committed before.
        ASSERT_TRUE(check_.open(node(2, name_))) << check_.lastError().toStdString();
        ASSERT_TRUE(check_.run("SET SESSION wsrep_sync_wait = 1").ok());
    }
    void TearDown() override {
        check_.close();
        Database server;
        if (server.open(node(0, {}))) {
            server.dropDatabase(name_);
        }
    }

    QString name_;
    Database check_;
};

TEST_F(ClusterDesksTest, TwoDesksOnTwoNodesStoreOneNumberOnce) {
    testing::DeskRace race;
    race.deskA = node(0, name_);
    race.deskB = node(1, name_);
    race.rounds = 40;
    race.prefix = QStringLiteral("C-");
    const testing::DeskRaceResult result = testing::raceDesks(race);
    const QString doubled = scalar(check_,
                                   "select count(*) as v from (select `t_order` from `order` where `t_order` "
                                   "like 'C-%' group by `t_order` having count(*) > 1) d");
    std::cout << "cluster race: " << race.rounds << " rounds, " << result.storedOnce
              << " stored once with the loser told, " << doubled.toStdString() << " numbers stored twice, "
              << result.milliseconds << " ms\n";
    EXPECT_EQ(result.storedOnce, race.rounds) << result.faults.join("; ").toStdString();
    EXPECT_EQ(doubled, "0");
    EXPECT_EQ(scalar(check_, "select count(*) as v from `order` where `t_order` like 'C-%'"),
              QString::number(race.rounds));
    EXPECT_EQ(numberRows(check_, "C-").size(), race.rounds);
}

TEST_F(ClusterDesksTest, MergeAndDeleteOnOneNodeFreeNumbersForTheOthers) {
    Database first;
    Database second;
    ASSERT_TRUE(first.open(node(0, name_)));
    ASSERT_TRUE(second.open(node(1, name_)));
    // A desk works on orders its list showed it, that is after its server
    // applied them: the second desk's reads wait for that.
    ASSERT_TRUE(second.run("SET SESSION wsrep_sync_wait = 1").ok());
    OrderEntryRepository deskA(first);
    OrderEntryRepository deskB(second);
    const QString a = deskA.insertOrder(order("M-1"), {}).orderId;
    const QString b = deskA.insertOrder(order("M-2"), {}).orderId;
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    // The desk on the other node finds the number stored.
    EXPECT_EQ(deskB.insertOrder(order("M-2"), {}).outcome, SaveOutcome::Duplicate);

    ASSERT_TRUE(OrderRepository(second).merge(a, {b}));
    EXPECT_EQ(numberRows(check_, "M-"), (QStringList{"M-1=" + a, "M-2=" + a}));
    ASSERT_TRUE(OrderRepository(second).deleteOrder(a));
    EXPECT_EQ(numberRows(check_, "M-"), QStringList{});
    const InsertResult again = deskA.insertOrder(order("M-2"), {});
    ASSERT_EQ(again.outcome, SaveOutcome::Stored);
    EXPECT_EQ(numberRows(check_, "M-"), QStringList{"M-2=" + again.orderId});
    EXPECT_EQ(deskB.insertOrder(order("M-2"), {}).outcome, SaveOutcome::Duplicate);
}

// Every connection to a cluster node reads causally: a decision read on one
// server sees what another server committed before.
TEST_F(ClusterDesksTest, ConnectionsToANodeReadCausally) {
    Database desk;
    ASSERT_TRUE(desk.open(node(1, name_)));
    EXPECT_EQ(scalar(desk, "select @@session.wsrep_sync_wait as v"), "1");
}

// The same catalogue file imported at the same moment through two servers:
// every code is stored once; one import stores everything, the other is told
// the usual duplicate message and stores nothing.
TEST_F(ClusterDesksTest, TwoNodesImportingOneFileStoreEachCodeOnce) {
    constexpr int kCodes = 3000;
    QList<core::products::CatalogueProduct> products;
    for (int i = 0; i < kCodes; ++i) {
        core::products::CatalogueProduct product;
        product.sn = QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'));
        product.name = QStringLiteral("茶杯");
        product.variants = {{{},
                             QStringLiteral("白"),
                             QStringLiteral("5"),
                             QStringLiteral("10"),
                             QStringLiteral("3"),
                             std::nullopt}};
        products << product;
    }
    bool stored[2] = {false, false};
    QString problem[2];
    std::barrier start(2);
    QElapsedTimer timer;
    timer.start();
    auto desk = [&](int index) {
        Database db;
        const bool open = db.open(node(index, name_));
        start.arrive_and_wait();
        if (open) {
            CatalogueRepository catalogue(db);
            stored[index] = catalogue.addMany(products);
            problem[index] = catalogue.problem();
        }
    };
    std::thread a(desk, 0);
    std::thread b(desk, 1);
    a.join();
    b.join();
    const QString rows = scalar(check_, "select count(*) as v from `product` where `sn` like 'K%'");
    const QString codes =
        scalar(check_, "select count(distinct `sn`) as v from `product` where `sn` like 'K%'");
    const QString codeRows =
        scalar(check_, "select count(*) as v from `product_code` where `code` like 'K%'");
    std::cout << "cluster import: " << kCodes << " codes through two nodes at once, products stored "
              << rows.toStdString() << ", distinct codes " << codes.toStdString() << ", imports stored "
              << (stored[0] ? 1 : 0) + (stored[1] ? 1 : 0) << ", " << timer.elapsed() << " ms\n";
    EXPECT_NE(stored[0], stored[1]) << problem[0].toStdString() << " / " << problem[1].toStdString();
    const QString refused = stored[0] ? problem[1] : problem[0];
    EXPECT_TRUE(refused.startsWith(QStringLiteral("产品编号“K")) &&
                refused.endsWith(QStringLiteral("”已经存在，请使用其它编号")))
        << refused.toStdString();
    EXPECT_EQ(rows, QString::number(kCodes));
    EXPECT_EQ(codes, QString::number(kCodes));
    EXPECT_EQ(codeRows, QString::number(kCodes));
}

// Two desks print waybill batches through two servers at the same time: every
// printed number is recorded (none lost, so a reprint takes no second number)
// and no roll number goes to two orders.
TEST_F(ClusterDesksTest, TwoDesksPrintingWaybillBatchesOnTwoNodesLoseNoRecordAndShareNoNumber) {
    constexpr int kOrdersPerDesk = 150;
    constexpr int kBatch = 30;
    Database setup;
    ASSERT_TRUE(setup.open(node(0, name_)));
    CarrierRow carrier;
    carrier.name = QStringLiteral("韵达快运");
    carrier.endNo = QStringLiteral("YD100000");
    carrier.enabled = true;
    ASSERT_TRUE(CarrierRepository(setup).insert(carrier));
    const QString carrierId = scalar(setup, "select max(id) as v from express");
    core::print::SenderAddress sender;
    sender.aName = QStringLiteral("仓库");
    sender.name = QStringLiteral("王小二");
    sender.mobile = QStringLiteral("13911112222");
    sender.address = QStringLiteral("杭州市西湖区文三路100号");
    ASSERT_TRUE(AddressRepository(setup).add(sender).has_value());
    QStringList ids[2];
    for (int desk = 0; desk < 2; ++desk) {
        for (int i = 0; i < kOrdersPerDesk; ++i) {
            testing::OrderSpec spec;
            spec.name = desk == 0 ? QStringLiteral("甲%1").arg(i) : QStringLiteral("乙%1").arg(i);
            ids[desk] << testing::insertOrder(setup, spec);
        }
    }
    // Both desks' servers have the orders before they start.
    ASSERT_TRUE(check_.run("select count(*) from `order`").ok());

    QStringList claimed[2];
    QStringList left[2];
    QStringList notes[2];
    std::barrier start(2);
    QElapsedTimer timer;
    timer.start();
    auto desk = [&](int index) {
        Database db;
        const bool open = db.open(node(index, name_));
        start.arrive_and_wait();
        if (!open) {
            left[index] = ids[index];
            return;
        }
        for (int from = 0; from < kOrdersPerDesk; from += kBatch) {
            QString problem;
            std::optional<print::WaybillJob> job =
                print::WaybillJob::load(db, ids[index].mid(from, kBatch), problem);
            if (!job) {
                notes[index] << problem;
                left[index] << ids[index].mid(from, kBatch);
                continue;
            }
            job->setCarrier({carrierId, carrier.name});
            job->preview();
            QStringList unnumbered;
            job->claimForOutput(notes[index], &claimed[index], &unnumbered);
            left[index] << unnumbered;
        }
    };
    std::thread a(desk, 0);
    std::thread b(desk, 1);
    a.join();
    b.join();
    const qint64 elapsed = timer.elapsed();
    const int records = scalar(check_, "select count(*) as v from `order_waybill`").toInt();
    const int recordedNumbers =
        scalar(check_, "select count(distinct `wno`) as v from `order_waybill`").toInt();
    std::set<QString> distinct;
    for (const QStringList& numbers : claimed) {
        distinct.insert(numbers.cbegin(), numbers.cend());
    }
    const int numbersClaimed = static_cast<int>(claimed[0].size() + claimed[1].size());
    const int usedTwice = numbersClaimed - static_cast<int>(distinct.size());
    std::cout << "cluster waybills: " << 2 * kOrdersPerDesk << " orders in batches of " << kBatch
              << " on two nodes, numbers claimed " << numbersClaimed << ", records " << records
              << ", records lost " << numbersClaimed - records << ", numbers used twice " << usedTwice
              << ", orders not printed " << left[0].size() + left[1].size() << ", " << elapsed << " ms\n";
    EXPECT_TRUE(left[0].isEmpty() && left[1].isEmpty()) << (notes[0] + notes[1]).join("; ").toStdString();
    EXPECT_EQ(numbersClaimed, 2 * kOrdersPerDesk);
    EXPECT_EQ(records, 2 * kOrdersPerDesk) << (notes[0] + notes[1]).join("; ").toStdString();
    EXPECT_EQ(recordedNumbers, 2 * kOrdersPerDesk);
    EXPECT_EQ(usedTwice, 0);
    EXPECT_EQ(scalar(check_, "select end_no as v from express where id = ?", {carrierId.toLongLong()}),
              QStringLiteral("YD%1").arg(100000 + 2 * kOrdersPerDesk));
}

}  // namespace
}  // namespace quorvane::db
