// Shipping and rating one order against the fake marketplace and a real
// database: what the marketplace is told, what is stored, and that a refusal,
// a failed login, a lost connection or another desk's change stores nothing.
#include <QTcpServer>

#include "db/carrier_repository.h"
#include "services/online_shipping.h"
#include "services_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using core::shipping::RatingGrade;
using core::shipping::ShipMode;
using Kind = services::OnlineResult::Kind;

// Fixture for shipping and rating: before each test it stores one enabled carrier, then gives
// helpers that create orders, build a ship input from the order as stored, and read back the
// shipment rows, the carrier's roll and what the fake marketplace recorded.
class OnlineShippingTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        db::CarrierRow carrier;
        carrier.name = QStringLiteral("韵达快运");
        carrier.http = QStringLiteral("http://track.example.com/go.php?wen=单号");
        carrier.code = QStringLiteral("YUNDA");
        carrier.codid = QStringLiteral("102");
        // endNo is the roll's next number. The roll tests expect 000123, then 000124 and 000125
        // after each number taken from the roll.
        carrier.endNo = QStringLiteral("000123");
        carrier.enabled = true;
        db::CarrierRepository carriers(db_);
        ASSERT_TRUE(carriers.insert(carrier));
        // carrier_ is read back from the repository rather than copied from the local struct, so
        // it carries the id the database gave it. roll() looks up end_no by that id.
        carrier_ = carriers.all()->first();
    }

    // tOrder may hold several trade numbers joined by '|', as the merged order shows. With plat
    // "2" a shipment needs no trade number, and a rating sends nothing to the marketplace.
    QString order(int status, const QString& trade = QStringLiteral("2001"), const QString& plat = "0") {
        OrderSpec spec;
        spec.status = status;
        spec.tOrder = trade;
        spec.plat = plat;
        spec.account = kShop;
        return insertOrder(db_, spec);
    }
    // This is the order as the shipping repository sees it at this moment. input() keeps that
    // copy, so changing the row afterwards makes the copy stale, which is the case tested for
    // another desk's change.
    db::ShippableOrder read(const QString& id) { return db::OrderShippingRepository(db_).order(id).value(); }
    // The defaults are number 1200, freight 8 and a fixed date. The note has an apostrophe, and
    // the test expects it stored exactly as given.
    services::ShipInput input(const QString& id, ShipMode mode, const QString& number = "1200") {
        services::ShipInput in;
        in.order = read(id);
        in.mode = mode;
        in.shop = {kShop, kPassword};
        in.carrier = carrier_;
        in.number = number;
        in.freight = QStringLiteral("8");
        in.date = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        in.note = QStringLiteral("易碎 O'Brien");
        return in;
    }
    int shipments(const QString& id) {
        return scalar(db_, "select count(*) as v from order_express where oid=?", {id}).toInt();
    }
    // The column name is pasted into the SQL, so only column names written in this file are
    // passed. The cast makes dates and numbers compare as text, for example wdate "2026-12-01
    // 09:30:00". Ordering by id descending puts the newest shipment first.
    QString shipmentField(const QString& id, const QString& field) {
        return scalar(
            db_, "select cast(`" + field + "` as char) as v from order_express where oid=? order by id desc",
            {id});
    }
    QString roll() { return scalar(db_, "select end_no as v from express where id=?", {carrier_.id}); }
    QStringList actions() { return server_.marketplaceActionTexts(); }
    void expectNoProblems() {
        EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
            << server_.marketplaceProblems().join('\n').toStdString();
    }

    // Each call builds a new OnlineShipping on the session's connection, so one ship cannot leave
    // state behind for the next.
    services::OnlineShipping shipping() {
        return services::OnlineShipping(session_->db(), session_->sysutil());
    }

    db::CarrierRow carrier_;
    // Base-class members are built before this one, so server_ exists when its host is read. The
    // rate host stays pointed at the fake server for the whole test.
    ScopedEnv rate_{"QUORVANE_HOST_RATE", server_.httpHost()};
};

