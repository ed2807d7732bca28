// The batch ship and batch rating windows as an operator uses them: a run over
// several orders stores each success at once and goes on past a refusal,
// waybill rolls hand out consecutive numbers that are claimed in turn, a stop
// or a close ends the run after the order in hand, and the module's export
// opens the window in the program.
#include <QApplication>
#include <QComboBox>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "batch_rate_window.h"
#include "batch_ship_window.h"
#include "online_fixture.h"
#include "quorvane_modules.h"

namespace quorvane::testing {
namespace {

using Ship = online::BatchShipWindow;

// Fixture for the batch windows. It holds at most one ship window and one rate window through
// QPointer, so a window that is deleted during a test reads as null and TearDown deletes only what
// is still alive.
class BatchWindowsTest : public OnlineWindowsTest {
  protected:
    Ship* openShip(const QStringList& ids, online::OnlineContext online) {
        // The second member of the braced argument is the fixture's Yunda carrier id, and the
        // first test checks that the carrier box then shows Yunda; the window has no parent, so
        // the fixture owns it.
        auto* window = new Ship(online, {0, yundaId_}, nullptr);
        ship_ = window;
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // returning void, and this helper returns the window.
        EXPECT_TRUE(window->setOrders(ids));
        window->show();
        return window;
    }
    Ship* openShip(const QStringList& ids) { return openShip(ids, context()); }
    // The table is looked up by object name on every call, so it always belongs to whichever
    // window ship_ points at now.
    QTableWidget* shipTable() { return ship_->findChild<QTableWidget*>("批量发货表格"); }
    // Each cell is expected to have an item; an empty cell reads as "" rather than a missing item,
    // which the NumberColumn checks rely on.
    QString cell(int row, int column) { return shipTable()->item(row, column)->text(); }
    // A scanner: the digits typed where the focus is, then Enter.
    void scan(const QString& number) {
        // Each key goes to whichever widget has the focus at that moment, so when Enter moves the
        // focus to the next row, the next number lands there; toLatin1 suffices because every
        // scanned number here is ASCII.
        for (const QChar c : number) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Settling after Enter lets the window move on to the next row before the next number is
        // typed.
        settle();
    }
    void clickStart(QWidget* window, const char* name) {
        // The click is synchronous; settle then flushes queued events and deferred deletes so the
        // outcome can be checked at once.
        window->findChild<QPushButton*>(QString::fromUtf8(name))->click();
        settle();
    }
    // Deleting the data of an emptied QPointer deletes a null pointer, which does nothing; settle
    // runs any deferred deletes before the next test.
    void TearDown() override {
        delete ship_.data();
        delete rate_.data();
        settle();
    }

