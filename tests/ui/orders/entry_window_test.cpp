// The order entry window on real widgets and a real database: composing lines
// from the catalogue and as free text, pictures, the checks before saving,
// the duplicate check, insertOrder with its transaction, and what the
// trade-page recognition reaches.
#include <QClipboard>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>

#include "core/orders/order_search.h"
#include "core/orders/order_status.h"
#include "order_windows_fixture.h"

namespace quorvane::testing {
namespace {

using orders::EntryWindow;

class EntryWindowTest : public OrderWindowsTest {
  protected:
    // A product with three colour variants (the blue one with a picture).
    void addCatalogue() {
        product_ = insertProduct(db_, "C300", "连衣裙", "裙子");
        db_.run("update product set size='S|M|L', osn='HH-300' where id=?", {product_});
        blue_ = insertVariant(db_, product_, "蓝色", png(Qt::blue));
        red_ = insertVariant(db_, product_, "红色");
        green_ = insertVariant(db_, product_, "绿色");
        db_.run("update product_s set price = concat('9', id) where pid=?", {product_});
    }
    QString variantPrice(const QString& id) {
        return scalar(db_, "select price as v from product_s where id=?", {id});
    }
    QString cell(int row, int column) { return lineGrid_->model()->index(row, column).data().toString(); }
    void doubleClickOrder(const QString& id) {
        bar().conditionBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(10);
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        selectRow(row);
        const QRect rect = grid_->visualRect(grid_->model()->index(row, 2));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QString product_, blue_, red_, green_;
};

// The whole road of a hand-entered order: a catalogue line taken from the
// picker and a free-text line with a picture chosen before it was added,
// stored and read back through the detail pane.
TEST_F(EntryWindowTest, ACatalogueLineAndAFreeTextLineWithItsPictureAreStoredAndShown) {
    addCatalogue();
    const QString older = insertOrder(db_, {});
    LineSpec oldLine;
    oldLine.name = "旧产品";
    insertLine(db_, older, oldLine);
    createWindows();
    doubleClickOrder(older);
    ASSERT_EQ(cell(0, 3), "旧产品");
    QPointer<EntryWindow> window = openEntry();
    EXPECT_EQ(window->windowTitle(), "添加新订单...");
    EXPECT_GE(window->width(), 600);
    EXPECT_GE(window->height(), 545);
    EXPECT_EQ(combo(window, "客服组合框")->currentText(), "客服甲");
    EXPECT_EQ(combo(window, "来源组合框")->count(), 2);
    EXPECT_TRUE(combo(window, "类型组合框")->isHidden());
    EXPECT_EQ(window->encipheredPassword(1), "cipher-shop_b");
    EXPECT_EQ(window->linesGrid()->model()->headerData(2, Qt::Horizontal).toString(), "尺码");
    EXPECT_EQ(control<QLabel>(window, "添加订单颜色标签")->text(), "颜色：");

    // The code box: the picker offers C300 under the box; Down, Enter take it.
    type(box(window, "产品编号框"), "C3");
    QListWidget* list = picker(window);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry(), underBox(window, "产品编号框", 54));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "C300");
    key(box(window, "产品编号框"), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    key(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box(window, "产品名称框")->text(), "连衣裙");
    EXPECT_EQ(box(window, "产品货号框")->text(), "HH-300");
    EXPECT_EQ(window->lookup().currentProductId(), product_);
    QComboBox* spec = combo(window, "规格组合框");
    EXPECT_FALSE(spec->isEditable());
    EXPECT_EQ(spec->count(), 3);
    spec->setCurrentIndex(1);
    QComboBox* colours = combo(window, "颜色组合框");
    EXPECT_EQ(colours->itemText(0), "无要求");
    EXPECT_EQ(colours->count(), 4);
    colours->setCurrentIndex(1);
    EXPECT_EQ(box(window, "价格框")->text(), variantPrice(blue_));
    EXPECT_EQ(shownColour(control<QLabel>(window, "添加订单图片框")), QColor(Qt::blue));
    button(window, "添加订单加入按钮")->click();
    ASSERT_EQ(window->lineCount(), 1);
    EXPECT_EQ(window->rowCells(0)[1], "连衣裙");
    EXPECT_EQ(window->rowCells(0)[2], "M");
    EXPECT_EQ(window->rowCells(0)[3], "蓝色");
    // The editor is empty again and no longer linked.
    EXPECT_EQ(box(window, "产品编号框")->text(), "");
    EXPECT_EQ(box(window, "数量框")->text(), "1");
    EXPECT_TRUE(window->lookup().currentProductId().isEmpty());
    EXPECT_TRUE(spec->isEditable());

    // The free-text line: its picture is chosen before it is added.
    const QString picture = file("cup.png", png(Qt::red));
    prompts_.file(picture);
    button(window, "添加订单图片按钮")->click();
    ASSERT_EQ(prompts_.fileDialogs().size(), 1);
    EXPECT_EQ(prompts_.fileDialogs()[0].first, "请选择产品图片");
    EXPECT_EQ(prompts_.fileDialogs()[0].second, "图片文件 (*.png *.jpg *.jpeg *.gif *.bmp)");
    EXPECT_EQ(shownColour(control<QLabel>(window, "添加订单图片框")), QColor(Qt::red));
    type(box(window, "产品名称框"), "手工杯垫");
    EXPECT_FALSE(picker(window)->isVisible());
    spec->setEditText("大号");
    colours->setEditText("原色");
    box(window, "价格框")->setText("10");
    // Quantity 3 with the spinner, discount 5: 30 before the discount, 25 due.
    auto* spinner = control<orders::QuantitySpinner>(window, "调节器1");
    spinner->upButton()->click();
    spinner->upButton()->click();
    EXPECT_EQ(box(window, "数量框")->text(), "3");
    box(window, "优惠框")->setText("5");
    EXPECT_EQ(box(window, "总金额框")->text(), "25");
    button(window, "添加订单加入按钮")->click();
    ASSERT_EQ(window->lineCount(), 2);
    EXPECT_EQ(window->rowCells(1),
              (core::orders::LineCells{"2", "手工杯垫", "大号", "原色", "10", "3", "5", "30"}));
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::productId), (QStringList{product_, "0"}));
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::variantId), (QStringList{blue_, "0"}));
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource), (QStringList{"", picture}));

    fillDelivery(window, "T-100");
    combo(window, "来源组合框")->setCurrentIndex(1);
    button(window, "确定添加按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单添加成功！");
    settle();
    EXPECT_TRUE(window.isNull()) << "the window closes after saving";
    const QString id = lastOrderId();
    // The list searched again: the new order is listed, current, and the pane
    // shows its stored lines instead of the older order's.
    ASSERT_GE(rowOf(id), 0) << "the saved order appears in today's list";
    EXPECT_EQ(area().list().currentRow(), rowOf(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(0, 3) == "手工杯垫"; }, 2000));

    EXPECT_EQ(orderField(id, "t_order"), "T-100");
    EXPECT_EQ(orderField(id, "account"), "shop_b");
    EXPECT_EQ(orderField(id, "plat"), "1");
    EXPECT_EQ(orderField(id, "status"), "1");
    EXPECT_EQ(orderField(id, "service"), "客服甲");
    EXPECT_TRUE(orderField(id, "pay_date").startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_EQ(count("order_product", "oid=? and pid=0 and product_total='30' and cheap='5'", {id}), "1");

    // Read back: free-text lines first, then the catalogue line.
    doubleClickOrder(id);
    EXPECT_EQ(cell(0, 3), "手工杯垫");
    EXPECT_EQ(cell(0, 4), "大号");
    EXPECT_EQ(cell(0, 5), "原色");
    EXPECT_EQ(cell(0, 9), "￥25.00");
    EXPECT_EQ(cell(1, 1), "C300");
    EXPECT_EQ(cell(1, 3), "连衣裙");
    EXPECT_EQ(cell(1, 4), "M");
    EXPECT_EQ(cell(1, 5), "蓝色");
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(0, 1));
    EXPECT_EQ(shownColour(pictureBox_), QColor(Qt::red));
    lineGrid_->setCurrentIndex(lineGrid_->model()->index(1, 1));
    EXPECT_EQ(shownColour(pictureBox_), QColor(Qt::blue));
}

