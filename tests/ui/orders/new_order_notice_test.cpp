// "新订单提示" in the real main window against the test server: the check
// mark is stored in config.ini and restored at start; with it set, an order
// another desk stores comes up in the tray balloon, and a click on the
// balloon lists exactly the new orders.
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "../shell_fixture.h"
#include "core/orders/order_entry.h"
#include "db/order_entry_repository.h"
#include "orders/orders_area.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/new_order_notice.h"
#include "support/order_fixture.h"

namespace quorvane::testing {
namespace {

class NewOrderNoticeTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        addOperator("boss", "pw", "老板", true);
    }

    shell::MainWindow& main() { return shell().mainWindow(); }
    shell::NewOrderNotice& notice() { return shell().newOrderNotice(); }
    QAction* item() { return main().action("订单信息管理(&O)", "新订单提示"); }

    QString store(db::Database& desk, const QString& name) { return testing::storeEnteredOrder(desk, name); }
    QStringList listedIds() {
        QStringList ids;
        const core::orders::OrderListRows& rows = shell().orders().list().rows();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            ids << rows.id(row);
        }
        ids.sort();
        return ids;
    }
};

TEST_F(NewOrderNoticeTest, AnotherDesksOrdersComeUpInABalloonAndAClickListsThem) {
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());
    ASSERT_FALSE(item()->isChecked());
    EXPECT_FALSE(notice().watcher().running());

    // Ticked: stored, and the looks begin with one that notes where the history stands.
    QSignalSpy looked(&notice().watcher(), &services::NewOrderWatcher::lookFinished);
    item()->trigger();
    EXPECT_TRUE(item()->isChecked());
    EXPECT_EQ(context().config().read("setup", "neworder", "0"), "1");
    ASSERT_TRUE(notice().watcher().running());
    ASSERT_TRUE(looked.wait(10000));
    notice().watcher().setInterval(50);
    notice().watcher().lookNow();

    store(context().db(), "自己的");  // this desk's own order is no news
    db_.setActor({QStringLiteral("客服乙"), QStringLiteral("192.168.1.5")});
    QStringList theirs{store(db_, "张三"), store(db_, "李四")};
    theirs.sort();

    QElapsedTimer waited;
    waited.start();
    while (main().lastNoticeBalloon().isEmpty() && waited.elapsed() < 10000) {
        QSignalSpy(&notice().watcher(), &services::NewOrderWatcher::lookFinished).wait(200);
    }
    EXPECT_EQ(main().lastNoticeBalloon(), "新订单：2 条（来自 客服乙@192.168.1.5）");
    EXPECT_NE(listedIds(), theirs);

    // A click on the balloon (the tray's messageClicked) lists the new
    // orders; without a notification area the notice waits in the status bar.
    if (shell::MainWindow::trayAvailable()) {
        main().balloonClicked();
    } else {
        auto* bar = main().findChild<QPushButton*>("新订单提示条");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->text().startsWith(main().lastNoticeBalloon())) << bar->text().toStdString();
        bar->click();
        EXPECT_FALSE(bar->isVisible());
    }
    settle();
    EXPECT_EQ(listedIds(), theirs);
    EXPECT_TRUE(main().statusText(7).startsWith("共有 2 条订单记录")) << main().statusText(7).toStdString();

    // Unticked: stored, and no more looks.
    item()->trigger();
    EXPECT_FALSE(item()->isChecked());
    EXPECT_EQ(context().config().read("setup", "neworder", "1"), "0");
    EXPECT_FALSE(notice().watcher().running());
}

TEST_F(NewOrderNoticeTest, TheStoredMarkIsRestoredAtStartAndTheLooksBeginAtLogin) {
    ASSERT_TRUE(context().config().write("setup", "neworder", "1"));
    makeShell();
    shell().start();
    EXPECT_TRUE(item()->isChecked());
    // Nobody is logged in yet: nothing is looked for.
    EXPECT_FALSE(notice().watcher().running());
    shell().loginWindow()->findChild<QLineEdit*>("用户名编辑框")->setText("boss");
    shell().loginWindow()->findChild<QLineEdit*>("密码编辑框")->setText("pw");
    shell().loginWindow()->findChild<QPushButton*>("登陆按钮")->click();
    settle();
    ASSERT_TRUE(context().currentOperator().loggedIn());
    EXPECT_TRUE(notice().watcher().running());
    EXPECT_EQ(notice().watcher().interval(), services::NewOrderWatcher::kIntervalMs);
    // Logging out ends the looks before the connection closes.
    shell().logout();
    EXPECT_FALSE(notice().watcher().running());
}

}  // namespace
}  // namespace quorvane::testing
