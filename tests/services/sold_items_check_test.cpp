// The sold-items check of the new-order notice against the fake marketplace
// and a real database: which shops' lists are read, which paid numbers are
// offered (none that an order holds, alone or merged), that an offer is made
// once, and that a closed gate or a stop sends no request.
#include <QSignalSpy>

#include "db/order_entry_repository.h"
#include "db/order_number_repository.h"
#include "services/sold_items_check.h"
#include "services_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

class SoldItemsCheckTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        check_ = std::make_unique<services::SoldItemsCheck>(session_->db(), session_->sysutil());
        QObject::connect(check_.get(), &services::SoldItemsCheck::unstoredOrdersFound,
                         [this](const services::UnstoredOrders& unstored, const QString& text) {
                             offers_.append({unstored, text});
                         });
        check_->start();
    }
    // An order with this marketplace number, stored by a desk that keeps the
    // number table in step (as this program's saves do) or by one that
    // does not.
    void storeNumber(const QString& tOrder, bool keepsNumberTable = true) {
        OrderSpec spec;
        spec.tOrder = tOrder;
        insertOrder(db_, spec);
        if (keepsNumberTable) {
            ASSERT_TRUE(db::OrderNumberRepository(db_).fill());
        }
    }
    void list(const QString& shop, const QList<QByteArray>& numbers) {
        server_.setSoldItems(core::text::toGbk(shop), FakeWebServer::soldItemsPage(numbers));
    }

    struct Offer {
        services::UnstoredOrders unstored;
        QString text;
    };
    std::unique_ptr<services::SoldItemsCheck> check_;
    QList<Offer> offers_;
};

TEST_F(SoldItemsCheckTest, PaidOrdersNotStoredAreOfferedOnceUntilNewOnesAppear) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    server_.addMarketplaceShop(core::text::toGbk(second), "second's password");
    // Neither a second-marketplace shop nor a shop without a password is read.
    addShop(QStringLiteral("87654321"), "qq", 1);
    ASSERT_TRUE(db_.run("insert into `account` values (NULL, '无密码的店', '', 0)").ok());
    // One number stored alone, one inside a merged value; the merged value
    // does not hold a number it merely starts with.
    storeNumber("500000000001");
    storeNumber("500000000009|500000000002");
    list(kShop, {"500000000001", "500000000002", "0", "500000000003", "50000000000"});
    list(second, {"500000000004", "500000000003"});

    ASSERT_TRUE(check_->checkNow());
    EXPECT_EQ(server_.soldItemsServed(),
              (QList<QByteArray>{core::text::toGbk(kShop), core::text::toGbk(second)}));
    EXPECT_TRUE(server_.tradePageRequests().isEmpty()) << "the check fetches no trade page";
    ASSERT_EQ(offers_.size(), 1);
    EXPECT_EQ(offers_[0].unstored.numbers, (QStringList{"500000000003", "50000000000", "500000000004"}));
    EXPECT_EQ(offers_[0].unstored.shops, (QStringList{kShop, second}));
    EXPECT_EQ(offers_[0].text,
              "有 3 条已付款订单尚未下载（店铺 " + kShop + "、" + second + "），点击此处下载");

    // The same numbers again, one of them stored meanwhile: nothing to offer.
    storeNumber("500000000004");
    ASSERT_TRUE(check_->checkNow());
    EXPECT_EQ(offers_.size(), 1);

    // A new paid order: offered with the others still waiting.
    list(second, {"500000000005", "500000000004", "500000000003"});
    ASSERT_TRUE(check_->checkNow());
    ASSERT_EQ(offers_.size(), 2);
    EXPECT_EQ(offers_[1].unstored.numbers, (QStringList{"500000000003", "50000000000", "500000000005"}));
    EXPECT_EQ(offers_[1].text,
              "有 3 条已付款订单尚未下载（店铺 " + kShop + "、" + second + "），点击此处下载");

    // A start anew (the mark ticked again) tells what is waiting once more.
    check_->start();
    ASSERT_TRUE(check_->checkNow());
    EXPECT_EQ(offers_.size(), 3);
    EXPECT_TRUE(prompts_.texts().isEmpty()) << "the check never asks or tells through a message box";
}

