// The shop browser and second-marketplace capture with a real browser engine
// against the fake marketplaces on 127.0.0.1: the browser logs a shop in
// through its own profile and reaches the trade page with the session cookie;
// "识别此订单" hands the number on; ppsync reads second-marketplace pages with
// the session the browser holds, tells the operator when it is gone, and
// stores the paid orders once.
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

#include "core/library/module_library.h"
#include "core/library/spot_library.h"
#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "quorvane_modules.h"
#include "second_marketplace_capture.h"
#include "services/recognition.h"
#include "shop_addresses.h"
#include "shop_browser_window.h"
#include "shop_profile.h"
#include "support/fake_web_server.h"
#include "support/marketplace_pages.h"
#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using core::text::toGbk;

// Polls the condition every 20 ms and lets Qt events, signals and engine callbacks run between
// checks through QTest::qWait. It returns false only once more than the given time has passed with
// the condition still false. The default of 30 s covers the slowest page loads in these tests.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// Why the browser engine cannot run here, or nullopt when it can: one small
// page is loaded once per process.
std::optional<QString> engineProblem() {
    // The static local runs the lambda once per process, so every later fixture reuses the first
    // verdict instead of starting the engine again. prepareWebEngine is called before the first
    // QWebEnginePage is built.
    static const std::optional<QString> problem = []() -> std::optional<QString> {
        shopweb::prepareWebEngine();
        QWebEnginePage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        bool crashed = false;
        // A render process that dies sets this flag, which ends the wait at once instead of
        // letting it run out the full 60 s.
        QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, [&] { crashed = true; });
        page.setHtml(QStringLiteral("<p>engine</p>"));
        if (!waitFor([&] { return !loaded.isEmpty() || crashed; }, 60000)) {
            return QStringLiteral("the browser engine loaded no page within 60 s");
        }
        // The first argument of loadFinished is its ok flag, so false means the page process ran
        // but the page did not load.
        if (crashed || !loaded.first().first().toBool()) {
            return QStringLiteral("the browser engine's page process did not start");
        }
        return std::nullopt;
    }();
    return problem;
}

// toPlainText answers asynchronously, and waitFor pumps events until the callback has run. If no
// answer comes within 30 s, the result is an empty string.
QString pageText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    waitFor([&] { return done; });
    return text;
}

// A second-marketplace trade page as its visible lines.
QStringList secondMarketplaceTrade(const QString& number, const QString& name, const QString& item) {
    // Payment time is split over two lines, which the capture test later expects joined by CR LF.
    // A quantity of 2 at 59.50 gives the 119 totals checked in the download test.
    return {QStringLiteral("拍拍网 | 我的拍拍 | 卖家中心"),
            QStringLiteral("订单详情"),
            QStringLiteral("订单编号：") + number + QStringLiteral("  买家昵称：55667788"),
            QStringLiteral("订单状态：买家已付款，等待卖家发货"),
            QStringLiteral("下单时间：2010-05-01 09:00:00"),
            QStringLiteral("付款时间："),
            QStringLiteral("2010-05-01 09:12:30"),
            QStringLiteral("付款时间：以财付通到账时间为准"),
            QStringLiteral("收货信息： ") + name +
                QStringLiteral(
                    "，13900139000，0755-88886666，广东省 深圳市 南山区 科技园路1号，518057 [复制收货信息]"),
            QStringLiteral("商品：") + item + QStringLiteral("  单价：59.50元  数量：2")};
}

}  // namespace

// ---- Addresses and page texts (no browser engine) --------------------------

