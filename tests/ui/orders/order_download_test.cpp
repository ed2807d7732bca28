// The online order download against the fake marketplace: sold-items lists
// read with each shop's login, orders stored without any window on a real
// database, and what goes wrong on the way.
#include <QApplication>

#include "order_windows_fixture.h"
#include "services/order_download.h"
#include "support/marketplace_pages.h"
#include "support/order_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using services::OrderDownload;

// Drives OrderDownload directly, with no window, against a fake marketplace shop and the real
// database of the order-windows fixture.
class OrderDownloadTest : public OrderWindowsTest {
  protected:
    void SetUp() override {
        OrderWindowsTest::SetUp();
        // Only the shops each test adds.
        ASSERT_TRUE(db_.run("delete from `account`").ok());
        shop_.open(*this);
        createWindows();
        // Each module load failure is recorded as file:symbol@n, where n is the number of prompts
        // shown by then, so a test can tell which message the failure followed.
        context_->setModuleErrorHandler([this](const QString& file, const QString& symbol) {
            modules_ << file + ':' + symbol + '@' + QString::number(prompts_.messages().size());
        });
        // The status callback collects every status text in order, so a test can compare the whole
        // sequence.
        download_ = std::make_unique<OrderDownload>(
            context_->db(), context_->sysutil(), context_->companions(), prompts_,
            context_->module(QStringLiteral("spot.so")), context_->currentOperator(),
            [this](const QString& text) { statuses_ << text; });
    }
    void TearDown() override {
        // The download is destroyed first, before the context and prompts it was built from are
        // torn down.
        download_.reset();
        OrderWindowsTest::TearDown();
    }

    // Builds a trade page that points at the fake server's host and port; change, when given,
    // edits the page text before it is served.
    QByteArray tradePage(const QString& number, const QString& shop = FakeMarketplaceShop::kLogin,
                         const std::function<void(QString&)>& change = {}) {
        return marketplaceTradePage(shop_.server.hostPort(), number, shop, change);
    }
    // The sold-items list is keyed by the shop login encoded in GBK.
    void listOrders(const QList<QByteArray>& numbers, const QString& shop = FakeMarketplaceShop::kLogin) {
        shop_.server.setSoldItems(core::text::toGbk(shop), FakeWebServer::soldItemsPage(numbers));
    }
    // The order windows open now, hidden or not.
    int hiddenEntryWindows() {
        // Settling first lets windows whose deletion was posted go away before they are counted.
        settle();
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            open += qobject_cast<orders::OrderFormWindow*>(window) ? 1 : 0;
        }
        return open;
    }
    QStringList orderNumbers() {
        QStringList numbers;
        // Sorted by number, so comparisons don't depend on insertion order.
        db::Query q = db_.run("select t_order from `order` order by t_order");
        while (q.next()) {
            numbers << q.text("t_order");
        }
        return numbers;
    }

    FakeMarketplaceShop shop_;
    // Declared after shop_, so the reference binds to a server that is already constructed.
    FakeWebServer& server_ = shop_.server;
    std::unique_ptr<OrderDownload> download_;
    QStringList statuses_;
    QStringList modules_;
};

