// The product module's windows driven on the offscreen platform: the product
// window with its colour grid and pictures, the manager's list and search,
// the class window, and the module's exports. Each window is also saved as a
// picture under /work/tmp/shots for a look as the operator sees it.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "class_window.h"
#include "core/products/catalogue_file.h"
#include "core/text/gbk_text.h"
#include "product_fixture.h"
#include "product_list_model.h"
#include "product_manager_window.h"
#include "product_window.h"
#include "quorvane_modules.h"
#include "support/test_environment.h"
#include "support/test_pictures.h"

namespace quorvane::testing {
namespace {

using product::ClassWindow;
using product::ProductLabels;
using product::ProductManagerWindow;
using product::ProductWindow;

// Labels for class, size and colour given to every window built in these tests; the colour label
// 颜色 is what the grid's colour header is checked against.
const ProductLabels kLabels{QStringLiteral("类别"), QStringLiteral("尺码"), QStringLiteral("颜色")};

// Finds a named child control of the given type; a missing one records a non-fatal failure and the
// null pointer is still returned.
template <typename T = QWidget>
T* control(QWidget* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
    return found;
}

// Types key by key, as the operator does; Chinese through an input method.
void type(QLineEdit* edit, const QString& text) {
    // Focus comes first so that every key event lands in this edit and each keystroke goes through
    // the same handling as typing, one change at a time.
    edit->setFocus();
    for (const QChar c : text) {
        // ASCII characters are sent as real key clicks; any other character is sent as a key event
        // carrying only its text with Qt::Key_unknown, as text from an input method arrives.
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Saves a picture of the window as product_<name>.png; the folder is made on each call, and
// pending events are handled first so layout and painting are done before grab().
void shoot(QWidget* window, const QString& name) {
    QDir().mkpath(QStringLiteral("/work/tmp/shots"));
    QApplication::processEvents();
    window->grab().save(QStringLiteral("/work/tmp/shots/product_%1.png").arg(name));
}

// Adds a temporary folder to ProductTest for the files the windows are asked to open.
class ProductWindowsTest : public ProductTest {
  protected:
    // Writes the bytes to a file of that name in the temporary folder and returns its full path,
    // ready to hand to prompts_.file() as the next file choice.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Sets a cell's text through its existing item, so the cell must already hold one, as the rows
    // the window adds do.
    static void setCell(QTableWidget* grid, int row, int column, const QString& text) {
        grid->item(row, column)->setText(text);
    }

    // Removed with the fixture, taking every file written by file() with it.
    QTemporaryDir folder_;
};

// At this point 服装 is the only class, so the query yields its id and 裙子 becomes its sub-class.
TEST_F(ProductWindowsTest, ANewProductWithThreeColoursAndALargePictureIsStored) {
    addClass(QStringLiteral("服装"));
    addClass(QStringLiteral("裙子"), value("select id as v from class"));
    // The window has no parent and is not deleted here; whether it deletes itself after save() is
    // checked below through a QPointer.
    auto* window = new ProductWindow(db_, prompts_, kLabels, nullptr);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("添加产品"));
    control<QLineEdit>(window, "产品编号框")->setText("C300");
    control<QLineEdit>(window, "原编号框")->setText("HH-300");
    control<QLineEdit>(window, "产品名称框")->setText(QStringLiteral("雪纺连衣裙"));
    auto* classes = control<QComboBox>(window, "产品分类框");
    ASSERT_EQ(classes->count(), 3) << "empty, 服装 and its sub-class";
    // The combo's item data holds the class name, so the class is found by it.
    classes->setCurrentIndex(classes->findData(QStringLiteral("裙子")));
    // One size per line; the stored row below expects them joined with '|' as S|M|L.
    control<QPlainTextEdit>(window, "规格列表框")->setPlainText("S\nM\nL");
    auto* grid = control<QTableWidget>(window, "颜色表格");
    EXPECT_EQ(grid->horizontalHeaderItem(ProductWindow::ColourColumn)->text(), QStringLiteral("颜色"));

    // The prices come in three forms; the stored rows below expect 99, 89 and 79.5, so a price
    // cell accepts text such as 89元.
    const QList<std::pair<QString, QString>> colours = {{QStringLiteral("红色"), "99.00"},
                                                        {QStringLiteral("蓝色"), "89元"},
                                                        {QStringLiteral("白色"), "79.5"}};
    for (const auto& [colour, price] : colours) {
        // Each click appends one row, so the new row is always the last.
        control<QPushButton>(window, "添加颜色按钮")->click();
        const int row = grid->rowCount() - 1;
        setCell(grid, row, ProductWindow::ColourColumn, colour);
        setCell(grid, row, ProductWindow::CostColumn, "40");
        setCell(grid, row, ProductWindow::PriceColumn, price);
        setCell(grid, row, ProductWindow::StockColumn, "12");
    }
    // Red: a 1200 x 800 picture from a file, far larger than the column.
    const QByteArray large = noisePicture(1200, 800);
    // The picture must be more than ten times the limit, so storing it needs real fitting rather
    // than a small trim.
    ASSERT_GT(large.size(), core::products::kPictureLimit * 10);
    // The picture buttons act on the current row of the grid, so the row is made current before
    // each choice.
    grid->setCurrentCell(0, ProductWindow::PictureColumn);
    // Queues this path as the answer to the next file dialog the window asks prompts_ for.
    prompts_.file(file("large.png", large));
    control<QPushButton>(window, "选择图片按钮")->click();
    // Blue: pasted from the clipboard; white: a small file kept as it is.
    grid->setCurrentCell(1, ProductWindow::PictureColumn);
    QImage blue(300, 200, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Paste takes the clipboard image; row 1 below expects it stored at its full 300 x 200 size
    // with its blue intact.
    QApplication::clipboard()->setImage(blue);
    control<QPushButton>(window, "粘贴图片按钮")->click();
    grid->setCurrentCell(2, ProductWindow::PictureColumn);
    const QByteArray small = pngPicture(QColor(250, 250, 250), 60);
    prompts_.file(file("small.png", small));
    control<QPushButton>(window, "选择图片按钮")->click();
    // No prompt text means none of the three pictures was refused.
    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.lastText().toStdString();
    shoot(window, "window");

    // The QPointer turns null once the window is deleted, which shows whether save() closed and
    // deleted it.
    QPointer<ProductWindow> alive = window;
    ASSERT_TRUE(window->save()) << prompts_.lastText().toStdString();
    // Runs pending deleteLater() calls now, so a window scheduled for deletion by save() is gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the window closes once the product is stored";

    const QString id = value("select id as v from product where sn='C300'");
    // concat_ws joins osn, class, product and size with commas so all four are compared in one
    // value.
    EXPECT_EQ(value("select concat_ws(',', osn, class, product, size) as v from product where id=?", {id}),
              QStringLiteral("HH-300,裙子,雪纺连衣裙,S|M|L"));
    // The variants are ordered by id, which follows the order the grid rows were added in.
    EXPECT_EQ(value("select group_concat(concat_ws('/', color, cost, price, stock) order by id) as v from "
                    "product_s where pid=?",
                    {id}),
              QStringLiteral("红色/40/99/12,蓝色/40/89/12,白色/40/79.5/12"));
    // Pictures are read as raw bytes through check_ in row order: red, blue, white.
    db::Query pics = check_.run("select pic from product_s where pid=? order by id", {id});
    QList<QByteArray> stored;
    while (pics.next()) {
        stored << pics.bytes("pic");
    }
    ASSERT_EQ(stored.size(), 3);
    const QImage red = QImage::fromData(stored[0]);
    EXPECT_LE(stored[0].size(), core::products::kPictureLimit);
    ASSERT_FALSE(red.isNull()) << "the fitted picture is still a picture";
    // 1200 / 800 = 1.5, so fitting the red picture under the limit scaled it without changing its
    // shape, within 0.02.
    EXPECT_NEAR(double(red.width()) / red.height(), 1.5, 0.02) << red.width() << "x" << red.height();
    EXPECT_EQ(QImage::fromData(stored[1]).size(), QSize(300, 200));
    EXPECT_EQ(QImage::fromData(stored[1]).pixelColor(150, 100), QColor(Qt::blue));
    // The 60-pixel PNG is already under the limit, so its stored bytes must match the file
    // exactly.
    EXPECT_EQ(stored[2], small) << "a picture that fits is stored as it is";
}

TEST_F(ProductWindowsTest, RefusalsAreShownAndTheWindowStaysOpen) {
    // A stored product A1 makes the same code in the new window a duplicate.
    addProduct(productOf("A1", QStringLiteral("已有")));
    auto* window = new ProductWindow(db_, prompts_, kLabels, nullptr);
    window->show();
    control<QLineEdit>(window, "产品编号框")->setText("A1");
    control<QLineEdit>(window, "产品名称框")->setText(QStringLiteral("新的"));
    QPointer<ProductWindow> alive = window;
    EXPECT_FALSE(window->save());
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("产品编号“A1”已经存在，请使用其它编号"));
    // A file that is no picture is refused and the row keeps no picture.
    window->addVariantRow();
    control<QTableWidget>(window, "颜色表格")->setCurrentCell(0, 0);
    prompts_.file(file("notes.txt", "not a picture"));
    control<QPushButton>(window, "选择图片按钮")->click();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("无法读取这张图片，请选择JPG、PNG、GIF或BMP格式的图片"));
    // The refused file leaves row 0 without a picture.
    EXPECT_TRUE(window->picture(0).isEmpty());
    // After pending deletions run the window must still exist, since neither refusal closes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull());
}

// A price "xyz" is no longer stored as 0 and a stock -3 is refused: the
// message is the import's for the same text, the cell is made current, the
// window stays open and nothing is stored until the numbers are mended.
TEST_F(ProductWindowsTest, APriceOrStockThatIsNoNumberIsRefusedAtItsCell) {
    auto* window = new ProductWindow(db_, prompts_, kLabels, nullptr);
    window->show();
    control<QLineEdit>(window, "产品编号框")->setText("B1");
    control<QLineEdit>(window, "产品名称框")->setText(QStringLiteral("半身裙"));
    auto* grid = control<QTableWidget>(window, "颜色表格");
    control<QPushButton>(window, "添加颜色按钮")->click();
    setCell(grid, 0, ProductWindow::ColourColumn, QStringLiteral("红色"));
    setCell(grid, 0, ProductWindow::CostColumn, "40");
    QPointer<ProductWindow> alive = window;

    // The import's problem texts for the same cells.
    const auto importProblem = [](const char* header, const char* text) {
        // Builds a CSV with the code, name and colour headers plus the given one, and one record
        // B1 with the typed text under it, then parses and plans it as the import does with
        // default mappings.
        const auto records = core::products::parseDelimited(
            QStringLiteral("编号,名称,颜色,%1\nB1,半身裙,红色,%2\n").arg(header, text), QLatin1Char(','));
        const core::products::ImportPlan plan =
            core::products::planImport(records, core::products::mapHeader(records.first().fields, {}), {});
        // The first planned error's message, or an empty string when the plan has no error.
        return plan.errors.isEmpty() ? QString() : plan.errors.first().message;
    };
    // Each case puts one bad text in one column, with the header the import uses for that column
    // and the full message the window must show: the colour and field as a prefix, then the
    // import's own text.
    const struct {
        int column;
        const char *typed, *header, *message;
    } cases[] = {
        {ProductWindow::PriceColumn, "xyz", "价格", "颜色“红色”的价格：“xyz”不是有效的金额"},
        {ProductWindow::PriceColumn, "-9", "价格", "颜色“红色”的价格：“-9”不是有效的金额"},
        {ProductWindow::StockColumn, "-3", "库存", "颜色“红色”的库存：“-3”不是有效的整数"},
        {ProductWindow::CostColumn, "1.234", "成本",
         "颜色“红色”的成本：“1.234”不是有效的金额，最多只能有两位小数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // All three number cells are reset to valid values first, so each save is refused only for
        // the one cell under test.
        setCell(grid, 0, ProductWindow::CostColumn, "40");
        setCell(grid, 0, ProductWindow::PriceColumn, "99");
        setCell(grid, 0, ProductWindow::StockColumn, "12");
        setCell(grid, 0, c.column, QString::fromLatin1(c.typed));
        EXPECT_FALSE(window->save());
        EXPECT_EQ(prompts_.lastText(), QString::fromUtf8(c.message));
        // The window's message ends with the import's message for the same header and text, so
        // both share one wording.
        EXPECT_TRUE(prompts_.lastText().endsWith(importProblem(c.header, c.typed)));
        // The refused cell is made current, at row 0 and the case's column.
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_EQ(grid->currentColumn(), c.column);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive.isNull()) << "a refused save keeps the window open";
        // No product B1 is stored after any refused save.
        EXPECT_EQ(value("select count(*) as v from product where sn='B1'"), "0");
    }
    // The import's message for a bad stock has no colour prefix; the window puts 颜色“红色”的库存： in
    // front of it.
    EXPECT_EQ(importProblem("库存", "-5"), QStringLiteral("“-5”不是有效的整数"));

    // Valid forms: 40.50 has two decimals, ¥99 carries a currency sign and 0 is an allowed stock;
    // the stored row expects 40.5, 99 and 0.
    setCell(grid, 0, ProductWindow::CostColumn, "40.50");
    setCell(grid, 0, ProductWindow::PriceColumn, "¥99");
    setCell(grid, 0, ProductWindow::StockColumn, "0");
    ASSERT_TRUE(window->save()) << prompts_.lastText().toStdString();
    EXPECT_EQ(value("select concat_ws('/', color, cost, price, stock) as v from product_s where pid="
                    "(select id from product where sn='B1')"),
              QStringLiteral("红色/40.5/99/0"));
}

TEST_F(ProductWindowsTest, TheManagerSearchesAsYouTypeAndByClass) {
    // addClass returns the new class's id, used as the parent of 裙子.
    const QString clothes = addClass(QStringLiteral("服装"));
    addClass(QStringLiteral("裙子"), clothes);
    addClass(QStringLiteral("杂货"));
    // The dress's two variants carry 99 and 89 and the numbers 3 and 4; they show up below as the
    // range 89.00 - 99.00 and the sum 7.
    CatalogueProduct dress = productOf("C300", QStringLiteral("雪纺连衣裙"), QStringLiteral("裙子"),
                                       {variantOf(QStringLiteral("红色"), "99", "3", pngPicture(Qt::red)),
                                        variantOf(QStringLiteral("蓝色"), "89", "4")});
    // HH-7 is searched for below in lower case as hh-7.
    dress.osn = "HH-7";
    addProduct(dress);
    addProduct(productOf("C301", QStringLiteral("T恤"), QStringLiteral("服装"), {variantOf("白", "39")}));
    addProduct(productOf("Z9", QStringLiteral("水杯c3"), QStringLiteral("杂货")));

    auto* manager = new ProductManagerWindow(db_, prompts_, kLabels, nullptr);
    manager->show();
    auto* list = control<QTableView>(manager, "产品表格");
    auto* search = control<QLineEdit>(manager, "搜索框");
    // Reads column 0 of every row of the list's model, which holds the product codes, in the order
    // shown.
    const auto listed = [&] {
        QStringList codes;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            codes << list->model()->index(row, 0).data().toString();
        }
        return codes;
    };
    EXPECT_EQ(listed(), (QStringList{"C300", "C301", "Z9"}));
    // Column 5 shows the lowest and highest variant price as a range; column 6 shows 3 + 4 = 7
    // from the two variants.
    EXPECT_EQ(list->model()->index(0, 5).data().toString(), "89.00 - 99.00");
    EXPECT_EQ(list->model()->index(0, 6).data().toString(), "7");
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"c3", {"C300", "C301", "Z9"}},  // code and name, any case
        {"c30", {"C300", "C301"}},
        {"连衣", {"C300"}},
        {"hh-7", {"C300"}},  // the article number
        {"无此产品", {}},
        {"", {"C300", "C301", "Z9"}},
    };
    for (const auto& c : cases) {
        // Clearing before typing makes each case start from the full list; the empty case types
        // nothing and must show all three.
        search->clear();
        type(search, QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.codes) << c.typed;
    }
    // A top class shows its sub-classes' products too.
    auto* tree = control<QTreeWidget>(manager, "分类树");
    // Finds a class item at any depth by exact name; value(0) yields null when nothing matches.
    const auto classItem = [&](const QString& name) {
        return tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    tree->setCurrentItem(classItem(QStringLiteral("服装")));
    EXPECT_EQ(listed(), (QStringList{"C300", "C301"}));
    tree->setCurrentItem(classItem(QStringLiteral("裙子")));
    EXPECT_EQ(listed(), QStringList{"C300"});
    // Sorted by price, highest first.
    tree->setCurrentItem(classItem(QStringLiteral("全部产品")));
    // C300's highest price 99 is above C301's 39, and Z9 comes last.
    list->sortByColumn(product::ProductListModel::PriceColumn, Qt::DescendingOrder);
    EXPECT_EQ(listed(), (QStringList{"C300", "C301", "Z9"}));
    // Sorting by code again restores the first order.
    list->sortByColumn(product::ProductListModel::CodeColumn, Qt::AscendingOrder);
    // The current product's picture is read when it is chosen.
    ASSERT_TRUE(manager->selectProduct(value("select id as v from product where sn='C300'")));
    // The picture is taken from the label's pixmap and sampled at its centre, which must be the
    // red variant's red.
    const QImage shown = control<QLabel>(manager, "图片框")->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    shoot(manager, "manager");
}