TEST_F(OnlineShippingTest, AnOfflineShipmentStoresTheRecordAndMovesPaidAndCodOrdersOn) {
    // For each pair, an order with the first status is shipped offline and should end with the
    // second. Status 1 moves to 3, 2 moves to 4, and 0 stays 0.
    for (const auto& [status, shipped] : {std::pair{1, "3"}, std::pair{2, "4"}, std::pair{0, "0"}}) {
        const QString id = order(status);
        const services::OnlineResult result = shipping().ship(input(id, ShipMode::Offline));
        ASSERT_TRUE(result.done()) << result.message.toStdString();
        EXPECT_EQ(orderField(id, "status"), shipped);
        EXPECT_EQ(shipments(id), 1);
        EXPECT_EQ(shipmentField(id, "wname"), "韵达快运");
        EXPECT_EQ(shipmentField(id, "wno"), "1200");
        EXPECT_EQ(shipmentField(id, "wprice"), "8");
        EXPECT_EQ(shipmentField(id, "whttp"), "http://track.example.com/go.php?wen=1200");
        EXPECT_EQ(shipmentField(id, "wnote"), "易碎 O'Brien");
        EXPECT_EQ(shipmentField(id, "wdate"), "2026-12-01 09:30:00");
    }
    EXPECT_EQ(server_.requestCount(), 0) << "nothing goes to the marketplace";
}

TEST_F(OnlineShippingTest, EachMarketplaceModeSendsItsFieldsAndARefusalStoresNothing) {
    // In MarketplaceCarrier mode mail_no goes out empty. The stored number is then the waybill the
    // marketplace answers with, YD77001, not the input's 1200.
    server_.setOnlineWaybill("YD77001");
    const struct {
        ShipMode mode;
        int status;
        const char* sent;
        const char* stored;
    } cases[] = {
        {ShipMode::SelfArranged, 1, "consign_type=self&company_code=YUNDA&mail_no=1200&cod_id=", "1200"},
        {ShipMode::MarketplaceCarrier, 1,
         "consign_type=online&company_code=YUNDA&mail_no=&cod_id=", "YD77001"},
        {ShipMode::CashOnDelivery, 2, "consign_type=cod&company_code=YUNDA&mail_no=1200&cod_id=102", "1200"},
    };
    // Each order gets its own trade number (3001, 3002, …). The refusal set for one trade
    // therefore never touches the accepted order next to it.
    int trade = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const QString number = QString::number(++trade);
        const QString accepted = order(c.status, number);
        server_.marketplaceActions();
        const services::OnlineResult ok = shipping().ship(input(accepted, c.mode));
        ASSERT_TRUE(ok.done()) << ok.message.toStdString();
        EXPECT_EQ(actions().last(), "/trade/consign.htm trade_id=" + number + '&' + c.sent);
        EXPECT_EQ(shipmentField(accepted, "wno"), c.stored);
        // An accepted shipment moves the status on by two: 1 to 3 for the paid modes, 2 to 4 for
        // cash on delivery.
        EXPECT_EQ(orderField(accepted, "status"), QString::number(c.status + 2));

        const QString refusedNumber = QString::number(++trade);
        const QString refused = order(c.status, refusedNumber);
        // The fake marketplace refuses only this trade. The test expects NotTaken, the refusal
        // text after the fixed prefix, no shipment row and an unchanged status.
        server_.refuseTrade(refusedNumber.toLatin1(), QStringLiteral("该交易已关闭"));
        const services::OnlineResult no = shipping().ship(input(refused, c.mode));
        EXPECT_EQ(no.kind, Kind::NotTaken);
        EXPECT_EQ(no.message, "网店拒绝了发货：该交易已关闭");
        EXPECT_EQ(shipments(refused), 0);
        EXPECT_EQ(orderField(refused, "status"), QString::number(c.status));
    }
    expectNoProblems();
}

TEST_F(OnlineShippingTest, AFailedLoginOrALostConnectionStoresNothing) {
    const QString id = order(1);
    services::ShipInput wrong = input(id, ShipMode::SelfArranged);
    wrong.shop.password = QStringLiteral("not the password");
    services::OnlineResult result = shipping().ship(wrong);
    EXPECT_EQ(result.kind, Kind::NotTaken);
    EXPECT_TRUE(result.message.startsWith("网店登录失败")) << result.message.toStdString();

    // Listening and then closing leaves a local port that nobody serves. Pointing the login host
    // there makes the connection fail.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QByteArray gone = "127.0.0.1:" + QByteArray::number(closed.serverPort());
    closed.close();
    {
        // The login host points at the closed port only inside this block, so this one ship sees a
        // lost connection.
        ScopedEnv login("QUORVANE_HOST_LOGIN", gone);
        result = shipping().ship(input(id, ShipMode::SelfArranged));
    }
    EXPECT_EQ(result.kind, Kind::NotTaken);
    EXPECT_TRUE(result.message.startsWith("无法连接网店服务器")) << result.message.toStdString();
    EXPECT_EQ(shipments(id), 0);
    EXPECT_EQ(orderField(id, "status"), "1");
}

