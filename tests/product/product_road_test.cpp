// The road from the catalogue into the orders: a product added in the
// product window is found by the order entry window's product lookup, by code
// and by name, with its colours, prices and pictures.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "../ui/orders/order_windows_fixture.h"
#include "product_window.h"

namespace quorvane::testing {
namespace {

using ProductRoadTest = OrderWindowsTest;

// A product saved through ProductWindow is found in the entry window by code and by name, and the
// order stored from it links each line to the product and its colour variant.
TEST_F(ProductRoadTest, TheEntryWindowFindsAProductAddedInTheModule) {
    auto* added = new product::ProductWindow(db_, prompts_, {}, nullptr);
    added->findChild<QLineEdit*>("产品编号框")->setText("K100");
    added->findChild<QLineEdit*>("原编号框")->setText("HH-100");
    added->findChild<QLineEdit*>("产品名称框")->setText(QStringLiteral("针织开衫"));
    added->findChild<QPlainTextEdit*>("规格列表框")->setPlainText("S\nM\nL");
    auto* grid = added->findChild<QTableWidget*>("颜色表格");
    const QList<std::tuple<QString, QString, QColor>> colours = {
        {QStringLiteral("米白"), "128", QColor(Qt::yellow)},
        {QStringLiteral("藏青"), "138元", QColor(Qt::darkBlue)}};
    for (const auto& [colour, price, picture] : colours) {
        // addVariantRow returns the new row's index; column 0 takes the colour and column 2 the
        // price.
        const int row = added->addVariantRow();
        grid->item(row, 0)->setText(colour);
        grid->item(row, 2)->setText(price);
        // Each picture is a PNG of one colour, so the entry window's picture can later be checked
        // by its colour.
        ASSERT_TRUE(added->setPicture(row, png(picture)));
    }
    ASSERT_TRUE(added->save()) << prompts_.lastText().toStdString();

    QPointer<orders::EntryWindow> window = openEntry();
    // By code, through the picker.
    type(box(window, "产品编号框"), "K1");
    QListWidget* list = picker(window);
    ASSERT_TRUE(list->isVisible());
    // K1 matches only K100.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "K100");
    key(box(window, "产品编号框"), Qt::Key_Down);
    key(list, Qt::Key_Return);
    EXPECT_EQ(box(window, "产品名称框")->text(), QStringLiteral("针织开衫"));
    EXPECT_EQ(box(window, "产品货号框")->text(), "HH-100");
    EXPECT_EQ(combo(window, "规格组合框")->count(), 3);
    QComboBox* colourBox = combo(window, "颜色组合框");
    // Three items: one entry before the two colours, so 米白 sits at index 1 and 藏青 at 2.
    ASSERT_EQ(colourBox->count(), 3);
    EXPECT_EQ(colourBox->itemText(1), QStringLiteral("米白"));
    EXPECT_EQ(colourBox->itemText(2), QStringLiteral("藏青"));
    colourBox->setCurrentIndex(2);
    // "138元" as typed comes back as 138.
    EXPECT_EQ(box(window, "价格框")->text(), "138");
    EXPECT_EQ(shownColour(control<QLabel>(window, "添加订单图片框")), QColor(Qt::darkBlue));
    const QString productId = window->lookup().currentProductId();
    EXPECT_EQ(productId, scalar(db_, "select id as v from product where sn='K100'"));

    // By name: Enter runs the exact look-up.
    button(window, "添加订单加入按钮")->click();
    type(box(window, "产品名称框"), QStringLiteral("针织开衫"));
    key(box(window, "产品名称框"), Qt::Key_Return);
    EXPECT_EQ(window->lookup().currentProductId(), productId);
    colourBox->setCurrentIndex(1);
    EXPECT_EQ(box(window, "价格框")->text(), "128");
    button(window, "添加订单加入按钮")->click();
    fillDelivery(window, "K-1");
    // The lines read back 藏青 then 米白, in the order they were added, each with its own price.
    ASSERT_EQ(window->insertOrder(), orders::EntryWindow::InsertOutcome::Stored);
    // Catalogue lines are linked to the product and the colour variant.
    EXPECT_EQ(scalar(db_,
                     "select group_concat(concat_ws('/', p.sn, s.color, l.product_price) order by l.id) as v "
                     "from order_product l join product p on p.id = l.pid join product_s s on s.id = l.psid "
                     "where l.oid=?",
                     {lastOrderId()}),
              QStringLiteral("K100/藏青/138,K100/米白/128"));
}

}  // namespace
}  // namespace quorvane::testing
