// The orders area in the real main window: a shop seeded by quorvane-admin,
// the list after login, every search condition against the database, the
// context menu's status change with its stamp and message, the detail pane,
// and the menu entries of a plain operator.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <set>

#include "../shell_fixture.h"
#include "orders/orders_area.h"
#include "shell/main_window.h"
#include "support/order_fixture.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using shell::MainWindow;

// Fixture for the orders area of the real main window; its helpers turn the list shown after each
// step into a set of ids and compare it with the set a direct SQL query returns.
class MainWindowOrdersTest : public ShellFixture {
  protected:
    // Runs the base SetUp first, then makes the shell and writes the scratch database's server
    // parameters and the system row that every test of this fixture starts from.
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
    }

    // Seeds the scratch database with quorvane-admin.
    void seed(int orders) {
        const db::ServerParams server = scratch_->params();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The database password goes into the child process's environment, copied from the system
        // environment, not onto its command line.
        env.insert("QUORVANE_DB_PASSWORD", server.password);
        process.setProcessEnvironment(env);
        // The tool is started from the test binaries' directory with the scratch server's
        // connection values, the wanted order count and a fixed --seed value of 3.
        process.start(
            QDir(binDir()).filePath("quorvane-admin"),
            {"seed", "--host", server.host, "--port", QString::number(server.port), "--user", server.user,
             "--database", server.database, "--orders", QString::number(orders), "--seed", "3"});
        // Waits at most 120000 ms, two minutes; a timeout fails the test, and so does a nonzero
        // exit code, with the tool's standard error attached to the failure.
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    MainWindow& main() { return shell().mainWindow(); }
    orders::OrdersArea& area() { return shell().orders(); }
    // The first OrderFilterBar found among the children of the main window's filter bar; every
    // search below goes through its boxes and query button.
    orders::OrderFilterBar& bar() { return *main().filterBar()->findChild<orders::OrderFilterBar*>(); }

    // A set would silently merge duplicates, so each id that is already present records a
    // non-fatal failure naming it before the set is returned.
    std::set<QString> listed() {
        std::set<QString> ids;
        const core::orders::OrderListRows& rows = area().list().rows();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            EXPECT_TRUE(ids.insert(rows.id(row)).second) << "listed twice: " << rows.id(row).toStdString();
        }
        return ids;
    }
    // Collects the "id" column of every result row; a failed query records a failure and yields an
    // empty set, which then differs from any non-empty list.
    std::set<QString> expected(const QString& sql, const QVariantList& values = {}) {
        std::set<QString> ids;
        db::Query q = db_.run(sql, values);
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        while (q.next()) {
            ids.insert(q.text("id"));
        }
        return ids;
    }
    // The newest-first order of the listed payment dates.
    bool newestFirst() {
        // "9999" compares above any date string of the same format, so the first row always
        // passes; after that each date must not be greater than the one above it, e.g.
        // "2024-05-02" then "2024-05-01" passes, the reverse fails.
        QString previous = QStringLiteral("9999");
        for (int row = 0; row < main().orderGrid()->model()->rowCount(); ++row) {
            const QString date = main().orderGrid()->model()->index(row, 0).data().toString();
            if (date > previous) {
                return false;
            }
            previous = date;
        }
        return true;
    }
    // The column is cast to char so that scalar returns text; table and column are
    // backtick-quoted, and the where clause is inserted as it is given.
    QString field(const QString& table, const QString& column, const QString& where) {
        return scalar(db_, "select cast(`" + column + "` as char) as v from `" + table + "` where " + where);
    }
    // Text conditions need the query button: the entry and the text are set first, and the click
    // then runs the search.
    void textSearch(int entry, const QString& text) {
        bar().conditionBox()->setCurrentIndex(entry);
        bar().textBox()->setText(text);
        QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    }
    // Returns the first list row whose status text matches, or -1 when none does; callers assert
    // the result is not negative before using it.
    int rowWithStatus(const QString& status) {
        const core::orders::OrderListRows& rows = area().list().rows();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (rows.status(row) == status) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    // A right click on a row of the order grid, as the operator makes it.
    void rightClick(int row) {
        QTableView* grid = main().orderGrid();
        // Scrolls first so that the row's cell in column 2 lies inside the viewport and its visual
        // rectangle is a real on-screen point.
        grid->scrollTo(grid->model()->index(row, 2));
        const QPoint point = grid->visualRect(grid->model()->index(row, 2)).center();
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, point);
    }
    // Returns the occurrence-th action with this caption, counting from zero; the postfix
    // decrement only runs for matching captions, so with occurrence 1 the first match compares 1
    // == 0 and drops to 0, and the second match is returned.
    QAction* statusEntry(const QString& caption, int occurrence = 0) {
        for (QAction* action : main().menu("订单状态调整")->actions()) {
            if (action->text() == caption && occurrence-- == 0) {
                return action;
            }
        }
        return nullptr;
    }
};