TEST_F(OnlineShippingTest, TwoDesksShippingFromOneRollNeverUseOneNumber) {
    // Both orders have plat "2" and no trade number, and both are shipped offline. Only the shared
    // roll decides the outcome.
    const QString first = order(1, "", "2");
    const QString second = order(1, "", "2");
    // Both windows were opened while the roll offered 000123.
    services::ShipInput a = input(first, ShipMode::Offline, "000123");
    services::ShipInput b = input(second, ShipMode::Offline, "000123");
    // Both inputs claim the same roll number. The first ship takes it and moves the roll to
    // 000124. The second is answered with NumberTaken and offered 000124, and it stores nothing
    // until it is retried with that number.
    a.numberFromRoll = b.numberFromRoll = true;
    // A second OnlineShipping on the same connection stands for another desk working from the same
    // roll.
    services::OnlineShipping otherDesk(db_, session_->sysutil());

    ASSERT_TRUE(shipping().ship(a).done());
    const services::OnlineResult taken = otherDesk.ship(b);
    EXPECT_EQ(taken.kind, Kind::NumberTaken);
    EXPECT_EQ(taken.nextRollNumber, "000124");
    EXPECT_EQ(shipments(second), 0);
    EXPECT_EQ(roll(), "000124");

    b.number = taken.nextRollNumber;
    ASSERT_TRUE(otherDesk.ship(b).done());
    EXPECT_EQ(shipmentField(first, "wno"), "000123");
    EXPECT_EQ(shipmentField(second, "wno"), "000124");
    EXPECT_EQ(roll(), "000125");
}

TEST_F(OnlineShippingTest, ARefusedShipmentGivesItsRollNumberBack) {
    const QString id = order(1, "4001");
    server_.refuseTrade("4001", QStringLiteral("买家已申请退款"));
    services::ShipInput in = input(id, ShipMode::SelfArranged, "000123");
    in.numberFromRoll = true;
    EXPECT_EQ(shipping().ship(in).kind, Kind::NotTaken);
    // A refused shipment leaves end_no at the number it offered, so the next ship is offered that
    // number again.
    EXPECT_EQ(roll(), "000123");
}

TEST_F(OnlineShippingTest, AnOrderChangedOnAnotherDeskIsNotShipped) {
    const QString id = order(1);
    const services::ShipInput in = input(id, ShipMode::SelfArranged);
    // The status changes after the input was built. The ship must notice that the stored order no
    // longer matches, and then it contacts no one and stores nothing.
    ASSERT_TRUE(db_.run("update `order` set status = 3 where id = ?", {id}).ok());
    const services::OnlineResult result = shipping().ship(in);
    EXPECT_EQ(result.kind, Kind::OrderChanged);
    EXPECT_TRUE(result.message.contains("卖家已发货")) << result.message.toStdString();
    EXPECT_EQ(shipments(id), 0);
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(OnlineShippingTest, AMergedOrderIsShippedForEachOfItsTrades) {
    // A merged order sends one consign request per trade, in the order the numbers are written,
    // but it stores a single shipment record.
    const QString id = order(1, "5001|5002");
    ASSERT_TRUE(shipping().ship(input(id, ShipMode::SelfArranged)).done());
    const QStringList sent = actions();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains("trade_id=5001&"));
    EXPECT_TRUE(sent[1].contains("trade_id=5002&"));
    EXPECT_EQ(shipments(id), 1);
}

TEST_F(OnlineShippingTest, ShippingAgainCorrectsTheLatestShipment) {
    const QString id = order(1, "6001");
    ASSERT_TRUE(shipping().ship(input(id, ShipMode::SelfArranged)).done());
    db::CarrierRow sf = carrier_;
    sf.name = QStringLiteral("顺丰速运");
    sf.code = QStringLiteral("SF");
    sf.http = QStringLiteral("http://sf.example.com/q?no=单号");
    // shipAgain sends consign_modify with the new carrier code and number. It rewrites the latest
    // shipment in place: still one row, freight kept at 8, status still 3.
    const services::OnlineResult again =
        shipping().shipAgain(read(id), {kShop, kPassword}, sf, QStringLiteral("SF900"));
    ASSERT_TRUE(again.done()) << again.message.toStdString();
    EXPECT_EQ(actions().last(), "/trade/consign_modify.htm trade_id=6001&company_code=SF&mail_no=SF900");
    EXPECT_EQ(shipments(id), 1);
    EXPECT_EQ(shipmentField(id, "wname"), "顺丰速运");
    EXPECT_EQ(shipmentField(id, "wno"), "SF900");
    EXPECT_EQ(shipmentField(id, "whttp"), "http://sf.example.com/q?no=SF900");
    EXPECT_EQ(shipmentField(id, "wprice"), "8") << "the freight stays";
    EXPECT_EQ(orderField(id, "status"), "3");
    expectNoProblems();
}

