// The buyer and shop commands in the real main window, with a recording
// stand-in for online.so, browser.so and print.so in the program folder and a stand-in
// for the desktop's opener: the messenger addresses, the rating pop-up with
// its place and its closing, the batch shipping, rating and waybills, the order
// callback of the online module, the shop-browser chooser, and the shipping
// entries of a plain operator.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include "../shell_fixture.h"
#include "accounts/shop_browser_chooser.h"
#include "core/orders/order_status.h"
#include "core/text/gbk_text.h"
#include "order_windows/entry_window.h"
#include "orders/orders_area.h"
#include "shell/contact_wiring.h"
#include "shell/main_window.h"
#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using shell::MainWindow;

// SetUp links one recording library under the three module names in the program folder and loads
// the same library to reach recorder_take. It then puts a shell script named xdg-open at the front
// of PATH that appends every address it receives to opened_. All of this is in place before
// makeShell(). After that come the server settings, the system row and two operators: "boss" with
// the administrator flag and "clerk" without it.
class BuyerCommandsTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* module : {"online.so", "browser.so", "print.so"}) {
            // QFile::link makes a symbolic link to the library; the tests then read the calls of
            // all three modules from the one recorder_take.
            ASSERT_TRUE(QFile::link(RECORDER_MODULE_PATH, QDir(folder_.path()).filePath(module)));
        }
        programFolder_ = folder_.path();
        recorder_.setFileName(RECORDER_MODULE_PATH);
        ASSERT_TRUE(recorder_.load());
        take_ = reinterpret_cast<const char* (*)()>(recorder_.resolve("recorder_take"));
        ASSERT_NE(take_, nullptr);
        // The desktop's opener: writes the address it is given into a file.
        ASSERT_TRUE(opened_.open());
        const QString opener = bin_.filePath("xdg-open");
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each run of the script appends its first argument and a newline to the opened_ file.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened_.fileName().toUtf8() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // path_ keeps the changed PATH for the whole test.
        path_ =
            std::make_unique<ScopedEnv>("PATH", (bin_.path() + ":" + qEnvironmentVariable("PATH")).toUtf8());

        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        addOperator("boss", "pw", "老板", true);
        addOperator("clerk", "pw", "店员", false);
    }

    void addShop(const QString& login, const QString& password, int type) {
        // Shops are stored with the password encrypted by the context's sysutil; an empty cipher
        // fails the test before any row is written.
        const QString cipher = context().sysutil().encryption(password);
        ASSERT_FALSE(cipher.isEmpty());
        ASSERT_TRUE(db_.run("insert into `account` values (NULL, ?, ?, ?)", {login, cipher, type}).ok());
    }
    QString order(const QString& plat, int status, const QString& shop, const QString& buyer,
                  const QString& tOrder, const QString& service = QStringLiteral("老板")) {
        // All orders share one pay time, today at 09:00:00, and default to the service "老板"; the
        // returned id is what rowOf() and select() look for.
        OrderSpec spec;
        spec.payDate = QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00";
        spec.plat = plat;
        spec.status = status;
        spec.account = shop;
        spec.user = buyer;
        spec.tOrder = tOrder;
        spec.service = service;
        return insertOrder(db_, spec);
    }

    MainWindow& main() { return shell().mainWindow(); }
    orders::OrderListPresenter& list() { return shell().orders().list(); }
    // Searches the list's rows in order and returns -1 when the id is not listed.
    int rowOf(const QString& id) {
        for (qsizetype row = 0; row < list().rows().size(); ++row) {
            if (list().rows().id(row) == id) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    void select(const QString& id) { main().orderGrid()->selectRow(rowOf(id)); }
    // Each call returns the module calls recorded since the previous call, one per line, decoded
    // from GBK; tests also call it just to discard what logging in recorded.
    QString calls() { return core::text::fromGbkResult(take_()); }
    QString conn() { return QString::number(context().companions().connection()); }
    // The main window's pointer as a number, which is the form in which loadrate receives the
    // window.
    QString window() { return QString::number(reinterpret_cast<intptr_t>(static_cast<QWidget*>(&main()))); }
    QStringList openedAddresses() {
        QFile file(opened_.fileName());
        // The script runs as its own process, so this waits up to 200 × 10 ms for the file to
        // fill. It then reads every line and empties the file, so each call returns only the
        // addresses opened since the last call. An empty result therefore costs the full two
        // seconds.
        for (int wait = 0; wait < 200 && file.size() == 0; ++wait) {
            QTest::qWait(10);
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.close();
        file.resize(0);
        return lines;
    }

    ProgramFolder folder_;
    QTemporaryDir bin_;
    QTemporaryFile opened_;
    std::unique_ptr<ScopedEnv> path_;
    QLibrary recorder_;
    const char* (*take_)() = nullptr;
};

TEST_F(BuyerCommandsTest, ContactOpensTheMessengerOfTheOrdersMarketplace) {
    // The buyer "tb&uid=x" shows that the buyer is percent-encoded inside the address ("&" becomes
    // %26 and "=" becomes %3D), and the Chinese buyer of the third order is encoded from UTF-8.
    const QString taobao = order("0", 1, "shop_a", "tb&uid=x", "T1");
    const QString paipai = order("1", 1, "pp_shop", "12345", "P1");
    const QString baidu = order("2", 1, "bd", "百度买家", "B1");
    const QString eachnet = order("3", 1, "yq", "yq_buyer", "E1");
    startAndLogIn("boss", "pw");
    ASSERT_EQ(list().rows().size(), 4);
    QAction* contact = main().action("订单信息管理(&O)", "联系客户(&M)");
    ASSERT_NE(contact, nullptr);

    // Nothing without a selected row.
    list().clearCurrentCell();
    // With no current cell the command does nothing; the next read of the file holds only the
    // taobao address, which shows that nothing was opened here.
    contact->trigger();

    select(taobao);
    contact->trigger();
    EXPECT_EQ(
        openedAddresses(),
        QStringList{"aliim:sendmsg?uid=cntaobao&touid=cntaobaotb%26uid%3Dx&siteid=cntaobao&status=1&nick="
                    "tb%26uid%3Dx&uid_t=tb%26uid%3Dx&status=1&gid=0&suid=&fenliu=1"});

    // The second marketplace's address also goes onto the clipboard.
    QGuiApplication::clipboard()->setText("before");
    // The clipboard holds "before", so its new text can only come from the command.
    select(paipai);
    main().action("表格1右键菜单", "联系客户(&C)")->trigger();
    const QString qq = "tencent://message/?uin=12345&Site=www.paipai.com&Menu=yes";
    EXPECT_EQ(openedAddresses(), QStringList{qq});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), qq);

    select(baidu);
    contact->trigger();
    EXPECT_EQ(openedAddresses(),
              QStringList{"baidu://c2cmsg/?sid=&id=%E7%99%BE%E5%BA%A6%E4%B9%B0%E5%AE%B6&src=youa&clk=bubble&"
                          "method=ccmsg&iid=&browser=IE"});

    // Other marketplaces: no messenger, and no context entry for it.
    select(eachnet);
    contact->trigger();
    EXPECT_EQ(openedAddresses(), QStringList{});
    // A right-button release over column 2 opens the grid's context menu for that row. The contact
    // entry shows only for marketplaces with a messenger, and the menu is hidden so the next round
    // opens it again.
    for (const auto& [id, visible] : {std::pair{eachnet, false}, std::pair{baidu, true}}) {
        select(id);
        QTest::mouseRelease(
            main().orderGrid()->viewport(), Qt::RightButton, {},
            main().orderGrid()->visualRect(main().orderGrid()->model()->index(rowOf(id), 2)).center());
        EXPECT_EQ(main().action("表格1右键菜单", "联系客户(&C)")->isVisible(), visible);
        main().menu("表格1右键菜单")->hide();
    }
    // The recorder saw nothing, because contacting goes through the desktop opener only.
    EXPECT_EQ(calls(), "");
}