TEST_F(MainWindowOrdersTest, ASeededShopIsListedAndSearchedByEveryCondition) {
    addOperator("boss", "pw", "老板", true);
    seed(1000);
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());

    // After the login: today's orders of the logged-in operator.
    EXPECT_EQ(bar().operatorBox()->currentText(), "老板");
    EXPECT_EQ(bar().operatorBox()->itemText(0), "显示所有");
    // Today's orders of the logged-in operator are those paid from 00:00:01 today with service
    // equal to the operator's name.
    const std::set<QString> today = expected(
        "select id from `order` where pay_date >= concat(curdate(), ' 00:00:01') and service = '老板'");
    EXPECT_FALSE(today.empty());
    EXPECT_EQ(listed(), today);
    // Status field 7 starts with the number of listed orders.
    EXPECT_TRUE(main().statusText(7).startsWith(QStringLiteral("共有 %1 条订单记录").arg(today.size())))
        << main().statusText(7).toStdString();

    // Every operator from here on.
    bar().operatorBox()->setCurrentIndex(0);
    bar().conditionBox()->setCurrentIndex(10);
    EXPECT_EQ(listed().size(), 1000u);
    EXPECT_TRUE(newestFirst());

    bar().conditionBox()->setCurrentIndex(0);
    EXPECT_EQ(listed(), expected("select id from `order` where pay_date >= concat(curdate(), ' 00:00:01')"));

    bar().conditionBox()->setCurrentIndex(1);
    // Unlike entry 10, entry 1 is run here by clicking the query button; it covers the last seven
    // days through 23:59:59 today.
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    EXPECT_EQ(listed(),
              expected("select id from `order` where pay_date between date_sub(curdate(), interval 7 day) "
                       "and concat(curdate(), ' 23:59:59')"));
    EXPECT_TRUE(newestFirst());

    // The text searches look for a piece of a stored value.
    const struct {
        int entry;
        const char* column;
    } columns[] = {{2, "user"}, {3, "name"}, {4, "mobile"}, {5, "address"}, {7, "t_order"}};
    for (const auto& c : columns) {
        const QString value = field("order", c.column, "id = 500");
        // Address searches take four characters from position 3, the others three from position 1;
        // the piece comes from order 500, so that order must be among the matches.
        const QString piece = c.entry == 5 ? value.mid(3, 4) : value.mid(1, 3);
        textSearch(c.entry, piece);
        const std::set<QString> found = expected(
            QStringLiteral("select id from `order` where instr(`%1`, ?) > 0").arg(QLatin1String(c.column)),
            {piece});
        EXPECT_TRUE(found.count("500")) << c.column;
        EXPECT_EQ(listed(), found) << c.column << " " << piece.toStdString();
    }
    // Entry 6 searches product codes through the order lines; the text is typed in lower case
    // while the expected query looks for 'A10', and each order appears once because of distinct.
    textSearch(6, "a10");
    const std::set<QString> products = expected(
        "select distinct l.oid as id from order_product l join product p on p.id = l.pid where instr(p.sn, "
        "'A10') > 0");
    EXPECT_GT(products.size(), 10u);
    EXPECT_EQ(listed(), products);
    // Entry 8 searches tracking numbers, here the first six characters of express row 40.
    const QString tracking = field("order_express", "wno", "id = 40").left(6);
    textSearch(8, tracking);
    EXPECT_EQ(listed(),
              expected("select distinct oid as id from order_express where instr(wno, ?) > 0", {tracking}));

    bar().conditionBox()->setCurrentIndex(9);
    // Status entries 0 to 7 of the status box each list exactly the orders stored with that status
    // code.
    for (int status = 0; status <= 7; ++status) {
        bar().statusBox()->setCurrentIndex(status);
        EXPECT_EQ(listed(), expected("select id from `order` where status = ?", {status})) << status;
    }

    // The temporary filter of the order menu.
    main().action("过滤临时订单")->trigger();
    bar().conditionBox()->setCurrentIndex(10);
    // With the temporary filter on, the full list leaves out status 0.
    EXPECT_EQ(listed(), expected("select id from `order` where status <> 0"));
    main().action("过滤临时订单")->trigger();
    // The second trigger turns the filter off; the condition goes to 0 and back to 10 because
    // setting the index it already has emits no change and would not search again.
    bar().conditionBox()->setCurrentIndex(0);
    bar().conditionBox()->setCurrentIndex(10);
    EXPECT_EQ(listed().size(), 1000u);
}