TEST(ShopAddresses, TradeNumberOfPageNamesOnlyTradePages) {
    // A number is found only on a detail page with a numeric biz_order_id, or on deal_detail with
    // a dealCode. The list page, a non-numeric id and a deal page without a dealCode all give an
    // empty string.
    const struct {
        const char* url;
        const char* number;
    } cases[] = {
        {"http://h/trade/detail/trade_item_detail.htm?his=false&biz_order_id=2010123456789&logis_type=1",
         "2010123456789"},
        {"http://h/deal/deal_detail.xhtml?dealCode=12345678-20100501-1234567890",
         "12345678-20100501-1234567890"},
        {"http://h/trade/itemlist/list_sold_items.htm?biz_order_id=2010123456789", ""},
        {"http://h/trade/detail/trade_item_detail.htm?biz_order_id=abc", ""},
        {"http://h/deal/deal_detail.xhtml", ""},
    };
    // Streaming the URL into each expectation shows which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(shopweb::tradeNumberOfPage(QUrl(QString::fromLatin1(c.url))), QString::fromLatin1(c.number))
            << c.url;
    }
    EXPECT_TRUE(shopweb::looksLikeOrderNumber(QStringLiteral("12345678-20100501-1234567890")));
    EXPECT_FALSE(shopweb::looksLikeOrderNumber(QStringLiteral("12345")));
    EXPECT_FALSE(shopweb::looksLikeOrderNumber(QStringLiteral("订单 2010123456789")));
    // The shop is the part before the first dash, so "12345678-20100501-1" gives "12345678". A
    // number without a dash gives an empty string.
    EXPECT_EQ(shopweb::secondMarketplaceShop(QStringLiteral("12345678-20100501-1")),
              QStringLiteral("12345678"));
    EXPECT_EQ(shopweb::secondMarketplaceShop(QStringLiteral("2010123456789")), QString());
}

TEST(ShopAddresses, PaidListAndItemLinesOfSecondMarketplacePages) {
    // The list names 12345678-20100501-1 twice, so listedOrderNumbers must return each number
    // once, in the order it is first seen.
    const QString list = QStringLiteral(
        "已付款订单\n订单编号：12345678-20100501-1\n订单编号：12345678-20100502-2 等待卖家发货\n"
        "订单编号：12345678-20100501-1\n");
    EXPECT_TRUE(shopweb::isPaidList(list));
    EXPECT_EQ(shopweb::listedOrderNumbers(list),
              (QStringList{QStringLiteral("12345678-20100501-1"), QStringLiteral("12345678-20100502-2")}));
    EXPECT_FALSE(shopweb::isPaidList(QStringLiteral("拍拍网 卖家中心\n请登录")));

    // copiedText makes every line end in CR LF, so the count of CR LF pairs must equal the count
    // of LF.
    const QString page = shopweb::copiedText(QStringLiteral(
        "收货信息： 王小明\n商品：纯棉T恤 白色  单价：59.50元  数量：2\n商品：袜子  单价：5元  数量：3\n"));
    EXPECT_EQ(page.count(QStringLiteral("\r\n")), page.count(u'\n')) << "every line ends in CR LF";
    const QList<core::orders::DraftLine> lines = shopweb::secondMarketplaceLines(page);
    ASSERT_EQ(lines.size(), 2);
    // Cells 0, 1, 4, 5 and 7 hold the line number, item, unit price, quantity and total. This
    // gives 59.50 × 2 = 119 for the first line and 5 × 3 = 15 for the second.
    EXPECT_EQ(lines[0].cells[0], QStringLiteral("1"));
    EXPECT_EQ(lines[0].cells[1], QStringLiteral("纯棉T恤 白色"));
    EXPECT_EQ(lines[0].cells[4], QStringLiteral("59.50"));
    EXPECT_EQ(lines[0].cells[5], QStringLiteral("2"));
    EXPECT_EQ(lines[0].cells[7], QStringLiteral("119"));
    EXPECT_EQ(lines[1].cells[7], QStringLiteral("15"));
    EXPECT_EQ(lines[1].productId, QStringLiteral("0")) << "free-text lines";
}

