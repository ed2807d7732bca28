// The ship window and the rating pop-up as an operator uses them: what they
// show, what a confirmed shipment or rating stores and tells the marketplace,
// and that a refusal keeps the window, its input and the order as they were.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "online_fixture.h"
#include "rate_popup.h"
#include "ship_window.h"

namespace quorvane::testing {
namespace {

using core::shipping::ShipMode;

// Fixture holding at most one ship window through QPointer, so a window that closes itself after
// shipping reads as null.
class ShipWindowTest : public OnlineWindowsTest {
  protected:
    // The window gets the mode, ZTO as the default carrier, the fixture shop's name and password,
    // the order id, and whether this is a repeat shipment.
    online::ShipWindow* open(const QString& orderId, ShipMode mode, bool again = false) {
        online::ShipOrder ship;
        ship.mode = mode;
        ship.defaultCarrier = ztoId_;
        ship.shop = {kShop, kPassword};
        ship.orderId = orderId;
        ship.again = again;
        auto* window = new online::ShipWindow(context(), ship, nullptr);
        window_ = window;
        // loaded() is false when the window could not load its order; EXPECT is used because
        // ASSERT is not allowed in a non-void function.
        EXPECT_TRUE(window->loaded());
        window->show();
        return window;
    }
    template <typename T>
    T* find(const char* name) {
        // A missing widget is reported by its object name so the failure says which one.
        T* widget = window_->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void typeNumber(const QString& number) {
        QLineEdit* box = find<QLineEdit>("物流单号框");
        // Selecting first makes the typed number replace any number already offered instead of
        // being appended to it.
        box->selectAll();
        QTest::keyClicks(box, number);
    }
    void pressEnterInNumber() { QTest::keyClick(find<QLineEdit>("物流单号框"), Qt::Key_Return); }
    void TearDown() override {
        delete window_.data();
        settle();
    }

    QPointer<online::ShipWindow> window_;
};

TEST_F(ShipWindowTest, ShowsTheOrderAndOffersTheEnabledCarriersWithTheDefaultChosen) {
    // Made with the default trade 2001 and plat "0".
    const QString id = order(1);
    LineSpec line;
    line.name = "纯棉T恤";
    line.size = "XL";
    line.colour = "白色";
    line.price = "59";
    line.amount = "2";
    line.total = "118";
    line.cheap = "8";
    insertLine(check_, id, line);
    open(id, ShipMode::Offline);
    EXPECT_EQ(window_->windowTitle(), "订单发货");
    EXPECT_EQ(find<QLabel>("发货订单编号")->text(), id + "（交易号 2001）");
    EXPECT_EQ(find<QLabel>("发货买家帐号")->text(), "buyer");
    EXPECT_EQ(find<QLabel>("发货收货地址")->text(), "浙江省杭州市西湖区文三路1号");
    EXPECT_EQ(find<QLabel>("发货订单应付")->text(), "110.00");
    auto* lines = find<QTableWidget>("发货商品表格");
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->horizontalHeaderItem(1)->text(), "产品规格");
    EXPECT_EQ(lines->item(0, 0)->text(), "纯棉T恤");
    EXPECT_EQ(lines->item(0, 2)->text(), "白色");
    auto* carriers = find<QComboBox>("物流公司框");
    // The fixture inserted three carriers, one of them disabled, so only two are offered.
    ASSERT_EQ(carriers->count(), 2) << "hidden carriers are not offered";
    EXPECT_EQ(carriers->currentText(), "中通速递");
    // The fixture gave ZTO no roll start, so nothing is prefilled.
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "") << "this carrier has no waybill roll";
}

TEST_F(ShipWindowTest, AScannedNumberAndEnterShipAPaidOrderOffline) {
    // No trade number, so shipping touches only the database, and the server receives no request.
    const QString id = order(1, "", "2");
    open(id, ShipMode::Offline);
    find<QLineEdit>("物流运费框")->setText("8");
    typeNumber("ZT5566");
    pressEnterInNumber();
    settle();

    // After a successful shipment the window deletes itself, which empties the QPointer.
    EXPECT_TRUE(window_.isNull()) << "the window closes after the shipment";
    EXPECT_EQ(prompts_.texts(), QStringList{"发货成功！物流单号：ZT5566\n订单状态：卖家已发货"});
    EXPECT_EQ(changed_, QStringList{id});
    EXPECT_EQ(status(id), "3");
    // whttp is the fixture's tracking link with the trailing placeholder text replaced by the
    // number.
    EXPECT_EQ(
        value("select concat(wname, '|', wno, '|', wprice, '|', whttp) as v from order_express where oid=?",
              {id}),
        "中通速递|ZT5566|8|http://zto.example.com/bill.aspx?id=ZT5566");
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(ShipWindowTest, TheCarriersWaybillRollOffersItsNumberAndMovesOnWhenUsed) {
    const QString id = order(2, "", "2");
    open(id, ShipMode::Offline);
    find<QComboBox>("物流公司框")->setCurrentText("韵达快运");
    // Choosing Yunda prefills its roll number 000123 and shows the roll hint label.
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "000123");
    EXPECT_FALSE(find<QLabel>("单号段提示")->isHidden());
    // Another desk uses the roll's number meanwhile.
    ASSERT_TRUE(check_.run("update express set end_no='000124' where id=?", {yundaId_}).ok());
    // The confirm fails without storing anything, and the window offers the roll's new number
    // instead.
    find<QPushButton>("确认发货按钮")->click();
    settle();
    ASSERT_FALSE(window_.isNull()) << "the window stays with the next number";
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "000124");
    EXPECT_EQ(shipments(id), 0);
    ASSERT_EQ(prompts_.texts().size(), 1);
    EXPECT_TRUE(prompts_.texts()[0].contains("已被其他客服使用")) << prompts_.texts()[0].toStdString();

