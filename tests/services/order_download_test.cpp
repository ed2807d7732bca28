// The online download without any window, against the fake marketplace and a
// real database: which shop's login reads which list, which numbers are
// fetched and stored with their shop, the status texts, and the hand-over of
// second-marketplace shops to ppsync.
#include <QDir>
#include <QLibrary>

#include "core/text/gbk_text.h"
#include "db/order_repository.h"
#include "services/order_download.h"
#include "services_fixture.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

class OrderDownloadTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // spot.so reads the trade pages (it finds sysutil.so beside itself).
        ASSERT_TRUE(
            QFile::copy(QDir(binDir()).filePath("spot.so"), QDir(folder_.path()).filePath("spot.so")));
        // The recording stand-in answers for ppsync.so.
        ASSERT_TRUE(QFile::link(RECORDER_MODULE_PATH, QDir(folder_.path()).filePath("ppsync.so")));
        recorder_.setFileName(RECORDER_MODULE_PATH);
        ASSERT_TRUE(recorder_.load());
        take_ = reinterpret_cast<const char* (*)()>(recorder_.resolve("recorder_take"));
        ASSERT_NE(take_, nullptr);
        take_();
        session_->currentOperator() = {QStringLiteral("1"), QStringLiteral("客服甲"), "1", "销售部"};
        download_ = std::make_unique<services::OrderDownload>(
            session_->db(), session_->sysutil(), session_->companions(), prompts_,
            session_->module(QStringLiteral("spot.so")), session_->currentOperator(),
            [this](const QString& text) { statuses_ << text; });
    }
    // "shop:number" of every stored order, in the order of storing.
    QStringList stored() {
        QStringList orders;
        db::Query q = db_.run("select `account`, `t_order` from `order` order by `id`");
        while (q.next()) {
            orders << q.text("account") + ':' + q.text("t_order");
        }
        return orders;
    }
    QString moduleCalls() { return core::text::fromGbkResult(take_()); }

    QLibrary recorder_;
    const char* (*take_)() = nullptr;
    std::unique_ptr<services::OrderDownload> download_;
    QStringList statuses_;
};

TEST_F(OrderDownloadTest, NewOrdersOfEveryShopAreStoredWithTheirShop) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    server_.addMarketplaceShop(core::text::toGbk(second), "second's password");
    addShop(QStringLiteral("87654321"), "qq", 1);
    OrderSpec known;
    known.tOrder = "200000000001";
    insertOrder(db_, known);
    // After the search label: a stored order, a zero that stands for none, a new one.
    listOrders(kShop, {"200000000001", "0", "200000000002"});
    listOrders(second, {"200000000003"});

    download_->downloadOrders();

    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    EXPECT_EQ(server_.soldItemsServed(),
              (QList<QByteArray>{core::text::toGbk(kShop), core::text::toGbk(second)}));
    EXPECT_EQ(server_.tradePageRequests(), (QList<QByteArray>{core::text::toGbk(kShop) + ":200000000002",
                                                              core::text::toGbk(second) + ":200000000003"}))
        << "only new orders are fetched, each with its own shop's login";
    const QString reading = " 的店铺中买家已经付款的订单数据(含货到付款订单)... 请稍候...";
    EXPECT_EQ(statuses_, (QStringList{
                             "正在读取 " + kShop + reading,
                             "正在下载 " + kShop + " 的店铺订单，共有3条订单，正在下载第 2 条",
                             "正在下载 " + kShop + " 的店铺订单，共有3条订单，正在下载第 3 条",
                             "正在下载 " + kShop + " 的店铺订单，共有3条订单，正在下载第 4 条",
                             "正在读取 " + second + reading,
                             "正在下载 " + second + " 的店铺订单，共有1条订单，正在下载第 2 条",
                             "正在读取 87654321" + reading,
                             "所有网店订单已经下载完成！",
                         }));
    EXPECT_EQ(stored(),
              (QStringList{"shop_a:200000000001", kShop + ":200000000002", second + ":200000000003"}));
    // Each stored order is confirmed; the second-marketplace shop: the
    // warning, then ppsync with the operator's name.
    EXPECT_EQ(
        prompts_.texts(),
        (QStringList{
            "订单添加成功！", "订单添加成功！",
            "识别拍拍网店订单必须在本机登陆，您正在下载的网店帐号为：87654321请确认您已经在本机登陆了此QQ"}));
    EXPECT_EQ(moduleCalls(),
              "LoadOrderSpot|" + QString::number(session_->companions().connection()) + "|客服甲\n");
}