// A code typed for a product outside the catalogue stays with its line: it is
// stored in product_sn, kept by the modification window and found by the
// product-code search (catalogue lines still take the catalogue's code).
TEST_F(EntryWindowTest, ATypedCodeOfAFreeTextLineIsStoredAndFound) {
    addCatalogue();
    QPointer<EntryWindow> window = openEntry();
    type(box(window, "产品编号框"), "zx_9%");
    EXPECT_TRUE(window->lookup().currentProductId().isEmpty()) << "no catalogue product has this code";
    addFreeLine(window, "手工杯垫", "10");
    addFreeLine(window, "杯垫礼盒", "12.5", "2", "0.5");
    // The window shows the order's amount due as the detail pane sums it.
    EXPECT_EQ(control<QLabel>(window, "添加订单应付金额标签")->text(), "订单应付：\n￥34.50");
    fillDelivery(window, "T-200");
    button(window, "确定添加按钮")->click();
    ASSERT_EQ(prompts_.lastText(), "订单添加成功！");
    settle();
    const QString id = lastOrderId();
    EXPECT_EQ(count("order_product", "oid=? and pid=0 and product_sn='zx_9%'", {id}), "1");

    // A free-text line without a code keeps product_sn NULL.
    const QString other = insertOrder(db_, {});
    LineSpec plain;
    plain.name = "zx_9% 手写";
    insertLine(db_, other, plain);

    // The search finds the typed code (a LIKE wildcard in it is a literal),
    // and only the order that has it.
    bar().conditionBox()->setCurrentIndex(static_cast<int>(core::orders::SearchCondition::ProductCode));
    bar().textBox()->setText("X_9%");
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    EXPECT_EQ(listedIds(), QStringList{id});
    bar().textBox()->setText("C30");
    const QString catalogueOrder = insertOrder(db_, {});
    LineSpec catalogueLine;
    catalogueLine.pid = product_;
    catalogueLine.psid = blue_;
    insertLine(db_, catalogueOrder, catalogueLine);
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    EXPECT_EQ(listedIds(), QStringList{catalogueOrder});

    // Saving the order in the modification window keeps the code.
    bar().conditionBox()->setCurrentIndex(10);
    selectRow(rowOf(id));
    QPointer<orders::ModificationWindow> change = active(windows_->openModificationWindow());
    ASSERT_FALSE(change.isNull());
    EXPECT_EQ(lineField(change, &core::orders::DraftLine::code), (QStringList{"zx_9%", ""}));
    EXPECT_EQ(control<QLabel>(change, "修改订单应付金额标签")->text(), "订单应付：\n￥34.50");
    EXPECT_TRUE(change->save());
    EXPECT_EQ(count("order_product", "oid=? and product_sn='zx_9%'", {id}), "1");
}