TEST_F(BuyerCommandsTest, RatingOpensThePopUpBelowTheRowAndClosesItOnce) {
    addShop("shop_a", "秘密pw", 0);
    addShop("pp_shop", "pp密码", 1);
    // Enough orders for the list to scroll.
    QString confirmed;
    QString paipai;
    for (int i = 0; i < 40; ++i) {
        const QString id = order("0", 1, "shop_a", "b", "T" + QString::number(i));
        // Order 30 gets status 5, so the rating is made on a row that lies below the first screen.
        if (i == 30) {
            db_.run("update `order` set status = 5 where id = ?", {id});
            confirmed = id;
        }
    }
    paipai = order("1", 6, "pp_shop", "b", "P9");
    startAndLogIn("boss", "pw");
    // Discards what logging in recorded.
    calls();
    const QString rating = QStringLiteral("很好的买家哦，感谢您的光临！");

    // From the main menu, on a row of the scrolled list, with the skin setting "0".
    ASSERT_TRUE(context().config().write("setup", "skin", "0"));
    select(confirmed);
    QTableView* grid = main().orderGrid();
    grid->scrollTo(grid->model()->index(rowOf(confirmed), 0), QAbstractItemView::PositionAtCenter);
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    main().action("订单信息管理(&O)", "评价客户(&R)")->trigger();
    const int row = rowOf(confirmed);
    // The bottom edge of the row in main-window coordinates, so the scroll offset is already taken
    // in.
    const int below = grid->viewport()
                          ->mapTo(&main(), QPoint(0, grid->rowViewportPosition(row) + grid->rowHeight(row)))
                          .y();
    // loadratevar carries the connection, order id, shop, the shop's plain password, marketplace
    // number, rating text and status. loadrate then gets the window, the grid width less 22, and
    // the row's bottom plus 1 with skin "0".
    EXPECT_EQ(calls(), "onlinewatch|1\nloadratevar|" + conn() + "|" + confirmed + "|shop_a|秘密pw|T30|" +
                           rating + "|5\nloadrate|" + window() + "|" + QString::number(grid->width() - 22) +
                           "|" + QString::number(below + 1) + "|1\n");
    EXPECT_TRUE(main().ratingPopupOpen());

    // Another selection closes it, once.
    select(paipai);
    // Changing the selection sends one closing loadrate; selecting again neither closes a second
    // time nor reopens.
    EXPECT_EQ(calls(), "loadrate|0|0|0|0\n");
    select(confirmed);
    EXPECT_EQ(calls(), "");

    // The rating label of the confirmed order, with the skin setting "1": one pixel lower.
    ASSERT_TRUE(context().config().write("setup", "skin", "1"));
    select(paipai);
    // The rating label appears for the selected order, and a click on it opens the pop-up as the
    // menu does; with skin "1" the offset below the row is 2.
    QLabel* label = list().ratingLabel();
    ASSERT_TRUE(label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton);
    const int paipaiRow = rowOf(paipai);
    const int paipaiBelow =
        grid->viewport()
            ->mapTo(&main(), QPoint(0, grid->rowViewportPosition(paipaiRow) + grid->rowHeight(paipaiRow)))
            .y();
    EXPECT_EQ(calls(), "onlinewatch|1\nloadratevar|" + conn() + "|" + paipai + "|pp_shop|pp密码|P9|" +
                           rating + "|6\nloadrate|" + window() + "|" + QString::number(grid->width() - 22) +
                           "|" + QString::number(paipaiBelow + 2) + "|1\n");

    // The main window losing the focus closes it, once.
    QWidget other;
    // settle() lets the activation events run; reactivating the main window does not reopen the
    // pop-up.
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    settle();
    EXPECT_EQ(calls(), "loadrate|0|0|0|0\n");
    EXPECT_FALSE(main().ratingPopupOpen());
    main().activateWindow();
    QApplication::setActiveWindow(&main());
    settle();
    EXPECT_EQ(calls(), "");

    // A failed account look-up opens nothing.
    ASSERT_TRUE(db_.run("rename table `account` to `account_away`").ok());
    // Renaming the table makes the shop look-up fail; the table is renamed back straight after, so
    // later steps see it again.
    main().action("表格1右键菜单", "评价客户(&R)")->trigger();
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(main().ratingPopupOpen());
    ASSERT_TRUE(db_.run("rename table `account_away` to `account`").ok());
}