    QPointer<Ship> ship_;
    QPointer<online::BatchRateWindow> rate_;
};

TEST_F(BatchWindowsTest, ShipsEveryOrderPastARefusalAndSumsUp) {
    // Six orders made with different statuses and trade numbers; the last has plat "2" and no
    // trade number. Each call returns the new order's id.
    const QString paid = order(1, "7001");
    const QString cod = order(2, "7002");
    const QString refused = order(1, "7003");
    const QString shipped = order(3, "7004");
    const QString codToo = order(2, "7005");
    const QString offline = order(1, "", "2");
    // Only trade 7003 is refused, so that order fails at ship time while the rest of the run goes
    // on.
    server_.refuseTrade("7003", QStringLiteral("订单已申请退款"));
    openShip({paid, cod, refused, shipped, codToo, offline});
    // The window must be active before scanning, because scan types into
    // QApplication::focusWidget().
    ASSERT_TRUE(QTest::qWaitForWindowActive(ship_));
    EXPECT_EQ(ship_->windowTitle(), "订单批量发货");
    EXPECT_EQ(ship_->findChild<QComboBox*>("批量物流框")->currentText(), "韵达快运");
    // Row 1, a status 2 order with a trade number, shows cash on delivery; row 5, the plat "2"
    // order, shows offline.
    EXPECT_EQ(cell(1, Ship::ModeColumn),
              core::shipping::shipModeText(core::shipping::ShipMode::CashOnDelivery));
    EXPECT_EQ(cell(5, Ship::ModeColumn), core::shipping::shipModeText(core::shipping::ShipMode::Offline));
    // The status 3 order is marked unshippable as soon as the orders are set, before any run.
    EXPECT_EQ(cell(3, Ship::ResultColumn), "不能发货：订单状态为“卖家已发货”");

    // Scanned one after the other: Enter goes on to the next order that can ship.
    for (const char* number : {"YD01", "YD02", "YD03", "YD05", "YD06"}) {
        // Five numbers fill five rows because Enter skips row 3: YD01 and YD02 go to rows 0 and 1,
        // YD03 to row 2, YD05 to row 4 and YD06 to row 5.
        scan(number);
    }
    EXPECT_EQ(cell(2, Ship::NumberColumn), "YD03");
    EXPECT_EQ(cell(3, Ship::NumberColumn), "") << "a shipped order takes no number";
    EXPECT_EQ(cell(4, Ship::NumberColumn), "YD05");
    // One freight value applies to every order in the run; the cod order's stored wprice of 8
    // below comes from it.
    ship_->findChild<QLineEdit*>("批量运费框")->setText("8");
    clickStart(ship_, "开始批量发货按钮");

    // The already shipped row counts as neither a success nor a failure; only the marketplace
    // refusal is listed, with its order id.
    EXPECT_EQ(prompts_.texts(), QStringList{"批量发货完成：成功 4 单，失败 1 单\n订单 " + refused +
                                            "：网店拒绝了发货：订单已申请退款"});
    // Only the successful orders are reported as changed, and in row order.
    EXPECT_EQ(changed_, (QStringList{paid, cod, codToo, offline}));
    // Each row gives the expected status, the number of stored shipments and the result text.
    // Status 1 orders end at 3 and status 2 orders at 4, while the refused and already shipped
    // rows keep their status and have no shipment.
    const QList<std::tuple<QString, QString, int, QString>> expected{
        {paid, "3", 1, "发货成功"},
        {cod, "4", 1, "发货成功"},
        {refused, "1", 0, "网店拒绝了发货：订单已申请退款"},
        {shipped, "3", 0, "不能发货：订单状态为“卖家已发货”"},
        {codToo, "4", 1, "发货成功"},
        {offline, "3", 1, "发货成功"},
    };
    for (int row = 0; row < expected.size(); ++row) {
        const auto& [id, newStatus, count, result] = expected[row];
        EXPECT_EQ(status(id), newStatus) << row;
        EXPECT_EQ(shipments(id), count) << row;
        EXPECT_EQ(cell(row, Ship::ResultColumn), result) << row;
    }
    // The carrier, the scanned number and the freight are stored together in the cod order's
    // shipment.
    EXPECT_EQ(value("select concat(wname, '|', wno, '|', wprice) as v from order_express where oid=?", {cod}),
              "韵达快运|YD02|8");
    // Only orders with a trade number reach the marketplace, and a refused request is not listed.
    // Cod orders send consign_type=cod with the carrier's cod id 102, the paid order sends self
    // with an empty cod_id, and the offline order sends nothing.
    EXPECT_EQ(
        actions(),
        (QStringList{
            "/trade/consign.htm trade_id=7001&consign_type=self&company_code=YUNDA&mail_no=YD01&cod_id=",
            "/trade/consign.htm trade_id=7002&consign_type=cod&company_code=YUNDA&mail_no=YD02&cod_id=102",
            "/trade/consign.htm trade_id=7005&consign_type=cod&company_code=YUNDA&mail_no=YD05&cod_id=102",
        }));

    // Starting again tries the refused order only.
    prompts_.clear();
    // A second run retries only the row that failed: 0 successes and 1 failure, and the shipped
    // orders are not shipped again.
    clickStart(ship_, "开始批量发货按钮");
    EXPECT_EQ(prompts_.texts(), QStringList{"批量发货完成：成功 0 单，失败 1 单\n订单 " + refused +
                                            "：网店拒绝了发货：订单已申请退款"});
    // The paid order still has exactly one shipment after the second run.
    EXPECT_EQ(shipments(paid), 1);
}

TEST_F(BatchWindowsTest, TheRollFillsConsecutiveNumbersThatAreClaimedInTurn) {
    // Each case runs the same four orders; refuseSecond picks trade 7102, which the server
    // refuses, or 7103, which it accepts.
    struct Case {
        const char* name;
        bool refuseSecond;
        QStringList stored;  // the numbers stored for the three roll orders
        QString rollAfter;
    };
    // Worked cases from a roll at 000123. With no refusal the three orders take 000123, 000124 and
    // 000125, and the roll ends at 000126. If the second order is refused, its 000124 is not used
    // up, the third order ships with 000124 in place of the 000125 filled into its cell, and the
    // roll ends at 000125.
    const QList<Case> cases{
        {"all shipped", false, {"000123", "000124", "000125"}, "000126"},
        {"the refused order's number goes to the next", true, {"000123", "", "000124"}, "000125"},
    };
    // The refusal is registered once for both cases, but only the second case creates an order
    // with trade 7102.
    server_.refuseTrade("7102", QStringLiteral("交易已关闭"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The roll is reset each case because the previous case moved it forward.
        ASSERT_TRUE(check_.run("update express set end_no='000123' where id=?", {yundaId_}).ok());
        // The typed order is row 0 and has no trade number, so it never reaches the marketplace.
        const QString typed = order(1, "", "2");
        const QString first = order(1, "7101");
        const QString second = order(1, c.refuseSecond ? "7102" : "7103");
        const QString third = order(2, "", "2");
        openShip({typed, first, second, third});
        // A number typed into row 0 before filling must survive the fill.
        shipTable()->item(0, Ship::NumberColumn)->setText("OWN-1");
        // The fill skips the row that already has a number and gives the three empty rows
        // consecutive numbers from the roll's end_no.
        ship_->findChild<QPushButton*>("单号段填充按钮")->click();
        EXPECT_EQ(cell(0, Ship::NumberColumn), "OWN-1") << "a typed number stays";
        EXPECT_EQ(cell(1, Ship::NumberColumn), "000123");
        EXPECT_EQ(cell(2, Ship::NumberColumn), "000124");
        EXPECT_EQ(cell(3, Ship::NumberColumn), "000125");
        // Numbers are claimed from the roll as each order ships, so the stored numbers can differ
        // from those shown after the fill.
        clickStart(ship_, "开始批量发货按钮");

        EXPECT_EQ(value("select wno as v from order_express where oid=?", {typed}), "OWN-1");
        const QStringList ids{first, second, third};
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(value("select wno as v from order_express where oid=?", {ids[i]}), c.stored[i]) << i;
        }
        EXPECT_EQ(value("select end_no as v from express where id=?", {yundaId_}), c.rollAfter);
        // Each case opens a fresh window, so the previous one is deleted here; TearDown then finds
        // ship_ null.
        delete ship_.data();
        settle();
    }
}

TEST_F(BatchWindowsTest, PrintedWaybillNumbersFillTheirOrdersCellsForTheirCarrier) {
    const QString printed = order(2, "", "2");
    const QString plain = order(2, "", "2");
    // Records through the test's own connection that the first order's waybill was printed with
    // Yunda and number YD-77.
    ASSERT_TRUE(db::OrderShippingRepository(check_).recordPrintedWaybill(printed, yundaId_, "YD-77",
                                                                         QDateTime::currentDateTime()));
    // The window opens with Yunda chosen, so the printed number appears at once.
    openShip({printed, plain});
    EXPECT_EQ(cell(0, Ship::NumberColumn), "YD-77");
    EXPECT_EQ(cell(1, Ship::NumberColumn), "");
    auto* carriers = ship_->findChild<QComboBox*>("批量物流框");
    // Switching to a carrier the waybill was not printed for empties that cell.
    carriers->setCurrentText("中通速递");
    EXPECT_EQ(cell(0, Ship::NumberColumn), "") << "the number belongs to the carrier it was printed for";
    carriers->setCurrentText("韵达快运");
    // The fill gives only row 1 a number; it takes 000123, the fixture's roll start, because
    // recording the printed waybill did not move the roll.
    ship_->findChild<QPushButton*>("单号段填充按钮")->click();
    EXPECT_EQ(cell(0, Ship::NumberColumn), "YD-77") << "the roll fills only the order without a waybill";
    EXPECT_EQ(cell(1, Ship::NumberColumn), "000123");
}

TEST_F(BatchWindowsTest, AStopOrACloseEndsTheRunAfterTheOrderInHand) {
    // The same run is checked once ending with a stop click and once with a close.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close" : "stop");
        prompts_.clear();
        const QStringList ids{order(1, "", "2"), order(1, "", "2"), order(2, "", "2")};
        online::OnlineContext online = context();
        // orderChanged fires after a success is stored, so the hook stops or closes the window
        // while the run is still inside the first order; the run must end after that order.
        online.orderChanged = [this, closing](const QString& id) {
            changed_ << id;
            if (closing) {
                ship_->close();
            } else {
                ship_->findChild<QPushButton*>("停止批量发货按钮")->click();
            }
        };
        openShip(ids, online);
        for (int row = 0; row < ids.size(); ++row) {
            // Rows get ZT0, ZT1 and ZT2 so every row could ship if the run went on.
            shipTable()->item(row, Ship::NumberColumn)->setText(QStringLiteral("ZT%1").arg(row));
        }
        clickStart(ship_, "开始批量发货按钮");

        // The summary counts 1 success, 0 failures and the 2 orders never reached.
        EXPECT_EQ(prompts_.texts(), QStringList{"批量发货已停止：成功 1 单，失败 0 单，未处理 2 单"});
        EXPECT_EQ(status(ids[0]), "3");
        for (const QString& id : ids.mid(1)) {
            // The untouched orders keep the status they were made with: 1 for the second and 2 for
            // the third.
            EXPECT_EQ(status(id), id == ids[1] ? "1" : "2");
            EXPECT_EQ(shipments(id), 0);
        }
        // A close leaves ship_ null after settle, so the window was deleted; a stop keeps it open.
        EXPECT_EQ(ship_.isNull(), closing);
        if (!closing) {
            // An unreached row shows no result, and the start button is enabled again so the run
            // can be restarted.
            EXPECT_EQ(cell(1, Ship::ResultColumn), "");
            EXPECT_TRUE(ship_->findChild<QPushButton*>("开始批量发货按钮")->isEnabled());
        }
        // Each pass opens its own window, so whatever is left is deleted before the next pass.
        delete ship_.data();
        settle();
    }
}

TEST_F(BatchWindowsTest, RatesTheSettledOrdersAndReportsTheRest) {
    // Orders made with statuses 5, 6 and 3, and a plat "2" order with status 6 and no trade
    // number.
    const QString confirmed = order(5, "9101");
    const QString refused = order(6, "9102");
    const QString notConfirmed = order(3, "9103");
    const QString offline = order(6, "", "2");
    server_.refuseTrade("9102", QStringLiteral("评价期已过"));
    // The third argument is the text the rating content box starts with, as checked below.
    auto* window = new online::BatchRateWindow(context(), QStringLiteral("很好的买家"), nullptr);
    rate_ = window;
    ASSERT_TRUE(window->setOrders({confirmed, refused, notConfirmed, offline}));
    window->show();
    EXPECT_EQ(window->windowTitle(), "订单批量评价");
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("批量评价内容框")->toPlainText(), "很好的买家");
    // The radio button clicked here is the choice that sends rate_result=-1 in the request.
    window->findChild<QRadioButton*>("批量差评")->click();
    clickStart(window, "开始批量评价按钮");

