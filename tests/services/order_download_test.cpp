// The online download without any window, against the fake marketplace and a
// real database: which shop's login reads which list, which numbers are
// fetched and stored with their shop, the status texts, and the hand-over of
// second-marketplace shops to ppsync.
#include <QDir>
#include <QLibrary>

#include "core/text/gbk_text.h"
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

TEST_F(OrderDownloadTest, AShopWhoseListCannotBeReadIsNamedAndTheNextFollows) {
    // Stored with a password the marketplace no longer takes.
    addShop(QStringLiteral("旧密码的店"), "old password");
    server_.addMarketplaceShop(core::text::toGbk(QStringLiteral("旧密码的店")), "new password");
    listOrders(kShop, {"400000000001"});

    download_->downloadOrders();

    EXPECT_EQ(stored(), QStringList{kShop + ":400000000001"});
    EXPECT_EQ(prompts_.texts(),
              (QStringList{"订单添加成功！",
                           "未能读取网店 旧密码的店 的已付款订单列表：登录被拒绝或网络超时，"
                           "请检查此网店的帐号和密码后重新下载"}));
    EXPECT_EQ(statuses_.last(), "网店订单下载结束，以下网店的已付款订单未能读取：旧密码的店");
    EXPECT_TRUE(moduleCalls().isEmpty());
}

}  // namespace
}  // namespace quorvane::testing