TEST_F(BuyerCommandsTest, BatchCommandsTakeTheSelectedOrdersAndTheModuleRefreshesTheirRows) {
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        ids << order("0", 1, "shop_a", "b", "T" + QString::number(i));
    }
    startAndLogIn("boss", "pw");
    calls();
    QTableView* grid = main().orderGrid();
    QItemSelectionModel* selection = grid->selectionModel();
    // NoUpdate makes row 1 current without selecting it. The block select then covers rows 1 to 3
    // across all nine columns, and the three ids joined by "|" are what each batch command sends.
    selection->setCurrentIndex(grid->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(grid->model()->index(1, 0), grid->model()->index(3, 8)),
                      QItemSelectionModel::ClearAndSelect);
    const QString selected = list().rows().id(1) + "|" + list().rows().id(2) + "|" + list().rows().id(3);
    // Shipping mode and default carrier: fields 2 and 3 of the system settings ("0" and "0").
    main().action("表格1右键菜单2", "订单批量发货")->trigger();
    EXPECT_EQ(calls(), "onlinewatch|1\nloadbatchexpress|" + conn() + "|0|0|" + selected + "\n");
    main().action("表格1右键菜单2", "订单批量评价")->trigger();
    EXPECT_EQ(calls(), "onlinewatch|1\nloadbatchrate|" + conn() + "|" + selected +
                           QStringLiteral("|很好的买家哦，感谢您的光临！\n"));
    // The waybills of the same rows: default carrier and waybill printer, fields 3 and 4.
    main().action("表格1右键菜单2", "批量打印快递单")->trigger();
    EXPECT_EQ(calls(), "LoadBatchPrint|" + conn() + "|" + selected + "|0|\n");

    // The module reports an order it shipped: its row shows the stored status
    // at once, the selection stays.
    const QString shipped = list().rows().id(2);
    ASSERT_TRUE(db_.run("update `order` set status = 3 where id = ?", {shipped}).ok());
    // The status is changed in the database first, and then the callback gets the id as GBK bytes.
    // The row rereads its stored status while the selected block stays rows 1 to 3.
    shell::orderChangedCallback()(core::text::toGbk(shipped).constData());
    EXPECT_EQ(list().rows().status(2), "3");
    EXPECT_EQ(list().model().cellText(2, orders::OrderListModel::Status), core::orders::statusText(3));
    EXPECT_EQ(list().selectedBlock(), std::make_pair(1, 3));
    // An order that is not listed, or no longer stored, changes nothing.
    shell::orderChangedCallback()("999999");
    ASSERT_TRUE(db_.run("delete from `order` where id = ?", {list().rows().id(1)}).ok());
    shell::orderChangedCallback()(core::text::toGbk(list().rows().id(1)).constData());
    EXPECT_EQ(list().rows().status(1), "1");
}