// Downloaded orders store each discount as its size, whether the trade page
// writes it with a minus sign or not and whatever it calls it; a cell with two
// discounts stores their sum. The amounts due then agree with the page.
TEST_F(OrderDownloadTest, DiscountsAreStoredAsTheirSize) {
    const QString cell = QStringLiteral("<li>限时折扣：-10.00元</li>");
    const QList<QPair<QByteArray, QString>> pages{
        {"300000000001", cell},
        {"300000000002", QStringLiteral("<li>折扣：10.00元</li>")},
        {"300000000003", QStringLiteral("<li>店铺优惠：-10.00元</li><li>红包：-2.00元</li>")},
    };
    QList<QByteArray> numbers;
    for (const auto& [number, written] : pages) {
        numbers << number;
    }
    server_.setSoldItems(core::text::toGbk(kShop), FakeWebServer::soldItemsPage(numbers));
    for (const auto& [number, written] : pages) {
        server_.addTradePage(number,
                             tradePage(QString::fromLatin1(number), kShop,
                                       [&](QString& page) {
                                           EXPECT_EQ(page.count(cell), 1);
                                           page.replace(cell, written);
                                       }),
                             core::text::toGbk(kShop));
    }

    download_->downloadOrders();

    QStringList lines;
    db::Query q = db_.run(
        "select o.t_order, l.product_total, l.cheap from order_product l join `order` o on o.id = l.oid "
        "where l.product_name like '春季%' order by o.t_order");
    while (q.next()) {
        lines << q.text("t_order") + ':' + q.text("product_total") + '-' + q.text("cheap");
    }
    EXPECT_EQ(lines,
              (QStringList{"300000000001:128-10.00", "300000000002:128-10.00", "300000000003:128-12.00"}));
    // The straw hat's own discount stays its own.
    EXPECT_EQ(
        scalar(db_,
               "select count(*) as v from order_product where product_name like '手工%' and cheap = '5.50'"),
        "3");
}

// A merged order keeps every number it was merged from: a merge whose numbers
// would not fit the column is refused whole (never cut), so the next download
// finds every listed number stored and imports none of them again. The
// merged-in orders' notes stay, each under its number.
TEST_F(OrderDownloadTest, MergedOrdersKeepEveryNumberSoTheNextDownloadImportsNoneAgain) {
    const QList<QByteArray> numbers{"30000000000000001", "30000000000000002", "30000000000000003"};
    listOrders(kShop, numbers);
    download_->downloadOrders();
    ASSERT_EQ(stored().size(), 3) << stored().join(',').toStdString();
    QStringList ids;
    for (const QByteArray& number : numbers) {
        ids << scalar(db_, "select id as v from `order` where t_order = ?", {QString::fromLatin1(number)});
        ASSERT_TRUE(db_.run("update `order` set notes = ? where t_order = ?",
                            {"买家留言" + QString::fromLatin1(number.right(1)), QString::fromLatin1(number)})
                        .ok());
    }

    db::OrderRepository orders(db_);
    // 17 + 1 + 17 + 1 + 17 = 53 characters: refused, nothing changes.
    const db::OrderRepository::MergeResult tooLong = orders.merge(ids[0], {ids[1], ids[2]});
    EXPECT_EQ(tooLong.outcome, db::OrderRepository::MergeResult::Outcome::DoesNotFit);
    EXPECT_EQ(tooLong.problem,
              "合并后的订单编号共 53 个字符，超过了订单编号最多 50 个字符的限制，无法合并！\r\n"
              "订单没有合并。请少选几条订单再合并。");
    EXPECT_EQ(stored().size(), 3);
    ASSERT_TRUE(orders.merge(ids[0], {ids[1]}));
    EXPECT_EQ(scalar(db_, "select t_order as v from `order` where id=?", {ids[0]}),
              "30000000000000001|30000000000000002");
    EXPECT_EQ(scalar(db_, "select notes as v from `order` where id=?", {ids[0]}),
              "买家留言1\r\n【并入的订单 30000000000000002】买家留言2");

    const qsizetype fetched = server_.tradePageRequests().size();
    download_->downloadOrders();
    EXPECT_EQ(server_.tradePageRequests().size(), fetched) << "every listed number is known";
    EXPECT_EQ(stored(),
              (QStringList{kShop + ":30000000000000001|30000000000000002", kShop + ":30000000000000003"}));
}

