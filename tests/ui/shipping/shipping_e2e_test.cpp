// An operator records a shipment for an order in the real main window: the
// carrier window from "常用物流管理", then the shipment-records window of the
// selected order from "查看物流信息", a record added with a catalogue carrier,
// stored and listed.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "../shell_fixture.h"
#include "orders/orders_area.h"
#include "shell/main_window.h"
#include "shipping/carrier_window.h"
#include "shipping/shipment_window.h"
#include "support/order_fixture.h"
#include "type_text.h"

namespace quorvane::testing {
namespace {

// Every test starts from a built shell whose server settings point at the scratch database and
// whose system row is already stored, so the login in the test body has a configured database to
// open.
class ShippingEndToEndTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
    }
    shell::MainWindow& main() { return shell().mainWindow(); }
    // The click lands on the centre of the given row's cell in column 2 and goes through the
    // viewport, so the row is selected by the grid's own mouse handling, as an operator's click
    // would select it.
    void clickOrder(int row) {
        QTableView* grid = main().orderGrid();
        const QPoint point = grid->visualRect(grid->model()->index(row, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(ShippingEndToEndTest, AShipmentRecordedForTheSelectedOrderIsStoredAndShown) {
    addOperator("boss", "pw", "老板", true);
    OrderSpec spec;
    spec.payDate = QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00";
    spec.service = "老板";
    spec.status = 3;  // shipped: the shipment records are offered
    const QString orderId = insertOrder(db_, spec);
    // The order starts with one shipment, SF100, so the shipment window first lists one row and
    // the record added later becomes row 1.
    insertShipment(db_, orderId, "SF100");
    // The catalogue carrier's link ends in the placeholder 单号; after number 1200 is added, the
    // stored and shown link is this one with 单号 replaced by 1200.
    ASSERT_TRUE(
        db_.run("insert into `express` values (NULL, '韵达快运', 'http://yunda.example/go.php?wen=单号', "
                "'95546', '', 'YUNDA', '102', '', 1)")
            .ok());
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());

    main().action("物流信息管理(&E)", "常用物流管理")->trigger();
    auto* carriers = main().findChild<shipping::CarrierWindow*>();
    ASSERT_NE(carriers, nullptr);
    EXPECT_TRUE(carriers->isVisible());
    // With one carrier row in the database, the catalogue grid must show exactly that row, with
    // the carrier's name in column 1.
    ASSERT_EQ(carriers->grid()->rowCount(), 1);
    EXPECT_EQ(carriers->grid()->item(0, 1)->text(), "韵达快运");
    carriers->close();

    // Without a selected order the window does not open.
    main().orderGrid()->setCurrentIndex(QModelIndex());
    // Prompts are cleared so that lastText can only be the warning raised by this trigger.
    prompts_.clear();
    main().action("物流信息管理(&E)", "查看物流信息")->trigger();
    EXPECT_EQ(prompts_.lastText(), "未选择订单！！");
    EXPECT_EQ(main().findChild<shipping::ShipmentWindow*>(), nullptr);

    // The single inserted order gives a single grid row, which is why clickOrder(0) selects it.
    ASSERT_EQ(main().orderGrid()->model()->rowCount(), 1);
    clickOrder(0);
    main().action("物流信息管理(&E)", "查看物流信息")->trigger();
    auto* window = main().findChild<shipping::ShipmentWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(window->grid()->rowCount(), 1);
    EXPECT_EQ(window->grid()->item(0, 2)->text(), "SF100");

    window->grid()->selectRow(0);
    window->addAction()->trigger();
    auto* carrier = window->findChild<QLineEdit*>("物流公司框");
    // Typing part of the name key by key fills 列表框1 with the matching catalogue carriers; with one
    // catalogue row the list holds one entry, which Return then picks.
    typeText(carrier, "韵达");
    auto* names = window->findChild<QListWidget*>("列表框1");
    ASSERT_EQ(names->count(), 1);
    names->setCurrentRow(0);
    QTest::keyClick(names, Qt::Key_Return);
    typeText(window->findChild<QLineEdit*>("物流单号框"), "1200");
    // The freight is entered as plain 8; the grid shows it as "8.00 元" and the database stores it
    // as 8.
    window->findChild<QLineEdit*>("物流运费框")->setText("8");
    window->findChild<QPushButton*>("按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "物流信息添加成功！");

    ASSERT_EQ(window->grid()->rowCount(), 2);
    EXPECT_EQ(window->grid()->item(1, 1)->text(), "韵达快运");
    EXPECT_EQ(window->grid()->item(1, 3)->text(), "8.00 元");
    EXPECT_EQ(window->grid()->item(1, 4)->text(), "http://yunda.example/go.php?wen=1200");
    // All four stored fields are joined into one string, so a single comparison checks the new row
    // of this order and number 1200.
    EXPECT_EQ(scalar(db_,
                     "select concat(wname, '|', wno, '|', wprice, '|', whttp) as v from `order_express` "
                     "where `oid` = ? and `wno` = '1200'",
                     {orderId}),
              "韵达快运|1200|8|http://yunda.example/go.php?wen=1200");
}

}  // namespace
}  // namespace quorvane::testing
