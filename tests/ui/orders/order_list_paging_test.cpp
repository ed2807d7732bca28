// The order list over a few thousand orders read a page at a time: every row
// shows what a plain query of the same search returns, in its order, however
// the list is scrolled; the counts come exact; only the pages shown are read;
// and the rows on screen follow another desk's changes without a new search.
// The whole list is read on a worker connection: the window's event loop runs
// while the server works, a newer search or the list's end abandons the read.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "core/orders/order_status.h"
#include "orders/order_id_reader.h"
#include "orders_area_fixture.h"

namespace quorvane::testing {
namespace {

constexpr int kOrders = 3000;
constexpr int kPageSize = 50;
constexpr int kKeptPages = 4;

// Holds the order table locked on a connection of its own, in another thread,
// for a while: a read of the orders from any other connection waits until
// then, as a slow statement over a big shop would.
class OrderTableLock {
  public:
    OrderTableLock(const db::ServerParams& params, int holdMs) {
        thread_.reset(QThread::create([this, params, holdMs] {
            db::Database db;
            locked_ = db.open(params) && db.run("lock tables `order` write").ok();
            held_.release();
            if (locked_) {
                QThread::msleep(static_cast<unsigned long>(holdMs));
                db.run("unlock tables");
            }
        }));
        thread_->start();
        held_.acquire();
    }
    ~OrderTableLock() { thread_->wait(); }
    bool locked() const { return locked_; }

  private:
    std::unique_ptr<QThread> thread_;
    QSemaphore held_;
    bool locked_ = false;
};

// The longest time between two turns of the event loop while it is measured.
class LoopGaps {
  public:
    LoopGaps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start();
    }
    qint64 longest() {
        tick();
        return longest_;
    }
    int ticks() const { return ticks_; }

  private:
    void tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        ++ticks_;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int ticks_ = 0;
};

class OrderListPagingTest : public OrdersAreaTest {
  protected:
    void SetUp() override {
        OrdersAreaTest::SetUp();
        // Distinct payment times (one minute apart), every seventh order
        // temporary, three operators taking turns.
        const db::Query seeded = db_.run(
            "insert into `order` (`pay_date`,`account`,`plat`,`name`,`tel`,`mobile`,`address`,`zip`,`user`,"
            "`t_order`,`service`,`notes`,`status`) select '2024-06-01 12:00:00' - interval `seq` minute, "
            "concat('shop_', `seq` % 5), `seq` % 3, concat('买家', `seq`), '', concat('138', lpad(`seq`, 8, "
            "'0')), "
            "concat('浙江省杭州市', `seq`, '号'), '', concat('buyer_', `seq`), concat('T', `seq`), "
            "elt(1 + `seq` % 3, '客服甲', '客服乙', '客服丙'), '', if(`seq` % 7 = 0, 0, 1 + `seq` % 8) "
            "from `seq_1_to_3000` order by rand(7)");
        ASSERT_TRUE(seeded.ok()) << seeded.error().toStdString();
    }

    struct Expected {
        QString id, name, address, status;
    };

    // A plain query of the order list's columns, in the list's order.
    std::vector<Expected> plainRows(const QString& where) {
        std::vector<Expected> rows;
        db::Query q = db_.run("select `id`,`name`,`address`,`status` from `order` " + where +
                              " order by `pay_date` desc");
        while (q.next()) {
            rows.push_back({q.text("id"), q.text("name"), q.text("address"), q.text("status")});
        }
        return rows;
    }

    QString cell(int row, int column) { return grid_->model()->index(row, column).data().toString(); }

    // Compares every row with the plain query, visiting them the way scrolling
    // does: to the end first, then back up to the start.
    void expectRows(const std::vector<Expected>& expected) {
        ASSERT_EQ(list().rows().size(), static_cast<qsizetype>(expected.size()));
        ASSERT_EQ(grid_->model()->rowCount(), static_cast<int>(expected.size()));
        grid_->scrollToBottom();
        grid_->viewport()->repaint();
        for (int row = static_cast<int>(expected.size()) - 1; row >= 0; --row) {
            const Expected& e = expected[static_cast<size_t>(row)];
            if (row % kPageSize == kPageSize - 1 || row == static_cast<int>(expected.size()) - 1) {
                grid_->scrollTo(grid_->model()->index(row, 0));
            }
            ASSERT_EQ(list().rows().id(row), e.id) << row;
            EXPECT_EQ(cell(row, orders::OrderListModel::Name), e.name) << row;
            EXPECT_EQ(cell(row, orders::OrderListModel::Address), e.address) << row;
            EXPECT_EQ(cell(row, orders::OrderListModel::Status), core::orders::statusText(e.status)) << row;
            EXPECT_EQ(list().rows().status(row), e.status) << row;
            EXPECT_EQ(grid_->model()->index(row, 0).data(Qt::ForegroundRole).isValid(), e.status == "0")
                << row;
        }
        EXPECT_LE(list().model().keptPages(), kKeptPages) << "only a few pages are kept";
    }

