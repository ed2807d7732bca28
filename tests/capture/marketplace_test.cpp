// The marketplace login request and recognition of fetched trade pages,
// against a fake marketplace on 127.0.0.1.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "core/orders/amounts.h"
#include "core/orders/order_entry.h"
#include "core/text/gbk_text.h"
#include "services/marketplace_login.h"
#include "services/page_text.h"
#include "services/recognition.h"
#include "support/fake_web_server.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using capture::LineCells;
using capture::WindowKind;

const QString kPicture1 = QStringLiteral("http://img.example.com/bao/uploaded/i1/6543210001_sum.jpg");
const QString kPicture2 = QStringLiteral("http://img.example.com/bao/uploaded/i1/6543210002_sum.jpg");
const QString kPicture3 = QStringLiteral("http://img.example.com/bao/uploaded/i1/6543210003_sum.jpg");

TEST(MarketplaceLogin, BodyIsTheLoginFormWithTheTradeDetailTarget) {
    const QString body =
        services::loginBody(QStringLiteral("%D0%A1%D0%DC"), QStringLiteral("p%40ss"),
                            services::tradeDetailRedirect(QStringLiteral("http://trade.example.com:8080"),
                                                          QStringLiteral("123456789012")));
    // The percent-encoded trade detail address, which the body must carry twice: as
    // TPL_redirect_url and as _oooo_.
    const QString target = QStringLiteral(
        "http%3A%2F%2Ftrade.example.com%3A8080%2Ftrade%2Fdetail%2Ftrade_item_detail.htm%3Fhis%3Dfalse%26biz_"
        "order_id%3D123456789012&logis_type=1");
    EXPECT_EQ(body,
              QStringLiteral("TPL_username=%D0%A1%D0%DC&TPL_password=p%40ss&Submit=%B5%C7+%C2%BC"
                             "&actionForStable=enable_post_user_action&action=Authenticator"
                             "&TPL_redirect_url=") +
                  target + QStringLiteral("&_oooo_=") + target +
                  QStringLiteral("&event_submit_do_login=anything&abtest=&pstrong=2&from=&yparam=&done="));
    // An https base keeps its scheme and gains no port.
    EXPECT_TRUE(
        services::tradeDetailRedirect(QStringLiteral("https://trade.example.com"), QStringLiteral("1"))
            .startsWith(QStringLiteral("https%3A%2F%2Ftrade.example.com%2Ftrade")));
}

// A login id with the form's own separators and Chinese arrives whole: the
// fake marketplace finds the shop only by the percent-encoded GBK bytes of
// its login id, and checks every field of the form.
TEST_F(FakeMarketplaceTest, LoginIdIsPercentEncodedInTheForm) {
    // Each login holds characters that would break an unencoded form: "a&TPL_password=x" would add
    // a second password field, "+" would become a space, and "=" would split the pair.
    const QStringList logins{QStringLiteral("a&TPL_password=x"), QStringLiteral("小熊+服饰=店"),
                             QStringLiteral("shop 1&2")};
    int served = 0;
    for (const QString& login : logins) {
        SCOPED_TRACE(login.toStdString());
        // A distinct order number per login: 555000000000, 555000000001, 555000000002.
        const QByteArray number = "55500000000" + QByteArray::number(served);
        server_.addMarketplaceShop(core::text::toGbk(login), "secret&=+");
        server_.addTradePage(number, tradePageBytes(QStringLiteral("capture/tb_fetched_three_items.html")),
                             core::text::toGbk(login));
        const QByteArray page = services::fetchTradeDetail(
            context_->sysutil(), login, QStringLiteral("secret&=+"), QString::fromLatin1(number));
        EXPECT_FALSE(page.isEmpty());
        EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
            << server_.marketplaceProblems().join('\n').toStdString();
        // served counts across iterations, so each login must cause exactly one more page fetch.
        EXPECT_EQ(server_.tradePagesServed(), ++served);
    }
}

