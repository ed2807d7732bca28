// The order menu's capture entries in the real main window: "在线下载订单"
// stores the paid orders of the shop's sold-items list, "检测确认订单" moves the
// shipped ones whose trade completed on, "新订单提示" stores its check mark
// and, while it is set, offers the paid orders of the sold-items list that are
// not stored yet; a click on the offer runs the same download.
#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "../shell_fixture.h"
#include "db/order_number_repository.h"
#include "shell/main_window.h"
#include "shell/new_order_notice.h"
#include "support/fake_web_server.h"
#include "support/marketplace_pages.h"
#include "support/order_fixture.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// Both values contain non-ASCII text, and the password also has a space, "@" and "&", so encoding
// and escaping reach the server; SetUp gives the server their GBK forms.
const QString kShop = QStringLiteral("小熊服饰店");
const QString kPassword = QStringLiteral("p@ss 密码&1");

// server_ is declared before login_ and trade_, and members are initialised in declaration order,
// so httpHost() is ready when the two host variables are set.
class CaptureEndToEndTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(server_.isListening());
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        // The shop row stores the encrypted password, while the server is told the plain one in
        // GBK.
        ASSERT_TRUE(db_.run("insert into `account` values (NULL, ?, ?, 0)",
                            {kShop, context().sysutil().encryption(kPassword)})
                        .ok());
        server_.serveMarketplace(core::text::toGbk(kShop), core::text::toGbk(kPassword));
    }
    shell::MainWindow& main() { return shell().mainWindow(); }
    // Looks the window up by object name on each call, so the result is nullptr once the window is
    // destroyed.
    QProgressDialog* progressWindow() { return main().findChild<QProgressDialog*>("进度窗口"); }
    // The progress window is up and keeps the main window's commands out.
    bool progressWindowBlocksMain() {
        // True only while the "进度窗口" child exists, is visible, is window-modal and is the
        // application's active modal widget.
        QProgressDialog* progress = progressWindow();
        return progress != nullptr && progress->isVisible() &&
               progress->windowModality() == Qt::WindowModal && QApplication::activeModalWidget() == progress;
    }
    void shippedOrder(const QByteArray& number, bool completed) {
        OrderSpec spec;
        spec.account = kShop;
        spec.status = 3;
        spec.tOrder = QString::fromLatin1(number);
        insertOrder(db_, spec);
        // Every shipped order gets a trade page, either completed or not.
        server_.addTradePage(number, completed ? completedTradePage(server_.hostPort(), number, kShop)
                                               : marketplaceTradePage(server_.hostPort(), number, kShop));
    }

    shell::NewOrderNotice& notice() { return shell().newOrderNotice(); }
    services::SoldItemsCheck& soldCheck() { return notice().soldItemsCheck(); }
    QAction* mark() { return main().action("订单信息管理(&O)", "新订单提示"); }
    QAction* downloadItem() { return main().action("订单信息管理(&O)", "在线下载订单"); }
    // Paid orders of the shop's list with their trade pages.
    void listPaidOrders(const QList<QByteArray>& numbers) {
        for (const QByteArray& number : numbers) {
            server_.addTradePage(number, marketplaceTradePage(server_.hostPort(), number, kShop));
        }
        server_.setSoldItems(core::text::toGbk(kShop), FakeWebServer::soldItemsPage(numbers));
    }
    // Logged in with the mark set; the timed checks are left to each test.
    void logInWithMark(int firstDelay) {
        // The delays are set before the mark is turned on: the first check waits firstDelay ms and
        // a retry waits 600000 ms, leaving later checks to checkNow(). The mark is triggered only
        // when unchecked because triggering toggles it.
        addOperator("boss", "pw", "老板", true);
        startAndLogIn("boss", "pw");
        ASSERT_TRUE(context().currentOperator().loggedIn());
        ASSERT_FALSE(soldCheck().running());
        soldCheck().setFirstDelay(firstDelay);
        soldCheck().setRetryDelay(600000);
        if (!mark()->isChecked()) {
            mark()->trigger();
        }
        ASSERT_TRUE(soldCheck().running());
        prompts_.clear();
    }
    // A check to its end; its comparison answers from the looks' worker.
    bool checkAndWait() {
        // The spy is made before checkNow() so that a check which finishes at once is still
        // caught; without a finish, the wait gives up after 10 s.
        QSignalSpy finished(&soldCheck(), &services::SoldItemsCheck::checkFinished);
        if (!soldCheck().checkNow()) {
            return false;
        }
        return !finished.isEmpty() || finished.wait(10000);
    }
    int storedOrders() { return scalar(db_, "select count(*) as v from `order`").toInt(); }

    FakeWebServer server_;
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
};