TEST_F(OrderDownloadTest, PaidOrdersAreStoredOnceWithTheirLines) {
    // Three trade pages exist but only two are listed, so the third must not be fetched.
    for (const char* number : {"200000000001", "200000000002", "200000000003"}) {
        server_.addTradePage(number, tradePage(number));
    }
    listOrders({"200000000001", "200000000002"});
    download_->downloadOrders();

    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    // Only the fixture's own shop is asked for its sold items.
    EXPECT_EQ(server_.soldItemsServed(), QList<QByteArray>{core::text::toGbk(FakeMarketplaceShop::kLogin)});
    EXPECT_EQ(orderNumbers(), (QStringList{"200000000001", "200000000002"}));
    for (const QString& number : orderNumbers()) {
        const QString id = scalar(db_, "select id as v from `order` where t_order=?", {number});
        EXPECT_EQ(orderField(id, "account"), FakeMarketplaceShop::kLogin);
        EXPECT_EQ(orderField(id, "name"), "李小红");
        EXPECT_EQ(orderField(id, "status"), "1");
        EXPECT_EQ(count("order_product", "oid=?", {id}), "3");
    }
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "订单添加成功！"}));
    const QString shop = FakeMarketplaceShop::kLogin;
    // The two orders are announced as entries 2 and 3 of the list, and the run ends with the done
    // status.
    EXPECT_EQ(statuses_,
              (QStringList{
                  "正在读取 " + shop + " 的店铺中买家已经付款的订单数据(含货到付款订单)... 请稍候...",
                  "正在下载 " + shop + " 的店铺订单，共有2条订单，正在下载第 2 条",
                  "正在下载 " + shop + " 的店铺订单，共有2条订单，正在下载第 3 条",
                  "所有网店订单已经下载完成！",
              }));
    EXPECT_EQ(hiddenEntryWindows(), 0);

    // The next run finds one new order: the stored ones cost no request and
    // no message.
    prompts_.clear();
    // 001 and 002 are already stored, so of the three listed numbers only 003 is requested, as
    // login:number.
    listOrders({"200000000003", "200000000002", "200000000001"});
    const int before = server_.tradePageRequests().size();
    download_->downloadOrders();
    EXPECT_EQ(server_.tradePageRequests().mid(before),
              QList<QByteArray>{core::text::toGbk(shop) + ":200000000003"});
    EXPECT_EQ(orderNumbers(), (QStringList{"200000000001", "200000000002", "200000000003"}));
    EXPECT_EQ(prompts_.texts(), QStringList{"订单添加成功！"});
    EXPECT_EQ(hiddenEntryWindows(), 0);
}

TEST_F(OrderDownloadTest, AFailedOrderIsNamedAndTheOthersAreStored) {
    server_.addTradePage("300000000001", tradePage("300000000001"));
    // No delivery telephone at all: the save refuses it.
    server_.addTradePage("300000000003",
                         tradePage("300000000003", FakeMarketplaceShop::kLogin,
                                   [](QString& page) { page.replace("13800138000，010-12345678", " ， "); }));
    server_.addTradePage("300000000004", tradePage("300000000004"));
    // 300000000002 has no trade page; 0 and the empty label are no orders.
    listOrders({"300000000001", "300000000002", "0", "300000000003", "300000000004"});
    // 002 fails for lack of a page and 003 because its phone was blanked; 001 and 004 are still
    // stored.
    download_->downloadOrders();

    EXPECT_EQ(orderNumbers(), (QStringList{"300000000001", "300000000004"}));
    // The orders that could not be stored are named together at the end.
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "订单添加成功！",
                                             "以下网店或订单未能下载，请稍后重新下载或手动添加：\r\n"
                                             "订单编号为：300000000002的订单添加失败，请稍后手动添加\r\n"
                                             "订单编号为：300000000003：收货信息不完整"}));
    // The collected failures come in one warning: the heading, then each failure on its own line,
    // joined with CR LF.
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_EQ(statuses_.last(), "所有网店订单已经下载完成！");
    EXPECT_EQ(hiddenEntryWindows(), 0) << "no hidden window outlives its order";
}

TEST_F(OrderDownloadTest, ARefusedLoginIsReportedAndTheNextShopFollows) {
    // Stored with a password the marketplace does not take.
    addMarketplaceShop("旧密码的店", "old password");
    // The fake marketplace takes only the new password, so reading this shop's list fails while
    // the fixture's shop still downloads.
    server_.addMarketplaceShop(core::text::toGbk(QStringLiteral("旧密码的店")), "new password");
    server_.addTradePage("400000000001", tradePage("400000000001"));
    listOrders({"400000000001"});
    download_->downloadOrders();

    EXPECT_EQ(orderNumbers(), QStringList{"400000000001"});
    EXPECT_EQ(server_.soldItemsServed(), QList<QByteArray>{core::text::toGbk(FakeMarketplaceShop::kLogin)});
    EXPECT_EQ(prompts_.texts(),
              (QStringList{"订单添加成功！",
                           "以下网店或订单未能下载，请稍后重新下载或手动添加：\r\n"
                           "未能读取网店 旧密码的店 的已付款订单列表：登录被拒绝或网络超时，"
                           "请检查此网店的帐号和密码后重新下载"}));
    // The final status names the shop whose list could not be read, in place of the plain done
    // text.
    EXPECT_EQ(statuses_.last(), "网店订单下载结束，以下网店的已付款订单未能读取：旧密码的店");
}

