// Not a test: pictures of an order's figures as the operator sees them in the
// real main window, for a look on a desk with a window manager (run under
// Xvfb with one; each picture is the whole screen, taken with ImageMagick's
// `import -window root`). Runs the real shell against a scratch database of
// the test server (start it with scripts/db, as ctest does) and the fake
// marketplace, and writes into the folder named by QUORVANE_SHOT_DIR:
//   fetched_discount.png   a fetched trade page's lines, discounts and amount due
//   modification_tel.png   the modification window, only the telephone changed
//   after_save_list.png    the list after saving: the payment time unchanged
//   history.png            the order history: the telephone alone
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "core/text/gbk_text.h"
#include "orders/orders_area.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "support/fake_web_server.h"
#include "support/marketplace_pages.h"
#include "support/order_fixture.h"

namespace quorvane::testing {
namespace {

const QString kShop = QStringLiteral("小熊服饰店");
const QString kPassword = QStringLiteral("p@ss 密码&1");

QWidget* visibleWindowOfClass(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QByteArray(w->metaObject()->className()).endsWith(className)) {
            return w;
        }
    }
    return nullptr;
}

class FiguresShots : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(server_.isListening());
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        ASSERT_TRUE(db_.run("insert into `account` values (NULL, ?, ?, 0)",
                            {kShop, context().sysutil().encryption(kPassword)})
                        .ok());
        server_.serveMarketplace(core::text::toGbk(kShop), core::text::toGbk(kPassword));
    }
    // The whole screen after the windows settled.
    void shoot(const QString& name) {
        for (int i = 0; i < 20; ++i) {
            settle();
            QTest::qWait(25);
        }
        const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"), file}),
                  0)
            << file.toStdString();
    }

    QString folder_ = qEnvironmentVariable("QUORVANE_SHOT_DIR");
    FakeWebServer server_;
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
};

TEST_F(FiguresShots, DiscountsPaymentTimeAndHistory) {
    ASSERT_FALSE(folder_.isEmpty()) << "set QUORVANE_SHOT_DIR";
    QDir().mkpath(folder_);
    server_.addTradePage("123456789012", marketplaceTradePage(server_.hostPort(), "123456789012", kShop));
    OrderSpec stored;
    stored.payDate = QStringLiteral("2024-03-01 10:07:09");
    stored.name = QStringLiteral("李四");
    stored.tel = QStringLiteral("010-11112222");
    stored.tOrder = QStringLiteral("222000000001");
    stored.account = kShop;
    stored.service = QStringLiteral("老板");
    const QString id = insertOrder(db_, stored);
    LineSpec line;
    line.name = QStringLiteral("纯棉T恤");
    insertLine(db_, id, line);
    addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    shell::MainWindow& main = shell().mainWindow();
    main.resize(1000, 640);
    main.move(0, 0);

    // A fetched page: its discounts are reductions.
    main.action("订单信息管理(&O)", "添加订单(&A)")->trigger();
    settle();
    QWidget* entry = visibleWindowOfClass("EntryWindow");
    ASSERT_NE(entry, nullptr);
    entry->move(380, 60);
    entry->findChild<QComboBox*>(QStringLiteral("添加订单来源组合框"))->setCurrentText(kShop);
    entry->findChild<QLineEdit*>(QStringLiteral("添加订单编号框"))->setText(QStringLiteral("123456789012"));
    entry->findChild<QPushButton*>(QStringLiteral("添加订单识别按钮"))->click();
    shoot(QStringLiteral("fetched_discount"));
    entry->close();

    // Only the telephone changes; the payment time stays.
    orders::OrdersArea& area = shell().orders();
    // Every operator's orders, all of them.
    main.findChild<QComboBox*>(QStringLiteral("客服组合框"))->setCurrentIndex(0);
    main.findChild<QComboBox*>(QStringLiteral("条件组合框"))->setCurrentIndex(10);
    // The list fills on its worker: wait for the order's row.
    for (int i = 0; i < 200 && !area.list().selectOrder(id); ++i) {
        settle();
        QTest::qWait(25);
    }
    ASSERT_TRUE(area.list().selectOrder(id));
    main.action("订单信息管理(&O)", "修改订单(&E)")->trigger();
    settle();
    QWidget* change = visibleWindowOfClass("ModificationWindow");
    ASSERT_NE(change, nullptr);
    change->move(380, 60);
    change->findChild<QLineEdit*>(QStringLiteral("修改订单电话框"))->setText(QStringLiteral("010-33334444"));
    shoot(QStringLiteral("modification_tel"));
    change->findChild<QPushButton*>(QStringLiteral("确定修改按钮"))->click();
    settle();
    EXPECT_EQ(scalar(db_, "select cast(pay_date as char) as v from `order` where id=?", {id}),
              "2024-03-01 10:07:09");
    shoot(QStringLiteral("after_save_list"));
    for (int i = 0; i < 200 && !area.list().selectOrder(id); ++i) {
        settle();
        QTest::qWait(25);
    }
    ASSERT_TRUE(area.list().selectOrder(id));
    main.action("表格1右键菜单", "订单历史")->trigger();
    settle();
    shoot(QStringLiteral("history"));
}

}  // namespace
}  // namespace quorvane::testing