TEST_F(ProductWindowsTest, TheManagerEditsCopiesAndDeletes) {
    // One product with one red variant carrying a picture; addProduct returns its id.
    const QString id =
        addProduct(productOf("C300", QStringLiteral("连衣裙"), {},
                             {variantOf(QStringLiteral("红色"), "99", "3", pngPicture(Qt::red))}));
    auto* manager = new ProductManagerWindow(db_, prompts_, kLabels, nullptr);
    manager->show();
    ASSERT_TRUE(manager->selectProduct(id));

    // editProduct opens a ProductWindow on the chosen product, or yields null.
    ProductWindow* edit = manager->editProduct();
    ASSERT_NE(edit, nullptr);
    control<QLineEdit>(edit, "产品名称框")->setText(QStringLiteral("长裙"));
    ASSERT_TRUE(edit->save()) << prompts_.lastText().toStdString();
    EXPECT_EQ(value("select product as v from product where id=?", {id}), QStringLiteral("长裙"));
    // The picture's byte length equals the original PNG's, so saving an edit without touching the
    // picture leaves it as stored.
    EXPECT_EQ(value("select length(pic) as v from product_s where pid=?", {id}),
              QString::number(pngPicture(Qt::red).size()))
        << "an unchanged picture stays";
    // After the save the manager keeps the edited product chosen, and its list row shows the new
    // name in column 3.
    EXPECT_EQ(manager->currentProductId(), id);
    EXPECT_EQ(control<QTableView>(manager, "产品表格")->model()->index(0, 3).data().toString(),
              QStringLiteral("长裙"));

    // copyProduct opens a window filled from the chosen product but with the code empty, so a new
    // code is needed before save().
    ProductWindow* copy = manager->copyProduct();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(control<QLineEdit>(copy, "产品编号框")->text().isEmpty());
    control<QLineEdit>(copy, "产品编号框")->setText("C301");
    ASSERT_TRUE(copy->save()) << prompts_.lastText().toStdString();
    const QString copied = value("select id as v from product where sn='C301'");
    // The copy gets its own variant row with the same colour, price and picture length.
    EXPECT_EQ(
        value("select concat(color, '/', price, '/', length(pic)) as v from product_s where pid=?", {copied}),
        QStringLiteral("红色/99/") + QString::number(pngPicture(Qt::red).size()));

    // In use by an order: refused with the count; the copy is not used and goes.
    orderWith({{id, value("select id as v from product_s where pid=?", {id})}});
    manager->selectProduct(id);
    manager->deleteProduct();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("该产品已被1个订单使用，不能删除，否则这些订单将找不到它"));
    manager->selectProduct(copied);
    manager->deleteProduct();
    // Only the original remains, both in the database and in the list.
    EXPECT_EQ(value("select count(*) as v from product"), "1");
    EXPECT_EQ(control<QTableView>(manager, "产品表格")->model()->rowCount(), 1);
}

