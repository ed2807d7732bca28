// The detail pane on real widgets and a real database: the lines of a
// double-clicked order, the amounts and the total, the labels of the
// settings, and the pictures of the lines.
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "orders_area_fixture.h"
#include "support/test_pictures.h"
#include "ui/builtin_pictures.h"

namespace quorvane::testing {
namespace {

// Samples the pixel at the centre of the label's pixmap, so a picture made from one flat colour
// reads back as that colour.
QColor shownColour(const QLabel* box) {
    return box->pixmap().toImage().pixelColor(box->pixmap().width() / 2, box->pixmap().height() / 2);
}

class OrderDetailTest : public OrdersAreaTest {
  protected:
    // Selects the row, then clicks and double-clicks at the centre of its column-2 cell, the way a
    // user opens an order's lines.
    void doubleClickRow(int row) {
        selectRow(row);
        const QRect cell = grid_->visualRect(grid_->model()->index(row, 2));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Display text of a cell in the line grid; padding rows and empty cells give an empty string.
    QString cell(int row, int column) { return lineGrid_->model()->index(row, column).data().toString(); }
};

// Order three gets one catalogue line and two free-text lines, and order seven gets seven copies
// of the last free-text line; rowOf finds each order in the list whatever row its pay date gives
// it.
TEST_F(OrderDetailTest, ADoubleClickShowsTheLinesAmountsAndTotal) {
    createArea();
    OrderSpec o;
    o.payDate = "2024-03-02 10:00:00";
    const QString three = insertOrder(db_, o);
    o.payDate = "2024-03-01 10:00:00";
    const QString seven = insertOrder(db_, o);
    const QString product = insertProduct(db_, "C300", "连衣裙", "裙子");
    LineSpec catalogue;
    catalogue.pid = product;
    catalogue.psid = insertVariant(db_, product, "蓝色");
    catalogue.size = "M";
    catalogue.price = "10";
    catalogue.amount = "3";
    catalogue.total = "30";
    catalogue.cheap = "5";
    // Catalogue line: 10.00 × 3 = 30.00 less the discount 5.00, which shows as ￥25.00 in row 2.
    insertLine(db_, three, catalogue);
    LineSpec free;
    free.name = "手工杯垫";
    free.size = "大号";
    free.colour = "原色";
    free.price = "12.5";
    free.amount = "2";
    free.total = "25";
    free.nullCheap = true;
    // With no discount stored, 12.50 × 2 gives ￥25.00, and the discount column shows 0.00.
    insertLine(db_, three, free);
    free.name = "赠品";
    free.price = "0.1";
    free.amount = "1";
    free.total = "0.1";
    free.nullCheap = false;
    free.cheap = "abc";
    // 0.10 × 1 with the discount "abc": the discount counts as 0, so the line totals ￥0.10 and the
    // order 25.00 + 0.10 + 25.00 = 50.10.
    insertLine(db_, three, free);
    for (int i = 0; i < 7; ++i) {
        insertLine(db_, seven, free);
    }
    // Choosing entry 10 of the condition box fills the order list, so rowOf can find the inserted
    // orders.
    bar().conditionBox()->setCurrentIndex(10);

    doubleClickRow(rowOf(three));
    // Three lines are padded with two empty rows to make five.
    EXPECT_EQ(lineGrid_->model()->rowCount(), 5);
    // Free-text lines first, then the catalogue line.
    const QStringList first{"1", "", "", "手工杯垫", "大号", "原色", "12.50", "2", "0.00", "￥25.00"};
    const QStringList third{"3", "C300", "裙子", "连衣裙", "M", "蓝色", "10.00", "3", "5.00", "￥25.00"};
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(cell(0, column), first[column]) << column;
        EXPECT_EQ(cell(2, column), third[column]) << column;
        EXPECT_EQ(cell(3, column), "") << column;
        EXPECT_EQ(cell(4, column), "") << column;
    }
    // A discount an older desk stored as "abc" counts as 0 and says so: the
    // text with the mark, in red, with the reason as its tip, and the note in
    // the status bar.
    EXPECT_EQ(cell(1, 8), "abc*");
    EXPECT_EQ(lineGrid_->model()->index(1, 8).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(lineGrid_->model()->index(1, 8).data(Qt::ToolTipRole).toString(),
              QStringLiteral("“abc”不是有效的金额，按 0 计算"));
    // A valid discount sets no colour, so the role yields an invalid variant.
    EXPECT_FALSE(lineGrid_->model()->index(0, 8).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(cell(1, 9), "￥0.10");
    EXPECT_EQ(messages_.last(),
              QStringLiteral("此客户已订购 3 款产品，订单总金额：50.10 元（标*的金额有误，按 0 计算）"));
    EXPECT_EQ(lineGrid_->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("类别"));
    EXPECT_EQ(lineGrid_->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("尺码"));
    EXPECT_EQ(lineGrid_->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("颜色"));
    EXPECT_EQ(lineGrid_->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("图片预览"));
    // The size column takes what the other columns leave: the listed widths sum to 826, and 1000 −
    // 826 − 22 = 152.
    const int rest = 1000 - (40 + 80 + 70 + 180 + 70 + 90 + 40 + 65 + 65 + 126) - 22;
    EXPECT_EQ(lineGrid_->horizontalHeader()->sectionSize(4), rest);

    // Seven lines are more than five, so no padding rows follow; 7 × 0.10 = 0.70, and the note
    // appears because every discount is "abc".
    doubleClickRow(rowOf(seven));
    EXPECT_EQ(lineGrid_->model()->rowCount(), 7);
    EXPECT_EQ(cell(6, 0), "7");
    EXPECT_EQ(messages_.last(),
              QStringLiteral("此客户已订购 7 款产品，订单总金额：0.70 元（标*的金额有误，按 0 计算）"));

    // Refilling the list resets the pane to five empty rows.
    bar().conditionBox()->setCurrentIndex(0);
    // Switching the condition away and back refills the list, and the pane must be cleared with
    // it.
    bar().conditionBox()->setCurrentIndex(10);
    EXPECT_EQ(lineGrid_->model()->rowCount(), 5);
    EXPECT_EQ(cell(0, 3), "");
}

// Lines an older desk stored with a price "abc" and a quantity -2: they show
// their texts with the mark and count as 0, never as negative amounts.
TEST_F(OrderDetailTest, WrongStoredAmountsCountAsZeroAndAreMarked) {
    createArea();
    const QString order = insertOrder(db_, {});
    LineSpec garbage;
    garbage.name = "旧杯";
    garbage.price = "abc";
    garbage.amount = "-2";
    // The stored total -32 is no amount either, so it too is shown marked and counts as 0.
    garbage.total = "-32";
    insertLine(db_, order, garbage);
    LineSpec good;
    good.name = "好杯";
    good.price = "16";
    good.amount = "2";
    good.total = "32";
    good.cheap = "2";
    // 16.00 × 2 = 32.00 less 2.00 gives ￥30.00, which is the whole order total because the first
    // line counts as 0.
    insertLine(db_, order, good);
    bar().conditionBox()->setCurrentIndex(10);
    doubleClickRow(rowOf(order));
    EXPECT_EQ(cell(0, 6), "abc*");
    EXPECT_EQ(cell(0, 7), "-2*");
    EXPECT_EQ(lineGrid_->model()->index(0, 7).data(Qt::ToolTipRole).toString(),
              QStringLiteral("“-2”不是有效的数量，按 0 计算"));
    EXPECT_EQ(cell(0, 9), "￥0.00*") << "a total that is no amount counts as 0";
    EXPECT_EQ(cell(1, 9), "￥30.00");
    EXPECT_EQ(messages_.last(),
              QStringLiteral("此客户已订购 2 款产品，订单总金额：30.00 元（标*的金额有误，按 0 计算）"));
}

TEST_F(OrderDetailTest, ACatalogueLineOfAProductWithoutVariantsIsShownAndTotalled) {
    createArea();
    const QString order = insertOrder(db_, {});
    // The entry window stores such a line with psid 0: there is no variant row.
    const QString product = insertProduct(db_, "K900", "钥匙扣", "配件");
    LineSpec plain;
    plain.pid = product;
    plain.size = "均码";
    plain.price = "15";
    plain.amount = "2";
    plain.total = "30";
    plain.cheap = "3";
    // 15.00 × 2 = 30.00 less 3.00 gives ￥27.00; with no variant, the colour cell stays empty.
    insertLine(db_, order, plain);
    LineSpec free;
    free.name = "手工杯垫";
    free.price = "12.5";
    free.total = "12.5";
    // The free-text line comes first as row 0; 27.00 + 12.50 = 39.50, and with nothing wrong no
    // note follows the total.
    insertLine(db_, order, free);
    bar().conditionBox()->setCurrentIndex(10);

    doubleClickRow(rowOf(order));
    const QStringList second{"2", "K900", "配件", "钥匙扣", "均码", "", "15.00", "2", "3.00", "￥27.00"};
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(cell(1, column), second[column]) << column;
    }
    EXPECT_EQ(messages_.last(), QStringLiteral("此客户已订购 2 款产品，订单总金额：39.50 元"));
}

TEST_F(OrderDetailTest, SelectingALineShowsItsPicture) {
    createArea();
    const QString order = insertOrder(db_, {});
    LineSpec free;
    free.name = "带图";
    free.picture = pngPicture(Qt::green);
    insertLine(db_, order, free);
    free.name = "无图";
    free.picture.clear();
    insertLine(db_, order, free);
    const QString product = insertProduct(db_, "D1", "鞋", "鞋");
    LineSpec catalogue;
    catalogue.pid = product;
    // Row 0 carries its own green picture, row 1 has none, and row 2 takes the blue picture of its
    // variant.
    catalogue.psid = insertVariant(db_, product, "黑", pngPicture(Qt::blue));
    insertLine(db_, order, catalogue);
    bar().conditionBox()->setCurrentIndex(10);
    // The only order in the list is row 0.
    doubleClickRow(0);
    EXPECT_TRUE(pictureBox_->pixmap().isNull()) << "filling the pane empties the picture";

    lineGrid_->setCurrentIndex(lineGrid_->model()->index(0, 1));
    EXPECT_EQ(shownColour(pictureBox_), QColor(Qt::green));
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(2, 1));
    EXPECT_EQ(shownColour(pictureBox_), QColor(Qt::blue));
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(1, 1));
    // A line without a picture shows the built-in no-picture image, compared pixel for pixel after
    // the same pixmap round trip.
    EXPECT_EQ(pictureBox_->pixmap().toImage(), QPixmap::fromImage(ui::noPictureImage()).toImage());
    // Showing blue first proves that selecting the empty row 4 leaves the picture alone rather
    // than setting it.
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(2, 1));
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(4, 1));
    EXPECT_EQ(shownColour(pictureBox_), QColor(Qt::blue)) << "an empty row leaves the picture as it is";
}

// Both built-in images are 123 × 123 and white near the corner; the loading image must hold dark
// ink and the no-picture image red ink.
TEST(BuiltInPictures, LetteringOnWhite) {
    for (const QImage& image : {ui::loadingImage(), ui::noPictureImage()}) {
        EXPECT_EQ(image.size(), QSize(123, 123));
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    }
    // Scans every row but skips the two outermost columns on each side, and returns as soon as the
    // predicate accepts a pixel.
    auto hasInk = [](const QImage& image, auto isInk) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                if (isInk(image.pixelColor(x, y))) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(hasInk(ui::loadingImage(), [](const QColor& c) { return c.value() < 60; }));
    EXPECT_TRUE(
        hasInk(ui::noPictureImage(), [](const QColor& c) { return c.red() > 200 && c.green() < 60; }));
}

}  // namespace
}  // namespace quorvane::testing