TEST_F(CaptureEndToEndTest, DownloadedOrdersAreStoredAndTheirCompletedTradesConfirmed) {
    addOperator("boss", "pw", "老板", true);
    for (const char* number : {"800000000001", "800000000002"}) {
        server_.addTradePage(number, marketplaceTradePage(server_.hostPort(), number, kShop));
    }
    server_.setSoldItems(core::text::toGbk(kShop),
                         FakeWebServer::soldItemsPage({"800000000001", "800000000002"}));
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());
    prompts_.clear();

    // Each stored order is confirmed while the progress window names it.
    QStringList labels;
    // Each prompt records the progress label, or "no window" if the window is not up and modal at
    // that moment.
    prompts_.onShow([&](const services::Message&) {
        labels << (progressWindowBlocksMain() ? progressWindow()->labelText() : QStringLiteral("no window"));
    });
    main().action("订单信息管理(&O)", "在线下载订单")->trigger();
    settle();
    prompts_.onShow({});
    EXPECT_EQ(labels, (QStringList{"网店 1/1：" + kShop + "\n正在下载第 1/2 条订单",
                                   "网店 1/1：" + kShop + "\n正在下载第 2/2 条订单"}));
    // The progress window is gone once the download ends.
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "订单添加成功！"}));
    EXPECT_EQ(main().statusText(shell::MainWindow::kStatusParts), "所有网店订单已经下载完成！");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order` where account=? and service='老板' and status=1",
                     {kShop}),
              "2");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_product"), "6");
    EXPECT_TRUE(main().findChildren<QWidget*>("添加新订单").isEmpty()) << "the hidden windows are gone";

    // One of them has been shipped and its buyer has confirmed receipt.
    ASSERT_TRUE(db_.run("update `order` set status=3 where t_order in ('800000000001','800000000002')").ok());
    // Both orders now have status 3 and only the first gets a completed trade page, so one of the
    // two found is updated to 5.
    server_.addTradePage("800000000001", completedTradePage(server_.hostPort(), "800000000001", kShop));
    prompts_.clear();
    bool blockedDuringRun = false;
    // valueChanged fires while the check runs, so the lambda sees the window at work; using
    // timers_ as context drops the connection when timers_ goes.
    QObject::connect(main().progressBar(), &QProgressBar::valueChanged, &timers_, [this, &blockedDuringRun] {
        blockedDuringRun = progressWindowBlocksMain() && main().progressBar()->isVisibleTo(&main());
    });
    main().action("订单信息管理(&O)", "检测确认订单")->trigger();
    EXPECT_TRUE(blockedDuringRun);
    EXPECT_TRUE(main().isEnabled());
    EXPECT_FALSE(main().progressBar()->isVisibleTo(&main()));
    EXPECT_EQ(progressWindow(), nullptr) << "the progress window ends with the run";
    EXPECT_EQ(prompts_.texts(), QStringList{"共找到 2 条订单，已更新 1 条"});
    EXPECT_EQ(scalar(db_, "select status as v from `order` where t_order='800000000001'"), "5");
    EXPECT_EQ(scalar(db_, "select status as v from `order` where t_order='800000000002'"), "3");

    // The new-order notice's mark follows the menu item and is stored for the next start.
    QAction* notice = main().action("订单信息管理(&O)", "新订单提示");
    // Each trigger flips the mark and stores it under setup/neworder: "1" when set and "0" when
    // cleared.
    const bool mark = notice->isChecked();
    notice->trigger();
    EXPECT_EQ(notice->isChecked(), !mark);
    EXPECT_EQ(context().config().read("setup", "neworder", ""), mark ? "0" : "1");
}

TEST_F(CaptureEndToEndTest, TheCancelButtonOfTheProgressWindowStopsTheCheck) {
    addOperator("boss", "pw", "老板", true);
    for (const QByteArray number : {"810000000001", "810000000002", "810000000003"}) {
        shippedOrder(number, true);
    }
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());
    prompts_.clear();

    // The operator presses "取消" once the first order has been checked.
    QString label;
    bool blocked = false;
    // At position 1 the first order is done, and the cancel button is found and pressed from
    // inside the run.
    QObject::connect(main().progressBar(), &QProgressBar::valueChanged, &timers_, [&](int position) {
        if (position != 1) {
            return;
        }
        blocked = progressWindowBlocksMain();
        QPushButton* cancel = progressWindow()->findChild<QPushButton*>("取消按钮");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "取消");
        label = progressWindow()->labelText();
        cancel->click();
    });
    main().action("订单信息管理(&O)", "检测确认订单")->trigger();

    EXPECT_TRUE(blocked);
    // The label is matched by prefix because any of the three numbers may be checked first.
    EXPECT_TRUE(label.startsWith("正在检测第 1/3 条订单：81000000000")) << label.toStdString();
    EXPECT_EQ(prompts_.texts(), QStringList{"已取消：已检查 1/3 条，已更新 1 条"});
    // Only one trade page was read, so nothing was fetched after the cancel.
    EXPECT_EQ(server_.tradePageRequests().size(), 1);
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order` where status=5 and confirm_date is not null"),
              "1");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order` where status=3 and confirm_date is null"), "2");
    EXPECT_FALSE(main().progressBar()->isVisibleTo(&main()));
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(CaptureEndToEndTest, TheCancelButtonOfTheProgressWindowStopsTheDownload) {
    addOperator("boss", "pw", "老板", true);
    const QList<QByteArray> numbers = {"820000000001", "820000000002", "820000000003"};
    for (const QByteArray& number : numbers) {
        server_.addTradePage(number, marketplaceTradePage(server_.hostPort(), number, kShop));
    }
    server_.setSoldItems(core::text::toGbk(kShop), FakeWebServer::soldItemsPage(numbers));
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());
    prompts_.clear();

    // The operator presses "取消" when the first order has been stored.
    prompts_.onShow([this](const services::Message& message) {
        // The cancel is pressed only while the window blocks the main window, that is, during the
        // run.
        if (message.text == "订单添加成功！" && progressWindowBlocksMain()) {
            progressWindow()->findChild<QPushButton*>("取消按钮")->click();
        }
    });
    main().action("订单信息管理(&O)", "在线下载订单")->trigger();
    settle();
    prompts_.onShow({});

    const QString cancelled = "已取消：已下载 1 个新订单（店铺 1/1）";
    // The cancel summary goes both to a prompt and to the status bar.
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", cancelled}));
    EXPECT_EQ(main().statusText(shell::MainWindow::kStatusParts), cancelled);
    EXPECT_EQ(scalar(db_, "select group_concat(t_order) as v from `order`"), "820000000001");
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(CaptureEndToEndTest, TheOfferOfUnstoredPaidOrdersIsMadeOnceAndItsClickRunsTheDownload) {
    // One listed number is stored inside a merged value already, by a desk
    // that keeps the marketplace-number table as this program's saves do.
    OrderSpec merged;
    merged.account = kShop;
    merged.tOrder = "830000000009|830000000002";
    insertOrder(db_, merged);
    // fill() builds the number table from the stored orders, so 830000000002, which sits inside
    // the merged value, counts as stored.
    ASSERT_TRUE(db::OrderNumberRepository(db_).fill());
    listPaidOrders({"830000000001", "830000000002", "830000000003"});
    logInWithMark(600000);
    EXPECT_EQ(soldCheck().interval(), services::SoldItemsCheck::kIntervalMs);
    int offers = 0;
    QObject::connect(&soldCheck(), &services::SoldItemsCheck::unstoredOrdersFound, &timers_,
                     [&offers] { ++offers; });

    ASSERT_TRUE(checkAndWait());
    // Two of the three listed numbers are unstored; the check reads only the sold-items list and
    // fetches no trade page.
    const QString offer = "有 2 条已付款订单尚未下载（店铺 " + kShop + "），点击此处下载";
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(main().lastNoticeBalloon(), offer);
    EXPECT_EQ(notice().offeredOrders(), (QStringList{"830000000001", "830000000003"}));
    EXPECT_TRUE(server_.tradePageRequests().isEmpty());
    // Nothing new: no second offer.
    ASSERT_TRUE(checkAndWait());
    // The same unstored set makes no second offer, even though the list is read a second time.
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(server_.soldItemsServed().size(), 2);

    // While the download runs, no check starts.
    bool idleDuringRun = true;
    bool checkedDuringRun = true;
    // During the download the program is not idle, and checkNow() refuses to start.
    prompts_.onShow([&](const services::Message&) {
        idleDuringRun = idleDuringRun && notice().programIdle();
        checkedDuringRun = checkedDuringRun && soldCheck().checkNow();
    });
    // A click on the offer (the balloon, or the status bar without a
    // notification area) runs "在线下载订单".
    if (shell::MainWindow::trayAvailable()) {
        main().balloonClicked();
    } else {
        auto* bar = main().findChild<QPushButton*>("新订单提示条");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->text(), QStringLiteral("有 2 条已付款订单尚未下载，点击下载"));
        EXPECT_EQ(bar->toolTip(), "店铺：" + kShop + "\n点击下载这些已付款订单（在线下载订单）");
        bar->click();
    }
    settle();
    prompts_.onShow({});
    EXPECT_FALSE(idleDuringRun);
    EXPECT_FALSE(checkedDuringRun);
    // The third read of the sold-items list is the download's own.
    EXPECT_EQ(server_.soldItemsServed().size(), 3) << "the download's own read, no check's";
    EXPECT_EQ(prompts_.texts(), (QStringList{"订单添加成功！", "订单添加成功！"}));
    EXPECT_EQ(main().statusText(shell::MainWindow::kStatusParts), "所有网店订单已经下载完成！");
    // Only the two offered numbers were stored by the operator's download.
    EXPECT_EQ(
        scalar(db_, "select group_concat(t_order order by t_order) as v from `order` where service='老板'"),
        "830000000001,830000000003");
    EXPECT_EQ(progressWindow(), nullptr);

    // Everything is stored: the next check offers nothing.
    ASSERT_TRUE(checkAndWait());
    // With everything stored, the check finds nothing to offer.
    EXPECT_EQ(offers, 1);
}

TEST_F(CaptureEndToEndTest, ADownloadChosenWhileTheCheckWaitsStartsAfterIt) {
    listPaidOrders({"840000000001"});
    logInWithMark(600000);
    // Chosen while the check's request lets the events run.
    QTimer::singleShot(0, &timers_, [this] { downloadItem()->trigger(); });
    // The zero-delay timer fires while the check's request runs the event loop, so the download is
    // chosen in the middle of the check.
    EXPECT_FALSE(soldCheck().checkNow()) << "the check gives up for the download";
    EXPECT_TRUE(main().lastNoticeBalloon().isEmpty());
    EXPECT_EQ(server_.soldItemsServed().size(), 1);
    EXPECT_EQ(storedOrders(), 0) << "the download did not run inside the check";
    // settle() lets the deferred download run after the check has returned.
    settle();
    EXPECT_EQ(server_.soldItemsServed().size(), 2);
    EXPECT_EQ(prompts_.texts(), QStringList{"订单添加成功！"});
    EXPECT_EQ(storedOrders(), 1);
}

TEST_F(CaptureEndToEndTest, TheFirstCheckFollowsTheTickAndTheMarkOffStopsTheChecks) {
    listPaidOrders({"850000000001"});
    // A first delay of 50 ms lets the timed check run on its own, and the spy catches its finish.
    logInWithMark(50);
    QSignalSpy finished(&soldCheck(), &services::SoldItemsCheck::checkFinished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(server_.soldItemsServed().size(), 1);
    EXPECT_EQ(main().lastNoticeBalloon(), "有 1 条已付款订单尚未下载（店铺 " + kShop + "），点击此处下载");

    // Turning the mark off stops the checks: even with a 20 ms interval, neither the timer nor
    // checkNow() starts a check within 300 ms, and the list stays read only once.
    mark()->trigger();
    EXPECT_FALSE(soldCheck().running());
    soldCheck().setInterval(20);
    EXPECT_FALSE(soldCheck().checkNow());
    EXPECT_FALSE(finished.wait(300));
    EXPECT_EQ(server_.soldItemsServed().size(), 1);
}

}  // namespace
}  // namespace quorvane::testing
