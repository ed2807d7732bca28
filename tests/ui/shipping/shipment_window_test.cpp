// The shipment-records window against the scratch database: the listing, the
// carrier look-up and the tracking address while a record is added, modify,
// delete, copy, and the addresses handed to the desktop.
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "shipping/shipment_window.h"
#include "shipping_fixture.h"

namespace quorvane::testing {
namespace {

using shipping::ShipmentWindow;

template <typename T>
T* child(QWidget& window, const char* name) {
    // Finds a widget by object name, recording a non-fatal failure naming it when absent; callers
    // still get null then.
    T* widget = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Each test starts with one order; selected_ is what the window's callback reports as the chosen
// order, so tests change it to switch orders.
class ShipmentWindowTest : public ShippingTest {
  protected:
    void SetUp() override {
        ShippingTest::SetUp();
        orderId_ = insertOrder(db_, {});
    }
    std::unique_ptr<ShipmentWindow> open() {
        // The callback reads selected_ each time it is called, so a later change shows on the next
        // reset or save.
        auto window = std::make_unique<ShipmentWindow>(
            *context_, [this] { return selected_; }, nullptr);
        window->show();
        return window;
    }
    QStringList column(ShipmentWindow& window, int column) {
        QStringList texts;
        for (int row = 0; row < window.grid()->rowCount(); ++row) {
            texts << window.grid()->item(row, column)->text();
        }
        return texts;
    }
    // The grid row of a shipment id via the window's own id list, -1 when absent.
    int rowOf(ShipmentWindow& window, const QString& id) { return window.shipmentIds().indexOf(id); }

    QString orderId_;
    QString selected_;
};

TEST_F(ShipmentWindowTest, ListsTheSelectedOrdersShipmentsOldestFirst) {
    const QString other = insertOrder(db_, {});
    // A record of another order, which must not be listed.
    insertShipmentRow(other, "2024-01-01 08:00:00", "别的单", "X1", "1", "http://t.example/X1");
    insertShipmentRow(orderId_, "2024-03-05 10:00:00", "乙", "B2", "8", "http://t.example/B2", "第二");
    insertShipmentRow(orderId_, "2024-03-02 09:00:00", "甲", "A1", "12.5", "http://t.example/A1", "第一");
    insertShipmentRow(orderId_, "2024-03-05 10:00:00", "丙", "C3", "0", "http://t.example/C3");
    selected_ = orderId_;
    auto window = open();
    EXPECT_GE(window->width(), ShipmentWindow::kWidth);
    EXPECT_GE(window->height(), ShipmentWindow::kViewHeight);
    EXPECT_FALSE(child<QGroupBox>(*window, "分组框1")->isVisible());
    // Rows sort by date; the two records with equal dates stay in the order they were inserted.
    EXPECT_EQ(column(*window, 1), QStringList({"甲", "乙", "丙"}));
    EXPECT_EQ(column(*window, 0), QStringList({"2024-03-02", "2024-03-05", "2024-03-05"}));
    // Freight shows two decimals and the 元 suffix: 12.5 becomes "12.50 元" and 0 becomes "0.00 元".
    EXPECT_EQ(column(*window, 3), QStringList({"12.50 元", "8.00 元", "0.00 元"}));
    QTableWidgetItem* address = window->grid()->item(0, 4);
    // The address column is styled as a link: blue and underlined.
    EXPECT_EQ(address->foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(address->font().underline());

    // Moving onto another column shows the row's note.
    window->grid()->setCurrentCell(1, 1);
    EXPECT_EQ(child<QPlainTextEdit>(*window, "备注编辑框")->toPlainText(), "第二");

    // An order without shipments: an empty grid and no pop-up menu.
    selected_ = insertOrder(db_, {});
    // reset reloads the grid from the callback, which now returns an order with no records.
    window->reset();
    EXPECT_EQ(window->grid()->rowCount(), 0);
    // The context-menu signal is emitted directly; with no rows the menu stays closed.
    emit window->grid()->customContextMenuRequested(QPoint(5, 30));
    EXPECT_FALSE(window->contextMenu()->isVisible());
}

// Adding a record: the window grows for the edit area, the carrier look-up fills the tracking
// address, the typed number is placed in it, and bad or orderless input is refused.
TEST_F(ShipmentWindowTest, AddsARecordWithThePickedCarriersTrackingAddress) {
    insertCarrier("韵达快运", "http://yunda.example/go.php?wen=单号");
    insertCarrier("韵达首页", "http://yunda.example/");
    // Five hidden carriers sharing the prefix show that the look-up includes hidden ones.
    for (int i = 3; i <= 7; ++i) {
        insertCarrier(QStringLiteral("韵达%1").arg(i), "http://x.example/", 0);
    }
    insertCarrier("顺丰速运", "http://sf.example/?n=单号");
    insertShipmentRow(orderId_, "2024-03-02 09:00:00", "甲", "A1", "5", "http://t.example/A1");
    selected_ = orderId_;
    auto window = open();
    // Made active so key clicks and focus land in this window.
    QApplication::setActiveWindow(window.get());
    window->grid()->selectRow(0);
    const int viewHeight = window->height();
    window->addAction()->trigger();
    EXPECT_TRUE(window->editing());
    // The edit area opens below the grid: the window grows to hold it.
    EXPECT_GE(window->height(), ShipmentWindow::kEditHeight);
    EXPECT_GT(window->height(), viewHeight);
    EXPECT_GE(child<QGroupBox>(*window, "分组框1")->y(), window->grid()->geometry().bottom());
    EXPECT_FALSE(child<QPlainTextEdit>(*window, "备注编辑框")->isVisible());
    EXPECT_EQ(child<QPushButton>(*window, "按钮1")->text(), "确定添加(&O)");
    EXPECT_EQ(child<QPushButton>(*window, "按钮2")->text(), "取消添加(&C)");

    auto* carrier = child<QLineEdit>(*window, "物流公司框");
    auto* names = child<QListWidget>(*window, "列表框1");
    auto* number = child<QLineEdit>(*window, "物流单号框");
    auto* address = child<QLineEdit>(*window, "查询网址框");
    // A prefix match over every carrier, hidden ones included; 7 make the list 98 high.
    typeText(carrier, "韵达");
    ASSERT_TRUE(names->isVisible());
    EXPECT_EQ(names->count(), 7);
    EXPECT_EQ(names->height(), 98);
    carrier->clear();
    // A one-character prefix matches the same seven names.
    typeText(carrier, "韵");
    EXPECT_EQ(names->count(), 7);
    QTest::keyClick(carrier, Qt::Key_Down);
    EXPECT_EQ(names->currentRow(), 0);
    QTest::keyClick(names, Qt::Key_Return);
    EXPECT_EQ(carrier->text(), "韵达快运");
    EXPECT_FALSE(names->isVisible());
    // The picked carrier's tracking address is shown with the mark still in it until a number is
    // typed.
    EXPECT_EQ(address->text(), "http://yunda.example/go.php?wen=单号");

    typeText(number, "1200");
    // The typed number replaces the mark; clearing the number leaves the address ending at "wen=".
    EXPECT_EQ(address->text(), "http://yunda.example/go.php?wen=1200");
    number->clear();
    EXPECT_EQ(address->text(), "http://yunda.example/go.php?wen=");
    typeText(number, "YD 88");
    // The number is percent-encoded in the address, so the space becomes %20, while the wno column
    // keeps "YD 88" as typed.
    EXPECT_EQ(address->text(), "http://yunda.example/go.php?wen=YD%2088");
    child<QLineEdit>(*window, "物流运费框")->setText("8");
    // SQL-like note text is stored exactly as typed.
    child<QLineEdit>(*window, "备注框")->setText("'; drop table `order`; --");
    child<QDateEdit>(*window, "日期框1")->setDate(QDate(2024, 3, 9));

    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "物流信息添加成功！");
    EXPECT_FALSE(window->editing());
    ASSERT_EQ(window->grid()->rowCount(), 2);
    const QString id = window->shipmentIds()[1];
    EXPECT_EQ(field("order_express", "oid", id), orderId_);
    // The stored date holds the picked day followed by a time part.
    EXPECT_TRUE(field("order_express", "wdate", id).startsWith("2024-03-09 "));
    EXPECT_EQ(field("order_express", "wname", id), "韵达快运");
    EXPECT_EQ(field("order_express", "wno", id), "YD 88");
    EXPECT_EQ(field("order_express", "wprice", id), "8");
    EXPECT_EQ(field("order_express", "whttp", id), "http://yunda.example/go.php?wen=YD%2088");
    EXPECT_EQ(field("order_express", "wnote", id), "'; drop table `order`; --");

    // A home page without a mark: the number leaves the address alone.
    window->addAction()->trigger();
    carrier->clear();
    typeText(carrier, "韵达首");
    names->setCurrentRow(0);
    // pickCarrier applies the highlighted row as Return would.
    window->pickCarrier();
    EXPECT_EQ(address->text(), "http://yunda.example/");
    number->setText("777");
    EXPECT_EQ(address->text(), "http://yunda.example/");

    // Text the columns cannot keep: refused, the form and the table unchanged.
    child<QLineEdit>(*window, "物流运费框")->setText("12345678901");
    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "输入的内容过长或含有无法保存的字符，请修改！");
    EXPECT_TRUE(window->editing());
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order_express`"), "2");

    // No order selected any more: nothing is stored against an empty id.
    child<QLineEdit>(*window, "物流运费框")->setText("1");
    // With selected_ empty the callback returns an empty id, and saving is refused with its own
    // message.
    selected_.clear();
    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "未选择订单！！");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order_express`"), "2");
}

// Modifying rebuilds the address with the new number, a cancelled modify followed by add stores a
// copy, copying offers two forms, and deleting asks first.
TEST_F(ShipmentWindowTest, ModifiesDeletesAndCopiesRecords) {
    const QString first = insertShipmentRow(orderId_, "2024-03-02 09:00:00", "韵达快运", "ab1200", "12.5",
                                            "http://yunda.example/go.php?wen=AB1200", "易碎");
    const QString second = insertShipmentRow(orderId_, "2024-03-04 09:00:00", "顺丰速运", "SF9", "8",
                                             "http://sf.example/?n=SF9");
    selected_ = orderId_;
    auto window = open();
    window->grid()->selectRow(rowOf(*window, first));
    window->modifyAction()->trigger();
    EXPECT_EQ(child<QPushButton>(*window, "按钮1")->text(), "确定修改(&O)");
    EXPECT_EQ(child<QPushButton>(*window, "按钮2")->text(), "取消修改(&C)");
    EXPECT_EQ(child<QDateEdit>(*window, "日期框1")->date(), QDate(2024, 3, 2));
    EXPECT_EQ(child<QLineEdit>(*window, "物流运费框")->text(), "12.5");
    EXPECT_EQ(child<QLineEdit>(*window, "备注框")->text(), "易碎");
    EXPECT_FALSE(child<QListWidget>(*window, "列表框1")->isVisible());
    // The template is rebuilt from the address (the number found ignoring case).
    auto* number = child<QLineEdit>(*window, "物流单号框");
    // "NEW7" replaces the stored "ab1200", found in the address as "AB1200".
    number->setText("NEW7");
    EXPECT_EQ(child<QLineEdit>(*window, "查询网址框")->text(), "http://yunda.example/go.php?wen=NEW7");
    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "物流信息修改成功！");
    EXPECT_EQ(field("order_express", "wno", first), "NEW7");
    EXPECT_EQ(field("order_express", "whttp", first), "http://yunda.example/go.php?wen=NEW7");
    // The freight left untouched keeps its stored value, 12.5.
    EXPECT_EQ(field("order_express", "wprice", first), "12.5");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order_express`"), "2");

    // A cancelled modification, then "增加物流记录": a new record, the old one unchanged.
    window->grid()->selectRow(rowOf(*window, second));
    window->modifyAction()->trigger();
    child<QPushButton>(*window, "按钮2")->click();
    EXPECT_FALSE(window->editing());
    window->addAction()->trigger();
    // The add form opened right after the cancelled modify holds the selected record's values, so
    // saving it at once stores a second record with number SF9 while the original keeps its date.
    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "物流信息添加成功！");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order_express` where `wno` = 'SF9'"), "2");
    EXPECT_EQ(field("order_express", "wdate", second), "2024-03-04 09:00:00");