TEST_F(BuyerCommandsTest, TheChooserListsTheFirstTwoMarketplacesShopsAndOpensTheBrowser) {
    addShop("pp_shop", "pp密码", 1);
    // Types 0, 1 and 2 are stored. The chooser lists the type-0 shops before the type-1 shop
    // although pp_shop was added first, and it leaves the type-2 shop out.
    addShop("baidu_shop", "x", 2);
    addShop("shop_a", "秘密pw", 0);
    addShop("shop_b", "pw_b", 0);
    const QString tb = order("0", 1, "shop_a", "b", "T77");
    // The stand-in browser hands back an order number at once; without
    // marketplace hosts its trade page fails at once too.
    ScopedEnv login("QUORVANE_HOST_LOGIN", "");
    ScopedEnv trade("QUORVANE_HOST_TRADE", "");
    startAndLogIn("boss", "pw");
    // The order reaches the program's browser callback, which opens an entry
    // window for it; closing that window ends its wait for the trade page.
    int entryWindows = 0;
    // Every 20 ms the timer closes each visible EntryWindow and counts it; each of the three
    // browser openings below brings one.
    QTimer closer;
    closer.callOnTimeout([&entryWindows] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<orders::EntryWindow*>(widget) && widget->isVisible()) {
                ++entryWindows;
                widget->close();
            }
        }
    });
    closer.start(20);
    calls();

    QStringList listed;
    whenModal<accounts::ShopBrowserChooser>([&](accounts::ShopBrowserChooser* chooser) {
        EXPECT_EQ(chooser->windowTitle(), "网店浏览器");
        QTableWidget* grid = chooser->findChild<QTableWidget*>("网店表格");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "网店帐号");
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "网店类型");
        EXPECT_EQ(grid->columnWidth(1), 60);
        for (int row = 0; row < grid->rowCount(); ++row) {
            listed << grid->item(row, 0)->text() + " " + grid->item(row, 1)->text();
        }
        // Row 2 is pp_shop; a click and then a double-click open it with its plain password, type
        // 1 and an empty order number.
        const QPoint point = grid->visualItemRect(grid->item(2, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    });
    main().action("系统信息管理(&C)", "网店浏览器")->trigger();
    EXPECT_EQ(listed, (QStringList{"shop_a 淘宝", "shop_b 淘宝", "pp_shop 拍拍"}));
    EXPECT_EQ(calls(), "loadbrowser|" + conn() + "|pp_shop|pp密码|1||\n");
    // The context keeps the window number the module returned.
    EXPECT_EQ(context().browserWindow(), 4242);
    // No modal widget is left, so the chooser closed after opening the browser.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Enter opens the current row as well.
    whenModal<accounts::ShopBrowserChooser>([&](accounts::ShopBrowserChooser* chooser) {
        QTableWidget* grid = chooser->grid();
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    main().action("系统信息管理(&C)", "网店浏览器")->trigger();
    EXPECT_EQ(calls(), "loadbrowser|" + conn() + "|shop_a|秘密pw|0||\n");

    // The selected order on its trade page.
    select(tb);
    // From the context menu, the selected order's marketplace number, T77, is sent as well.
    main().action("表格1右键菜单", "在浏览器中查看")->trigger();
    EXPECT_EQ(calls(), "loadbrowser|" + conn() + "|shop_a|秘密pw|0|T77|\n");
    // There is one entry window per browser opening: two from the chooser and one from the order.
    EXPECT_EQ(entryWindows, 3);
}

TEST_F(BuyerCommandsTest, APlainOperatorShipsThroughTheOnlineModule) {
    addShop("shop_a", "秘密pw", 0);
    const QString paid = order("0", 1, "shop_a", "b", "T5", "店员");
    const QString shipped = order("0", 3, "shop_a", "b", "T6", "店员");
    // Orders paid at the same time are listed newest first: the paid order
    // is the one listed first here.
    ASSERT_TRUE(
        db_.run("update `order` set `pay_date` = `pay_date` + interval 1 minute where `id` = ?", {paid})
            .ok());
    startAndLogIn("clerk", "pw");
    ASSERT_EQ(list().rows().size(), 2);
    calls();
    // A plain operator still sees all three shipping entries.
    QAction* ship = main().action("物流信息管理(&E)", "输入物流信息(&W)");
    QAction* shipAgain = main().action("物流信息管理(&E)", "重新操作发货");
    QAction* shipContext = main().action("表格1右键菜单", "操作发货(&W)");
    for (QAction* entry : {ship, shipAgain, shipContext}) {
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isVisible()) << entry->objectName().toStdString();
    }
    select(paid);
    // The first entry is enabled for the paid order, and the reship entry only for the order with
    // status 3.
    EXPECT_TRUE(ship->isEnabled());
    EXPECT_FALSE(shipAgain->isEnabled());
    shipContext->trigger();
    // The last field of loadexpress is 0 for the first shipping and 1 when shipping again.
    EXPECT_EQ(calls(), "onlinewatch|1\nloadexpressvar|" + conn() + "|0|0|shop_a|秘密pw|" + paid +
                           "|T5\nloadexpress|0\n");
    select(shipped);
    EXPECT_TRUE(shipAgain->isEnabled());
    shipAgain->trigger();
    EXPECT_EQ(calls(), "onlinewatch|1\nloadexpressvar|" + conn() + "|0|0|shop_a|秘密pw|" + shipped +
                           "|T6\nloadexpress|1\n");
}

}  // namespace
}  // namespace quorvane::testing