    // The status 3 order is counted neither as a success nor as a failure; only the refused order
    // is listed.
    EXPECT_EQ(prompts_.texts(), QStringList{"批量评价完成：成功 2 单，失败 1 单\n订单 " + refused +
                                            "：网店拒绝了评价：评价期已过"});
    // Only trade 9101 appears: 9102 is refused, and the offline order sends no request.
    EXPECT_EQ(actions(),
              QStringList{"/rate/rate_trade.htm trade_id=9101&rate_result=-1&rate_content=很好的买家"});
    // A rated status 5 order ends at 7 and a rated status 6 order at 8; the refused and unratable
    // orders keep their status.
    const QList<std::tuple<QString, QString, QString>> expected{
        {confirmed, "7", "评价成功"},
        {refused, "6", "网店拒绝了评价：评价期已过"},
        {notConfirmed, "3", "不能评价：订单状态为“卖家已发货”"},
        {offline, "8", "评价成功"},
    };
    for (int row = 0; row < expected.size(); ++row) {
        const auto& [id, newStatus, result] = expected[row];
        EXPECT_EQ(status(id), newStatus) << row;
        EXPECT_EQ(window->resultText(row), result) << row;
    }
    EXPECT_EQ(changed_, (QStringList{confirmed, offline}));
}