TEST(ShopProfile, OneFolderPerShopLoginReadableOnlyByTheUser) {
    // The folder depends on both the marketplace and the login: the same pair gives the same
    // folder, while marketplace 1 with the same login gives another.
    const QString first = shopweb::shopProfileFolder(0, QStringLiteral("小熊服饰店"));
    const QString again = shopweb::shopProfileFolder(0, QStringLiteral("小熊服饰店"));
    const QString other = shopweb::shopProfileFolder(1, QStringLiteral("小熊服饰店"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_FALSE(first.contains(QStringLiteral("小熊"))) << "the folder name does not show the login";
    // Both the profile folder and its parent must have no group or other permission bits set.
    for (const QString& folder : {first, QFileInfo(first).absolutePath()}) {
        const QFileInfo info(folder);
        EXPECT_EQ(
            info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions())
            << folder.toStdString();
    }
}

// ---- With the browser engine --------------------------------------------------

class ShopBrowserTest : public ::testing::Test {
  protected:
    // The password has a space, an ampersand and Chinese characters, and it reaches the fake
    // server as GBK. A login therefore only succeeds if these characters arrive intact.
    static inline const QString kShop = QStringLiteral("小熊服饰店");
    static inline const QString kPassword = QStringLiteral("p@ss 密码&1");
    static inline const QString kSecondShop = QStringLiteral("12345678");
    static inline const QString kSecondPassword = QStringLiteral("qq 密码");

    void SetUp() override {
        // The cached engine check skips every test of this fixture and of its subclass when the
        // engine cannot run.
        if (const std::optional<QString> problem = engineProblem()) {
            GTEST_SKIP() << "browser engine unavailable: " << problem->toStdString();
        }
        ASSERT_TRUE(server_.isListening());
        // The callback records the number and then runs a nested event loop for 100 ms. The window
        // therefore has to cope with its own events being processed before the callback returns.
        window_ = std::make_unique<shopbrowser::ShopBrowserWindow>(sysutil_, [this](const QString& number) {
            picked_ << number;
            // The program fetches the trade page with waits of its own.
            QEventLoop wait;
            QTimer::singleShot(100, &wait, &QEventLoop::quit);
            wait.exec();
        });
        window_->show();
    }
    void TearDown() override {
        // The window goes first, and the flush of deferred deletes removes objects it scheduled
        // with deleteLater. Both happen before the member destructors stop the fake server.
        window_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a tab of the shop and waits until its page has loaded.
    void openShop(int marketplace, const QString& login, const QString& password, const QString& number) {
        // The spy is attached after openShop returns; this works because the engine reports the
        // load later, from the event loop.
        ASSERT_TRUE(window_->openShop({marketplace, login, password}, number));
        QSignalSpy loaded(window_->currentView(), &QWebEngineView::loadFinished);
        ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); })) << "page not loaded";
    }

    // LoadOnlineSpot as the program sees it: the form code and page handed back.
    QPair<int, QString> captureNow(ppsync::SecondMarketplaceCapture& capture, const QString& number) {
        // Holding the result in an optional shows whether the callback ran during captureTrade
        // itself. If nothing is delivered in time, the pair (-1, empty) comes back.
        std::optional<QPair<int, QString>> delivered;
        capture.captureTrade(number,
                             [&](int form, const QString& page) { delivered = qMakePair(form, page); });
        EXPECT_FALSE(delivered) << "the page is handed back later, not during the call";
        EXPECT_TRUE(waitFor([&] { return delivered.has_value(); }));
        return delivered.value_or(qMakePair(-1, QString()));
    }

    // Members are built in declaration order. The server starts first, so the three ScopedEnv
    // values can point the login, trade and second-marketplace hosts at it before any window
    // exists.
    FakeWebServer server_;
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
    ScopedEnv seller_{"QUORVANE_HOST_PAIPAISELLER", server_.httpHost()};
    ProgramFolder folder_;
    // sysutil_ wraps sysutilFile_ and is declared after it, so the module is loaded before the
    // wrapper uses it.
    core::library::ModuleLibrary sysutilFile_{folder_.path(), QStringLiteral("sysutil.so")};
    core::library::SysutilLibrary sysutil_{sysutilFile_};
    core::library::ModuleLibrary spotFile_{binDir(), QStringLiteral("spot.so")};
    ScriptedPrompts prompts_;
    std::unique_ptr<shopbrowser::ShopBrowserWindow> window_;
    QStringList picked_;
};