// Marketplace tests that press the recognise button with an order number typed, so that the trade
// page is fetched from the fake server.
class FetchedPage : public FakeMarketplaceTest {
  protected:
    // The entry or modification form with the fake marketplace's shop selected,
    // the order number typed and one line typed by hand.
    std::unique_ptr<TestForm> typedForm(WindowKind kind, const QString& number) {
        // Index 2 is the shop the fake marketplace accepts; the typed line is given one product
        // id, variant id and picture so the parallel lists match lines in length.
        auto form = makeForm(kind);
        form->selected = 2;
        form->texts[FormField::OrderNumber] = number;
        // Cells are: number, name, size, colour, price, quantity, discount, total.
        form->lines.append(LineCells{"1", "手写产品", "", "", "10", "1", "", "10"});
        form->productIds.append(QStringLiteral("0"));
        form->variantIds.append(QStringLiteral("0"));
        form->pictureSources = QStringList{QStringLiteral("/tmp/hand.jpg")};
        return form;
    }
};

// One press in the entry window: a login POST and then a GET of the detail page, after which the
// fields and lines are filled.
TEST_F(FetchedPage, OrderNumberFetchesThePageAndFillsTheFormAndThreeLines) {
    auto form = typedForm(WindowKind::Entry, QStringLiteral("123456789012"));
    recogniser_->recogniseButton(*form);

    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    EXPECT_EQ(server_.marketplaceLogins(), 1);
    EXPECT_EQ(server_.tradePagesServed(), 1);
    const QList<HttpRequest> requests = server_.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/member/login.jhtml");
    EXPECT_EQ(requests[1].method, "GET");
    // The GET target carries the order number typed in the form.
    EXPECT_EQ(requests[1].target, "/trade/detail/trade_item_detail.htm?his=false&biz_order_id=123456789012");

    EXPECT_EQ(form->selected, 2);
    EXPECT_EQ(form->texts[FormField::BuyerAccount], "tb_lucy2010");
    EXPECT_EQ(form->texts[FormField::OrderNumber], "123456789012");
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::Mobile], "13800138000");
    EXPECT_EQ(form->texts[FormField::Telephone], "010-12345678");
    EXPECT_EQ(form->texts[FormField::Address], "北京市朝阳区建国路88号华贸中心3号楼");
    EXPECT_EQ(form->texts[FormField::Postcode], "100020");
    EXPECT_EQ(form->texts[FormField::Notes], "急，周末也可以送货");
    EXPECT_EQ(form->dateTime, QDateTime(QDate(2010, 5, 1), QTime(8, 30)));

    // The typed line stays; the page's lines are numbered from 1 again; the
    // third item has no size and no colour.
    ASSERT_EQ(form->lines.size(), 4);
    // The total cell is price times quantity and ignores the discount: 59.00 × 2 gives 118, 45.50
    // × 1 gives 45.5.
    EXPECT_EQ(form->lines[1],
              (LineCells{"1", "春季新款 修身连衣裙", "M", "红色", "128.00", "1", "10.00", "128"}));
    EXPECT_EQ(form->lines[2], (LineCells{"2", "纯棉短袖T恤 男款", "XL", "白色", "59.00", "2", "", "118"}));
    EXPECT_EQ(form->lines[3], (LineCells{"3", "手工编织 草帽", "", "", "45.50", "1", "5.50", "45.5"}));
    EXPECT_EQ(form->productIds, (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(form->variantIds, (QStringList{"0", "0", "0", "0"}));
    // The typed line's picture, /tmp/hand.jpg before, comes back empty, while each page line gets
    // its own picture.
    EXPECT_EQ(form->pictureSources, (QStringList{"", kPicture1, kPicture2, kPicture3}));
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

// Each case edits only the third item: the first drops its price cell, and the second drops its
// quantity cell by replacing price plus quantity with price alone.
TEST_F(FetchedPage, LinesWithoutPriceOrQuantityKeepThoseCellsEmpty) {
    const QString page = tradePage(QStringLiteral("capture/tb_fetched_three_items.html"));
    struct Case {
        const char* number;
        QString from;
        QString to;
        LineCells third;
    };
    const QString price = QStringLiteral("<td class=\"price\">45.50</td>");
    // A line whose price or quantity is missing also gets an empty total, because the total needs
    // both.
    const QList<Case> cases{
        {"900000000001", price, QString(), LineCells{"3", "手工编织 草帽", "", "", "", "1", "5.50", ""}},
        {"900000000002", price + QStringLiteral("\r\n<td class=\"num\">1</td>"), price,
         LineCells{"3", "手工编织 草帽", "", "", "45.50", "", "5.50", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QString changed = page;
        // Each edit must match exactly once, so it changes the third item and nothing else.
        ASSERT_EQ(changed.count(c.from), 1);
        changed.replace(c.from, c.to);
        server_.addTradePage(c.number, core::text::toGbk(changed));
        auto form = typedForm(WindowKind::Entry, QString::fromLatin1(c.number));
        // Only the page's lines remain; pictureSources keeps its one entry, yet it comes back with
        // three, one per line.
        form->lines.clear();
        form->productIds.clear();
        form->variantIds.clear();
        recogniser_->recogniseButton(*form);
        ASSERT_EQ(form->lines.size(), 3);
        // The untouched first item still totals 128.
        EXPECT_EQ(form->lines[0][7], "128");
        EXPECT_EQ(form->lines[2], c.third);
        EXPECT_EQ(form->pictureSources.size(), 3);
    }
}

// The discount cell of a fetched page, as marketplaces write it: the line
// stores the size of the discount, so its amount due is its total less the
// discount (a ¥128 item with a ¥10 discount is due ¥118, never ¥138). A cell
// with two discounts gives their sum, and the next items keep their own.
TEST_F(FetchedPage, DiscountsAreStoredAsTheirSizeWhateverTheirSignAndWording) {
    const QString page = tradePage(QStringLiteral("capture/tb_fetched_three_items.html"));
    // The first item's discount cell in the stored page, which each case replaces.
    const QString cell = QStringLiteral("<li>限时折扣：-10.00元</li>");
    struct Case {
        const char* number;
        QString written;
        QString stored;
        double due;
    };
    // Cases cover sign, wording and an integer amount, plus two discounts in one cell, summed:
    // 10.00 + 5.50 gives 15.50, and 128 − 15.50 gives 112.5.
    const QList<Case> cases{
        {"910000000001", cell, "10.00", 118},
        {"910000000002", QStringLiteral("<li>限时折扣：10.00元</li>"), "10.00", 118},
        {"910000000003", QStringLiteral("<li>店铺优惠：-12.50元</li>"), "12.50", 115.5},
        {"910000000004", QStringLiteral("<li>优惠：8元</li>"), "8", 120},
        {"910000000005", QStringLiteral("<li>限时折扣：-10.00元</li><li>店铺优惠：-5.00元</li>"), "15.00",
         113},
        {"910000000006", QStringLiteral("<li>限时折扣：10.00元</li>\r\n<li>优惠券：5.50元</li>"), "15.50",
         112.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QString changed = page;
        ASSERT_EQ(changed.count(cell), 1);
        changed.replace(cell, c.written);
        server_.addTradePage(c.number, core::text::toGbk(changed));
        auto form = typedForm(WindowKind::Entry, QString::fromLatin1(c.number));
        form->lines.clear();
        form->productIds.clear();
        form->variantIds.clear();
        recogniser_->recogniseButton(*form);
        ASSERT_EQ(form->lines.size(), 3);
        EXPECT_EQ(form->lines[0][6], c.stored);
        // lineAmounts takes the total and discount cells, so due is total minus discount, for
        // example 128 − 12.50 = 115.5.
        EXPECT_DOUBLE_EQ(
            core::orders::lineAmounts({QString(), QString(), form->lines[0][7], form->lines[0][6]}).due,
            c.due);
        // The second item has no discount of its own and the third keeps its 5.50, so the sum
        // stays within the first cell.
        EXPECT_EQ(form->lines[1][6], "");
        EXPECT_EQ(form->lines[2][6], "5.50");
    }
}

// discountSize drops a leading ASCII or Unicode minus, surrounding spaces, a trailing 元 and a
// leading ￥, and otherwise keeps the digits as written; empty and non-numeric text come back
// unchanged.
TEST(DiscountSize, TheSizeOfADiscountAsPagesWriteIt) {
    const QList<QPair<QString, QString>> cases{
        {"-10.00", "10.00"}, {"10.00", "10.00"}, {" -5.5 ", "5.5"}, {"5元", "5"},     {"￥8.80", "8.80"},
        {"−3.00", "3.00"},   {".5", ".5"},       {"", ""},          {"面议", "面议"}, {"-15.00", "15.00"},
    };
    for (const auto& [written, size] : cases) {
        EXPECT_EQ(services::discountSize(written), size) << written.toStdString();
    }
}

// A page whose item section is one long line that the picture pattern cannot
// get through within its budget: the other fields are filled, no product line
// is taken (the typed line stays) and the operator is told to enter them.
TEST_F(FetchedPage, PageWhoseLinesCannotBeReadFullyFillsNoLinesAndSaysSo) {
    QString page = tradePage(QStringLiteral("capture/tb_fetched_three_items.html"));
    // Removing every CR LF turns the whole page into a single line.
    page.remove(QStringLiteral("\r\n"));
    const QString itemsEnd = QStringLiteral("<tbody class=\"misc-info\">");
    ASSERT_EQ(page.count(itemsEnd), 1);
    // 36001 copies of an 18-character tag, about 648,000 characters placed before the misc-info
    // section on that one line.
    page.replace(itemsEnd, QStringLiteral("<img alt=\"icon\" />").repeated(668 * 1024 / 19) + itemsEnd);
    server_.addTradePage("900000000004", core::text::toGbk(page));
    auto form = typedForm(WindowKind::Entry, QStringLiteral("900000000004"));

    recogniser_->recogniseButton(*form);

    EXPECT_EQ(form->texts[FormField::BuyerAccount], "tb_lucy2010");
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::Postcode], "100020");
    // Only the typed line remains, and its picture list is unchanged.
    ASSERT_EQ(form->lines.size(), 1);
    EXPECT_EQ(form->lines[0][1], "手写产品");
    EXPECT_EQ(form->pictureSources, QStringList{QStringLiteral("/tmp/hand.jpg")});
    // Exactly one prompt, and it is the warning, whose wording is pinned below.
    EXPECT_EQ(prompts_.texts(), QStringList{services::incompleteLinesWarning()});
    EXPECT_EQ(services::incompleteLinesWarning(),
              QStringLiteral("网页内容过长或格式异常，未能完整识别商品，请手动填写商品。"));
}

TEST_F(FetchedPage, CashOnDeliveryAmountOfTheHtmlPage) {
    QString page = tradePage(QStringLiteral("capture/tb_fetched_three_items.html"));
    // The status becomes cash on delivery, and an amount of 296.50 follows it on the page.
    page.replace(
        QStringLiteral("当前订单状态：买家已付款，等待卖家发货"),
        QStringLiteral("当前订单状态：买家已确认，等待卖家发货</p><p>应收款：<strong> 296.50 </strong>元"));
    server_.addTradePage("900000000003", core::text::toGbk(page));
    auto form = typedForm(WindowKind::Entry, QStringLiteral("900000000003"));
    recogniser_->recogniseButton(*form);
    // Type 2 is cash on delivery; the amount is written as 296.5 and placed before the page's own
    // notes after a CR LF.
    EXPECT_EQ(form->typeIndex, 2);
    EXPECT_EQ(form->texts[FormField::Notes],
              "为避免资金清算问题，请在运单上正确填写代收货款：296.5元\r\n急，周末也可以送货");
}

// The modification window fills the fields from the fetched page but keeps its lines and pictures.
TEST_F(FetchedPage, ModificationWindowLeavesTheLinesAlone) {
    auto form = typedForm(WindowKind::Modification, QStringLiteral("123456789012"));
    recogniser_->recogniseButton(*form);
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty());
    EXPECT_EQ(form->texts[FormField::Name], "李小红");
    EXPECT_EQ(form->texts[FormField::OrderNumber], "123456789012");
    ASSERT_EQ(form->lines.size(), 1);
    EXPECT_EQ(form->lines[0][1], "手写产品");
    EXPECT_EQ(form->pictureSources, QStringList{"/tmp/hand.jpg"});
}

TEST_F(FetchedPage, RefusedLoginFillsNothing) {
    auto form = typedForm(WindowKind::Entry, QStringLiteral("123456789012"));
    // A password the server refuses, so the login fails before any page is fetched.
    form->accounts[2].encipheredPassword = context_->sysutil().encryption(QStringLiteral("wrong"));
    recogniser_->recogniseButton(*form);

    EXPECT_EQ(server_.marketplaceLogins(), 0);
    // The server names the field it rejected; nothing is filled and the operator gets no prompt.
    EXPECT_EQ(server_.marketplaceProblems(), QList<QByteArray>{"TPL_password is wrong"});
    EXPECT_FALSE(form->texts.contains(FormField::Name));
    EXPECT_FALSE(form->dateTime.isValid());
    EXPECT_EQ(form->lines.size(), 1);
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

TEST_F(FetchedPage, WindowStaysUsableDuringASlowFetch) {
    // A slow trade page: the HTTP client lets the program's events run while
    // it reads, so the operator can press the button again or close the window.
    server_.route("/trade/detail/trade_item_detail.htm", [](const HttpRequest&) {
        HttpResponse response =
            HttpResponse::page(tradePageBytes(QStringLiteral("capture/tb_fetched_three_items.html")));
        // The page arrives in six parts 100 ms apart, so the timers at 150 and 300 ms fire while
        // it is still being read.
        response.parts = 6;
        response.pauseMs = 100;
        return response;
    });
    // Lets Qt events run during the blocking read; clearEventPump afterwards stops that for the
    // rest of the test.
    context_->sysutil().useQtEventPump();

    auto form = typedForm(WindowKind::Entry, QStringLiteral("123456789012"));
    // Not parented; the 300 ms timer deletes it as if the operator closed the window, and the
    // recogniser must then leave the form unfilled.
    auto* window = new QWidget;
    form->window = window;
    int pressesDuringFetch = 0;
    QObject scope;  // pending timers end with the test
    QTimer::singleShot(150, &scope, [&] {
        ++pressesDuringFetch;
        recogniser_->recogniseButton(*form);  // ignored while the first run fetches
    });
    QTimer::singleShot(300, &scope, [&] { delete window; });
    recogniser_->recogniseButton(*form);
    context_->sysutil().clearEventPump();

    // The second press happened mid-fetch but caused no second login, and nothing reached the form
    // after its window was gone.
    EXPECT_EQ(pressesDuringFetch, 1);
    EXPECT_EQ(server_.marketplaceLogins(), 1) << "one fetch only";
    EXPECT_FALSE(form->texts.contains(FormField::Name)) << "a closed window is not filled";
    EXPECT_EQ(form->lines.size(), 1);
}

TEST_F(FetchedPage, NoShopOrAnotherPlatformFetchesNothing) {
    auto form = typedForm(WindowKind::Entry, QStringLiteral("123456789012"));
    // With no shop selected, and then with a shop whose type is neither marketplace, the button
    // sends no request at all.
    form->selected = -1;
    recogniser_->recogniseButton(*form);
    form->accounts[2].type = 2;  // a shop of another platform
    form->selected = 2;
    recogniser_->recogniseButton(*form);
    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_FALSE(form->texts.contains(FormField::Name));
}

}  // namespace
}  // namespace quorvane::testing