TEST_F(MainWindowOrdersTest, TheContextMenuChangesTheStatusWithItsStampAndMessage) {
    addOperator("boss", "pw", "老板", true);
    seed(200);
    startAndLogIn("boss", "pw");
    bar().operatorBox()->setCurrentIndex(0);
    bar().conditionBox()->setCurrentIndex(10);

    // Status "1" is the paid status whose menu entry 买家已付款 must show as checked.
    const int paid = rowWithStatus("1");
    ASSERT_GE(paid, 0);
    const QString paidId = area().list().rows().id(paid);
    rightClick(paid);
    EXPECT_EQ(area().list().currentRow(), paid);
    QMenu* menu = main().menu("表格1右键菜单");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(statusEntry("买家已付款")->isChecked());
    EXPECT_FALSE(statusEntry("货到付款")->isVisible());
    statusEntry("卖家已发货")->trigger();
    // The triggered entry does not close the menu here, so it is hidden before the next right
    // click.
    menu->hide();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单状态修改成功！目前订单状态为： 卖家已发货"));
    EXPECT_EQ(field("order", "status", "id = " + paidId), "3");

    // An order stored on another desk shows after F5, which runs the search again.
    const int listed = main().orderGrid()->model()->rowCount();
    insertOrder(db_, OrderSpec{});
    QAction* refresh = main().findChild<QAction*>("刷新订单列表");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(Qt::Key_F5));
    refresh->trigger();
    settle();
    EXPECT_EQ(main().orderGrid()->model()->rowCount(), listed + 1);

    const int shipped = rowWithStatus("4");
    ASSERT_GE(shipped, 0);
    const QString shippedId = area().list().rows().id(shipped);
    // confirm_date is cleared first, so any date found after the change was written by the change
    // itself.
    db_.run("update `order` set confirm_date = null where id = ?", {shippedId});
    rightClick(shipped);
    EXPECT_TRUE(main().action("表格1右键菜单", "重新发货(&Q)")->isVisible());
    // One second is taken off because the stored stamp keeps whole seconds only, so a stamp from
    // this same second still compares as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    statusEntry("物流已回款")->trigger();
    menu->hide();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单状态修改成功！目前订单状态为： 物流已回款"));
    EXPECT_EQ(field("order", "status", "id = " + shippedId), "6");
    const QDateTime stamped =
        QDateTime::fromString(field("order", "confirm_date", "id = " + shippedId), "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(stamped, before);
    // Occurrence 1 picks the second entry with this caption, which is expected to store code 8 and
    // a rate_date.
    statusEntry("卖家已评价", 1)->trigger();
    EXPECT_EQ(field("order", "status", "id = " + shippedId), "8") << "the second 卖家已评价 is code 8";
    EXPECT_NE(field("order", "rate_date", "id = " + shippedId), "");

    // Several rows: the menu of several orders.
    QItemSelectionModel* selection = main().orderGrid()->selectionModel();
    selection->select(
        QItemSelection(main().orderGrid()->model()->index(0, 0), main().orderGrid()->model()->index(2, 8)),
        QItemSelectionModel::ClearAndSelect);
    // The current index is moved with NoUpdate so that the three-row selection stays; only a
    // release is sent, on row 1, to open the menu of several orders.
    selection->setCurrentIndex(main().orderGrid()->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QTest::mouseRelease(main().orderGrid()->viewport(), Qt::RightButton, {},
                        main().orderGrid()->visualRect(main().orderGrid()->model()->index(1, 2)).center());
    EXPECT_TRUE(main().menu("表格1右键菜单2")->isVisible());
    main().menu("表格1右键菜单2")->hide();

    // The detail pane of a double-clicked order, with the labels of the settings.
    const int row = 5;
    const QString id = area().list().rows().id(row);
    QTableView* grid = main().orderGrid();
    const QPoint point = grid->visualRect(grid->model()->index(row, 2)).center();
    // The single click makes the row current before the double click opens its details.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    // The status text must name the number of the order's lines, counted straight from
    // order_product.
    const QString lines = scalar(db_, "select count(*) as v from order_product where oid = ?", {id});
    EXPECT_TRUE(
        main().statusText(7).startsWith(QStringLiteral("此客户已订购 %1 款产品，订单总金额：").arg(lines)))
        << main().statusText(7).toStdString();
    EXPECT_EQ(main().lineGrid()->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(main().lineGrid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("尺码"));

    // "订单状态(&Z)" hands the selected order to the print module: its status sheet opens.
    prompts_.clear();
    main().action("订单状态(&Z)")->trigger();
    EXPECT_TRUE(prompts_.messages().isEmpty()) << prompts_.lastText().toStdString();
    QWidget* sheet = nullptr;
    // Every visible top-level window titled 订单状态 is checked; the last one found is closed at the
    // end.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("订单状态")) {
            sheet = widget;
        }
    }
    ASSERT_NE(sheet, nullptr);
    sheet->close();
}