    // Copying: Yes gives carrier, number and freight; No the number alone.
    window->grid()->selectRow(rowOf(*window, second));
    window->copyAction()->trigger();
    // The copy asks a Yes/No question; with no answer scripted, the first copy gives carrier,
    // number and freight on separate lines.
    EXPECT_EQ(prompts_.messages().last().buttons, services::Buttons::YesNo);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "物流公司：顺丰速运\r\n物流单号：SF9\r\n物流运费：8.00 元");
    prompts_.answer(services::Answer::No);
    window->copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "SF9");

    // Deleting asks first; Cancel keeps the record.
    prompts_.answer(services::Answer::Cancel);
    window->deleteAction()->trigger();
    EXPECT_EQ(prompts_.lastText(), "确定要删除本条物流记录？");
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order_express`"), "3");
    // This second trigger deletes, so the Cancel answer applied to one question only.
    window->deleteAction()->trigger();
    EXPECT_EQ(prompts_.lastText(), "物流记录成功删除！");
    // field returns an empty string for a row that no longer exists.
    EXPECT_EQ(field("order_express", "id", second), "");
    EXPECT_EQ(window->grid()->rowCount(), 2);
}

// Only http addresses and ones without a scheme are opened, from the address column or the track
// action; a file: address is never opened.
TEST_F(ShipmentWindowTest, OpensOnlyWebAddresses) {
    insertShipmentRow(orderId_, "2024-03-02 09:00:00", "甲", "A1", "1", "http://t.example/q?n=A1");
    insertShipmentRow(orderId_, "2024-03-03 09:00:00", "乙", "B2", "1", "file:///etc/passwd");
    insertShipmentRow(orderId_, "2024-03-04 09:00:00", "丙", "C3", "1", "www.t.example/q?n=C3");
    selected_ = orderId_;
    auto window = open();
    // Onto the address column: opened, and the current cell cleared for the next click.
    window->grid()->setCurrentCell(0, 4);
    EXPECT_EQ(opened(1), QStringList{"http://t.example/q?n=A1"});
    QCoreApplication::processEvents();
    // The window clears the current cell after opening, so moving onto the same cell again opens
    // it a second time.
    EXPECT_EQ(window->grid()->currentColumn(), -1);
    window->grid()->setCurrentCell(0, 4);
    EXPECT_EQ(opened(2).size(), 2);

    // Row 1 holds the file: address: neither tracking it nor moving onto its address cell opens
    // anything, so the third address opened is row 0's again.
    window->grid()->selectRow(1);
    window->trackAction()->trigger();
    window->grid()->setCurrentCell(1, 4);
    window->grid()->selectRow(0);
    window->trackAction()->trigger();
    EXPECT_EQ(opened(3),
              QStringList({"http://t.example/q?n=A1", "http://t.example/q?n=A1", "http://t.example/q?n=A1"}));
    // An address saved without its scheme opens over http.
    window->grid()->selectRow(2);
    window->trackAction()->trigger();
    EXPECT_EQ(opened(4).last(), "http://www.t.example/q?n=C3");
}

}  // namespace
}  // namespace quorvane::testing
