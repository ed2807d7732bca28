// quorvane-admin download and check-completed, run as a child process against
// a scratch database and the fake marketplace of this test process: what they
// store, what they skip, how they name an unreadable shop and what their exit
// codes say.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "db/operator_repository.h"
#include "services_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

// What one run of the tool left behind: its exit code and all it wrote to standard output and
// standard error, decoded as UTF-8 so the tests can search for the Chinese messages. The exit code
// is -1 until a run fills it in.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class AdminCaptureTest : public ServicesTest {
  protected:
    // The operator each run names with --operator. SetUp stores it so that the name resolves. The
    // download tests expect it in the service column of the orders the tool stores.
    static inline const QString kOperator = QStringLiteral("客服乙");

    void SetUp() override {
        ServicesTest::SetUp();
        // The operator is added before every test. Without it, each --operator below would meet
        // the unknown-operator error that UsageErrorsStoreNothing provokes on purpose with a
        // different name.
        const std::optional<QString> id =
            db::OperatorRepository(db_).add({"kefu2", kOperator, "销售部", 0}, "digest");
        // ASSERT ends the test at once when no id came back, and it prints the database error.
        ASSERT_TRUE(id.has_value()) << db_.lastError().toStdString();
    }

    // Runs quorvane-admin from the build's program folder (sysutil.so, spot.so
    // and cipher.key beside it). The fake marketplace answers from this
    // process, so its events run while the tool works.
    RunResult runAdmin(QStringList args) {
        const db::ServerParams server = scratch_.params();
        // The connection options go after the caller's own arguments and point the tool at this
        // test's scratch database. The password goes in the environment and not on the command
        // line.
        args << "--host" << server.host << "--port" << QString::number(server.port) << "--user" << server.user
             << "--database" << scratch_.name();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVANE_DB_PASSWORD", server.password);
        process.setProcessEnvironment(env);
        // A local event loop is used instead of waitForFinished so that this process keeps
        // handling events, which the fake marketplace needs to answer the tool. The loop ends when
        // the tool exits, when a process error occurs, or after 120000 ms.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        process.start(QDir(binDir()).filePath("quorvane-admin"), args);
        loop.exec();
        // If the tool is still running here, the two-minute timer ended the loop. The tool is then
        // killed so it cannot outlive the test, and the NormalExit check below fails.
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "quorvane-admin finished in time";
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Both streams are read only after the process has stopped, so nothing it wrote is missed.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // "shop:number:operator:lines" of every order, in the order of storing.
    QStringList stored() {
        QStringList orders;
        // The subquery counts product lines per order, so an order with no lines shows 0. Ordering
        // by id gives the order in which rows were stored.
        db::Query q = db_.run(
            "select o.`account`, o.`t_order`, o.`service`, "
            "(select count(*) from `order_product` p where p.`oid` = o.`id`) as line_count "
            "from `order` o order by o.`id`");
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        while (q.next()) {
            orders << QStringList{q.text("account"), q.text("t_order"), q.text("service"),
                                  q.text("line_count")}
                          .join(':');
        }
        return orders;
    }
};

TEST_F(AdminCaptureTest, DownloadStoresNewOrdersForTheNamedOperatorAndSkipsStoredNumbers) {
    const QString second = QStringLiteral("第二家店");
    addShop(second, "second's password");
    server_.addMarketplaceShop(core::text::toGbk(second), "second's password");
    OrderSpec merged;
    merged.account = kShop;
    merged.tOrder = "500000000001|500000000002";
    // This stored number joins two marketplace numbers with '|'. The tool must count 500000000002
    // as already stored, even though no row holds that number alone.
    insertOrder(db_, merged);
    // kShop lists 500000000002, which is inside the merged value, and 500000000003, which is new.
    // So one order is skipped and one is stored.
    listOrders(kShop, {"500000000002", "500000000003"});
    listOrders(second, {"500000000004"});

    const RunResult run = runAdmin({"download", "--operator", kOperator, "--shop", kShop});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    // The fake marketplace records the GBK-encoded name of each shop whose list it served. Seeing
    // only kShop shows that --shop limited the run to that one shop.
    EXPECT_EQ(server_.soldItemsServed(), QList<QByteArray>{core::text::toGbk(kShop)})
        << "--shop reads one shop";
    EXPECT_EQ(server_.tradePageRequests(), QList<QByteArray>{core::text::toGbk(kShop) + ":500000000003"})
        << "the number inside the merged value is not fetched";
    // The merged row keeps the operator and the zero lines it was inserted with. The new order
    // gets kOperator and 3 lines.
    EXPECT_EQ(stored(), (QStringList{kShop + ":500000000001|500000000002:客服甲:0",
                                     kShop + ":500000000003:" + kOperator + ":3"}));
    EXPECT_TRUE(run.out.contains("正在读取 " + kShop)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("所有网店订单已经下载完成！")) << run.out.toStdString();
    // Counted from the lists above: 500000000003 is stored and 500000000002 is skipped.
    EXPECT_TRUE(run.out.contains("stored 1, skipped 1, failed 0")) << run.out.toStdString();

    // Without --shop every shop is read; what is stored now is skipped.
    const RunResult all = runAdmin({"download", "--operator", kOperator});
    // In the second run, both of kShop's numbers are now stored and so skipped, and the second
    // shop's 500000000004 is new. That gives stored 1, skipped 2 and three rows in all.
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(stored().last(), second + ":500000000004:" + kOperator + ":3");
    EXPECT_TRUE(all.out.contains("stored 1, skipped 2, failed 0")) << all.out.toStdString();
}