TEST_F(EntryWindowTest, TheChecksBeforeSavingNameTheirBox) {
    QPointer<EntryWindow> window = openEntry();
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Refused);
    EXPECT_EQ(prompts_.lastText(), "您尚未添加任何产品！");
    EXPECT_EQ(window->focusWidget(), box(window, "产品编号框"));
    addFreeLine(window, "杯垫");

    const struct {
        QString name, address, mobile, tel;
        const char* focus;
    } cases[] = {
        {"", "上海", "139", "", "添加订单姓名框"},
        {"王五", "", "139", "", "添加订单地址框"},
        {"王五", "上海", "", "", "添加订单手机框"},
        // What the columns cannot hold: a telephone in full-width digits.
        {"王五", "上海", "", "０２１", "添加订单电话框"},
    };
    for (const auto& c : cases) {
        box(window, "姓名框")->setText(c.name);
        box(window, "地址框")->setText(c.address);
        box(window, "手机框")->setText(c.mobile);
        box(window, "电话框")->setText(c.tel);
        EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Refused) << c.focus;
        EXPECT_EQ(window->focusWidget()->objectName(), QString::fromUtf8(c.focus));
    }
    EXPECT_EQ(prompts_.texts().mid(1), (QStringList{"收货信息不完整", "收货信息不完整", "收货信息不完整",
                                                    "联系电话只能填写英文字母、数字和符号！"}));
    EXPECT_FALSE(window.isNull()) << "a refusing check keeps the window open";
    EXPECT_EQ(count("order"), "0");

    // A line whose quantity is no whole number is refused when it is added.
    box(window, "产品名称框")->setText("杯垫");
    box(window, "价格框")->setText("10");
    box(window, "数量框")->setText("两");
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "数量：“两”不是有效的整数");
    EXPECT_EQ(window->lineCount(), 1);

    // The mobile number alone is enough.
    box(window, "电话框")->clear();
    box(window, "手机框")->setText("13900000000");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    EXPECT_EQ(count("order", "name='王五' and tel='' and mobile='13900000000'"), "1");
}

