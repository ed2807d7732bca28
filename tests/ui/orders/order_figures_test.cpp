// What the order windows store and say about an order's figures and dates, on
// real widgets, a real database and the fake marketplace: a fetched page's
// discounts and the amount due, the payment time that a modification keeps,
// the order history without a change nobody made, and where a saved order is
// when the list's dates leave it out.
#include <QAction>
#include <QDateEdit>

#include "db/order_history_repository.h"

#include "order_windows_fixture.h"

namespace quorvane::testing {
namespace {

using orders::EntryWindow;
using orders::ModificationWindow;

class OrderFiguresTest : public OrderWindowsTest {
  protected:
    // Lists every order and opens the modification window for one.
    ModificationWindow* openModification(const QString& id) {
        if (!windows_) {
            createWindows();
        }
        bar().operatorBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(10);
        const int row = rowOf(id);
        EXPECT_GE(row, 0);
        selectRow(row);
        return active(windows_->openModificationWindow());
    }
    QString orderField(const QString& id, const QString& field) {
        return scalar(db_, "select cast(`" + field + "` as char) as v from `order` where `id` = ?", {id});
    }
    // The details of the order's recorded edits, oldest first.
    QStringList edits(const QString& id) {
        QStringList details;
        for (const core::orders::HistoryEntry& entry : db::OrderHistoryRepository(db_).entries(id).value_or(
                 std::vector<core::orders::HistoryEntry>{})) {
            if (entry.action == core::orders::historyActionText(core::orders::HistoryAction::Edited)) {
                details << entry.detail;
            }
        }
        return details;
    }
};

// A fetched trade page writes its discounts with a minus sign: the lines take
// their size and the window's amount due is the page's (128 − 10, 59 × 2,
// 45.50 − 5.50), and so are the stored lines.
TEST_F(OrderFiguresTest, AFetchedPagesDiscountsLowerTheAmountDue) {
    FakeMarketplaceShop shop;
    shop.open(*this);
    QPointer<EntryWindow> window = openEntry();
    combo(window, "来源组合框")->setCurrentText(FakeMarketplaceShop::kLogin);
    box(window, "编号框")->setText("123456789012");
    window->recogniseButton();
    ASSERT_EQ(window->lineCount(), 3);
    QTableView* grid = linesGrid(window);
    EXPECT_EQ(gridCell(grid, 0, 6), "10.00");
    EXPECT_EQ(gridCell(grid, 2, 6), "5.50");
    EXPECT_EQ(control<QLabel>(window, "添加订单应付金额标签")->text(),
              QStringLiteral("订单应付：\n￥276.00"));

    bar().conditionBox()->setCurrentIndex(10);
    button(window, "确定添加按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单添加成功！");
    const QString id = lastOrderId();
    EXPECT_EQ(scalar(db_,
                     "select group_concat(concat(product_total, '-', cheap) order by id separator ' ') as v "
                     "from order_product where oid = ?",
                     {id}),
              "128-10.00 118- 45.5-5.50");
}

// Only the telephone changed: the stored payment time stays to the second and
// the history records the telephone alone. A new date keeps the time of day.
TEST_F(OrderFiguresTest, SavingAModificationKeepsThePaymentTime) {
    OrderSpec spec;
    spec.payDate = "2024-03-01 10:07:09";
    spec.tel = "010-1111";
    const QString id = insertOrder(db_, spec);
    LineSpec line;
    line.name = "杯垫";
    insertLine(db_, id, line);

    QPointer<ModificationWindow> window = openModification(id);
    ASSERT_FALSE(window.isNull());
    box(window, "电话框")->setText("010-2222");
    EXPECT_TRUE(window->save());
    EXPECT_EQ(orderField(id, "pay_date"), "2024-03-01 10:07:09");
    EXPECT_EQ(orderField(id, "tel"), "010-2222");
    EXPECT_EQ(edits(id), QStringList{QStringLiteral("电话：010-1111 → 010-2222")});

    window = openModification(id);
    control<QDateEdit>(window, "修改订单日期框")->setDate(QDate(2024, 3, 5));
    EXPECT_TRUE(window->save());
    EXPECT_EQ(orderField(id, "pay_date"), "2024-03-05 10:07:09");
    EXPECT_EQ(edits(id).value(1), QStringLiteral("付款日期：2024-03-01 10:07:09 → 2024-03-05 10:07:09"));
}

// A pasted page keeps its payment date; the save says where the order is when
// the list's dates (today's orders, or the chosen days) leave it out.
TEST_F(OrderFiguresTest, APastedPagesOrderOutsideTheListsDatesIsNamed) {
    QFile copied(dataFile("spot/tb_copied_online.txt"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    const QString page = core::text::fromGbk(copied.readAll());
    const QString notice = QStringLiteral("订单已保存，付款日期为 2010-05-01，不在当前列表的日期范围内");
    struct Case {
        int condition;  // the list's condition entry
        QDate from, to;
        QString said;
    };
    const QList<Case> cases{
        {0, {}, {}, notice},
        {1, QDate(2010, 4, 1), QDate(2010, 4, 30), notice},
        {1, QDate(2010, 5, 1), QDate(2010, 5, 1), QStringLiteral("订单添加成功！")},
        {10, {}, {}, QStringLiteral("订单添加成功！")},
    };
    createWindows();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        bar().conditionBox()->setCurrentIndex(c.condition);
        if (c.from.isValid()) {
            bar().fromBox()->setDate(c.from);
            bar().toBox()->setDate(c.to);
        }
        QPointer<EntryWindow> window = openEntry();
        QGuiApplication::clipboard()->setText(
            QString(page).replace("123456789012", QString::number(++number)));
        window->recogniseButton();
        EXPECT_EQ(control<QDateEdit>(window, "添加订单日期框")->date(), QDate(2010, 5, 1));
        addFreeLine(window, "春季新款 修身连衣裙", "128", "1", "10");
        button(window, "确定添加按钮")->click();
        EXPECT_EQ(prompts_.lastText(), c.said);
        EXPECT_TRUE(orderField(lastOrderId(), "pay_date").startsWith("2010-05-01 "));
        settle();
    }
    QGuiApplication::clipboard()->clear();
}

// "无要求": the line takes a variant picked for it, and the window's grid
// shows that colour before saving; the detail pane marks the line, a later
// edit keeps the pick, and a colour chosen afterwards ends the mark.
TEST_F(OrderFiguresTest, ALineWithoutAColourRequirementShowsThePickedColour) {
    const QString product = insertProduct(db_, "C300", "连衣裙", "裙子");
    const QStringList colours{"黑色", "白色", "红色"};
    QStringList variants;
    for (const QString& colour : colours) {
        variants << insertVariant(db_, product, colour);
    }
    const auto colourOf = [&](const QString& variant) { return colours.value(variants.indexOf(variant)); };
    QPointer<EntryWindow> window = openEntry();
    type(box(window, "产品编号框"), "C300");
    key(box(window, "产品编号框"), Qt::Key_Return);
    ASSERT_EQ(combo(window, "颜色组合框")->currentText(), "无要求");
    button(window, "添加订单加入按钮")->click();
    type(box(window, "产品编号框"), "C300");
    key(box(window, "产品编号框"), Qt::Key_Return);
    combo(window, "颜色组合框")->setCurrentText("白色");
    button(window, "添加订单加入按钮")->click();
    const QStringList picked = lineField(window, &core::orders::DraftLine::variantId);
    ASSERT_TRUE(variants.contains(picked[0]));
    QTableView* grid = linesGrid(window);
    EXPECT_EQ(gridCell(grid, 0, 3), "无要求→" + colourOf(picked[0]));
    EXPECT_EQ(gridCell(grid, 1, 3), "白色");

    // Editing the line keeps the variant picked for it.
    setCurrentCell(grid, 0, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(combo(window, "颜色组合框")->currentText(), "无要求");
    button(window, "添加订单加入按钮")->click();
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::variantId)[0], picked[0]);
    EXPECT_EQ(gridCell(grid, 0, 3), "无要求→" + colourOf(picked[0]));

    fillDelivery(window, "T-88");
    bar().conditionBox()->setCurrentIndex(10);
    ASSERT_EQ(window->insertOrder(), EntryWindow::InsertOutcome::Stored);
    settle();
    const QString id = lastOrderId();
    const QString marked =
        "select group_concat(l.psid order by l.id) as v from order_line_any_colour a join order_product l "
        "on l.id = a.lid where l.oid = ?";
    EXPECT_EQ(scalar(db_, marked, {id}), picked[0]) << "only the line entered with 无要求 is marked";
    EXPECT_EQ(
        scalar(db_, "select group_concat(psid order by id) as v from order_product where oid = ?", {id}),
        picked[0] + ',' + variants[1]);

    // The detail pane marks the line; documents read the picked colour.
    selectRow(rowOf(id));
    const QRect cell = grid_->visualRect(grid_->model()->index(rowOf(id), 2));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(lineGrid_->model()->index(0, 5).data().toString(), "无要求→" + colourOf(picked[0]));
    EXPECT_EQ(lineGrid_->model()->index(1, 5).data().toString(), "白色");

    // The modification window shows the mark; a colour chosen there ends it.
    QPointer<ModificationWindow> change = openModification(id);
    ASSERT_FALSE(change.isNull());
    QTableView* changeGrid = linesGrid(change);
    EXPECT_EQ(gridCell(changeGrid, 0, 3), "无要求→" + colourOf(picked[0]));
    EXPECT_TRUE(change->save());
    EXPECT_EQ(scalar(db_, marked, {id}), picked[0]) << "a save without a change keeps the mark";
    change = openModification(id);
    setCurrentCell(linesGrid(change), 0, 1);
    change->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    combo(change, "颜色组合框")->setCurrentText("红色");
    button(change, "修改订单加入按钮")->click();
    EXPECT_EQ(gridCell(linesGrid(change), 0, 3), "红色");
    EXPECT_TRUE(change->save());
    EXPECT_EQ(scalar(db_, marked, {id}), "");
    EXPECT_EQ(
        scalar(db_, "select group_concat(psid order by id) as v from order_product where oid = ?", {id}),
        variants[2] + ',' + variants[1]);
}

}  // namespace
}  // namespace quorvane::testing