TEST_F(AdminCaptureTest, AShopWithARefusedLoginIsNamedAndFailsTheRun) {
    const QString refused = QStringLiteral("旧密码的店");
    addShop(refused, "old password");
    // The local password differs from the one the fake marketplace accepts, so the login for this
    // shop is refused.
    server_.addMarketplaceShop(core::text::toGbk(refused), "new password");
    listOrders(kShop, {"600000000001"});

    const RunResult run = runAdmin({"download", "--operator", kOperator});

    // One unreadable shop makes the exit code 1, even though the other shop's order was still
    // stored.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("shops that could not be read: " + refused)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("未能读取网店 " + refused)) << run.err.toStdString();
    EXPECT_EQ(stored(), QStringList{kShop + ":600000000001:" + kOperator + ":3"})
        << "the other shop's orders are stored all the same";
}

TEST_F(AdminCaptureTest, UsageErrorsStoreNothing) {
    listOrders(kShop, {"610000000001"});
    // Wrong arguments and an unknown operator exit with 2, while a shop name that does not exist
    // exits with 1. Every case is run against the same listed order.
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{"download", "--operator", "没有这个人"}, 2, "there is no operator named \"没有这个人\""},
        {{"download"}, 2, "missing --operator"},
        {{"check-completed", "--operator", kOperator, "--bogus", "1"}, 2, "unknown option \"--bogus\""},
        {{"download", "--operator", kOperator, "--shop", "无此店"}, 1, "there is no shop account \"无此店\""},
    };
    for (const auto& c : cases) {
        const RunResult run = runAdmin(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // No case stored an order and none caused a list to be served, so each failed before reading
    // any shop.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(server_.soldItemsServed().isEmpty());
}

TEST_F(AdminCaptureTest, CheckCompletedMovesACompletedTradeOn) {
    OrderSpec spec;
    spec.account = kShop;
    spec.status = 3;
    spec.tOrder = "800000000001";
    // Both orders start at status 3. Only the first gets a completed trade page; the second gets
    // an ordinary one.
    const QString completed = insertOrder(db_, spec);
    spec.tOrder = "800000000002";
    const QString open = insertOrder(db_, spec);
    server_.addTradePage("800000000001", completedTradePage(server_.hostPort(), "800000000001", kShop));
    server_.addTradePage("800000000002", tradePage("800000000002"));

    const RunResult run = runAdmin({"check-completed", "--operator", kOperator});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("共找到 2 条订单，已更新 1 条")) << run.out.toStdString();
    // The completed trade moves from 3 to 5 and gets a confirmation date, while the open one stays
    // at 3.
    EXPECT_EQ(orderField(completed, "status"), "5");
    EXPECT_FALSE(orderField(completed, "confirm_date").isEmpty());
    EXPECT_EQ(orderField(open, "status"), "3");
}

TEST_F(AdminCaptureTest, CheckCompletedFailsWhenTheMarketplaceGivesNoPage) {
    OrderSpec spec;
    spec.account = kShop;
    spec.status = 3;
    spec.tOrder = "810000000001";
    const QString order = insertOrder(db_, spec);
    // No trade host: no request can be made.
    ScopedEnv noTrade("QUORVANE_HOST_TRADE", "");

    // runAdmin copies this process's environment when it starts the tool, so the empty trade host
    // is passed on to the child.
    const RunResult run = runAdmin({"check-completed", "--operator", kOperator});

    EXPECT_EQ(run.exitCode, 1);
    // When the run fails, the summary is written to standard error, and the order keeps status 3.
    EXPECT_TRUE(run.err.contains("共找到 1 条订单，已更新 0 条")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("no page for 1 of 1 orders")) << run.err.toStdString();
    EXPECT_EQ(orderField(order, "status"), "3");
}

}  // namespace
}  // namespace quorvane::testing