TEST_F(EntryWindowTest, AStoredMarketplaceNumberIsRefusedAndAnEmptyOneIsNot) {
    OrderSpec merged;
    merged.tOrder = "111|222";
    insertOrder(db_, merged);
    QPointer<EntryWindow> window = openEntry();
    addFreeLine(window, "杯垫");
    fillDelivery(window);
    // The add-number button: the trimmed answer, then another after "|".
    prompts_.input("  222 ");
    button(window, "添加订单号按钮")->click();
    EXPECT_EQ(prompts_.inputPrompts().last(), "请输入订单编号！");
    EXPECT_EQ(box(window, "编号框")->text(), "222");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Duplicate);
    EXPECT_EQ(prompts_.lastText(), "此订单编号已存在，请重新添加(注：一个网店订单号只能添加一个订单)");
    settle();
    // Nothing typed is lost: the window stays open with its buyer and lines.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box(window, "编号框")->text(), "222");
    EXPECT_EQ(window->draft().lines.size(), 1);
    EXPECT_FALSE(window->draft().name.isEmpty());
    EXPECT_EQ(count("order"), "1");
    box(window, "编号框")->clear();
    prompts_.input("333");
    prompts_.input("444");
    button(window, "添加订单号按钮")->click();
    button(window, "添加订单号按钮")->click();
    EXPECT_EQ(box(window, "编号框")->text(), "333|444");
    button(window, "添加订单号按钮1")->click();
    EXPECT_EQ(box(window, "编号框")->text(), "");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    EXPECT_EQ(count("order"), "2");
}

TEST_F(EntryWindowTest, NoColourRequirementStoresOneOfTheVariants) {
    addCatalogue();
    const QString plain = insertProduct(db_, "P1", "无色产品", "杂货");
    QPointer<EntryWindow> window = openEntry();
    // Enter in the code box: the exact look-up.
    type(box(window, "产品编号框"), "C300");
    key(box(window, "产品编号框"), Qt::Key_Return);
    ASSERT_EQ(window->lookup().currentProductId(), product_);
    EXPECT_EQ(combo(window, "颜色组合框")->currentText(), "无要求");
    const QString shownPrice = box(window, "价格框")->text();
    button(window, "添加订单加入按钮")->click();
    const QString variant = lineField(window, &core::orders::DraftLine::variantId)[0];
    EXPECT_TRUE(QStringList({blue_, red_, green_}).contains(variant)) << variant.toStdString();
    // The line is linked to the variant whose price the editor showed.
    EXPECT_EQ(shownPrice, variantPrice(variant));

    // A product without variants: the price stays and the colour box gets the focus.
    box(window, "价格框")->setText("8");
    type(box(window, "产品编号框"), "P1");
    key(box(window, "产品编号框"), Qt::Key_Return);
    EXPECT_EQ(window->lookup().currentProductId(), plain);
    EXPECT_EQ(combo(window, "颜色组合框")->count(), 1);
    EXPECT_EQ(box(window, "价格框")->text(), "8");
    EXPECT_EQ(window->focusWidget(), combo(window, "颜色组合框"));
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::variantId)[1], "0");

    fillDelivery(window, "T-9");
    ASSERT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    const QString id = lastOrderId();
    EXPECT_EQ(count("order_product", "oid=? and pid=? and psid=?", {id, product_, variant}), "1");
    EXPECT_EQ(count("order_product", "oid=? and pid=? and psid=0", {id, plain}), "1");
}

TEST_F(EntryWindowTest, PicturesOfAtMost51200Bytes) {
    QPointer<EntryWindow> window = openEntry();
    const QString fits = file("fits.jpg", QByteArray(51200, 'x'));
    const QString tooLarge = file("large.jpg", QByteArray(51201, 'x'));
    prompts_.file(tooLarge);
    button(window, "添加订单图片按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "图片尺寸太大，为保证数据库执行效率，请控制图片在50K以内！");
    EXPECT_TRUE(window->pendingPicture().isEmpty());
    prompts_.clear();
    prompts_.file(fits);
    button(window, "添加订单图片按钮")->click();
    EXPECT_TRUE(prompts_.texts().isEmpty());
    EXPECT_EQ(window->pendingPicture(), fits);
    addFreeLine(window, "杯垫");
    addFreeLine(window, "碗");
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource), (QStringList{fits, ""}));

    // In edit mode the picture replaces the edited line's.
    setCurrentCell(window->linesGrid(), 1, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(window->editedRow(), 1);
    EXPECT_EQ(button(window, "添加订单加入按钮")->text(), "修改&E");
    const QString other = file("other.png", png(Qt::green));
    prompts_.file(other);
    button(window, "添加订单图片按钮")->click();
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource), (QStringList{fits, other}));
    box(window, "数量框")->setText("4");
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "产品信息修改成功！");
    EXPECT_EQ(window->rowCells(1)[5], "4");
    EXPECT_EQ(window->rowCells(1)[7], "40");
    EXPECT_EQ(window->editedRow(), -1);

    fillDelivery(window);
    ASSERT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    const QString id = lastOrderId();
    EXPECT_EQ(
        scalar(db_,
               "select length(product_images) as v from order_product where oid=? and product_name='杯垫'",
               {id}),
        "51200");
    EXPECT_EQ(
        count("order_product", "oid=? and product_name='碗' and product_images=?", {id, png(Qt::green)}),
        "1");
}