TEST_F(MainWindowOrdersTest, APlainOperatorWorksOnTheirOwnOrdersWithoutTheWithdrawnEntries) {
    addOperator("boss", "pw", "老板", true);
    addOperator("clerk", "pw", "店员", false);
    db_.run("update `setup` set `value` = '0|0|0' where `projet` = 'system'");
    OrderSpec temporary;
    temporary.service = "店员";
    temporary.status = 0;
    // Both orders are temporary (status 0) and paid at 08:00 today, after the 00:00:01 bound of
    // today's list, so only the operator decides which one the clerk sees.
    temporary.payDate = QDate::currentDate().toString("yyyy-MM-dd") + " 08:00:00";
    const QString own = insertOrder(db_, temporary);
    temporary.service = "老板";
    insertOrder(db_, temporary);
    startAndLogIn("clerk", "pw");
    EXPECT_FALSE(bar().operatorBox()->isEnabled());
    // Logged in as the clerk, the operator box is locked and only the clerk's own order is listed.
    EXPECT_EQ(listed(), std::set<QString>{own});
    rightClick(0);
    EXPECT_TRUE(main().menu("表格1右键菜单")->isVisible());
    EXPECT_FALSE(main().action("表格1右键菜单", "转正式订单(&T)")->isVisible());
    EXPECT_FALSE(main().action("表格1右键菜单", "删除订单(&D)")->isVisible());
    EXPECT_FALSE(main().action("订单转正")->isVisible());
    EXPECT_FALSE(main().action("删除/隐藏订单(&D)")->isVisible());
    main().menu("表格1右键菜单")->hide();
}