TEST_F(ShopBrowserTest, LogsInThroughItsProfileAndRecognisesTheTradeShown) {
    const QString number = QStringLiteral("2010123456789");
    // The marketplace accepts only this GBK login and password, and the trade page is tied to this
    // shop's session.
    server_.serveMarketplace(toGbk(kShop), toGbk(kPassword));
    server_.addTradePage(toGbk(number), marketplaceTradePage(server_.hostPort(), number, kShop),
                         toGbk(kShop));

    openShop(0, kShop, kPassword, number);
    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    // The trade page is served only to the shop's session cookie.
    EXPECT_EQ(server_.tradePageRequests(), QList<QByteArray>{toGbk(kShop) + ':' + number.toLatin1()});
    // The tab's address named the trade, so the window reads its number from it.
    EXPECT_EQ(window_->currentTradeNumber(), number);
    EXPECT_TRUE(pageText(window_->currentView()->page()).contains(QStringLiteral("收货地址：")));

    // The action is enabled only while the current tab shows a trade page.
    ASSERT_TRUE(window_->recogniseAction()->isEnabled());
    // For looking at the window on a real display: QUORVANE_TEST_SHOW_MS keeps
    // it up that long, the delivery address in view.
    if (const int showMs = qEnvironmentVariableIntValue("QUORVANE_TEST_SHOW_MS")) {
        // window.find scrolls the page to the delivery address so it is visible while the window
        // stays up.
        window_->currentView()->page()->runJavaScript(QStringLiteral("window.find('收货地址')"));
        QTest::qWait(showMs);
    }
    // Triggering hands the current trade number to the callback given in SetUp.
    window_->recogniseAction()->trigger();
    EXPECT_TRUE(waitFor([&] { return picked_ == QStringList{number}; })) << picked_.join(',').toStdString();

    // Without a number: the shop's paid sold items, where there is no trade to recognise.
    openShop(0, kShop, kPassword, QString());
    // Opening the shop again adds a second tab, and this time the sold items page is served for
    // the shop's session.
    EXPECT_EQ(window_->tabCount(), 2);
    EXPECT_EQ(server_.soldItemsServed(), QList<QByteArray>{toGbk(kShop)});
    EXPECT_FALSE(window_->recogniseAction()->isEnabled());
    window_->recogniseAction()->trigger();
    // The short wait lets any queued callback run before the count is checked, so a stray hand-off
    // would be seen.
    QTest::qWait(50);
    EXPECT_EQ(picked_.size(), 1);
}

