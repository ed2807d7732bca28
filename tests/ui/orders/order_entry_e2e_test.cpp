// An operator enters an order by hand in the real main window: one catalogue
// line and one free-text line with a picture; finds it in the list, opens it
// for modification from the order grid's context menu, changes a line and
// the status, and sees the change in the list and the detail pane.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../shell_fixture.h"
#include "order_windows/entry_window.h"
#include "order_windows/modification_window.h"
#include "orders/orders_area.h"
#include "shell/main_window.h"
#include "support/order_fixture.h"
#include "support/test_pictures.h"

namespace quorvane::testing {
namespace {

// Each test starts from a shell with the scratch server's parameters written, the system row
// stored and one account row inserted; the helpers below reach the main window's order area and
// filter bar through that shell.
class OrderEntryEndToEndTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
        storeSystemRow();
        db_.run("insert into `account` values (NULL, 'shop_a', 'x', 0)");
    }
    shell::MainWindow& main() { return shell().mainWindow(); }
    orders::OrdersArea& area() { return shell().orders(); }
    // Dereferences the first OrderFilterBar found under the main window's filter bar widget.
    orders::OrderFilterBar& bar() { return *main().filterBar()->findChild<orders::OrderFilterBar*>(); }
    template <typename T>
    static T* control(QWidget* window, const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString gridCell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
    // The single click makes the row current before the double click. Both land at the centre of
    // column 2 of that row in the order grid's viewport.
    void doubleClick(int row) {
        QTableView* grid = main().orderGrid();
        const QPoint point = grid->visualRect(grid->model()->index(row, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
    }
    // Picks the first operator entry and condition entry 7, types the number and presses the query
    // button, as an operator would.
    void searchNumber(const QString& number) {
        bar().operatorBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(7);
        bar().textBox()->setText(number);
        QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    }
};

TEST_F(OrderEntryEndToEndTest, AnOrderEnteredByHandIsFoundModifiedAndShown) {
    addOperator("boss", "pw", "老板", true);
    const QString product = insertProduct(db_, "Q100", "羊毛围巾", "围巾");
    const QString grey = insertVariant(db_, product, "灰色", pngPicture(Qt::gray));
    // This is the price that the price box must show once the grey colour is chosen.
    db_.run("update product_s set price='59' where id=?", {grey});
    startAndLogIn("boss", "pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());

    // 添加订单(&A) opens the entry window; the program may not exit meanwhile.
    main().action("订单信息管理(&O)", "添加订单(&A)")->trigger();
    QPointer<orders::EntryWindow> entry = main().findChild<orders::EntryWindow*>();
    ASSERT_FALSE(entry.isNull());
    EXPECT_TRUE(entry->isVisible());
    // Clearing the prompts makes lastText report only what the quit attempt said.
    prompts_.clear();
    main().action("退出系统(&Q)")->trigger();
    EXPECT_EQ(prompts_.lastText(), "您还有未关闭的窗口！，请先关闭所有的窗口再退出！");
    EXPECT_FALSE(shell().ended());

    // The catalogue line: the code typed, Enter, the colour chosen.
    QLineEdit* code = control<QLineEdit>(entry, "添加订单产品编号框");
    code->setFocus();
    QTest::keyClicks(code, "Q100");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(control<QLineEdit>(entry, "添加订单产品名称框")->text(), "羊毛围巾");
    // Choosing the entry at index 1 fills the price box from the grey variant's price of 59.
    control<QComboBox>(entry, "添加订单颜色组合框")->setCurrentIndex(1);
    EXPECT_EQ(control<QLineEdit>(entry, "添加订单价格框")->text(), "59");
    control<QPushButton>(entry, "添加订单加入按钮")->click();
    // The free-text line with its picture.
    QTemporaryDir pictures;
    const QString picture = pictures.filePath("box.png");
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngPicture(Qt::yellow));
    }
    // Hands the picture's path to the test's prompts before the picture button is clicked.
    prompts_.file(picture);
    control<QPushButton>(entry, "添加订单图片按钮")->click();
    control<QLineEdit>(entry, "添加订单产品名称框")->setText("礼盒");
    control<QLineEdit>(entry, "添加订单价格框")->setText("6");
    control<QLineEdit>(entry, "添加订单数量框")->setText("2");
    control<QPushButton>(entry, "添加订单加入按钮")->click();
    control<QLineEdit>(entry, "添加订单姓名框")->setText("赵六");
    control<QLineEdit>(entry, "添加订单电话框")->setText("021-5555");
    control<QLineEdit>(entry, "添加订单地址框")->setText("上海市徐汇区");
    control<QLineEdit>(entry, "添加订单编号框")->setText("TB-2024");
    control<QPushButton>(entry, "确定添加按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单添加成功！");
    // settle lets the closed entry window be deleted, so the QPointer turns null only if saving
    // really closed it.
    settle();
    EXPECT_TRUE(entry.isNull());

    // Found in the list by its marketplace number; its lines in the detail pane.
    searchNumber("TB-2024");
    ASSERT_EQ(area().list().rows().size(), 1);
    const QString id = area().list().rows().id(0);
    // Column 8 is the order's status text in the grid.
    EXPECT_EQ(gridCell(main().orderGrid(), 0, 8), "买家已付款");
    doubleClick(0);
    QTableView* lines = main().lineGrid();
    EXPECT_EQ(gridCell(lines, 0, 3), "礼盒");
    // The free-text line is listed first, and its total is its price times its quantity: 6 × 2 =
    // ￥12.00.
    EXPECT_EQ(gridCell(lines, 0, 9), "￥12.00");
    EXPECT_EQ(gridCell(lines, 1, 3), "羊毛围巾");
    EXPECT_EQ(gridCell(lines, 1, 5), "灰色");
    // Making the free-text line current loads its picture into the picture box. Its centre pixel
    // must be the yellow the file was written with.
    lines->setCurrentIndex(lines->model()->index(0, 1));
    const QImage shown = main().pictureBox()->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::yellow));