TEST_F(MainWindowOrdersTest, TheToolbarButtonsAreTheCommandsThemselvesWithTheirState) {
    addOperator("boss", "pw", "老板", true);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    OrderSpec order;
    order.service = "老板";
    order.payDate = today + " 09:00:00";
    order.status = 1;  // paid: can be shipped
    const QString paid = insertOrder(db_, order);
    order.payDate = today + " 10:00:00";
    order.status = 3;  // shipped already
    insertOrder(db_, order);
    startAndLogIn("boss", "pw");

    auto* toolBar = main().findChild<QToolBar*>("主工具栏");
    ASSERT_NE(toolBar, nullptr);
    // Looks up an action by object name anywhere below the main window.
    auto own = [this](const char* name) { return main().findChild<QAction*>(name); };
    QAction* ship = main().action("物流信息管理(&E)", "输入物流信息(&W)");
    QAction* refresh = own("刷新订单列表");
    QAction* query = own("查询订单");
    const QList<QAction*> commands = {main().action("订单信息管理(&O)", "添加订单(&A)"),
                                      own("粘贴识别订单"),
                                      query,
                                      ship,
                                      main().action("单据打印管理(&R)", "快递单打印"),
                                      main().action("单据打印管理(&R)", "发货单打印"),
                                      main().action("物流信息管理(&E)", "查看物流信息"),
                                      refresh};
    ASSERT_FALSE(commands.contains(nullptr));
    // The toolbar must hold exactly these actions, in this order, not copies of them.
    EXPECT_EQ(toolBar->actions(), commands);
    for (QAction* command : commands) {
        EXPECT_FALSE(command->icon().isNull()) << command->objectName().toStdString();
        EXPECT_FALSE(command->toolTip().isEmpty()) << command->objectName().toStdString();
    }
    EXPECT_EQ(ship->toolTip().left(4), "操作发货");

    // The status rule of the selected order reaches the button.
    QWidget* shipButton = toolBar->widgetForAction(ship);
    ASSERT_NE(shipButton, nullptr);
    ASSERT_EQ(area().list().rows().size(), 2);
    main().orderGrid()->selectRow(rowWithStatus("3"));
    EXPECT_FALSE(shipButton->isEnabled());
    main().orderGrid()->selectRow(rowWithStatus("1"));
    EXPECT_TRUE(shipButton->isEnabled());
    EXPECT_EQ(area().list().rows().id(area().list().currentRow()), paid);

    // Refresh reads the list again; search runs the condition's query button.
    insertOrder(db_, order);
    QTest::mouseClick(toolBar->widgetForAction(refresh), Qt::LeftButton);
    EXPECT_EQ(area().list().rows().size(), 3);
    bar().conditionBox()->setCurrentIndex(3);
    prompts_.clear();
    QTest::mouseClick(toolBar->widgetForAction(query), Qt::LeftButton);
    // With entry 3 and an empty text box the query only prompts for a condition.
    EXPECT_EQ(prompts_.texts(), QStringList{"请输入查询条件！"});
    bar().textBox()->setText("张三");
    QTest::mouseClick(toolBar->widgetForAction(query), Qt::LeftButton);
    // With the text 张三 the search is expected to keep all three orders listed.
    EXPECT_EQ(area().list().rows().size(), 3);
}

TEST_F(MainWindowOrdersTest, ChoosingAnotherOperatorSearchesAgain) {
    addOperator("boss", "pw", "老板", true);
    addOperator("clerk", "pw", "店员", false);
    OrderSpec order;
    order.payDate = QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00";
    order.service = "老板";
    const QString boss = insertOrder(db_, order);
    order.service = "店员";
    const QString clerk = insertOrder(db_, order);
    startAndLogIn("boss", "pw");
    QComboBox* operators = bar().operatorBox();
    ASSERT_EQ(operators->currentText(), "老板");
    EXPECT_EQ(listed(), std::set<QString>{boss});

    // Chosen with the keyboard, as the operator does: the list follows at once.
    operators->setFocus();
    // Down moves from the logged-in operator's entry to the clerk's, and the list follows without
    // a query click; Home goes to entry 0, every operator, which lists both orders.
    QTest::keyClick(operators, Qt::Key_Down);
    ASSERT_EQ(operators->currentText(), "店员");
    EXPECT_EQ(listed(), std::set<QString>{clerk});
    QTest::keyClick(operators, Qt::Key_Home);
    ASSERT_EQ(operators->currentIndex(), 0);
    EXPECT_EQ(listed(), (std::set<QString>{boss, clerk}));
}

}  // namespace
}  // namespace quorvane::testing