TEST_F(OrderDownloadTest, EachShopFetchesItsOrdersWithItsOwnLogin) {
    const QString second = QStringLiteral("第二家店");
    addMarketplaceShop(second, "second's password");
    // Both shops are known to the server with matching passwords, and each trade page is served
    // only under its own shop's login.
    server_.addMarketplaceShop(core::text::toGbk(second), "second's password");
    server_.addTradePage("500000000001", tradePage("500000000001"),
                         core::text::toGbk(FakeMarketplaceShop::kLogin));
    server_.addTradePage("500000000002", tradePage("500000000002", second), core::text::toGbk(second));
    listOrders({"500000000001"});
    listOrders({"500000000002"}, second);
    // A second-marketplace shop: ppsync downloads it after the warning.
    ASSERT_TRUE(db_.run("insert into `account` values (NULL, '87654321', '', 1)").ok());
    download_->downloadOrders();

    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    // Each request is tagged with the login used, which proves the second order was read with the
    // second shop's login.
    EXPECT_EQ(server_.tradePageRequests(),
              (QList<QByteArray>{core::text::toGbk(FakeMarketplaceShop::kLogin) + ":500000000001",
                                 core::text::toGbk(second) + ":500000000002"}));
    // The stored account is the shop the order came from.
    EXPECT_EQ(scalar(db_, "select account as v from `order` where t_order='500000000002'"), second);
    const QString warning =
        "识别拍拍网店订单必须在本机登陆，您正在下载的网店帐号为：87654321请确认您已经在本机登陆了此QQ";
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "订单添加成功！", warning}));
    // ppsync.so is not in the program folder: the loader names it after the warning.
    ASSERT_FALSE(modules_.isEmpty());
    // @3 means the loader failed once three prompts had been shown: the two successes and the
    // warning.
    EXPECT_TRUE(modules_.first().startsWith("ppsync.so:") && modules_.first().endsWith("@3"))
        << modules_.first().toStdString();
}

TEST_F(OrderDownloadTest, NumbersInsideMergedOrdersAreNotFetchedAgain) {
    // Two orders merged into one: their numbers stored as "A|B".
    OrderSpec merged;
    // Both numbers live in one row joined by |, and the download must treat each of them as
    // already stored.
    merged.tOrder = "600000000001|600000000002";
    insertOrder(db_, merged);
    for (const char* number : {"600000000001", "600000000002", "600000000003"}) {
        server_.addTradePage(number, tradePage(number));
    }
    listOrders({"600000000002", "600000000001", "600000000003"});
    settle();
    // Taken after settling, so windows from earlier steps that are pending deletion aren't
    // counted.
    const QWidgetList before = QApplication::topLevelWidgets();
    download_->downloadOrders();
    // A window closed meanwhile would still be listed: its deletion is only
    // posted.
    const QWidgetList after = QApplication::topLevelWidgets();

    EXPECT_EQ(server_.tradePageRequests(),
              QList<QByteArray>{core::text::toGbk(FakeMarketplaceShop::kLogin) + ":600000000003"});
    EXPECT_EQ(prompts_.texts(), QStringList{"订单添加成功！"}) << "no duplicate warning for merged orders";
    const QString id = scalar(db_, "select id as v from `order` where t_order='600000000003'");
    // The one new order still gets its three lines.
    EXPECT_EQ(count("order_product", "oid=?", {id}), "3");
    EXPECT_EQ(after, before) << "the download opens no window";
}

TEST_F(OrderDownloadTest, AListWithOnlyItsSearchLabelDownloadsNothing) {
    listOrders({});
    download_->downloadOrders();
    // Only the reading status and the done status appear, because the list holds no entry that
    // counts as an order.
    EXPECT_EQ(statuses_.size(), 2) << statuses_.join('\n').toStdString();
    EXPECT_EQ(statuses_.last(), "所有网店订单已经下载完成！");
    EXPECT_TRUE(prompts_.messages().isEmpty());
    EXPECT_TRUE(server_.tradePageRequests().isEmpty());
}

}  // namespace
}  // namespace quorvane::testing
