// The trade-completion check against the fake marketplace and a real
// database, without any window: which orders are looked up, which are moved
// on, and what the progress hooks and the summary show.
#include <QCoreApplication>

#include <algorithm>

#include "services/completion_check.h"
#include "services_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

class CompletionCheckTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The first three hooks write "start N", each position and "finish" into progress_. The
        // fourth hook is left empty here.
        check_ = std::make_unique<services::CompletionCheck>(
            session_->db(), session_->sysutil(), prompts_,
            services::CompletionProgress{
                [this](int count) { progress_ << QStringLiteral("start %1").arg(count); },
                [this](int position) { progress_ << QString::number(position); },
                [this] { progress_ << QStringLiteral("finish"); },
                {}});
    }
    // Stores an order with marketplace "0" and kShop unless told otherwise, and returns its id for
    // later lookups.
    QString order(const QString& number, int status, const QString& plat = "0",
                  const QString& account = kShop) {
        OrderSpec spec;
        spec.tOrder = number;
        spec.status = status;
        spec.plat = plat;
        spec.account = account;
        return insertOrder(db_, spec);
    }
    // Registers a completed trade page for the number under kShop.
    void completed(const QByteArray& number) {
        server_.addTradePage(number, completedTradePage(server_.hostPort(), number, kShop));
    }

    std::unique_ptr<services::CompletionCheck> check_;
    QStringList progress_;
};

TEST_F(CompletionCheckTest, CompletedTradesOfShippedOrdersMoveOnWithTheirConfirmationDate) {
    const QString shipped = order("700000000001", 3);
    const QString collected = order("700000000002", 4);
    const QString open = order("700000000003", 3);
    const QString joined = order("700000000004|700000000005", 3);
    const QString secondMarketplace = order("700000000006", 3, "1");
    const QString confirmed = order("700000000007", 5);
    const QString paid = order("700000000008", 1);
    const QString noShop = order("700000000009", 3, "0", "已删除的店");
    for (const char* number : {"700000000001", "700000000002", "700000000004", "700000000006", "700000000007",
                               "700000000008", "700000000009"}) {
        completed(number);
    }
    server_.addTradePage("700000000003", marketplaceTradePage(server_.hostPort(), "700000000003", kShop));

    // Only orders with status 3 or 4, marketplace "0" and an existing shop are looked up. So are
    // shipped, collected, open and joined, while the other four are never asked for.
    const services::CompletionResult result = check_->checkCompletedTrades();

    // Of the 4 found, only shipped and collected had completed pages under the value they were
    // asked by, so 2 are updated.
    EXPECT_EQ(result.found, 4);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(prompts_.texts(), QStringList{"共找到 4 条订单，已更新 2 条"});
    // The progress hooks give the count, then positions 1 to 4 one by one, then finish.
    EXPECT_EQ(progress_, (QStringList{"start 4", "1", "2", "3", "4", "finish"}));
    const QByteArray shop = core::text::toGbk(kShop);
    QList<QByteArray> asked = server_.tradePageRequests();
    // Sorting makes the comparison independent of the order in which the check asks. The joined
    // order is asked under its whole value, which has no completed page.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (QList<QByteArray>{shop + ":700000000001", shop + ":700000000002",
                                        shop + ":700000000003", shop + ":700000000004|700000000005"}));
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();

    EXPECT_EQ(orderField(shipped, "status"), "5");
    EXPECT_EQ(orderField(collected, "status"), "6");
    for (const QString& id : {shipped, collected}) {
        // The confirmation date must be within 120 seconds of the database's own clock.
        EXPECT_EQ(scalar(db_,
                         "select abs(timestampdiff(second, confirm_date, now())) < 120 as v from `order` "
                         "where id=?",
                         {id}),
                  "1");
    }
    // Every order not moved on keeps its status and has no confirmation date.
    for (const auto& [id, status] :
         {std::pair{open, "3"}, std::pair{joined, "3"}, std::pair{secondMarketplace, "3"},
          std::pair{confirmed, "5"}, std::pair{paid, "1"}, std::pair{noShop, "3"}}) {
        EXPECT_EQ(orderField(id, "status"), status) << id.toStdString();
        EXPECT_EQ(scalar(db_, "select confirm_date is null as v from `order` where id=?", {id}), "1");
    }

    // A second run finds none of them again.
    prompts_.clear();
    // Open and joined are still at 3 and are found again, while 5 and 6 are no longer picked, so
    // the second run finds 2 and updates 0.
    check_->checkCompletedTrades();
    EXPECT_EQ(prompts_.texts(), QStringList{"共找到 2 条订单，已更新 0 条"});
}

TEST_F(CompletionCheckTest, OrdersWhosePageCannotBeReadAreNotReportedAsCheckedAndTheirShopsAreNamed) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    const QString shipped = order("720000000001", 3);
    order("720000000002", 4, "0", second);
    order("720000000003", 3, "0", second);
    // No trade host: no page can be fetched.
    ScopedEnv noTrade("QUORVANE_HOST_TRADE", "");
    // With no trade host, none of the three pages can be fetched: one order of kShop, and the
    // status 4 and status 3 orders of the second shop.
    const services::CompletionResult result = check_->checkCompletedTrades();
    // Both shops in one summary, in the order the check met them.
    const QStringList problems = {"网店 " + kShop + "：1 条订单的页面未能读取",
                                  "网店 " + second + "：2 条订单的页面未能读取"};
    EXPECT_EQ(result.problems, problems);
    ASSERT_EQ(prompts_.messages().size(), 1);
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::Warning);
    // The summary, the count of unread orders and the per-shop lines are joined with CRLF into a
    // single warning message.
    EXPECT_EQ(prompts_.lastText(),
              "共找到 3 条订单，已更新 0 条\r\n其中 3 条订单的网店页面未能读取（网络不通或网店没有回应），"
              "这些订单未能检测，请稍后重新检测\r\n" +
                  problems.join("\r\n"));
    EXPECT_EQ(scalar(db_, "select status as v from `order` where id=?", {shipped}), "3");
}