    // The second confirm ships with 000124, moves the roll to 000125, and takes the status 2 order
    // to 4.
    find<QPushButton>("确认发货按钮")->click();
    settle();
    EXPECT_TRUE(window_.isNull());
    EXPECT_EQ(status(id), "4");
    EXPECT_EQ(value("select wno as v from order_express where oid=?", {id}), "000124");
    EXPECT_EQ(value("select end_no as v from express where id=?", {yundaId_}), "000125");
}

TEST_F(ShipWindowTest, ThePrintedWaybillsNumberIsOfferedAndTheRollStaysWhereItIs) {
    const QString id = order(2, "", "2");
    // The print module printed the order's waybill with Yunda's roll number.
    ASSERT_TRUE(check_.run("update express set end_no='000124' where id=?", {yundaId_}).ok());
    ASSERT_TRUE(db::OrderShippingRepository(check_).recordPrintedWaybill(id, yundaId_, "000123",
                                                                         QDateTime::currentDateTime()));
    open(id, ShipMode::Offline);
    // The default carrier is ZTO, and nothing was printed with it.
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "") << "nothing was printed with ZTO";
    find<QComboBox>("物流公司框")->setCurrentText("韵达快运");
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "000123");
    EXPECT_EQ(find<QLabel>("单号段提示")->text(), "单号取自为该订单打印的快递单");
    find<QComboBox>("物流公司框")->setCurrentText("中通速递");
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "") << "the printed number belongs to Yunda";
    find<QComboBox>("物流公司框")->setCurrentText("韵达快运");

    find<QPushButton>("确认发货按钮")->click();
    settle();
    EXPECT_TRUE(window_.isNull());
    EXPECT_EQ(value("select wno as v from order_express where oid=?", {id}), "000123");
    // Shipping with the printed number does not claim from the roll again, so end_no stays at
    // 000124.
    EXPECT_EQ(value("select end_no as v from express where id=?", {yundaId_}), "000124")
        << "the printed number was taken from the roll when it was printed";
}

TEST_F(ShipWindowTest, AMarketplaceRefusalKeepsTheWindowAndItsInput) {
    const QString id = order(1, "8001");
    server_.refuseTrade("8001", QStringLiteral("订单已申请退款"));
    // Self-arranged mode with trade 8001 sends a request, which the server refuses.
    open(id, ShipMode::SelfArranged);
    find<QLineEdit>("发货备注框")->setText("周一发");
    typeNumber("ZT1");
    pressEnterInNumber();
    settle();
    ASSERT_FALSE(window_.isNull());
    // The refusal is the only prompt; the number, the remark and the order's status are unchanged,
    // and nothing is reported as changed.
    EXPECT_EQ(prompts_.texts(), QStringList{"网店拒绝了发货：订单已申请退款"});
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "ZT1");
    EXPECT_EQ(find<QLineEdit>("发货备注框")->text(), "周一发");
    EXPECT_EQ(status(id), "1");
    EXPECT_EQ(shipments(id), 0);
    EXPECT_TRUE(changed_.isEmpty());
}

TEST_F(ShipWindowTest, CashOnDeliveryOffersOnlyCarriersWithACodId) {
    const QString id = order(2, "8101");
    open(id, ShipMode::CashOnDelivery);
    auto* carriers = find<QComboBox>("物流公司框");
    // Only Yunda has a cod id in the fixture, so it is the only carrier offered for cash on
    // delivery.
    ASSERT_EQ(carriers->count(), 1);
    EXPECT_EQ(carriers->currentText(), "韵达快运");
    // Confirming without typing ships with the roll number 000123, which is sent as mail_no.
    find<QPushButton>("确认发货按钮")->click();
    settle();
    EXPECT_EQ(actions(),
              QStringList{"/trade/consign.htm "
                          "trade_id=8101&consign_type=cod&company_code=YUNDA&mail_no=000123&cod_id=102"});
    EXPECT_EQ(status(id), "4");
}

