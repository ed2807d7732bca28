// The online download without any window, against the fake marketplace and a
// real database: which shop's login reads which list, which numbers reach
// the store step, the status texts, and the hand-over of second-marketplace
// shops to ppsync. The store step itself (a hidden entry window) is tested
// with the windows.
#include <QDir>
#include <QLibrary>

#include "core/text/gbk_text.h"
#include "services/order_download.h"
#include "services_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

class OrderDownloadTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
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
            session_->currentOperator(),
            [this](const QString& login, const QString& number) {
                stored_ << login + ':' + number + '@' + QString::number(statuses_.size());
            },
            [this](const QString& text) { statuses_ << text; });
    }
    void listOrders(const QString& shop, const QList<QByteArray>& numbers) {
        server_.setSoldItems(text::toGbk(shop), FakeWebServer::soldItemsPage(numbers));
    }
    QString moduleCalls() { return text::fromGbkResult(take_()); }

    QLibrary recorder_;
    const char* (*take_)() = nullptr;
    std::unique_ptr<services::OrderDownload> download_;
    QStringList stored_;  // "shop:number@statuses shown before"
    QStringList statuses_;
};

TEST_F(OrderDownloadTest, NewOrdersOfEveryShopReachTheStoreStepWithTheirShop) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    server_.addMarketplaceShop(text::toGbk(second), "second's password");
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
    EXPECT_EQ(server_.soldItemsServed(), (QList<QByteArray>{text::toGbk(kShop), text::toGbk(second)}));
    EXPECT_TRUE(server_.tradePageRequests().isEmpty()) << "trade pages are the store step's business";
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
    EXPECT_EQ(stored_, (QStringList{kShop + ":200000000002@4", second + ":200000000003@6"}));
    // The second-marketplace shop: the warning, then ppsync with the operator's name.
    EXPECT_EQ(
        prompts_.texts(),
        QStringList{
            "识别拍拍网店订单必须在本机登陆，您正在下载的网店帐号为：87654321请确认您已经在本机登陆了此QQ"});
    EXPECT_EQ(moduleCalls(),
              "LoadOrderSpot|" + QString::number(session_->companions().connection()) + "|客服甲\n");
}

TEST_F(OrderDownloadTest, AShopWhoseListCannotBeReadIsNamedAndTheNextFollows) {
    // Stored with a password the marketplace no longer takes.
    addShop(QStringLiteral("旧密码的店"), "old password");
    server_.addMarketplaceShop(text::toGbk(QStringLiteral("旧密码的店")), "new password");
    listOrders(kShop, {"400000000001"});

    download_->downloadOrders();

    EXPECT_EQ(stored_, QStringList{kShop + ":400000000001@2"});
    EXPECT_EQ(prompts_.texts(), QStringList{"未能读取网店 旧密码的店 的已付款订单列表：登录被拒绝或网络超时，"
                                            "请检查此网店的帐号和密码后重新下载"});
    EXPECT_EQ(statuses_.last(), "网店订单下载结束，以下网店的已付款订单未能读取：旧密码的店");
    EXPECT_TRUE(moduleCalls().isEmpty());
}

}  // namespace
}  // namespace quorvane::testing
