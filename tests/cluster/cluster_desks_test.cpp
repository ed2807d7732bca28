// Desks connected to different servers of a three-node Galera cluster (started
// by scripts/cluster for this label). A named lock is granted on each server
// on its own there, so only the unique key of the order number rows keeps two
// desks from storing one marketplace number twice.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>

#include "db/database_setup.h"
#include "db/order_entry_repository.h"
#include "db/order_repository.h"
#include "support/desk_race.h"
#include "support/order_fixture.h"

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

    ASSERT_TRUE(OrderRepository(second).merge(a, {b}, "M-1|M-2"));
    EXPECT_EQ(numberRows(check_, "M-"), (QStringList{"M-1=" + a, "M-2=" + a}));
    ASSERT_TRUE(OrderRepository(second).deleteOrder(a));
    EXPECT_EQ(numberRows(check_, "M-"), QStringList{});
    const InsertResult again = deskA.insertOrder(order("M-2"), {});
    ASSERT_EQ(again.outcome, SaveOutcome::Stored);
    EXPECT_EQ(numberRows(check_, "M-"), QStringList{"M-2=" + again.orderId});
    EXPECT_EQ(deskB.insertOrder(order("M-2"), {}).outcome, SaveOutcome::Duplicate);
}

}  // namespace
}  // namespace quorvane::db