TEST_F(ShipWindowTest, ShippingAgainCorrectsTheLatestShipment) {
    const QString id = order(3, "8201");
    // The stored shipment's number is prefilled when shipping again.
    insertShipment(check_, id, "ZT-OLD");
    open(id, ShipMode::SelfArranged, true);
    EXPECT_EQ(window_->windowTitle(), "重新发货");
    EXPECT_EQ(find<QLineEdit>("物流单号框")->text(), "ZT-OLD");
    find<QComboBox>("物流公司框")->setCurrentText("韵达快运");
    typeNumber("YD-NEW");
    pressEnterInNumber();
    settle();
    EXPECT_TRUE(window_.isNull());
    // A repeat shipment goes to consign_modify without a consign_type, updates the latest shipment
    // in place so the count stays 1, and leaves status 3 as it was.
    EXPECT_EQ(actions(),
              QStringList{"/trade/consign_modify.htm trade_id=8201&company_code=YUNDA&mail_no=YD-NEW"});
    EXPECT_EQ(shipments(id), 1);
    EXPECT_EQ(value("select concat(wname, '|', wno) as v from order_express where oid=?", {id}),
              "韵达快运|YD-NEW");
    EXPECT_EQ(status(id), "3");
}

class RatePopupTest : public OnlineWindowsTest {
  protected:
    // The main window is shown first because the popup is its child and is positioned inside it.
    online::RatePopup* open(const QString& orderId, int orderStatus, const QString& trade) {
        main_.resize(800, 600);
        main_.show();
        auto* popup = new online::RatePopup(
            context(),
            {orderId, {kShop, kPassword}, trade, QStringLiteral("很好的买家哦，感谢您的光临！"), orderStatus},
            &main_);
        popup_ = popup;
        // Per QRect, right() is left plus width minus 1, so right()+1 equal to 778 means the popup
        // ends just left of x 778, with its top at y 100.
        popup->placeAt(778, 100);
        popup->show();
        return popup;
    }

    // main_ is declared before popup_, so popup_ is destroyed first; any popup still open is then
    // deleted as main_'s child.
    QMainWindow main_;
    QPointer<online::RatePopup> popup_;
};

TEST_F(RatePopupTest, SitsBesideTheRowInsideTheMainWindowAndRatesTheBuyer) {
    const QString id = order(5, "9001");
    open(id, 5, "9001");
    EXPECT_EQ(popup_->geometry().right() + 1, 778);
    EXPECT_EQ(popup_->y(), 100);
    EXPECT_EQ(popup_->findChild<QPlainTextEdit*>("评价内容框")->toPlainText(),
              "很好的买家哦，感谢您的光临！");
    // The radio button clicked here sends rate_result=0.
    popup_->findChild<QRadioButton*>("中评")->click();
    popup_->findChild<QPushButton*>("发送评价按钮")->click();
    settle();
    EXPECT_TRUE(popup_.isNull());
    EXPECT_EQ(
        actions(),
        QStringList{
            "/rate/rate_trade.htm trade_id=9001&rate_result=0&rate_content=很好的买家哦，感谢您的光临！"});
    // Rating moves status 5 to 7 and sets rate_date.
    EXPECT_EQ(status(id), "7");
    EXPECT_EQ(value("select rate_date is not null as v from `order` where id=?", {id}), "1");
    EXPECT_EQ(changed_, QStringList{id});
    EXPECT_TRUE(prompts_.texts().isEmpty()) << "no box takes the focus from the main window";
}

// Status 6 with trade 9002, which the server refuses.
TEST_F(RatePopupTest, ARefusalIsSaidInThePopUpAndChangesNothing) {
    const QString id = order(6, "9002");
    server_.refuseTrade("9002", QStringLiteral("评价期已过"));
    open(id, 6, "9002");
    popup_->findChild<QPushButton*>("发送评价按钮")->click();
    settle();
    ASSERT_FALSE(popup_.isNull());
    // The refusal is shown in the popup's own label rather than as a prompt, and the status and
    // rate_date stay as they were.
    EXPECT_EQ(popup_->findChild<QLabel*>("评价结果标签")->text(), "网店拒绝了评价：评价期已过");
    EXPECT_EQ(status(id), "6");
    EXPECT_EQ(value("select rate_date is null as v from `order` where id=?", {id}), "1");
    // Cancel closes and deletes the popup.
    popup_->findChild<QPushButton*>("取消评价按钮")->click();
    settle();
    EXPECT_TRUE(popup_.isNull());
}

}  // namespace
}  // namespace quorvane::testing