// 10,000 products with three variants each: the list reads them without
// pictures and the search keeps up with typing.
TEST_F(ProductWindowsTest, TheManagerStaysQuickWithTenThousandProducts) {
    // seq_1_to_10000 yields one row per number, so this makes products P1 to P10000 with article
    // numbers H1 to H10000, all in 服装.
    ASSERT_TRUE(check_
                    .run("insert into product (sn, osn, class, product, size) select concat('P', seq), "
                         "concat('H', seq), '服装', concat('产品', seq), 'S|M' from seq_1_to_10000")
                    .ok());
    // Joining every product with three colours makes 30,000 variants, each with a 1000-byte
    // picture and its product id as price.
    ASSERT_TRUE(
        check_
            .run("insert into product_s (pid, color, cost, price, stock, pic) select p.id, c.color, '1', "
                 "p.id, '2', repeat('x', 1000) from product p join (select '红' as color union all "
                 "select '蓝' union all select '白') c")
            .ok());
    // The time covers building the window, showing it and one round of event handling.
    QElapsedTimer opening;
    opening.start();
    auto* manager = new ProductManagerWindow(db_, prompts_, kLabels, nullptr);
    manager->show();
    QApplication::processEvents();
    const qint64 opened = opening.elapsed();
    auto* list = control<QTableView>(manager, "产品表格");
    EXPECT_EQ(list->model()->rowCount(), 10000);
    EXPECT_LT(opened, 5000) << "the pictures are not read with the list";
    auto* search = control<QLineEdit>(manager, "搜索框");
    QElapsedTimer typing;
    typing.start();
    // Four keystrokes, each filtering the 10,000 rows again.
    type(search, "P999");
    const qint64 typed = typing.elapsed();
    EXPECT_EQ(list->model()->rowCount(), 11);  // P999 and P9990..P9999
    // The average over the four keystrokes must stay under 200 ms.
    EXPECT_LT(typed / 4, 200) << "per keystroke";
    std::cout << "opened in " << opened << " ms, " << typed / 4 << " ms per keystroke\n";
}