TEST_F(CompletionCheckTest, ACancelledCheckKeepsTheStampsMadeAndSaysHowFarItGot) {
    QStringList ids;
    for (const char* number : {"730000000001", "730000000002", "730000000003"}) {
        ids << order(number, 3);
        completed(number);
    }
    QStringList current;
    check_ = std::make_unique<services::CompletionCheck>(
        session_->db(), session_->sysutil(), prompts_,
        services::CompletionProgress{
            {}, {}, {}, [&current](int position, const QString& number, const QString& shop) {
                current << QStringLiteral("%1 %2 %3").arg(position).arg(number, shop);
            }});
    // The operator cancels while the first order is being looked up.
    check_->setCancelCheck([&current] { return !current.isEmpty(); });

    // The cancel check returns true once the first order is under way, so the check stops after
    // that order and the other two are never asked for.
    const services::CompletionResult result = check_->checkCompletedTrades();

    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.found, 3);
    EXPECT_EQ(result.checked, 1);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(prompts_.texts(), QStringList{"已取消：已检查 1/3 条，已更新 1 条"});
    ASSERT_EQ(server_.tradePageRequests().size(), 1);
    ASSERT_EQ(current.size(), 1);
    // The one order looked up is stamped; the others are left as they were.
    const QByteArray asked = server_.tradePageRequests().first();
    // The request has the form shop:number, so everything after the last colon is the number.
    // Which of the three is asked first is not fixed, so the test finds it this way.
    const QString number = QString::fromLatin1(asked.mid(asked.lastIndexOf(':') + 1));
    EXPECT_EQ(current.first(), "1 " + number + " " + kShop);
    for (const QString& id : ids) {
        const bool lookedUp = orderField(id, "t_order") == number;
        EXPECT_EQ(orderField(id, "status"), lookedUp ? "5" : "3") << id.toStdString();
        EXPECT_EQ(scalar(db_, "select confirm_date is null as v from `order` where id=?", {id}),
                  lookedUp ? "0" : "1");
    }
}

// Another desk changes an order while the check is looking its trade up: the
// check's update is guarded by the status it read, so the other desk's status
// stays and the order counts as skipped, not as updated.
TEST_F(CompletionCheckTest, AStatusSetByAnotherDeskDuringTheCheckIsKept) {
    // Status 3 and 4 are both looked up. Each order has a completed page, so without the other
    // desk all three would be updated.
    const QString madeTemporary = order("740000000001", 3);
    const QString rated = order("740000000002", 4);
    const QString untouched = order("740000000003", 3);
    for (const char* number : {"740000000001", "740000000002", "740000000003"}) {
        completed(number);
    }
    // The other desk: its own connection, changing the order that is being
    // looked up right now.
    db::Database otherDesk;
    ASSERT_TRUE(scratch_.connect(otherDesk));
    check_ = std::make_unique<services::CompletionCheck>(
        session_->db(), session_->sysutil(), prompts_,
        services::CompletionProgress{
            {}, {}, {}, [&](int, const QString& number, const QString&) {
                if (number == "740000000001") {
                    ASSERT_TRUE(
                        otherDesk.run("update `order` set `status` = 0 where `id` = ?", {madeTemporary})
                            .ok());
                } else if (number == "740000000002") {
                    ASSERT_TRUE(
                        otherDesk
                            .run("update `order` set `status` = 8, `rate_date` = now() where `id` = ?",
                                 {rated})
                            .ok());
                }
            }});

    const services::CompletionResult result = check_->checkCompletedTrades();

    // Only untouched is updated. The two orders whose status changed under the guarded update
    // count as skipped and get no confirmation date.
    EXPECT_EQ(result.found, 3);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(orderField(madeTemporary, "status"), "0");
    EXPECT_EQ(orderField(rated, "status"), "8");
    EXPECT_EQ(orderField(untouched, "status"), "5");
    for (const QString& id : {madeTemporary, rated}) {
        EXPECT_EQ(scalar(db_, "select confirm_date is null as v from `order` where id=?", {id}), "1");
    }
    EXPECT_EQ(
        prompts_.texts(),
        QStringList{"共找到 3 条订单，已更新 1 条\r\n其中 2 条订单在检测期间已被其他电脑改变状态或删除，"
                    "保留其当前状态，未更新"});
}

TEST_F(CompletionCheckTest, WithoutShippedOrdersOnlyTheSummaryShows) {
    // Neither order qualifies: one has status 1, and the other has status 3 on marketplace "1". So
    // nothing is found.
    order("710000000001", 1);
    order("710000000002", 3, "1");
    check_->checkCompletedTrades();
    EXPECT_EQ(prompts_.texts(), QStringList{"共找到 0 条订单，已更新 0 条"});
    // With nothing found, not even the start and finish hooks fire, and no page is asked for.
    EXPECT_TRUE(progress_.isEmpty()) << progress_.join(',').toStdString();
    EXPECT_TRUE(server_.tradePageRequests().isEmpty());
}

}  // namespace
}  // namespace quorvane::testing