TEST_F(EntryWindowTest, EditingAndDeletingLines) {
    addCatalogue();
    QPointer<EntryWindow> window = openEntry();
    addFreeLine(window, "杯垫", "5", "2");
    type(box(window, "产品名称框"), "连衣");
    ASSERT_TRUE(picker(window)->isVisible());
    EXPECT_EQ(picker(window)->geometry(), underBox(window, "产品名称框", 54));
    // A double click takes the entry.
    const QRect first = picker(window)->visualItemRect(picker(window)->item(0));
    QTest::mouseClick(picker(window)->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(picker(window)->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(box(window, "产品编号框")->text(), "C300");
    combo(window, "颜色组合框")->setCurrentIndex(2);
    button(window, "添加订单加入按钮")->click();
    addFreeLine(window, "碗");
    ASSERT_EQ(window->lineCount(), 3);

    // The catalogue line back in the editor, with its spec and colour.
    setCurrentCell(window->linesGrid(), 1, 0);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(box(window, "产品编号框")->text(), "C300");
    EXPECT_EQ(combo(window, "规格组合框")->currentText(), "S");
    EXPECT_EQ(combo(window, "颜色组合框")->currentText(), "红色");
    EXPECT_EQ(box(window, "价格框")->text(), variantPrice(red_));
    combo(window, "颜色组合框")->setCurrentIndex(3);
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(window->rowCells(1)[3], "绿色");
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::variantId)[1], green_);

    // A free-text line back in the editor: the code box is closed to it.
    setCurrentCell(window->linesGrid(), 0, 0);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_FALSE(box(window, "产品编号框")->isEnabled());
    EXPECT_EQ(box(window, "产品名称框")->text(), "杯垫");
    EXPECT_EQ(box(window, "总金额框")->text(), "10");

    // A double click deletes after the question; No keeps the line.
    prompts_.answer(services::Answer::No);
    doubleClickCell(window->linesGrid(), 2, 1);
    EXPECT_EQ(window->lineCount(), 3);
    doubleClickCell(window->linesGrid(), 0, 1);
    EXPECT_EQ(prompts_.lastText(), "确定删除这个产品？？");
    ASSERT_EQ(window->lineCount(), 2);
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::productId), (QStringList{product_, "0"}));
    EXPECT_EQ(window->rowCells(0)[0], "1");
    EXPECT_EQ(window->editedRow(), -1) << "the edited line is gone";
    EXPECT_TRUE(box(window, "产品编号框")->isEnabled());
}

TEST_F(EntryWindowTest, TheLineButtonsActOnTheGridsCurrentLine) {
    QPointer<EntryWindow> window = openEntry();
    addFreeLine(window, "杯垫", "5", "2");
    addFreeLine(window, "碗", "8");
    ASSERT_EQ(window->lineCount(), 2);
    QPushButton* edit = button(window, "添加订单修改产品按钮");
    QPushButton* remove = button(window, "添加订单删除产品按钮");
    EXPECT_EQ(edit->text(), "修改产品");
    EXPECT_EQ(remove->text(), "删除产品");

    // Without a current line neither button does anything.
    window->linesGrid()->setCurrentIndex({});
    prompts_.clear();
    edit->click();
    remove->click();
    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join('\n').toStdString();
    EXPECT_EQ(window->editedRow(), -1);

    setCurrentCell(window->linesGrid(), 1, 0);
    edit->click();
    EXPECT_EQ(window->editedRow(), 1);
    EXPECT_EQ(box(window, "产品名称框")->text(), "碗");
    EXPECT_EQ(box(window, "价格框")->text(), "8");
    EXPECT_EQ(button(window, "添加订单加入按钮")->text(), "修改&E");

    // Delete asks first; No keeps the line, Yes removes it and ends its editing.
    prompts_.answer(services::Answer::No);
    remove->click();
    EXPECT_EQ(prompts_.lastText(), "确定删除这个产品？？");
    EXPECT_EQ(window->lineCount(), 2);
    setCurrentCell(window->linesGrid(), 1, 0);
    remove->click();
    ASSERT_EQ(window->lineCount(), 1);
    EXPECT_EQ(window->rowCells(0)[1], "杯垫");
    EXPECT_EQ(window->editedRow(), -1);
}