    // 修改订单(&E) from the order grid's context menu.
    main().orderGrid()->selectionModel()->setCurrentIndex(
        main().orderGrid()->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    main().action("表格1右键菜单", "修改订单(&E)")->trigger();
    QPointer<orders::ModificationWindow> modify = main().findChild<orders::ModificationWindow*>();
    ASSERT_FALSE(modify.isNull());
    EXPECT_EQ(modify->orderId(), id);
    auto* grid = modify->linesGrid();
    // The modification window holds both lines that were entered.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 1));
    modify->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(control<QLineEdit>(modify, "修改订单产品名称框")->text(), "礼盒");
    // The free-text line's quantity goes from 2 to 5. The status is then changed before the save.
    control<QLineEdit>(modify, "修改订单数量框")->setText("5");
    control<QPushButton>(modify, "修改订单加入按钮")->click();
    control<QComboBox>(modify, "修改订单临时组合框")->setCurrentText("卖家发货");
    control<QPushButton>(modify, "确定修改按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单修改成功！");
    settle();
    EXPECT_TRUE(modify.isNull());
    // Saving clears the detail pane, so the row is searched and double-clicked again to read the
    // new lines.
    EXPECT_EQ(gridCell(lines, 0, 3), "") << "saving empties the detail pane";

    searchNumber("TB-2024");
    ASSERT_EQ(area().list().rows().size(), 1);
    EXPECT_EQ(gridCell(main().orderGrid(), 0, 8), "卖家已发货");
    doubleClick(0);
    EXPECT_EQ(gridCell(lines, 0, 3), "礼盒");
    EXPECT_EQ(gridCell(lines, 0, 7), "5");
    // The same price of 6 times the new quantity of 5 gives ￥30.00.
    EXPECT_EQ(gridCell(lines, 0, 9), "￥30.00");
    EXPECT_EQ(gridCell(lines, 1, 3), "羊毛围巾");

    // The tray's 添加新订单(&A) opens another entry window.
    main().action("托盘菜单", "添加新订单(&A)")->trigger();
    // The earlier entry window is already gone, so findChild can only return the one the tray
    // action just opened.
    QPointer<orders::EntryWindow> another = main().findChild<orders::EntryWindow*>();
    ASSERT_FALSE(another.isNull());
    // Closing it and settling leaves no window open when the test ends.
    another->close();
    settle();
}

}  // namespace
}  // namespace quorvane::testing
