// The new-order notice with two desks on one database, each on its own
// connection: desk A's looks (in the watcher's worker thread, on a
// connection of its own) tell the orders other desks stored, with their
// operator and address, each once; A's own orders are not news, nor are
// orders stored before the notice was switched on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "db/new_order_repository.h"
#include "db/order_entry_repository.h"
#include "db/order_history_repository.h"
#include "db/order_repository.h"
#include "services/new_order_watcher.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::testing {
namespace {

using core::orders::HistoryActor;
using services::NewOrderWatcher;

const HistoryActor kDeskA{QStringLiteral("客服甲"), QStringLiteral("10.0.0.1")};
const HistoryActor kDeskB{QStringLiteral("客服乙"), QStringLiteral("10.0.0.2")};

class NewOrderWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        for (db::Database* desk : {&deskA_, &deskB_}) {
            ASSERT_TRUE(scratch_.connect(*desk)) << desk->lastError().toStdString();
        }
        deskA_.setActor(kDeskA);
        deskB_.setActor(kDeskB);
        // The watcher's looks are run by hand unless a test says otherwise.
        watcher_.setInterval(3600 * 1000);
    }

    QString store(db::Database& desk, const QString& name) { return testing::storeEnteredOrder(desk, name); }

    // Starts desk A's watcher and waits for its first look (which only
    // notes where the history stands).
    void startWatching() {
        watcher_.start(scratch_.params(), kDeskA);
        ASSERT_TRUE(waitForLook());
    }
    bool waitForLook() {
        QSignalSpy finished(&watcher_, &NewOrderWatcher::lookFinished);
        return finished.wait(10000);
    }
    // One look by hand: what it told (ids and balloon text).
    std::pair<QStringList, QString> look() {
        QSignalSpy told(&watcher_, &NewOrderWatcher::newOrders);
        watcher_.lookNow();
        EXPECT_TRUE(waitForLook());
        if (told.isEmpty()) {
            return {};
        }
        return {told.first().at(0).toStringList(), told.first().at(1).toString()};
    }

    ScratchDatabase scratch_{"new_orders"};
    db::Database deskA_;
    db::Database deskB_;
    NewOrderWatcher watcher_;
};

TEST_F(NewOrderWatcherTest, AnotherDesksOrdersAreToldOnceWithTheirDesk) {
    store(deskB_, "旧订单");  // before the notice was switched on
    startWatching();

    const QString first = store(deskB_, "张三");
    store(deskA_, "自己的");
    const QString second = store(deskB_, "李四");
    // The same operator at another address is another desk.
    db::Database laptop;
    ASSERT_TRUE(scratch_.connect(laptop));
    laptop.setActor({kDeskA.operatorName, QStringLiteral("10.0.0.9")});
    const QString third = store(laptop, "王五");
    // Stored and deleted again before the look: nothing to show.
    const QString gone = store(deskB_, "赵六");
    ASSERT_TRUE(db::OrderRepository(deskB_).deleteOrder(gone));

    const auto [ids, notice] = look();
    EXPECT_EQ(ids, (QStringList{first, second, third}));
    EXPECT_EQ(notice, "新订单：3 条（来自 客服乙@10.0.0.2、客服甲@10.0.0.9）");
    // The mark moved on: the next looks tell nothing again.
    EXPECT_TRUE(look().first.isEmpty());
    EXPECT_TRUE(look().first.isEmpty());
    const QString later = store(deskB_, "孙七");
    EXPECT_EQ(look().first, QStringList{later});
}

// A save numbered before one the look already saw, but committed after it,
// is still told at the next look, and the other not twice.
TEST_F(NewOrderWatcherTest, ASaveThatCommitsLateIsStillToldOnce) {
    startWatching();
    ASSERT_TRUE(deskB_.begin());
    const QString slow = insertOrder(deskB_, {});
    db::OrderHistoryRepository(deskB_).record(slow, core::orders::HistoryAction::Created);
    db::Database deskC;
    ASSERT_TRUE(scratch_.connect(deskC));
    deskC.setActor({QStringLiteral("客服丙"), QStringLiteral("10.0.0.3")});
    const QString quick = store(deskC, "张三");

    EXPECT_EQ(look().first, QStringList{quick});
    ASSERT_TRUE(deskB_.commit());
    const auto [ids, notice] = look();
    EXPECT_EQ(ids, QStringList{slow});
    EXPECT_EQ(notice, "新订单：1 条（来自 客服乙@10.0.0.2）");
    EXPECT_TRUE(look().first.isEmpty());
}

// The interval drives the looks on its own; stopping ends them, and a look
// of a stopped watcher tells nothing.
TEST_F(NewOrderWatcherTest, TheIntervalDrivesTheLooksUntilStopped) {
    watcher_.setInterval(50);
    QSignalSpy told(&watcher_, &NewOrderWatcher::newOrders);
    startWatching();
    const QString id = store(deskB_, "张三");
    ASSERT_TRUE(told.wait(10000));
    EXPECT_EQ(told.first().at(0).toStringList(), QStringList{id});

    watcher_.stop();
    EXPECT_FALSE(watcher_.running());
    {
        // A look under way when it stopped still ends.
        QSignalSpy underWay(&watcher_, &NewOrderWatcher::lookFinished);
        underWay.wait(300);
    }
    store(deskB_, "李四");
    QSignalSpy finished(&watcher_, &NewOrderWatcher::lookFinished);
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EQ(told.size(), 1);
}

// After a quiet spell without new orders while the desks kept changing
// orders, the look still reads only the creations since its mark (the
// history's (action, id) index), not every change since; also on a table
// made before that index existed, once the schema preparation ran.
TEST_F(NewOrderWatcherTest, TheLookReadsTheCreationsIndexNotEveryChangeSince) {
    ASSERT_TRUE(deskA_.run("DROP INDEX `idx_order_history_action` ON `order_history`").ok());
    ASSERT_TRUE(db::ensureOrderHistoryTable(deskA_));
    QStringList ids;
    for (int i = 0; i < 20; ++i) {
        ids << store(deskB_, QStringLiteral("买家%1").arg(i));
    }
    const qint64 mark = db::NewOrderRepository(deskA_).latestCreation().value_or(0);
    ASSERT_GT(mark, 0);
    db::OrderHistoryRepository history(deskB_);
    for (int i = 0; i < 400; ++i) {
        history.record(ids[i % ids.size()], core::orders::HistoryAction::Edited, QStringLiteral("改"));
    }
    ASSERT_TRUE(deskA_.run("ANALYZE TABLE `order_history`").ok());
    const std::optional<QStringList> plan = db::NewOrderRepository(deskA_).plan(mark, kDeskA);
    ASSERT_TRUE(plan.has_value());
    QString historyKey;
    for (const QString& row : *plan) {
        if (row.startsWith("h ")) {
            historyKey = row.section(' ', 1, 2);
        }
    }
    EXPECT_EQ(historyKey, "idx_order_history_action range") << plan->join(" | ").toStdString();
}

}  // namespace
}  // namespace quorvane::testing