TEST_F(EntryWindowTest, TheLookupOfTheThreeBoxes) {
    for (int i = 1; i <= 9; ++i) {
        const QString id =
            insertProduct(db_, QStringLiteral("A%1").arg(i), QStringLiteral("产品%1").arg(i), "c");
        db_.run("update product set osn=? where id=?", {QStringLiteral("HH-%1").arg(i), id});
    }
    const QString twin1 = insertProduct(db_, "B1", "同名", "c");
    const QString twin2 = insertProduct(db_, "B2", "同名", "c");
    QPointer<EntryWindow> window = openEntry();
    type(box(window, "产品编号框"), "A");
    EXPECT_EQ(picker(window)->count(), 9);
    EXPECT_EQ(picker(window)->height(), 124);
    type(box(window, "产品编号框"), "9");
    EXPECT_EQ(picker(window)->count(), 1);
    key(box(window, "产品编号框"), Qt::Key_Down);
    key(picker(window), Qt::Key_Space);
    EXPECT_EQ(box(window, "产品名称框")->text(), "产品9");
    const QString linked = window->lookup().currentProductId();
    EXPECT_FALSE(linked.isEmpty());
    // The article-number box; a text that matches nothing unlinks the line.
    type(box(window, "产品货号框"), "X");
    EXPECT_FALSE(picker(window)->isVisible());
    EXPECT_TRUE(window->lookup().currentProductId().isEmpty());
    box(window, "产品货号框")->clear();
    type(box(window, "产品货号框"), "HH-");
    EXPECT_EQ(picker(window)->geometry(), underBox(window, "产品货号框", 124));
    // Focus on the spec box hides the picker.
    combo(window, "规格组合框")->setFocus();
    EXPECT_FALSE(picker(window)->isVisible());

    // A name stored twice: Enter loads nothing and says how many there are.
    box(window, "产品名称框")->clear();
    window->lookup().clearCurrentProduct();
    type(box(window, "产品名称框"), "同名");
    key(box(window, "产品名称框"), Qt::Key_Return);
    EXPECT_EQ(prompts_.lastText(), "共有2个重复的产品名称，请从下拉框中选择或使用产品编号查询");
    EXPECT_TRUE(window->lookup().currentProductId().isEmpty());
    // The empty spec of a product is one empty entry.
    box(window, "产品编号框")->clear();
    type(box(window, "产品编号框"), "B");
    key(box(window, "产品编号框"), Qt::Key_Down);
    key(picker(window), Qt::Key_Down);
    key(picker(window), Qt::Key_Return);
    EXPECT_EQ(window->lookup().currentProductId(), twin2);
    EXPECT_EQ(combo(window, "规格组合框")->count(), 1);
    EXPECT_EQ(combo(window, "规格组合框")->itemText(0), "");
    EXPECT_NE(twin1, twin2);
}

TEST_F(EntryWindowTest, AFailureInTheMiddleOfTheSaveStoresNothing) {
    ASSERT_TRUE(
        db_.run("CREATE TRIGGER refuse_line BEFORE INSERT ON `order_product` FOR EACH ROW "
                "IF NEW.product_name = '坏' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF")
            .ok());
    QPointer<EntryWindow> window = openEntry();
    const QString picture = file("cup.png", png(Qt::red));
    prompts_.file(picture);
    button(window, "添加订单图片按钮")->click();
    addFreeLine(window, "好");
    addFreeLine(window, "坏");
    addFreeLine(window, "好");
    fillDelivery(window, "T-7");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Failed);
    EXPECT_EQ(prompts_.lastText(), "订单添加失败，请检查数据库连接与插入权限");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Error);
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(count("order"), "0");
    EXPECT_EQ(count("order_product"), "0");
}

