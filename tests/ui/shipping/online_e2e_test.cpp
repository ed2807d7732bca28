// Shipping and rating from the real main window with the real online.so of
// the program folder: the ship command opens the module's window, the
// shipment is stored and the order's row shows its new status at once; a
// first-marketplace order tells the fake marketplace its carrier code and
// number; a confirmed order is rated from its row's pop-up.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../shell_fixture.h"
#include "core/text/gbk_text.h"
#include "orders/order_list_model.h"
#include "shell/main_window.h"
#include "support/fake_web_server.h"
#include "support/order_fixture.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// The shop name and password the fake marketplace is served with, GBK-encoded, in SetUp; the shop
// is also stored as an account with the password encrypted by the context's sysutil library.
const QString kShop = QStringLiteral("小熊服饰店");
const QString kPassword = QStringLiteral("店铺密码1");

class OnlineEndToEndTest : public ShellFixture {
  protected:
    // The order matters: the shell must exist before the server config is written and before the
    // password is encrypted, and the account row needs the cipher made by that same context.
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(server_.isListening());
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        addOperator("boss", "pw", "老板", true);
        server_.serveMarketplace(core::text::toGbk(kShop), core::text::toGbk(kPassword));
        const QString cipher = context().sysutil().encryption(kPassword);
        ASSERT_FALSE(cipher.isEmpty());
        ASSERT_TRUE(db_.run("insert into `account` values (NULL, ?, ?, 0)", {kShop, cipher}).ok());
        // One enabled carrier whose tracking address holds the number mark and whose code, ZTO,
        // the marketplace is expected to receive.
        ASSERT_TRUE(
            db_.run("insert into `express` values (NULL, '中通速递', 'http://zto.example/bill.aspx?id=单号', "
                    "'', '', 'ZTO', '', '', 1)")
                .ok());
    }
    shell::MainWindow& main() { return shell().mainWindow(); }
    // Each order is paid at 10:00 on the current date and served by the operator added in SetUp.
    QString order(int status, const QString& trade, const QString& plat) {
        OrderSpec spec;
        spec.payDate = QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00";
        spec.service = "老板";
        spec.status = status;
        spec.tOrder = trade;
        spec.plat = plat;
        spec.account = kShop;
        return insertOrder(db_, spec);
    }
    // Looks the order up through the model's row list rather than by grid position, returning -1
    // when it is not listed.
    int rowOf(const QString& id) {
        auto* model = static_cast<orders::OrderListModel*>(main().orderGrid()->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->listRows().id(row) == id) {
                return row;
            }
        }
        return -1;
    }
    void select(const QString& id) {
        QTableView* grid = main().orderGrid();
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        // A real mouse click on a cell of column 2 selects the row the way a user would, so the
        // main window's own selection handling runs.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 2)).center());
    }
    QString statusCell(const QString& id) {
        return main()
            .orderGrid()
            ->model()
            ->index(rowOf(id), orders::OrderListModel::Status)
            .data()
            .toString()
            .trimmed();
    }
    // The module's ship window is searched for among the visible top-level widgets by object name.
    QWidget* topLevel(const QString& name) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    // Ships the selected order in the module's window with this number and
    // returns the text of the box that reports the result.
    QString shipSelected(const QString& number) {
        main().action("物流信息管理(&E)", "输入物流信息(&W)")->trigger();
        QWidget* window = topLevel("订单发货");
        EXPECT_NE(window, nullptr) << "the module's ship window opens";
        if (!window) {
            return {};
        }
        auto* box = window->findChild<QLineEdit*>("物流单号框");
        box->setText(number);
        QString shown;
        // The result box is modal and the code waits in it during the key click, so the handler is
        // registered first; it copies the text and accepts the box to let the click return.
        whenModal<QMessageBox>([&shown](QMessageBox* message) {
            shown = message->text();
            message->accept();
        });
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        return shown;
    }

    FakeWebServer server_;
    // Members are initialised in declaration order, so server_ is already constructed when its
    // host is read; the login, trade and rate hosts then point at it for the test's lifetime.
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
    ScopedEnv rate_{"QUORVANE_HOST_RATE", server_.httpHost()};
};

TEST_F(OnlineEndToEndTest, ShipOfflineAndOnTheMarketplaceThenRateFromTheMainWindow) {
    // Only the second order has a trade id, so only it should reach the marketplace; the third,
    // with status 5, is the one rated.
    const QString offline = order(1, "", "2");
    const QString marketplace = order(1, "6601", "0");
    const QString confirmed = order(5, "6602", "0");
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());

    select(offline);
    EXPECT_EQ(shipSelected("ZT1001"), "发货成功！物流单号：ZT1001\n订单状态：卖家已发货");
    EXPECT_EQ(statusCell(offline), "卖家已发货") << "the row shows the new status at once";
    // The stored tracking address is the carrier's with the mark replaced by the number.
    EXPECT_EQ(scalar(db_, "select whttp as v from order_express where oid=?", {offline}),
              "http://zto.example/bill.aspx?id=ZT1001");

    select(marketplace);
    EXPECT_EQ(shipSelected("ZT1002"), "发货成功！物流单号：ZT1002\n订单状态：卖家已发货");
    // Exactly one marketplace call: the order without a trade id sent none.
    ASSERT_EQ(server_.marketplaceActions().size(), 1);
    const FakeWebServer::MarketplaceAction told = server_.marketplaceActions().first();
    EXPECT_EQ(told.field("trade_id"), "6601");
    EXPECT_EQ(told.field("company_code"), "ZTO");
    EXPECT_EQ(told.field("mail_no"), "ZT1002");
    EXPECT_EQ(statusCell(marketplace), "卖家已发货");

    select(confirmed);
    main().action("订单信息管理(&O)", "评价客户(&R)")->trigger();
    settle();
    QWidget* popup = main().findChild<QWidget*>("评价窗口");
    ASSERT_NE(popup, nullptr) << "the rating pop-up opens inside the main window";
    EXPECT_TRUE(popup->isVisible());
    popup->findChild<QPushButton*>("发送评价按钮")->click();
    settle();
    EXPECT_EQ(main().findChild<QWidget*>("评价窗口"), nullptr);
    EXPECT_EQ(statusCell(confirmed), "我已评价");
    // Rating changes the stored status from 5 to 7 and fills the rate date.
    EXPECT_EQ(scalar(db_, "select cast(status as char) as v from `order` where id=?", {confirmed}), "7");
    EXPECT_EQ(scalar(db_, "select rate_date is not null as v from `order` where id=?", {confirmed}), "1");
    // Any problem the fake server found in the requests is printed with the failure.
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
}

}  // namespace
}  // namespace quorvane::testing
