// The ship and rating commands hand the order and the shop login to online.so
// (a recording stand-in in the program folder) with the arguments their case
// calls for, telling the module first where to report a changed order.
#include <QDir>
#include <QLibrary>

#include <functional>

#include "core/text/gbk_text.h"
#include "services/rating_commands.h"
#include "services/shipping_commands.h"
#include "services_fixture.h"

namespace quorvane::testing {
namespace {

using services::OrderToShip;
using services::RatingCommands;
using services::ShippingCommands;

void QUORVANE_CALL ignoreChangedOrder(const char*) {}

class ShippingCommandsTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_TRUE(QFile::link(RECORDER_MODULE_PATH, QDir(folder_.path()).filePath("online.so")));
        recorder_.setFileName(RECORDER_MODULE_PATH);
        ASSERT_TRUE(recorder_.load());
        take_ = reinterpret_cast<const char* (*)()>(recorder_.resolve("recorder_take"));
        ASSERT_NE(take_, nullptr);
        take_();
        // Shipping mode 1 and default carrier 5.
        session_->systemSettings().applyStored("0|1|5||||||||||");
        ASSERT_NO_FATAL_FAILURE(addShop("shop_a", "秘密pw", 0));
        ASSERT_NO_FATAL_FAILURE(addShop("pp_shop", "秘密pw", 1));
        conn_ = QString::number(session_->companions().connection());
    }
    QString calls() { return core::text::fromGbkResult(take_()); }
    QString expressVar(const QString& values) { return "loadexpressvar|" + conn_ + "|" + values + "\n"; }

    QLibrary recorder_;
    const char* (*take_)() = nullptr;
    QString conn_;
};

TEST_F(ShippingCommandsTest, ShipsEachKindOfOrderAsItsCaseRequires) {
    ShippingCommands commands(session_->db(), session_->sysutil(), session_->companions(),
                              session_->systemSettings(), prompts_);
    const struct {
        OrderToShip order;
        QString expected;
    } cases[] = {
        {{"11", "0", "1", "T1", "shop_a"}, expressVar("1|5|shop_a|秘密pw|11|T1") + "loadexpress|0\n"},
        {{"12", "0", "2", "T2", "shop_a"}, expressVar("2|5|shop_a|秘密pw|12|T2") + "loadexpress|0\n"},
        // Neither paid nor cash on delivery (a temporary order): recorded offline,
        // never the window of an order shipped before.
        {{"13", "0", "0", "T3", "shop_a"}, expressVar("-1|5|||13|") + "loadexpress|0\n"},
        // Without a marketplace order number, and for other marketplaces: offline.
        {{"14", "0", "1", "", "shop_a"}, expressVar("-1|5|||14|") + "loadexpress|0\n"},
        {{"15", "2", "1", "B5", "baidu"}, expressVar("-1|5|||15|") + "loadexpress|0\n"},
        // A shop account that is not stored: its login and password are empty.
        {{"16", "0", "1", "T6", "unknown"}, expressVar("1|5|||16|T6") + "loadexpress|0\n"},
    };
    for (const auto& c : cases) {
        commands.ship(c.order);
        EXPECT_EQ(calls(), c.expected) << c.order.id.toStdString();
    }
    EXPECT_TRUE(prompts_.messages().isEmpty());

    // The second marketplace asks first: No ends the action, Yes ships offline.
    const OrderToShip paipai{"21", "1", "1", "P1", "pp_shop"};
    prompts_.answer(services::Answer::No);
    commands.ship(paipai);
    EXPECT_EQ(prompts_.lastText(), "拍拍网在线发货功能尚未完善，是否使用离线发货输入物流信息？");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Question);
    EXPECT_EQ(calls(), "");
    prompts_.answer(services::Answer::Yes);
    commands.ship(paipai);
    EXPECT_EQ(calls(), expressVar("-1|5|||21|") + "loadexpress|0\n");

    // No selected order: nothing.
    commands.ship({});
    EXPECT_EQ(calls(), "");
}