// Price, quantity and discount are refused at their box with the field
// named, and a line filled from a page with a wrong number keeps the order
// from being saved; accepted numbers go into the grid as they are stored.
TEST_F(EntryWindowTest, NumbersThatAreNoAmountAreRefusedAtTheirBox) {
    QPointer<EntryWindow> window = openEntry();
    const struct {
        const char *price, *quantity, *discount, *message, *focus;
    } refused[] = {
        {"abc", "1", "", "销售价格：“abc”不是有效的金额", "添加订单价格框"},
        {"-5", "1", "", "销售价格：“-5”不是有效的金额", "添加订单价格框"},
        {"9.999", "1", "", "销售价格：“9.999”不是有效的金额，最多只能有两位小数", "添加订单价格框"},
        {"16", "-2", "", "数量：“-2”不是有效的整数", "添加订单数量框"},
        {"16", "0", "", "数量：“0”不是有效的数量，至少为 1", "添加订单数量框"},
        {"10", "2", "-3", "优惠金额：“-3”不是有效的金额", "添加订单优惠框"},
        {"10", "2", "30", "优惠金额：“30”大于产品金额 20（销售价格×数量），应付金额不能为负数",
         "添加订单优惠框"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        addFreeLine(window, "杯垫", c.price, c.quantity, c.discount);
        EXPECT_EQ(prompts_.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
        EXPECT_EQ(window->focusWidget()->objectName(), QString::fromUtf8(c.focus));
        EXPECT_EQ(window->lineCount(), 0);
        EXPECT_EQ(box(window, "产品名称框")->text(), "杯垫") << "the editor keeps what was typed";
    }
    // While a number is wrong the amount box stays empty.
    box(window, "价格框")->setText("abc");
    EXPECT_EQ(box(window, "总金额框")->text(), "");

    addFreeLine(window, "杯垫", " ¥12.50 ", "2", "5.00");
    ASSERT_EQ(window->lineCount(), 1);
    EXPECT_EQ(window->rowCells(0)[4], "12.5");
    EXPECT_EQ(window->rowCells(0)[6], "5");
    EXPECT_EQ(window->rowCells(0)[7], "25");

    // A line from a page with a price that is no amount: the save is refused
    // with the line and field named, the cell made current, nothing stored.
    window->appendLine({"2", "网店宝贝", "", "", "面议", "1", "", "0"}, "0", "0");
    fillDelivery(window, "TB-9");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Refused);
    EXPECT_EQ(prompts_.lastText(), "第2个产品的销售价格：“面议”不是有效的金额");
    EXPECT_EQ(window->linesGrid()->currentIndex().row(), 1);
    EXPECT_EQ(window->linesGrid()->currentIndex().column(), 4);
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(count("order"), "0");

    // Mended in the editor, the order saves with the stored texts.
    window->editLine(1);
    box(window, "价格框")->setText("88");
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    const QString id = window->insertedOrderId();
    EXPECT_EQ(
        count("order_product",
              "oid=? and product_price='12.5' and product_amount='2' and cheap='5' and product_total='25'",
              {id}),
        "1");
    EXPECT_EQ(count("order_product", "oid=? and product_price='88' and product_total='88'", {id}), "1");
}

// What the recognition of trade pages and the online download reach: the
// lines, picture sources (fetched over HTTP) and insertOrder on a hidden window.
TEST_F(EntryWindowTest, AHiddenWindowFilledThroughItsHooksStoresItsOrder) {
    FakeWebServer server;
    ASSERT_TRUE(server.isListening());
    const QByteArray served = png(Qt::darkCyan);
    server.route("/pic.png",
                 [served](const HttpRequest&) { return HttpResponse::page(served, "image/png"); });
    createWindows();
    QPointer<EntryWindow> window = windows_->createEntryWindow();
    ASSERT_FALSE(window->isVisible());
    window->appendLine({"1", "网店宝贝", "XL", "黑色", "88", "2", "", "176"}, "0", "0");
    window->appendLine({"2", "赠品", "", "", "0", "1", "", "0"}, "0", "0");
    window->setPictureSources({QStringLiteral("http://127.0.0.1:%1/pic.png").arg(server.port())});
    EXPECT_EQ(window->lineCount(), 2);
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource).size(), 2);
    window->hideProductPicker();
    window->setOrderTypeColour(Qt::green);
    EXPECT_EQ(combo(window, "临时组合框")->palette().color(QPalette::Button), QColor(Qt::green));
    combo(window, "临时组合框")->setCurrentIndex(0);
    EXPECT_EQ(combo(window, "临时组合框")->palette().color(QPalette::Button), QColor(Qt::red));
    combo(window, "临时组合框")->setCurrentIndex(2);
    fillDelivery(window, "TB-1");
    EXPECT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    EXPECT_EQ(prompts_.lastText(), "订单添加成功！");
    const QString id = window->insertedOrderId();
    EXPECT_EQ(id, lastOrderId());
    EXPECT_EQ(orderField(id, "status"), "2");
    EXPECT_EQ(count("order_product", "oid=? and product_name='网店宝贝' and product_images=?", {id, served}),
              "1");
    EXPECT_EQ(count("order_product", "oid=? and product_name='赠品' and product_images is null", {id}), "1");
}

// The recognise button of a real entry window: a trade page copied from the
// marketplace, or fetched from the (fake) marketplace by its order number with
// the shop's stored login, fills the form, and the order saves.
class EntryRecognitionTest : public EntryWindowTest {
  protected:
    void SetUp() override {
        EntryWindowTest::SetUp();
        shop_.open(*this);
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        EntryWindowTest::TearDown();
    }

