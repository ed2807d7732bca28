// Recognition of copied trade pages into an order form, and the recognise
// button, against the real spot and sysutil libraries.
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using capture::WindowKind;

// The warning shown when the page says the trade was not paid; the order is then entered as a
// temporary order.
const QString kUnpaidWarning =
    QStringLiteral("此订单未通过网店成功付款！现将自动录为临时订单，稍后请仔细确认再转正订单！");
// Type colours as the tests expect them: red for type 0 (unpaid), green for 2 (cash on delivery),
// white for 1 (paid).
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// Parses "yyyy-MM-dd HH:mm:ss"; text in any other form gives an invalid QDateTime, which no
// expected value equals.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// True within 120 seconds either side of now, for pages with no payment time, where the current
// time is used.
bool isNow(const QDateTime& value) {
    return value.isValid() && qAbs(value.secsTo(QDateTime::currentDateTime())) < 120;
}

class Recognition : public CaptureTest {};

TEST_F(Recognition, CopiedPaidFirstMarketplacePageFillsTheForm) {
    auto form = makeForm(WindowKind::Entry);
    const QString page = tradePage(QStringLiteral("spot/tb_copied_online.txt"));
    // Copied text carries no product lines, so only the boxes, the shop, the time and the type are
    // set.
    recogniser_->recognise(*form, capture::kCopiedText, page);

    // The greeting names 小熊服饰店, which is kShopLogin, account 2.
    EXPECT_EQ(form->selected, 2) << "the shop of the greeting line";
    EXPECT_EQ(form->dateTime, at("2010-05-01 08:30:00"));
    EXPECT_EQ(form->texts[FormField::BuyerAccount], "tb_lucy2010");
    EXPECT_EQ(form->texts[FormField::OrderNumber], "123456789012");
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::Mobile], "13800138000");
    EXPECT_EQ(form->texts[FormField::Telephone], "010-12345678");
    EXPECT_EQ(form->texts[FormField::Address], "北京市朝阳区建国路88号");
    EXPECT_EQ(form->texts[FormField::Postcode], "100020");
    EXPECT_EQ(form->texts[FormField::Notes], "急，周末也可以送货");
    // Type 1 is a paid order and is painted white.
    EXPECT_EQ(form->typeIndex, 1);
    EXPECT_EQ(form->typeColour, kWhite);
    EXPECT_TRUE(prompts_.messages().isEmpty());
    EXPECT_TRUE(form->lines.isEmpty()) << "copied text has no product lines";

    // A second run overwrites the boxes and appends the notes on a new line.
    form->texts[FormField::Name] = QStringLiteral("手改");
    // A second run overwrites the hand-edited name but appends the notes after CR LF instead of
    // replacing them.
    recogniser_->recognise(*form, capture::kCopiedText, page);
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::Notes], "急，周末也可以送货\r\n急，周末也可以送货");
}

TEST_F(Recognition, CopiedTextThatIsNoTradePageIsNamedAndChangesNothing) {
    auto form = makeForm(WindowKind::Entry);
    // Text with no trade page markers: the button names the problem and leaves the form unfilled.
    QGuiApplication::clipboard()->setText(QStringLiteral("会议记录：周一上午九点开会"));
    recogniser_->recogniseButton(*form);
    EXPECT_EQ(prompts_.texts(), QStringList{capture::noTradePageMessage()});
    EXPECT_FALSE(capture::Recogniser::isFilled(*form));
}