TEST_F(ProductWindowsTest, TheClassWindowKeepsTheClasses) {
    // The product's class text 裙子 is stored before any class exists; the rename below must change
    // it along with the class.
    const QString product = addProduct(productOf("Q1", QStringLiteral("长裙"), QStringLiteral("裙子")));
    auto* window = new ClassWindow(db_, prompts_, QStringLiteral("类别"), nullptr);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("管理类别"));
    // prompts_.input queues the text the next input prompt returns, so each click below takes the
    // name queued before it.
    prompts_.input(QStringLiteral("服装"));
    control<QPushButton>(window, "添加分类按钮")->click();
    prompts_.input(QStringLiteral("裙子"));
    // The expected rows show 裙子 going under 服装, the class added just before.
    control<QPushButton>(window, "添加子分类按钮")->click();
    prompts_.input(QStringLiteral("鞋帽"));
    control<QPushButton>(window, "添加分类按钮")->click();
    // Lists each class with its parent's name after '<', or '-' for a top class, in id order.
    EXPECT_EQ(
        value("select group_concat(concat(c.classname, '<', coalesce(p.classname, '-')) order by c.id) as v "
              "from class c left join class p on p.id = c.aclass"),
        QStringLiteral("服装<-,裙子<服装,鞋帽<-"));
    auto* tree = control<QTreeWidget>(window, "分类树");
    // Two top classes, 服装 and 鞋帽, with 裙子 as 服装's first child.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("裙子"));

    // Rename: the product follows.
    ASSERT_TRUE(window->selectClass(value("select id as v from class where classname='裙子'")));
    prompts_.input(QStringLiteral("连衣裙"));
    control<QPushButton>(window, "重命名按钮")->click();
    EXPECT_EQ(value("select class as v from product where id=?", {product}), QStringLiteral("连衣裙"));
    // Delete: refused while the product uses it, and for the top class with it.
    control<QPushButton>(window, "删除按钮")->click();
    // The renamed class still holds product Q1, so deletion is refused with the count.
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("该分类下还有1个产品，不能删除"));
    // Move it under 鞋帽.
    auto* parent = control<QComboBox>(window, "上级分类框");
    // The new parent is picked by its shown text.
    parent->setCurrentIndex(parent->findText(QStringLiteral("鞋帽")));
    control<QPushButton>(window, "移动按钮")->click();
    EXPECT_EQ(value("select p.classname as v from class c join class p on p.id = c.aclass "
                    "where c.classname='连衣裙'"),
              QStringLiteral("鞋帽"));
    // The moved class stays the current one.
    EXPECT_EQ(window->currentClassId(), value("select id as v from class where classname='连衣裙'"));
    shoot(window, "classes");
    // After the move 服装 has no sub-class and no product left, so its deletion goes through.
    ASSERT_TRUE(window->selectClass(value("select id as v from class where classname='服装'")));
    control<QPushButton>(window, "删除按钮")->click();
    EXPECT_EQ(value("select count(*) as v from class where classname='服装'"), "0");
}