    FakeMarketplaceShop shop_;
    FakeWebServer& server_ = shop_.server;
    const QString& kShop = FakeMarketplaceShop::kLogin;
};

TEST_F(EntryRecognitionTest, AnOrderNumberFetchesTheTradePageAndTheFilledOrderSaves) {
    createWindows();
    QPointer<EntryWindow> window = openEntry();
    QComboBox* shops = combo(window, "来源组合框");
    ASSERT_EQ(shops->findText(kShop), 1) << "accounts are listed by type";
    shops->setCurrentIndex(1);
    type(box(window, "编号框"), "123456789012");
    button(window, "添加订单识别按钮")->click();

    EXPECT_TRUE(server_.marketplaceProblems().isEmpty())
        << server_.marketplaceProblems().join('\n').toStdString();
    EXPECT_EQ(server_.marketplaceLogins(), 1);
    EXPECT_EQ(server_.tradePagesServed(), 1);
    EXPECT_EQ(FakeMarketplaceShop::delivery(window),
              "tb_lucy2010|123456789012|李小红|13800138000|010-12345678|100020|"
              "北京市朝阳区建国路88号华贸中心3号楼");
    EXPECT_EQ(control<QDateEdit>(window, "添加订单日期框")->date(), QDate(2010, 5, 1));
    EXPECT_EQ(control<QPlainTextEdit>(window, "添加订单备注框")->toPlainText(), "急，周末也可以送货");
    EXPECT_EQ(combo(window, "临时组合框")->currentIndex(), 1);
    auto* grid = linesGrid(window);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(gridCell(grid, 0, 1), "春季新款 修身连衣裙");
    EXPECT_EQ(gridCell(grid, 1, 7), "118.00") << "money shown with two decimals";
    EXPECT_EQ(window->rowCells(1)[7], "118") << "the cell keeps the text to store";
    EXPECT_EQ(gridCell(grid, 2, 2), "") << "the third item has no size";
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource).size(), 3);
    EXPECT_TRUE(prompts_.messages().isEmpty()) << prompts_.texts().join('\n').toStdString();

    button(window, "确定添加按钮")->click();
    // The page's payment date is kept; today's list leaves the order out.
    EXPECT_EQ(prompts_.lastText(), "订单已保存，付款日期为 2010-05-01，不在当前列表的日期范围内");
    settle();
    EXPECT_TRUE(window.isNull());
    const QString id = lastOrderId();
    EXPECT_EQ(orderField(id, "t_order"), "123456789012");
    EXPECT_EQ(orderField(id, "account"), kShop);
    EXPECT_EQ(orderField(id, "name"), "李小红");
    EXPECT_EQ(orderField(id, "address"), "北京市朝阳区建国路88号华贸中心3号楼");
    EXPECT_EQ(orderField(id, "status"), "1");
    EXPECT_EQ(count("order_product", "oid=?", {id}), "3");
    EXPECT_EQ(count("order_product",
                    "oid=? and product_name='纯棉短袖T恤 男款' and product_size='XL' and "
                    "product_color='白色' and product_amount='2'",
                    {id}),
              "1");
    for (int item = 0; item < 3; ++item) {
        EXPECT_EQ(count("order_product", "oid=? and product_images=?", {id, shop_.pictures[item]}), "1")
            << "the picture of item " << item + 1;
    }
}

TEST_F(EntryRecognitionTest, CopiedTextFillsTheSameFieldsWithoutTheNetwork) {
    QFile page(dataFile("spot/tb_copied_online.txt"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QGuiApplication::clipboard()->setText(core::text::fromGbk(page.readAll()));
    createWindows();
    QPointer<EntryWindow> window = openEntry();
    ASSERT_EQ(combo(window, "来源组合框")->currentIndex(), 0);
    button(window, "添加订单识别按钮")->click();

    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_EQ(combo(window, "来源组合框")->currentText(), kShop) << "the shop of the greeting line";
    EXPECT_EQ(FakeMarketplaceShop::delivery(window),
              "tb_lucy2010|123456789012|李小红|13800138000|010-12345678|100020|"
              "北京市朝阳区建国路88号");
    EXPECT_EQ(control<QDateEdit>(window, "添加订单日期框")->date(), QDate(2010, 5, 1));
    EXPECT_EQ(linesGrid(window)->model()->rowCount(), 0) << "copied text has no lines";
    EXPECT_TRUE(prompts_.messages().isEmpty()) << prompts_.texts().join('\n').toStdString();
}

}  // namespace
}  // namespace quorvane::testing