TEST_F(Recognition, CashOnDeliveryPutsTheAmountToCollectIntoTheNotes) {
    auto form = makeForm(WindowKind::Entry);
    form->texts[FormField::Notes] = QStringLiteral("旧备注");
    form->texts[FormField::Postcode] = QStringLiteral("100000");
    // The postcode and notes are preset so the test can show which of them the page keeps.
    recogniser_->recognise(*form, capture::kCopiedText,
                           tradePage(QStringLiteral("capture/tb_copied_cod.txt")));

    EXPECT_EQ(form->typeIndex, 2);
    EXPECT_EQ(form->typeColour, kGreen);
    // With an amount on the page, the collection line and the page's notes replace the old notes;
    // 128.00 is written as 128.
    EXPECT_EQ(form->texts[FormField::Notes],
              "为避免资金清算问题，请在运单上正确填写代收货款：128元\r\n请工作日送货");
    // Four pieces: name, mobile, telephone and address; the postcode stays.
    EXPECT_EQ(form->texts[FormField::Name], "张伟");
    EXPECT_EQ(form->texts[FormField::Mobile], "13900139001");
    EXPECT_EQ(form->texts[FormField::Telephone], "010-87654321");
    EXPECT_EQ(form->texts[FormField::Address], "北京市朝阳区光华路9号");
    EXPECT_EQ(form->texts[FormField::Postcode], "100000");
    EXPECT_TRUE(isNow(form->dateTime))
        << "no payment time on the page: " << form->dateTime.toString().toStdString();
    EXPECT_EQ(form->texts[FormField::BuyerAccount], "zhang_wei88");
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

TEST_F(Recognition, CashOnDeliveryWithoutAnAmountKeepsTheNotes) {
    auto form = makeForm(WindowKind::Entry);
    form->texts[FormField::Notes] = QStringLiteral("旧备注");
    QString page = tradePage(QStringLiteral("capture/tb_copied_cod.txt"));
    // Without the amount the order is still cash on delivery, and the page's notes are appended to
    // the old ones.
    page.remove(QStringLiteral("应收款：128.00元\r\n"));
    recogniser_->recognise(*form, capture::kCopiedText, page);
    EXPECT_EQ(form->typeIndex, 2);
    EXPECT_EQ(form->texts[FormField::Notes], "旧备注\r\n请工作日送货");
}

TEST_F(Recognition, UnpaidTradeIsWarnedAboutAndStillFilled) {
    // Both an unpaid status and a closed trade count as not paid.
    for (const QString& status : {QStringLiteral("等待买家付款"), QStringLiteral("交易关闭")}) {
        SCOPED_TRACE(status.toStdString());
        // The same prompts object serves both iterations, so each run must start with no prompts.
        prompts_.clear();
        auto form = makeForm(WindowKind::Entry);
        QString page = tradePage(QStringLiteral("capture/tb_copied_unpaid.txt"));
        page.replace(QStringLiteral("当前订单状态：等待买家付款"), QStringLiteral("当前订单状态：") + status);
        recogniser_->recognise(*form, capture::kCopiedText, page);

        ASSERT_EQ(prompts_.texts(), QStringList{kUnpaidWarning});
        EXPECT_EQ(prompts_.messages()[0].icon, services::MessageIcon::Warning);
        // Type 0 in red: the order is entered as temporary while every field is still filled.
        EXPECT_EQ(form->typeIndex, 0);
        EXPECT_EQ(form->typeColour, kRed);
        // Account 1, whose name is in the greeting line of this page.
        EXPECT_EQ(form->selected, 1) << "大象旗舰店 from the greeting line";
        EXPECT_EQ(form->texts[FormField::BuyerAccount], "wang_fang");
        EXPECT_EQ(form->texts[FormField::Name], "王芳");
        EXPECT_EQ(form->texts[FormField::Address], "上海市徐汇区漕溪北路18号");
        EXPECT_EQ(form->texts[FormField::Postcode], "200030");
        EXPECT_EQ(form->texts[FormField::Notes], "");
        EXPECT_TRUE(isNow(form->dateTime));
    }
}

TEST_F(Recognition, CopiedSecondMarketplacePage) {
    struct Case {
        const char* name;
        QString from;
        QString to;
        int type;
        bool warned;
    };
    const QString paidStatus = QStringLiteral("订单状态：买家已付款，等待卖家发货");
    // The stored page is paid; the other cases rewrite its status line to unpaid, closed and cash
    // on delivery.
    const QList<Case> cases{
        {"paid", {}, {}, 1, false},
        {"ordered, not paid", paidStatus, QStringLiteral("订单状态：买家下单"), 0, true},
        {"closed", paidStatus, QStringLiteral("订单状态：交易已关闭"), 0, true},
        {"cash on delivery", paidStatus, QStringLiteral("订单状态：买家已确认，等待卖家发货"), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.clear();
        auto form = makeForm(WindowKind::Entry);
        form->texts[FormField::Notes] = QStringLiteral("留言");
        QString page = tradePage(QStringLiteral("spot/pp_copied.txt"));
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(page.contains(c.from));
            page.replace(c.from, c.to);
        }
        recogniser_->recognise(*form, capture::kCopiedText, page);

        // The shop number heading the order number, 12345678, matches account 3.
        EXPECT_EQ(form->selected, 3) << "the shop number heading the order number";
        EXPECT_EQ(form->texts[FormField::BuyerAccount], "12345678");
        EXPECT_EQ(form->texts[FormField::OrderNumber], "12345678-20100501-1234567890");
        EXPECT_EQ(form->texts[FormField::Name], "王小明");
        EXPECT_EQ(form->texts[FormField::Mobile], "13900139000");
        EXPECT_EQ(form->texts[FormField::Telephone], "0755-88886666");
        EXPECT_EQ(form->texts[FormField::Address], "广东省深圳市南山区科技园路1号");
        EXPECT_EQ(form->texts[FormField::Postcode], "518057");
        EXPECT_EQ(form->dateTime, at("2010-05-01 09:12:30"));
        // The notes set before the run survive, since this page yields none.
        EXPECT_EQ(form->texts[FormField::Notes], "留言") << "no notes on this marketplace";
        EXPECT_EQ(form->typeIndex, c.type);
        EXPECT_EQ(form->typeColour, c.type == 0 ? kRed : c.type == 2 ? kGreen : kWhite);
        EXPECT_EQ(prompts_.texts(), c.warned ? QStringList{kUnpaidWarning} : QStringList{});
    }
}

TEST_F(Recognition, PagesWithoutTheirLabelsChangeOnlyWhatTheyName) {
    // Neither payment service: nothing at all.
    auto plain = makeForm(WindowKind::Entry);
    recogniser_->recognise(*plain, capture::kCopiedText, QStringLiteral("收货地址：张三，1，2，某地\r\n"));
    // The text names neither payment service, so the form is left exactly as made: no selection,
    // no boxes, no time, no colour.
    EXPECT_EQ(plain->selections, 0);
    EXPECT_TRUE(plain->texts.isEmpty());
    EXPECT_FALSE(plain->dateTime.isValid());
    EXPECT_FALSE(plain->typeColour.isValid());

    // First marketplace without a delivery block: only the shop is chosen.
    auto greeting = makeForm(WindowKind::Entry);
    // The greeting together with 支付宝 marks a first-marketplace page; with no delivery block, only
    // the shop is chosen.
    recogniser_->recognise(*greeting, capture::kCopiedText,
                           QStringLiteral("您好，小熊服饰店！[退出]\r\n支付宝\r\n订单编号：1\r\n"));
    EXPECT_EQ(greeting->selected, 2);
    EXPECT_TRUE(greeting->texts.isEmpty());
    EXPECT_FALSE(greeting->dateTime.isValid());

    // Without a greeting: the first shop of the first marketplace.
    auto anonymous = makeForm(WindowKind::Entry);
    QString page = tradePage(QStringLiteral("spot/tb_copied_online.txt"));
    page.remove(QStringLiteral("您好，小熊服饰店！[退出]\r\n"));
    recogniser_->recognise(*anonymous, capture::kCopiedText, page);
    // Account 1 is the first first-marketplace account; account 0 belongs to the second
    // marketplace.
    EXPECT_EQ(anonymous->selected, 1);
    EXPECT_EQ(anonymous->texts[FormField::Name], "李小红");

    // Second marketplace without a delivery block: its first shop.
    auto second = makeForm(WindowKind::Entry);
    second->selected = 2;
    // 财付通 marks the second marketplace; its first shop, account 0, replaces the selection of 2.
    recogniser_->recognise(*second, capture::kCopiedText,
                           QStringLiteral("财付通\r\n订单编号：12345678-1\r\n"));
    EXPECT_EQ(second->selected, 0);
    EXPECT_TRUE(second->texts.isEmpty());
}

TEST_F(Recognition, ModificationWindowChoosesTypesByTheirEntries) {
    // An order of the cash-on-delivery chain: "货到付款" is entry 1 there.
    auto form = makeForm(WindowKind::Modification);
    // In the modification window the type is chosen by the name of its entry, so cash on delivery
    // here becomes index 1.
    form->typeEntries =
        QStringList{QStringLiteral("临时订单"), QStringLiteral("货到付款"), QStringLiteral("物流代收"),
                    QStringLiteral("物流回款"), QStringLiteral("我已评价")};
    form->typeIndex = 2;
    recogniser_->recognise(*form, capture::kCopiedText,
                           tradePage(QStringLiteral("capture/tb_copied_cod.txt")));
    EXPECT_EQ(form->typeIndex, 1);
    EXPECT_EQ(form->typeColour, kWhite) << "the modification window paints entry 1 white";

    // The online-payment chain has no "货到付款": the entry stays.
    form->typeEntries =
        QStringList{QStringLiteral("临时订单"), QStringLiteral("买家付款"), QStringLiteral("卖家发货"),
                    QStringLiteral("确认付款"), QStringLiteral("我已评价")};
    // No entry is named 货到付款 in this list, so index 2 is kept and painted green as cash on
    // delivery.
    form->typeIndex = 2;
    recogniser_->recognise(*form, capture::kCopiedText,
                           tradePage(QStringLiteral("capture/tb_copied_cod.txt")));
    EXPECT_EQ(form->typeIndex, 2);
    EXPECT_EQ(form->typeColour, kGreen);
}

TEST_F(Recognition, ButtonWithNothingToReadTellsTheOperator) {
    QGuiApplication::clipboard()->clear();
    for (const WindowKind kind : {WindowKind::Entry, WindowKind::Modification}) {
        prompts_.clear();
        auto form = makeForm(kind);
        // An order number of spaces only counts as none, so with an empty clipboard there is
        // nothing to read.
        form->texts[FormField::OrderNumber] = QStringLiteral("  ");
        recogniser_->recogniseButton(*form);
        EXPECT_TRUE(form->pickerHidden);
        ASSERT_EQ(prompts_.messages().size(), 1);
        EXPECT_EQ(prompts_.messages()[0].icon, services::MessageIcon::Information);
        // The prompt differs only in its verb: 添加 in the entry window, 修改 in the modification
        // window.
        EXPECT_EQ(prompts_.lastText(), kind == WindowKind::Entry
                                           ? "请先进入交易详情页面复制所有文字或添加订单编号再进行识别！"
                                           : "请先进入交易详情页面复制所有文字或修改订单编号再进行识别！");
        // No shop selection happens on this path.
        EXPECT_EQ(form->selections, 0);
    }
}

TEST_F(Recognition, ButtonReadsTheCopiedTextWithThePlatformsLineEnds) {
    // A browser here copies lines ending in LF alone.
    QString copied = tradePage(QStringLiteral("spot/tb_copied_online.txt"));
    // Line ends of LF alone must still split the fields the way CR LF does.
    copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QGuiApplication::clipboard()->setText(copied);

    auto form = makeForm(WindowKind::Modification);
    recogniser_->recogniseButton(*form);
    EXPECT_TRUE(prompts_.messages().isEmpty());
    EXPECT_EQ(form->texts[FormField::OrderNumber], "123456789012");
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::Address], "北京市朝阳区建国路88号");
    EXPECT_EQ(form->dateTime, at("2010-05-01 08:30:00"));
    EXPECT_EQ(form->texts[FormField::Notes], "急，周末也可以送货");
    // Cleared so that later tests do not read this page.
    QGuiApplication::clipboard()->clear();
}