TEST_F(ShippingCommandsTest, ShipsAgainOnlyShippedFirstMarketplaceOrders) {
    ShippingCommands commands(session_->db(), session_->sysutil(), session_->companions(),
                              session_->systemSettings(), prompts_);
    commands.shipAgain({"31", "0", "3", "T31", "shop_a"});
    EXPECT_EQ(calls(), expressVar("1|5|shop_a|秘密pw|31|T31") + "loadexpress|1\n");
    for (const OrderToShip& order : {OrderToShip{"32", "0", "4", "T32", "shop_a"},
                                     OrderToShip{"33", "1", "3", "T33", "pp_shop"}, OrderToShip{}}) {
        commands.shipAgain(order);
        EXPECT_EQ(calls(), "") << order.id.toStdString();
    }

    // A failed account look-up ends both commands silently.
    ASSERT_TRUE(db_.run("drop table `account`").ok());
    commands.shipAgain({"31", "0", "3", "T31", "shop_a"});
    commands.ship({"11", "0", "1", "T1", "shop_a"});
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

TEST_F(ShippingCommandsTest, TheModuleLearnsTheOrderCallbackBeforeEachCallThatChangesOrders) {
    // Rating text "好评" in field 9.
    session_->systemSettings().applyStored("0|1|5||||||好评|||");
    ShippingCommands shipping(session_->db(), session_->sysutil(), session_->companions(),
                              session_->systemSettings(), prompts_);
    RatingCommands rating(session_->db(), session_->sysutil(), session_->companions(),
                          session_->systemSettings());
    shipping.setOrderChangedCallback(&ignoreChangedOrder);
    rating.setOrderChangedCallback(&ignoreChangedOrder);
    const QString watch = "onlinewatch|1\n";
    const struct {
        const char* name;
        std::function<void()> command;
        QString expected;
    } cases[] = {
        {"ship",
         [&] {
             shipping.ship({"11", "0", "1", "T1", "shop_a"});
         },
         watch + expressVar("1|5|shop_a|秘密pw|11|T1") + "loadexpress|0\n"},
        {"ship again",
         [&] {
             shipping.shipAgain({"31", "0", "3", "T31", "shop_a"});
         },
         watch + expressVar("1|5|shop_a|秘密pw|31|T31") + "loadexpress|1\n"},
        {"batch ship",
         [&] {
             shipping.shipBatch({"7", "3", "12"});
         },
         watch + "loadbatchexpress|" + conn_ + "|1|5|7|3|12\n"},
        {"batch ship of nothing", [&] { shipping.shipBatch({}); }, ""},
        // The rating: shop login and password, trade number, rating text, status as a number.
        {"rate",
         [&] {
             EXPECT_TRUE(rating.prepare({"41", "0", "5", "T41", "shop_a"}));
         },
         watch + "loadratevar|" + conn_ + "|41|shop_a|秘密pw|T41|好评|5\n"},
        {"rate second marketplace",
         [&] {
             EXPECT_TRUE(rating.prepare({"42", "1", "6", "P42", "pp_shop"}));
         },
         watch + "loadratevar|" + conn_ + "|42|pp_shop|秘密pw|P42|好评|6\n"},
        {"rate unknown shop",
         [&] {
             EXPECT_TRUE(rating.prepare({"43", "0", "5", "T43", "gone"}));
         },
         watch + "loadratevar|" + conn_ + "|43|||T43|好评|5\n"},
        {"rate nothing", [&] { EXPECT_FALSE(rating.prepare({})); }, ""},
        {"batch rate",
         [&] {
             rating.rateBatch({"41", "42"});
         },
         watch + "loadbatchrate|" + conn_ + "|41|42|好评\n"},
    };
    for (const auto& c : cases) {
        c.command();
        EXPECT_EQ(calls(), c.expected) << c.name;
    }

    // A failed account look-up sets up no rating and tells the module nothing.
    ASSERT_TRUE(db_.run("drop table `account`").ok());
    EXPECT_FALSE(rating.prepare({"41", "0", "5", "T41", "shop_a"}));
    EXPECT_EQ(calls(), "");
}

}  // namespace
}  // namespace quorvane::testing