TEST_F(BatchWindowsTest, TheModuleExportOpensOneBatchShipWindow) {
    // The module is loaded from the folder named by QUORVANE_BIN_DIR.
    QLibrary module(qEnvironmentVariable("QUORVANE_BIN_DIR") + "/online.so");
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    // The resolved symbol is cast to the declared type of loadbatchexpress, so the calls below are
    // checked against its signature.
    auto* load = reinterpret_cast<decltype(&loadbatchexpress)>(module.resolve("loadbatchexpress"));
    ASSERT_NE(load, nullptr);
    const QString first = order(1, "", "2");
    const QString second = order(2, "", "2");
    // The connection handle passed to the module is the address of the program's db::Database.
    const auto conn = reinterpret_cast<QuorvaneConnection>(&db_);
    // Order ids are passed as one '|'-joined string; the second call passes only the second order.
    load(conn, 0, yundaId_.toLatin1().constData(), (first + "|" + second).toLatin1().constData());
    load(conn, 0, yundaId_.toLatin1().constData(), second.toLatin1().constData());
    settle();

    QList<QWidget*> windows;
    // Visible top-level windows are counted by their object name, because the module's window is
    // not held by ship_.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("订单批量发货") && widget->isVisible()) {
            windows << widget;
        }
    }
    // The second call reuses the open window, and its table then holds only that call's order, not
    // the rows from the first call.
    ASSERT_EQ(windows.size(), 1) << "a second call reuses the open window";
    auto* table = windows[0]->findChild<QTableWidget*>("批量发货表格");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, Ship::IdColumn)->text(), second);
    // TearDown does not track this window, so it is closed here.
    windows[0]->close();
    settle();
}

}  // namespace
}  // namespace quorvane::testing