TEST_F(Recognition, NumberWithADashPicksASecondMarketplaceShopInTheEntryWindowOnly) {
    QGuiApplication::clipboard()->setText(tradePage(QStringLiteral("spot/tb_copied_online.txt")));

    // The entry window switches to the first second-marketplace shop and hands
    // the number to ppsync, which this program folder lacks.
    auto entry = makeForm(WindowKind::Entry);
    entry->selected = 2;
    entry->texts[FormField::OrderNumber] = QStringLiteral("12345678-20100501-1234567890");
    // A dash in the number marks the second marketplace: the entry window moves to account 0 and
    // asks ppsync, which the default folder lacks, so missing_ holds ppsync.so.
    recogniser_->recogniseButton(*entry);
    EXPECT_EQ(entry->selected, 0);
    EXPECT_EQ(missing_, QStringList{"ppsync.so"});
    EXPECT_FALSE(entry->texts.contains(FormField::Name)) << "the number wins over the clipboard";

    // The modification window keeps its shop; the fetch (to a closed port)
    // brings nothing.
    missing_.clear();
    auto modification = makeForm(WindowKind::Modification);
    modification->selected = 2;
    modification->texts[FormField::OrderNumber] = QStringLiteral("12345678-20100501-1234567890");
    recogniser_->recogniseButton(*modification);
    // The shop is kept, ppsync is never asked, and the fetch yields no fields.
    EXPECT_EQ(modification->selected, 2);
    EXPECT_TRUE(missing_.isEmpty());
    EXPECT_FALSE(modification->texts.contains(FormField::Name));
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace quorvane::testing