// The module as the program loads it: the exports open their windows with
// the labels passed.
TEST_F(ProductWindowsTest, TheModuleOpensItsWindowsWithThePassedLabels) {
    // Loads the built module as the program does, from the binaries folder.
    QLibrary module(binDir() + QStringLiteral("/product.so"));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    // Each export is cast to the type of its declaration in quorvane_modules.h, so the calls below
    // are checked against those signatures.
    auto* addProduct = reinterpret_cast<decltype(&LoadAddProduct)>(module.resolve("LoadAddProduct"));
    auto* viewProduct = reinterpret_cast<decltype(&LoadViewProduct)>(module.resolve("LoadViewProduct"));
    auto* classes = reinterpret_cast<decltype(&LoadClass)>(module.resolve("LoadClass"));
    auto* import = reinterpret_cast<decltype(&LoadImport)>(module.resolve("LoadImport"));
    ASSERT_TRUE(addProduct && viewProduct && classes && import);
    // The connection handle passed to the exports is the address of the fixture's db_.
    const auto conn = reinterpret_cast<QuorvaneConnection>(&db_);
    // The labels go in GBK-encoded; the colour label 款色 differs from kLabels' 颜色, so the grid
    // header checked below must have come from the call.
    const QByteArray cls = core::text::toGbk(QStringLiteral("类别"));
    const QByteArray size = core::text::toGbk(QStringLiteral("尺码"));
    const QByteArray colour = core::text::toGbk(QStringLiteral("款色"));
    addProduct(conn, 0, "0", cls.constData(), size.constData(), colour.constData());
    viewProduct(conn, cls.constData(), size.constData(), colour.constData());
    classes(conn, cls.constData());
    import(conn, size.constData(), colour.constData());
    // Collects the titles of all visible top-level windows, sorted so the order they opened in
    // does not matter.
    QStringList titles;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            titles << window->windowTitle();
        }
    }
    titles.sort();
    QStringList expected{QStringLiteral("添加产品"), QStringLiteral("管理类别"), QStringLiteral("管理产品"),
                         QStringLiteral("批量导入产品")};
    expected.sort();
    EXPECT_EQ(titles, expected);
    // Every window with a colour grid must show the passed colour label as its first column's
    // header.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* grid = window->findChild<QTableWidget*>(QStringLiteral("颜色表格"))) {
            EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("款色"));
        }
    }
}

}  // namespace
}  // namespace quorvane::testing