// Status 5 becomes 7 and status 6 becomes 8, and each gets a rate_date close to now. A refused
// rating keeps status 5 and an empty rate_date. The plat "2" order is rated locally with empty
// shop credentials and is not among the marketplace actions.
TEST_F(OnlineShippingTest, RatingStampsTheRatedStatusOnlyWhenTheMarketplaceTakesIt) {
    const QString confirmed = order(5, "7001");
    const QString settled = order(6, "7002");
    const QString refused = order(5, "7003");
    const QString otherPlatform = order(5, "7004", "2");
    server_.refuseTrade("7003", QStringLiteral("评价期已过"));

    const QString text = QStringLiteral("很好的买家哦，感谢您的光临！&=");
    EXPECT_TRUE(shipping().rate(read(confirmed), {kShop, kPassword}, RatingGrade::Good, text).done());
    EXPECT_TRUE(shipping().rate(read(settled), {kShop, kPassword}, RatingGrade::Bad, text).done());
    const services::OnlineResult no =
        shipping().rate(read(refused), {kShop, kPassword}, RatingGrade::Good, text);
    EXPECT_EQ(no.message, "网店拒绝了评价：评价期已过");
    EXPECT_TRUE(shipping().rate(read(otherPlatform), {}, RatingGrade::Neutral, text).done());

    EXPECT_EQ(actions(),
              (QStringList{"/rate/rate_trade.htm trade_id=7001&rate_result=1&rate_content=" + text,
                           "/rate/rate_trade.htm trade_id=7002&rate_result=-1&rate_content=" + text}));
    for (const auto& [id, status] :
         {std::pair{confirmed, "7"}, std::pair{settled, "8"}, std::pair{otherPlatform, "7"}}) {
        EXPECT_EQ(orderField(id, "status"), status);
        // The check allows a 120-second gap between rate_date and the database clock.
        EXPECT_EQ(
            scalar(db_,
                   "select abs(timestampdiff(second, rate_date, now())) < 120 as v from `order` where id=?",
                   {id}),
            "1");
    }
    EXPECT_EQ(orderField(refused, "status"), "5");
    EXPECT_EQ(orderField(refused, "rate_date"), "");
    // An order with status 3 is not in a state that can be rated, so rating it is refused as
    // Invalid.
    const services::OnlineResult notYet =
        shipping().rate(read(order(3)), {kShop, kPassword}, RatingGrade::Good, text);
    EXPECT_EQ(notYet.kind, Kind::Invalid);
    expectNoProblems();
}

// Each case spoils one field of a valid input, and the result must name that field. The cases are
// a blank or 51-character number, a non-numeric or 11-digit freight, and cash on delivery without
// a codid, which is reported as the carrier.
TEST_F(OnlineShippingTest, InputThatCannotBeSentIsRefusedBeforeAnythingHappens) {
    const QString id = order(1);
    const struct {
        const char* field;
        std::function<void(services::ShipInput&)> change;
    } cases[] = {
        {"carrier", [](services::ShipInput& in) { in.carrier = {}; }},
        {"number", [](services::ShipInput& in) { in.number = "  "; }},
        {"number", [](services::ShipInput& in) { in.number = QString(51, '1'); }},
        {"freight", [](services::ShipInput& in) { in.freight = "八元"; }},
        {"freight", [](services::ShipInput& in) { in.freight = "12345678901"; }},
        {"carrier",
         [](services::ShipInput& in) {
             in.mode = ShipMode::CashOnDelivery;
             in.carrier.codid.clear();
         }},
    };
    for (const auto& c : cases) {
        services::ShipInput in = input(id, ShipMode::SelfArranged);
        c.change(in);
        const services::OnlineResult result = shipping().ship(in);
        EXPECT_EQ(result.kind, Kind::Invalid) << c.field;
        EXPECT_EQ(result.field, c.field);
    }
    // After all the rejected cases, no shipment is stored and no request has reached the fake
    // server.
    EXPECT_EQ(shipments(id), 0);
    EXPECT_EQ(server_.requestCount(), 0);
}

}  // namespace
}  // namespace quorvane::testing