TEST_F(ShopBrowserTest, ContextMenuOffersASelectedOrderNumber) {
    const QString number = QStringLiteral("2010123456789");
    server_.serveMarketplace(toGbk(kShop), toGbk(kPassword));
    // The sold items page lists the number, so it can be selected in the page text.
    server_.setSoldItems(toGbk(kShop), FakeWebServer::soldItemsPage({number.toLatin1()}));
    openShop(0, kShop, kPassword, QString());
    shopbrowser::ShopView* view = window_->currentView();

    // A right click in the page, as the engine reports it; the menu that opens.
    QPoint clickAt(300, 300);
    auto contextMenu = [&]() -> QMenu* {
        // The mouse event goes to the focus proxy when the view has one, since that widget
        // receives the engine's input.
        QWidget* surface = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(surface, Qt::RightButton, {}, clickAt);
        QMenu* shown = nullptr;
        waitFor(
            [&] {
                // Scans all top-level widgets for a visible QMenu, keeping the last one found.
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) {
                        shown = menu;
                    }
                }
                return shown != nullptr;
            },
            10000);
        return shown;
    };
    // Looks the entry up by object name. When the entry is absent, the menu is closed so that the
    // next right click opens a fresh one; a found entry leaves its menu open for the click.
    auto menuAction = [&]() -> QAction* {
        QMenu* menu = contextMenu();
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return nullptr;
        }
        QAction* found = menu->findChild<QAction*>(QStringLiteral("识别选中的订单"));
        if (!found) {
            menu->close();
        }
        return found;
    };
    // Nothing selected: the page's own entries only.
    EXPECT_EQ(menuAction(), nullptr);

    // The number selected in the list: the entry hands it on.
    view->page()->runJavaScript(
        QStringLiteral(
            "(function(){var r=document.createRange();var w=document.createTreeWalker(document.body,4);"
            "while(w.nextNode()){var i=w.currentNode.data.indexOf('%1');if(i>=0){r.setStart(w.currentNode,i);"
            "r.setEnd(w.currentNode,i+%2);break;}}var "
            "s=window.getSelection();s.removeAllRanges();s.addRange(r);})()")
            .arg(number)
            .arg(number.size()));
    // The view's selectedText matching the number shows that the selection made by the script has
    // reached the widget.
    ASSERT_TRUE(waitFor([&] { return view->selectedText() == number; }))
        << view->selectedText().toStdString();
    // The right click lands on the selection, which it keeps.
    std::optional<QPoint> centre;
    // The script returns the centre of the selection's bounding box in page coordinates. The
    // callback turns it into a QPoint, or into a null QPoint when the answer does not have two
    // values.
    view->page()->runJavaScript(
        QStringLiteral("(function(){var b=window.getSelection().getRangeAt(0).getBoundingClientRect();"
                       "return [Math.round(b.left+b.width/2),Math.round(b.top+b.height/2)];})()"),
        [&](const QVariant& value) {
            const QVariantList xy = value.toList();
            centre = xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
        });
    ASSERT_TRUE(waitFor([&] { return centre.has_value(); }));
    // Later right clicks land on the selection, so the menu is built with the number still
    // selected.
    clickAt = *centre;
    QAction* action = menuAction();
    ASSERT_NE(action, nullptr);
    // The engine's own entries are in Chinese too.
    const QString copy = view->pageAction(QWebEnginePage::Copy)->text();
    // The engine's Copy entry must have a text that is not the English default, which shows its
    // translated texts were loaded.
    EXPECT_FALSE(copy.isEmpty() || copy.contains(QStringLiteral("Copy"))) << copy.toStdString();
    // Clicked as an operator clicks it: the menu closes and deletes itself
    // while the program is still recognising the order.
    auto* menu = qobject_cast<QMenu*>(action->parent());
    ASSERT_NE(menu, nullptr);
    // The QPointer turns null once the menu is deleted, which the last check relies on.
    const QPointer<QMenu> watched(menu);
    // The click arrives from the event loop, as a real one does.
    QTimer::singleShot(0, menu, [menu, action] {
        // The timer has the menu as its context, so the click is dropped if the menu is already
        // gone. The click lands on the centre of the entry.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    // The number reaches the callback even though the menu that carried the entry deletes itself.
    EXPECT_TRUE(waitFor([&] { return picked_ == QStringList{number}; })) << picked_.join(',').toStdString();
    EXPECT_TRUE(waitFor([&] { return watched.isNull(); })) << "the closed menu is deleted";
}

TEST_F(ShopBrowserTest, PageProcessThatEndsIsReportedWithTheSystemBrowserOffered) {
    server_.serveMarketplace(toGbk(kShop), toGbk(kPassword));
    openShop(0, kShop, kPassword, QString());
    shopbrowser::ShopView* view = window_->currentView();
    // The engine's own address that ends the page's process, as a crash would.
    view->load(QUrl(QStringLiteral("chrome://kill")));
    // The notice is looked up as a child of the view by object name, polled until the engine
    // reports the ended process.
    QWidget* notice = nullptr;
    ASSERT_TRUE(waitFor([&] {
        notice = view->findChild<QWidget*>(QStringLiteral("浏览器组件故障"));
        return notice != nullptr;
    }));
    EXPECT_TRUE(notice->isVisible());
    auto* open = notice->findChild<QPushButton*>(QStringLiteral("在系统浏览器中打开"));
    ASSERT_NE(open, nullptr);
    // The button that opens the page in the system browser must be usable straight away.
    EXPECT_TRUE(open->isEnabled());
    // The window stays usable: the shop opens again in a new tab.
    openShop(0, kShop, kPassword, QString());
    // The tab with the ended process stays, so the new one makes two.
    EXPECT_EQ(window_->tabCount(), 2);
}

extern "C" {
// calledBack keeps the bytes the module passes, exactly as given, for the check after the trigger.
static QByteArray calledBack;
static void QUORVANE_CALL browserCallback(const char* orderNumber) {
    calledBack = orderNumber;
}
}

TEST_F(ShopBrowserTest, ModuleExportOpensTheWindowAndCallsBackInGbk) {
    const QString number = QStringLiteral("2010123456780");
    server_.serveMarketplace(toGbk(kShop), toGbk(kPassword));
    server_.addTradePage(toGbk(number), marketplaceTradePage(server_.hostPort(), number, kShop),
                         toGbk(kShop));
    core::library::ModuleLibrary module(binDir(), QStringLiteral("browser.so"));
    // The export is resolved with the signature declared for loadbrowser, so a mismatch fails to
    // compile here.
    auto* load = module.function<decltype(::loadbrowser)>("loadbrowser");
    ASSERT_NE(load, nullptr);

    // The login and password go in as GBK and the trade number as Latin-1. The callback goes in as
    // an integer-sized function pointer, and the returned handle is the window's pointer.
    const intptr_t handle =
        load(0, toGbk(kShop).constData(), toGbk(kPassword).constData(), 0, number.toLatin1().constData(), "",
             reinterpret_cast<intptr_t>(&browserCallback));
    ASSERT_NE(handle, 0);
    QPointer<QWidget> window = reinterpret_cast<QWidget*>(handle);
    EXPECT_EQ(window->objectName(), QStringLiteral("网店浏览器"));
    EXPECT_TRUE(window->isVisible());
    auto* recognise = window->findChild<QAction*>(QStringLiteral("识别此订单"));
    ASSERT_NE(recognise, nullptr);
    // The action becomes enabled only once the trade page has loaded in the tab.
    ASSERT_TRUE(waitFor([&] { return recognise->isEnabled(); }));
    EXPECT_EQ(server_.tradePageRequests(), QList<QByteArray>{toGbk(kShop) + ':' + number.toLatin1()});
    recognise->trigger();
    // The trade number is all digits, so its GBK bytes equal its Latin-1 bytes.
    EXPECT_TRUE(waitFor([&] { return calledBack == number.toLatin1(); })) << calledBack.toStdString();

    // The program closes the handle at logout: the window goes with its pages.
    window->close();
    // Closing schedules the window's deletion, and the flush carries it out, so the QPointer must
    // be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ShopBrowserTest, SecondMarketplaceCaptureUsesTheBrowserSession) {
    const QString number = QStringLiteral("12345678-20100501-1234567890");
    server_.serveSecondMarketplace(toGbk(kSecondShop), toGbk(kSecondPassword));
    server_.addSecondMarketplaceTrade(
        number.toLatin1(),
        secondMarketplaceTrade(number, QStringLiteral("王小明"), QStringLiteral("纯棉T恤")));
    // The capture reports hints to the operator through the scripted prompts, which the checks
    // below read.
    ppsync::SecondMarketplaceCapture capture(prompts_);

    // Not logged in yet: an empty page and the hint to log in.
    QPair<int, QString> delivered = captureNow(capture, number);
    // Without a session the capture still answers, with the copied-text form code, an empty page
    // and the login hint for this shop and number.
    EXPECT_EQ(delivered.first, services::kCopiedText);
    EXPECT_TRUE(delivered.second.isEmpty());
    EXPECT_EQ(prompts_.lastText(), ppsync::loginHint(kSecondShop, number));

    // Logged in through the shop browser: the page as copied text.
    openShop(1, kSecondShop, kSecondPassword, QString());
    // The browser logged in once and then loaded the shop's list page with that session.
    EXPECT_EQ(server_.secondMarketplaceLogins(), 1);
    EXPECT_TRUE(server_.secondMarketplaceServed().contains(toGbk(kSecondShop) + ":list"));
    prompts_.clear();
    delivered = captureNow(capture, number);
    EXPECT_EQ(delivered.first, services::kCopiedText);
    // The payment time split over two lines comes back joined by CR LF, in copiedText form.
    EXPECT_TRUE(delivered.second.contains(QStringLiteral("付款时间：\r\n2010-05-01 09:12:30")));
    EXPECT_TRUE(prompts_.messages().isEmpty());
    // The delivered text goes through the same recognition the program uses, with the spot module,
    // to show the page is usable.
    core::library::SpotLibrary spot(spotFile_);
    const services::RecognisedOrder order =
        services::recognise(spot, services::kCopiedText, delivered.second);
    ASSERT_TRUE(order.delivery.has_value());
    EXPECT_EQ(order.delivery->name, QStringLiteral("王小明"));
    EXPECT_EQ(order.orderNumber.value_or(QString()), number);

    // The marketplace ends the session: an empty page and the hint again.
    server_.expireSecondMarketplaceSessions();
    // After the session is expired, the capture again gives an empty page and the hint.
    delivered = captureNow(capture, number);
    EXPECT_TRUE(delivered.second.isEmpty());
    EXPECT_EQ(prompts_.lastText(), ppsync::loginHint(kSecondShop, number));
    // Only the logged-in capture got the trade page, so the attempts without a session never
    // reached it.
    EXPECT_EQ(server_.secondMarketplaceServed().count(toGbk(kSecondShop) + ':' + number.toLatin1()), 1);
}

class SecondMarketplaceDownloadTest : public ShopBrowserTest {
  protected:
    void SetUp() override {
        ShopBrowserTest::SetUp();
        // A skipped base SetUp leaves no engine, so the database is not prepared.
        if (IsSkipped()) {
            return;
        }
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        // The account row stores the password in the form sysutil's encryption produces, as the
        // download reads it back.
        const QString cipher = sysutil_.encryption(kSecondPassword);
        ASSERT_FALSE(cipher.isEmpty());
        ASSERT_TRUE(db_.run("insert into `account` values (NULL, ?, ?, 1)", {kSecondShop, cipher}).ok());
    }

    services::DownloadTally download() {
        // A fresh capture per run means only the database carries state from one run to the next.
        ppsync::SecondMarketplaceCapture capture(prompts_);
        return capture.downloadPaidOrders(db_, sysutil_, spotFile_, QStringLiteral("张三"),
                                          [this](const QString& text) { status_ << text; });
    }
    // Reads the single column v of the query's one row.
    QString value(const QString& sql) { return scalar(db_, sql); }

    ScratchDatabase scratch_{"browser"};
    db::Database db_;
    QStringList status_;
};

TEST_F(SecondMarketplaceDownloadTest, StoresThePaidOrdersOnce) {
    const QString first = QStringLiteral("12345678-20100501-1234567890");
    const QString second = QStringLiteral("12345678-20100502-2222222222");
    server_.serveSecondMarketplace(toGbk(kSecondShop), toGbk(kSecondPassword));
    server_.addSecondMarketplaceTrade(
        first.toLatin1(), secondMarketplaceTrade(first, QStringLiteral("王小明"), QStringLiteral("纯棉T恤")));
    server_.addSecondMarketplaceTrade(
        second.toLatin1(),
        secondMarketplaceTrade(second, QStringLiteral("李小红"), QStringLiteral("帆布包")));
    // Another shop's trade is not in this shop's list.
    server_.addSecondMarketplaceTrade("87654321-20100503-3333333333",
                                      secondMarketplaceTrade(QStringLiteral("87654321-20100503-3333333333"),
                                                             QStringLiteral("赵六"), QStringLiteral("帽子")));
    openShop(1, kSecondShop, kSecondPassword, QString());

    // The other shop's trade is not in this shop's paid list, so two orders are stored.
    const services::DownloadTally run = download();
    EXPECT_EQ(run.stored, 2);
    EXPECT_EQ(run.failed, 0) << run.problems.join('\n').toStdString();
    // Each order row carries its number, the buyer, the service name passed to downloadPaidOrders
    // and the shop's login, sorted by number.
    EXPECT_EQ(value("select group_concat(concat(convert(t_order using utf8mb4), '/', name, '/', service, "
                    "'/', account) order by t_order "
                    "separator '|') as v from `order`"),
              first + QStringLiteral("/王小明/张三/") + kSecondShop + u'|' + second +
                  QStringLiteral("/李小红/张三/") + kSecondShop);
    // Each order holds 2 items at 59.50, giving 119 as the line total.
    EXPECT_EQ(value("select group_concat(concat(product_name, ' ', convert(product_amount using utf8mb4), ' "
                    "', convert(product_total using utf8mb4)) order by "
                    "oid separator '|') as v from order_product"),
              QStringLiteral("纯棉T恤 2 119|帆布包 2 119"));
    EXPECT_TRUE(status_.contains(services::downloadingOrderText(kSecondShop, 3, 3)));
    // The last prompt is the summary built from this run's tally.
    EXPECT_EQ(prompts_.lastText(), ppsync::downloadSummary(kSecondShop, run));

    // A second run finds both stored already.
    const services::DownloadTally again = download();
    // Both numbers are already in the database, so they are counted as skipped and no row is
    // added.
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.skipped, 2);
    EXPECT_EQ(value("select count(*) as v from `order`"), QStringLiteral("2"));

    // Without a session the list cannot be read, and the operator is told to log in.
    server_.expireSecondMarketplaceSessions();
    prompts_.clear();
    const services::DownloadTally expired = download();
    // A list that cannot be read marks the whole shop as failed, and the prompt includes the list
    // login hint.
    EXPECT_EQ(expired.failedShops, QStringList{kSecondShop});
    EXPECT_TRUE(prompts_.lastText().contains(ppsync::listLoginHint(kSecondShop)))
        << prompts_.lastText().toStdString();
}

}  // namespace quorvane::testing