TEST_F(OrderDownloadTest, ProblemsOfSeveralShopsEndInOneSummary) {
    // Stored with passwords the marketplace no longer takes, around a shop
    // that works.
    const QString oldPassword = QStringLiteral("旧密码的店");
    addShop(oldPassword, "old password");
    server_.addMarketplaceShop(core::text::toGbk(oldPassword), "new password");
    const QString unknown = QStringLiteral("不存在的店");
    addShop(unknown, "whatever");
    listOrders(kShop, {"400000000001", "400000000002"});
    // The second order's page cannot be fetched.
    server_.addTradePage("400000000002", {}, core::text::toGbk(kShop));

    download_->downloadOrders();

    EXPECT_EQ(stored(), QStringList{kShop + ":400000000001"});
    const QString refused = " 的已付款订单列表：登录被拒绝或网络超时，请检查此网店的帐号和密码后重新下载";
    const QStringList problems = {"订单编号为：400000000002的订单添加失败，请稍后手动添加",
                                  "未能读取网店 " + oldPassword + refused,
                                  "未能读取网店 " + unknown + refused};
    EXPECT_EQ(download_->lastRun().problems, problems);
    EXPECT_EQ(download_->lastRun().failedShops, (QStringList{oldPassword, unknown}));
    ASSERT_EQ(prompts_.texts(),
              (QStringList{"订单添加成功！", "以下网店或订单未能下载，请稍后重新下载或手动添加：\r\n" +
                                                 problems.join("\r\n")}));
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_EQ(statuses_.last(),
              "网店订单下载结束，以下网店的已付款订单未能读取：" + oldPassword + "、" + unknown);
    EXPECT_TRUE(moduleCalls().isEmpty());
}

TEST_F(OrderDownloadTest, ACancelledRunKeepsWhatItStoredAndSaysHowFarItGot) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    server_.addMarketplaceShop(core::text::toGbk(second), "second's password");
    listOrders(second, {"410000000009"});
    const struct {
        const char* name;
        QList<QByteArray> firstShopOrders;
    } cases[] = {
        {"cancelled between two orders of the first shop", {"410000000001", "410000000002"}},
        {"cancelled between the first and the second shop", {"410000000001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db_.run("delete from `order`").ok());
        prompts_.clear();
        statuses_.clear();
        const qsizetype listsBefore = server_.soldItemsServed().size();
        const qsizetype pagesBefore = server_.tradePageRequests().size();
        listOrders(kShop, c.firstShopOrders);
        QList<services::DownloadStep> steps;
        download_->setProgress({[&steps](const services::DownloadStep& step) { steps << step; }, {}});
        // The operator cancels as soon as the first order has been stored.
        download_->setCancelCheck([this] { return prompts_.texts().contains("订单添加成功！"); });

        download_->downloadOrders();

        EXPECT_EQ(stored(), QStringList{kShop + ":410000000001"});
        EXPECT_EQ(server_.soldItemsServed().mid(listsBefore), QList<QByteArray>{core::text::toGbk(kShop)});
        EXPECT_EQ(server_.tradePageRequests().mid(pagesBefore),
                  QList<QByteArray>{core::text::toGbk(kShop) + ":410000000001"});
        const services::DownloadTally& tally = download_->lastRun();
        EXPECT_TRUE(tally.cancelled);
        EXPECT_EQ(tally.stored, 1);
        EXPECT_EQ(tally.shopsReached, 1);
        EXPECT_EQ(tally.shops, 2);
        EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "已取消：已下载 1 个新订单（店铺 1/2）"}));
        EXPECT_EQ(statuses_.last(), "已取消：已下载 1 个新订单（店铺 1/2）");
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_EQ(steps.first().loginId, kShop);
        EXPECT_EQ(steps.first().shops, 2);
        EXPECT_EQ(steps.last().shop, 1);
    }
}

}  // namespace
}  // namespace quorvane::testing