TEST_F(SoldItemsCheckTest, TheNumbersStatementRunsOnlyWhenAListHoldsNews) {
    // The statements the session's connection sent so far (the reading itself counts too).
    const auto sent = [this] {
        return scalar(session_->db(),
                      "select variable_value as v from information_schema.session_status "
                      "where variable_name = 'QUESTIONS'")
            .toLongLong();
    };
    storeNumber("540000000001");
    list(kShop, {"540000000001", "540000000002"});
    ASSERT_TRUE(check_->checkNow());
    ASSERT_EQ(offers_.size(), 1);

    // The reading of the shop accounts alone: a list without numbers.
    list(kShop, {});
    qint64 before = sent();
    ASSERT_TRUE(check_->checkNow());
    const qint64 accountsOnly = sent() - before;

    // The same list again (one number stored, one offered): no statement more.
    list(kShop, {"540000000001", "540000000002"});
    before = sent();
    ASSERT_TRUE(check_->checkNow());
    EXPECT_EQ(sent() - before, accountsOnly);
    EXPECT_EQ(offers_.size(), 1);

    // A new number: one statement, for the new and the offered number.
    list(kShop, {"540000000003", "540000000001", "540000000002"});
    before = sent();
    ASSERT_TRUE(check_->checkNow());
    EXPECT_GT(sent() - before, accountsOnly);
    ASSERT_EQ(offers_.size(), 2);
    EXPECT_EQ(offers_[1].unstored.numbers, (QStringList{"540000000003", "540000000002"}));
}

TEST_F(SoldItemsCheckTest, ARefusedLoginOrAnEmptyListOffersNothing) {
    const QString oldPassword = QStringLiteral("旧密码的店");
    addShop(oldPassword, "old password");
    server_.addMarketplaceShop(core::text::toGbk(oldPassword), "new password");
    list(oldPassword, {"510000000001"});
    list(kShop, {});
    EXPECT_TRUE(check_->checkNow());
    EXPECT_TRUE(offers_.isEmpty());
    EXPECT_TRUE(prompts_.texts().isEmpty());
}

TEST_F(SoldItemsCheckTest, AClosedGateOrAStopSendsNoRequest) {
    list(kShop, {"520000000001"});
    bool idle = false;
    check_->setGate([&idle] { return idle; });
    check_->setRetryDelay(20);
    EXPECT_FALSE(check_->checkNow());
    EXPECT_TRUE(server_.soldItemsServed().isEmpty());

    // Tried again shortly, once the program is idle.
    idle = true;
    QSignalSpy finished(check_.get(), &services::SoldItemsCheck::checkFinished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(server_.soldItemsServed().size(), 1);
    EXPECT_EQ(offers_.size(), 1);

    check_->stop();
    list(kShop, {"520000000002"});
    EXPECT_FALSE(check_->checkNow());
    EXPECT_EQ(server_.soldItemsServed().size(), 1);
    EXPECT_EQ(offers_.size(), 1);
}

TEST_F(SoldItemsCheckTest, HeldNumbersFollowTheDuplicateTest) {
    storeNumber("530000000001");
    storeNumber("530000000007|530000000002|530000000008");
    storeNumber("X530000000003");
    db::OrderEntryRepository repository(db_);
    const QStringList numbers = {"530000000001", "530000000002", "530000000003", "5300000000",
                                 "530000000007"};
    EXPECT_EQ(repository.heldOrderNumbers(numbers),
              (QStringList{"530000000001", "530000000002", "530000000007"}));
    for (const QString& number : numbers) {
        EXPECT_EQ(repository.holdsOrderNumber(number).value_or(false),
                  repository.heldOrderNumbers({number}).value_or(QStringList()).contains(number))
            << number.toStdString();
    }
    EXPECT_EQ(repository.heldOrderNumbers({}), QStringList());

    // A desk that does not keep the number table: its single number is still
    // found by the orders' own index, a number merged into another order is
    // not (the download's own test skips that order).
    storeNumber("530000000011", false);
    storeNumber("530000000012|530000000013", false);
    EXPECT_EQ(repository.heldOrderNumbers({"530000000011", "530000000012", "530000000014"}),
              QStringList{"530000000011"});
}

}  // namespace
}  // namespace quorvane::testing