    void chooseAllOrders() {
        bar().conditionBox()->setCurrentIndex(9);
        bar().conditionBox()->setCurrentIndex(10);
    }

    // Locks the order table for holdMs as soon as the first screen of a search
    // is listed and its rows are read (the whole list is read after it).
    QMetaObject::Connection lockAfterFirstScreen(std::unique_ptr<OrderTableLock>& lock, int holdMs) {
        return QObject::connect(&list().model(), &QAbstractItemModel::rowsInserted, &list(),
                                [this, &lock, holdMs] {
                                    if (!lock) {
                                        list().model().cellText(0, 0);
                                        list().model().cellText(list().model().rowCount() - 1, 0);
                                        lock = std::make_unique<OrderTableLock>(scratch_.params(), holdMs);
                                    }
                                });
    }

    void searchAllOrders() { list().runSearch(list().request(core::orders::SearchCondition::AllOrders)); }

    // The records of a search by receiver name.
    void searchName(const QString& text) {
        bar().conditionBox()->setCurrentIndex(static_cast<int>(core::orders::SearchCondition::ReceiverName));
        bar().textBox()->setText(text);
        list().queryButtonPressed();
    }
};

TEST_F(OrderListPagingTest, EveryRowMatchesAPlainQueryWhereverTheListIsScrolled) {
    createArea();
    list().model().setPaging(kPageSize, kKeptPages);
    bar().operatorBox()->setCurrentIndex(0);
    chooseAllOrders();
    // Only the rows shown were read: the first screen's page(s), not the list.
    grid_->viewport()->repaint();
    EXPECT_LE(list().model().pagesRead(), 2);
    const QString temporary = scalar(db_, "select count(*) as v from `order` where `status` = 0");
    EXPECT_EQ(list().message(),
              QStringLiteral("共有 %1 条订单记录，其中有 %2 条临时订单").arg(kOrders).arg(temporary));
    const int scrolledFrom = list().model().pagesRead();
    grid_->scrollToBottom();
    grid_->viewport()->repaint();
    EXPECT_LE(list().model().pagesRead() - scrolledFrom, 2)
        << "the end of the list is read, not the way there";
    expectRows(plainRows(QString()));

    // The filters and their counts: one operator, temporary orders left out.
    bar().operatorBox()->setCurrentIndex(bar().operatorBox()->findText(QStringLiteral("客服乙")));
    menus().filterTemporary->setChecked(true);
    chooseAllOrders();
    const std::vector<Expected> filtered = plainRows("where `status` <> 0 and `service` = '客服乙'");
    EXPECT_EQ(list().message(), QStringLiteral("共有 %1 条订单记录").arg(filtered.size()));
    expectRows(filtered);
}

TEST_F(OrderListPagingTest, ARefreshKeepsTheCurrentOrderFarDownTheList) {
    createArea();
    list().model().setPaging(kPageSize, kKeptPages);
    bar().operatorBox()->setCurrentIndex(0);
    chooseAllOrders();
    const QString id = list().rows().id(2345);
    ASSERT_TRUE(list().selectOrder(id));
    // Another desk's order paid later than all others comes first after the
    // refresh, so the current order moves one row down.
    OrderSpec later;
    later.payDate = "2025-01-01 00:00:00";
    insertOrder(db_, later);
    list().refresh(id);
    EXPECT_EQ(list().currentRow(), 2346);
    EXPECT_EQ(list().rows().id(list().currentRow()), id);
    EXPECT_EQ(cell(2346, orders::OrderListModel::Name), orderField(id, "name"));
    EXPECT_EQ(list().rows().tOrder(2346), orderField(id, "t_order"));
    const QRect shown = grid_->visualRect(grid_->model()->index(2346, 0));
    EXPECT_TRUE(grid_->viewport()->rect().contains(shown.center())) << "the current order is on screen";
}

// Desk B changes orders that desk A shows: desk A's rows follow at the next
// refresh tick, with the selection and the scroll position unchanged and
// nothing but the changed rows touched.
TEST_F(OrderListPagingTest, RowsOnScreenFollowAnotherDesksChanges) {
    createArea();
    list().model().setPaging(kPageSize, kKeptPages);
    bar().operatorBox()->setCurrentIndex(0);
    chooseAllOrders();
    grid_->scrollTo(grid_->model()->index(1500, 0), QAbstractItemView::PositionAtTop);
    grid_->viewport()->repaint();
    const int current = 1503;
    const int renamed = 1505;
    const int offScreen = 10;
    selectRow(current);
    const int scroll = grid_->verticalScrollBar()->value();
    const QString currentId = list().rows().id(current);
    const QString renamedId = list().rows().id(renamed);
    const QString offScreenName = cell(offScreen, orders::OrderListModel::Name);
    grid_->scrollTo(grid_->model()->index(1500, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(grid_->verticalScrollBar()->value(), scroll);
    QList<int> statusMenuRows;
    QObject::connect(&list(), &orders::OrderListPresenter::currentRowChanged,
                     [&](int row) { statusMenuRows << row; });

    // Desk B, on its own connection.
    ASSERT_TRUE(db_.run("update `order` set `status` = 0 where `id` = ?", {currentId}).ok());
    ASSERT_TRUE(
        db_.run("update `order` set `name` = '改名', `user` = 'new_buyer' where `id` = ?", {renamedId}).ok());
    ASSERT_TRUE(
        db_.run("update `order` set `name` = '看不见' where `id` = ?", {list().rows().id(offScreen)}).ok());

    QSignalSpy changed(grid_->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid_->model(), &QAbstractItemModel::modelReset);
    list().setLiveRefreshInterval(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(renamed, orders::OrderListModel::Name) == "改名"; }, 3000));
    list().setLiveRefreshInterval(orders::OrderListPresenter::kLiveRefreshMs);
    EXPECT_EQ(cell(renamed, orders::OrderListModel::Buyer), "new_buyer");
    EXPECT_EQ(cell(current, orders::OrderListModel::Status), QStringLiteral("取消&临时"));
    EXPECT_EQ(list().rows().status(current), "0");
    EXPECT_TRUE(grid_->model()->index(current, 3).data(Qt::ForegroundRole).isValid()) << "red now";
    EXPECT_TRUE(statusMenuRows.contains(current)) << "the menus follow the current order's new status";

    std::set<int> changedRows;
    for (const QList<QVariant>& signal : changed) {
        changedRows.insert(signal[0].toModelIndex().row());
    }
    EXPECT_EQ(changedRows, (std::set<int>{current, renamed})) << "only the changed rows are redrawn";
    EXPECT_EQ(reset.count(), 0) << "nothing is reloaded";
    EXPECT_EQ(list().currentRow(), current);
    EXPECT_EQ(grid_->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid_->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(list().model().rowCount(), kOrders);
    EXPECT_EQ(cell(offScreen, orders::OrderListModel::Name), offScreenName)
        << "a row off screen is not read again by the refresh";
}

// The server works on the whole list (held back by a lock) while the window's
// event loop keeps running: after the first screen of all orders, and from the
// start of a text search (with the progress bar running busy).
TEST_F(OrderListPagingTest, TheWindowRunsWhileTheServerReadsTheWholeList) {
    constexpr int kHoldMs = 800;
    createArea();
    list().model().setPaging(kPageSize, kKeptPages);
    list().setReadBatchSize(700);
    bar().operatorBox()->setCurrentIndex(0);
    const QString temporary = scalar(db_, "select count(*) as v from `order` where `status` = 0");
    const QString nameTemporary =
        scalar(db_, "select count(*) as v from `order` where `status` = 0 and `name` like '%买家1%'");
    struct Case {
        const char* title;
        std::function<void()> search;
        QString where;
        QString message;
        bool firstScreen;
    };
    const Case cases[] = {
        {"all orders", [this] { searchAllOrders(); }, QString(),
         QStringLiteral("共有 %1 条订单记录，其中有 %2 条临时订单").arg(kOrders).arg(temporary), true},
        {"receiver name", [this] { searchName(QStringLiteral("买家1")); }, "where `name` like '%买家1%'",
         QStringLiteral("共有 1111 条订单记录，其中有 %1 条临时订单").arg(nameTemporary), false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OrderTableLock> lock;
        QMetaObject::Connection locking;
        if (c.firstScreen) {
            locking = lockAfterFirstScreen(lock, kHoldMs);
        } else {
            lock = std::make_unique<OrderTableLock>(scratch_.params(), kHoldMs);
        }
        bool busyBar = false;
        QTimer busyWatch;
        QObject::connect(&busyWatch, &QTimer::timeout,
                         [&] { busyBar = busyBar || (progress_->isVisible() && progress_->maximum() == 0); });
        busyWatch.start(5);
        messages_.clear();
        LoopGaps gaps;
        c.search();
        const qint64 longest = gaps.longest();
        QObject::disconnect(locking);
        ASSERT_TRUE(lock && lock->locked()) << c.title;
        EXPECT_LT(longest, kHoldMs / 2) << c.title << ": the event loop ran while the server worked";
        EXPECT_GT(gaps.ticks(), 20) << c.title;
        EXPECT_EQ(busyBar, !c.firstScreen) << c.title;
        const QString progressing =
            QStringLiteral("共有 %1 条订单记录，正在处理第 ").arg(c.firstScreen ? kOrders : 1111);
        EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(),
                                [&](const QString& m) { return m.startsWith(progressing); }))
            << c.title << ": the progress while the ids come";
        EXPECT_EQ(list().message(), c.message) << c.title;
        EXPECT_FALSE(progress_->isVisible()) << c.title;
        expectRows(plainRows(c.where));
    }
}

// A newer search while the worker still reads abandons the older read: only
// the newer search's orders are listed, with its counts.
TEST_F(OrderListPagingTest, ANewerSearchAbandonsTheWholeListBeingRead) {
    createArea();
    list().model().setPaging(kPageSize, kKeptPages);
    list().setReadBatchSize(100);
    bar().operatorBox()->setCurrentIndex(0);
    std::unique_ptr<OrderTableLock> lock;
    const QMetaObject::Connection locking = lockAfterFirstScreen(lock, 600);
    QTimer::singleShot(100, [this, locking] {
        QObject::disconnect(locking);
        searchName(QStringLiteral("买家22"));
    });
    searchAllOrders();
    ASSERT_TRUE(lock && lock->locked());
    const std::vector<Expected> expected = plainRows("where `name` like '%买家22%'");
    EXPECT_TRUE(list().message().startsWith(QStringLiteral("共有 %1 条订单记录").arg(expected.size())));
    expectRows(expected);

    // The older search's rows do not come back later either.
    QTest::qWait(200);
    EXPECT_EQ(list().model().rowCount(), static_cast<int>(expected.size()));
}

// The list ends (its window closes) while the worker reads: the search returns
// at once without waiting for the server, and nothing breaks.
TEST_F(OrderListPagingTest, ClosingWhileTheWholeListIsReadEndsTheRead) {
    constexpr int kHoldMs = 2000;
    createArea();
    bar().operatorBox()->setCurrentIndex(0);
    std::unique_ptr<OrderTableLock> lock;
    lockAfterFirstScreen(lock, kHoldMs);
    QTimer::singleShot(100, [this] {
        area_.reset();
        window_.reset();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    searchAllOrders();
    EXPECT_LT(elapsed.elapsed(), kHoldMs / 2) << "the read was abandoned, not waited for";
    EXPECT_FALSE(area_);
    ASSERT_TRUE(lock && lock->locked());
}

// A worker that cannot reach the server ends its read with a failure (and the
// list with it, as a failed statement does); the reader stays usable.
TEST_F(OrderListPagingTest, AReaderWithoutAServerTellsItsFailure) {
    db::ServerParams refused = scratch_.params();
    refused.host = QStringLiteral("127.0.0.1");
    refused.port = 1;
    orders::OrderIdReader reader(refused);
    QSignalSpy failed(&reader, &orders::OrderIdReader::failed);
    QSignalSpy finished(&reader, &orders::OrderIdReader::finished);
    core::orders::SearchRequest all;
    all.condition = core::orders::SearchCondition::AllOrders;
    const quint64 read = reader.read(all);
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.first().first().toULongLong(), read);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(reader.read(all), read + 1);
    ASSERT_TRUE(failed.wait(10000)) << "each read is told";
}

}  // namespace
}  // namespace quorvane::testing
