// The order list on real widgets and a real database: every search condition,
// the temporary filter, the operator filter, the query button's checks, the
// red rows and the status bar's counts.
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "core/orders/order_status.h"
#include "orders_area_fixture.h"

namespace quorvane::testing {
namespace {

// Builds a pay-date text from today's date shifted back by daysAgo, followed by the given time.
// For example, at(1, "12:00:00") gives yesterday as yyyy-MM-dd, then a space, then 12:00:00.
// Building it from the current date keeps the "today" and date-range searches stable on any day.
QString at(int daysAgo, const char* time) {
    return QDate::currentDate().addDays(-daysAgo).toString("yyyy-MM-dd") + " " + time;
}

class OrderListTest : public OrdersAreaTest {
  protected:
    void SetUp() override {
        OrdersAreaTest::SetUp();
        // One OrderSpec is reused for all five orders, so a field not set again keeps the previous
        // order's value. midnight is the only order inserted before status is assigned, so it
        // keeps the spec's default status.
        OrderSpec o;
        // Paid at the very start of today: not one of "today's orders".
        o.payDate = at(0, "00:00:00");
        o.name = "张三";
        o.user = "buyer_one";
        o.mobile = "13800000001";
        o.address = "浙江省杭州市西湖区文三路1号";
        // Two order numbers joined by "|". The order-number search for "2222" must still find this
        // order by its second number.
        o.tOrder = "1111|2222";
        o.service = "客服甲";
        midnight = insertOrder(db_, o);

        o.payDate = at(0, "10:00:00");
        o.name = "李四";
        o.user = "buyer_two";
        o.mobile = "13900000002";
        o.address = "上海市浦东新区世纪大道8号";
        o.tOrder = "3333";
        o.service = "客服乙";
        o.status = 0;
        // Status 0 makes this the temporary order. The list shows it as "取消&临时" in red, the
        // temporary filter drops it, and the status bar counts it separately.
        temporary = insertOrder(db_, o);

        o.payDate = at(0, "09:00:00");
        o.name = "王五";
        o.user = "buyer_three";
        o.mobile = "13700000003";
        o.address = "广东省深圳市南山区科技园";
        o.tOrder = "4444";
        o.service = "客服甲";
        o.status = 3;
        shipped = insertOrder(db_, o);

        // Paid yesterday, so neither the "today" search nor the today-to-today date range lists
        // it.
        o.payDate = at(1, "12:00:00");
        o.name = "赵六";
        o.user = "buyer_four";
        o.mobile = "13600000004";
        o.address = "北京市朝阳区建国路";
        o.tOrder = "5555";
        o.service = "客服甲";
        // Status 8 cannot be chosen in the status box, yet "all orders" and the text searches
        // still list it.
        o.status = 8;
        rated = insertOrder(db_, o);

        // Paid three days ago with no order number. It still matches the product-code search
        // through its line.
        o.payDate = at(3, "08:00:00");
        o.name = "孙七";
        o.user = "buyer_five";
        o.mobile = "13500000005";
        o.address = "四川省成都市武侯区";
        o.tOrder = "";
        o.service = "客服乙";
        o.status = 5;
        confirmed = insertOrder(db_, o);

        const QString product = insertProduct(db_, "AB100", "纯棉T恤", "上衣");
        LineSpec line;
        line.pid = product;
        line.psid = insertVariant(db_, product, "白色");
        // Two lines of the same variant on one order. The product-code search lists shipped once,
        // but its status-bar count of 3 counts both of these lines plus confirmed's one.
        insertLine(db_, shipped, line);
        insertLine(db_, shipped, line);  // two matching lines of one order
        insertLine(db_, confirmed, line);
        LineSpec free;
        // midnight's only line is free text. Its name contains "AB100", but it has no product
        // reference, so the product-code search for "ab1" must not list midnight.
        free.name = "AB100 手写";  // a free-text line never matches the code search
        insertLine(db_, midnight, free);
        // Tracking numbers for the tracking-number search. rated's shipment also makes its row a
        // shipped-stage order.
        insertShipment(db_, shipped, "SF123456");
        insertShipment(db_, rated, "YT998877");
    }

    // One row of the search table. expected is the listed ids in list order, newest pay date
    // first. An empty message means the status bar text is not checked for that row.
    struct Search {
        const char* title;
        core::orders::SearchCondition condition;
        QString text;
        bool filterTemporary;
        QString operatorName;  // "" for "显示所有"
        QStringList expected;
        QString message;
    };

    // Runs a search the way the operator does: condition, boxes, button.
    void run(const Search& s) {
        // Index 0 of the operator box is the "all operators" entry. Any other operator is found by
        // its text.
        bar().operatorBox()->setCurrentIndex(
            s.operatorName.isEmpty() ? 0 : bar().operatorBox()->findText(s.operatorName));
        menus().filterTemporary->setChecked(s.filterTemporary);
        // The condition's enum value is used directly as its index in the condition box. In the
        // other tests, 3 is receiver name, 9 is status and 10 is all orders.
        const int entry = static_cast<int>(s.condition);
        // Setting the index that is already current does not count as a change. The box is first
        // moved to another entry (10, or 0 when the target is 0), so the next line always triggers
        // that condition's behaviour.
        if (bar().conditionBox()->currentIndex() == entry) {
            bar().conditionBox()->setCurrentIndex(entry == 0 ? 10 : 0);
        }
        bar().conditionBox()->setCurrentIndex(entry);
        if (s.condition == core::orders::SearchCondition::DateRange) {
            // Both date boxes are set to today. This row then finds everything paid today from
            // 00:00:00 on, including midnight.
            bar().fromBox()->setDate(QDate::currentDate());
            bar().toBox()->setDate(QDate::currentDate());
            QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
        } else if (core::orders::isTextSearch(s.condition)) {
            bar().textBox()->setText(s.text);
            QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
        } else if (s.condition == core::orders::SearchCondition::Status) {
            // The status box index equals the status number. Choosing a new index searches by
            // itself. Choosing the shown index does not change the index, so the search is started
            // directly.
            const int status = s.text.toInt();
            if (bar().statusBox()->currentIndex() == status) {
                list().search();
            } else {
                bar().statusBox()->setCurrentIndex(status);
            }
        }
    }

    QString midnight, temporary, shipped, rated, confirmed;
};

TEST_F(OrderListTest, EveryConditionFindsWhatItShould) {
    createArea();
    using C = core::orders::SearchCondition;
    // Rows run in sequence on one area, and each row sets only the operator, the temporary filter
    // and its own condition. Expected lists follow pay date, newest first: temporary (10:00),
    // shipped (09:00), midnight (00:00), rated (yesterday), confirmed (three days ago).
    const Search searches[] = {
        {"today: not the order paid at 00:00:00",
         C::Today,
         "",
         false,
         "",
         {temporary, shipped},
         "共有 2 条订单记录，其中有 1 条临时订单"},
        {"dates today to today: from 00:00:00",
         C::DateRange,
         "",
         false,
         "",
         {temporary, shipped, midnight},
         ""},
        {"dates without temporary orders",
         C::DateRange,
         "",
         true,
         "",
         {shipped, midnight},
         "共有 2 条订单记录"},
        {"buyer account", C::BuyerAccount, "one", false, "", {midnight}, ""},
        {"receiver name", C::ReceiverName, "李", false, "", {temporary}, ""},
        {"receiver mobile", C::ReceiverMobile, "0000003", false, "", {shipped}, ""},
        {"receiver address", C::ReceiverAddress, "深圳", false, "", {shipped}, ""},
        {"product code in lower case, one order per match",
         C::ProductCode,
         "ab1",
         false,
         "",
         {shipped, confirmed},
         "共有 3 条订单记录"},
        {"second of two order numbers", C::OrderNumber, "2222", false, "", {midnight}, ""},
        {"tracking number", C::TrackingNumber, "SF12", false, "", {shipped}, ""},
        {"status filter ignores the temporary filter", C::Status, "0", true, "", {temporary}, ""},
        {"status filter ignores the operator", C::Status, "5", false, "客服甲", {confirmed}, ""},
        {"all orders, status 8 included",
         C::AllOrders,
         "",
         false,
         "",
         {temporary, shipped, midnight, rated, confirmed},
         "共有 5 条订单记录，其中有 1 条临时订单"},
        {"all orders of one operator without temporary ones",
         C::AllOrders,
         "",
         true,
         "客服乙",
         {confirmed},
         ""},
        {"all orders of one operator", C::AllOrders, "", false, "客服乙", {temporary, confirmed}, ""},
        {"text search of one operator", C::ProductCode, "AB", false, "客服乙", {confirmed}, ""},
        {"text search without temporary orders",
         C::ReceiverAddress,
         "市",
         true,
         "",
         {shipped, midnight, rated, confirmed},
         ""},
        {"empty result", C::ReceiverName, "nobody", false, "", {}, ""},
    };
    // messages_ is cleared per row, so the message check sees only this search's status-bar text.
    for (const Search& s : searches) {
        messages_.clear();
        run(s);
        EXPECT_EQ(listedIds(), s.expected) << s.title;
        if (!s.message.isEmpty()) {
            EXPECT_EQ(list().message(), s.message) << s.title;
        }
    }
    // The last row, "empty result", decides these checks: no rows, an emptied message part, and no
    // prompt raised by any search in the table.
    EXPECT_EQ(grid_->model()->rowCount(), 0);
    EXPECT_EQ(list().message(), QString()) << "an empty result empties the message part";
    EXPECT_TRUE(prompts_.messages().isEmpty()) << prompts_.lastText().toStdString();
}

TEST_F(OrderListTest, TheFillShowsItsProgressAndGivesWayToANewerSearch) {
    createArea();
    bar().operatorBox()->setCurrentIndex(0);
    // An interval of 0 lets the fill report progress on every row. With five orders, the bar's
    // values pass through 3 and end at its maximum of 5.
    list().setProgressInterval(0);
    QList<int> values;
    QObject::connect(progress_, &QProgressBar::valueChanged, [&values](int value) { values << value; });
    // Index 10 lists all five orders and starts the fill whose progress is recorded.
    bar().conditionBox()->setCurrentIndex(10);
    EXPECT_EQ(progress_->maximum(), 5);
    EXPECT_EQ(values.last(), 5);
    EXPECT_TRUE(values.contains(3));
    EXPECT_TRUE(messages_.contains(QStringLiteral("共有 5 条订单记录，正在处理第 3 条订单")));
    EXPECT_EQ(messages_.last(), QStringLiteral("共有 5 条订单记录，其中有 1 条临时订单"));
    EXPECT_FALSE(progress_->isVisible());

    // The operator starts another search while the list still fills.
    QTimer::singleShot(0, [this] {
        bar().conditionBox()->setCurrentIndex(3);
        bar().textBox()->setText(QStringLiteral("李"));
        QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    });
    list().search();
    EXPECT_EQ(listedIds(), QStringList{temporary}) << "the newer search decides what is listed";
    EXPECT_EQ(list().message(), QStringLiteral("共有 1 条订单记录，其中有 1 条临时订单"));
}

// Choosing the entry that is shown already searches again, for the condition
// box and the status box: orders stored meanwhile (by another desk) appear.
TEST_F(OrderListTest, ChoosingTheCurrentEntryAgainSearchesAgain) {
    createArea();
    // run() does not check expected, so the empty list here only serves to drive the search.
    run({"all", core::orders::SearchCondition::AllOrders, "", false, "", {}, {}});
    const int before = static_cast<int>(listedIds().size());
    OrderSpec later;
    later.name = "周八";
    const QString added = insertOrder(db_, later);
    // Events are processed between inserting the new order and choosing the same entry again, as
    // an operator's pause would.
    QApplication::processEvents();  // the operator's time between two choices
    // Emitting activated with the current index stands for the operator choosing the entry already
    // shown. No index changes, yet the list is searched again and now holds the new order.
    emit bar().conditionBox()->activated(bar().conditionBox()->currentIndex());
    EXPECT_EQ(listedIds().size(), before + 1);
    EXPECT_GE(rowOf(added), 0);

    // Status 3 lists only shipped. The later order is inserted again with status 3, so re-choosing
    // the same status entry must list two orders.
    run({"status", core::orders::SearchCondition::Status, "3", false, "", {}, {}});
    ASSERT_EQ(listedIds(), QStringList{shipped});
    later.status = 3;
    const QString shippedLater = insertOrder(db_, later);
    QApplication::processEvents();
    emit bar().statusBox()->activated(bar().statusBox()->currentIndex());
    EXPECT_EQ(listedIds().size(), 2);
    EXPECT_GE(rowOf(shippedLater), 0);
}

// The line pane follows the current row (click or arrow keys), and Enter on
// the list asks for the current order to be opened.
TEST_F(OrderListTest, ThePaneFollowsTheCurrentRowAndEnterOpensIt) {
    createArea();
    run({"all", core::orders::SearchCondition::AllOrders, "", false, "", {}, {}});
    // The line pane's column 3 of its first row holds the product name, checked below as "纯棉T恤".
    const auto lineName = [this] { return lineGrid_->model()->index(0, 3).data().toString(); };
    // A row the program makes current leaves the pane (and the search's count) alone.
    selectRow(rowOf(midnight));
    // Waits twice the detail delay so that any delayed pane fill would already have happened. The
    // pane must still be empty after a row change made by the program.
    QTest::qWait(orders::OrderListPresenter::kDetailDelayMs * 2);
    // The row count is checked first so that an empty model is compared as an empty string instead
    // of read by index.
    EXPECT_EQ(lineGrid_->model()->rowCount() == 0 ? QString() : lineName(), QString());
    // The operator's click brings the order's lines.
    const QRect rect = grid_->visualRect(grid_->model()->index(rowOf(shipped), 2));
    // A real mouse click at the centre of column 2 of shipped's row counts as the operator's
    // choice, and it does fill the pane.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(list().currentRow(), rowOf(shipped));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineName() == "纯棉T恤"; }, 2000));
    grid_->setFocus();
    // Up moves to temporary because it is listed directly above shipped (paid 10:00 against
    // 09:00).
    QTest::keyClick(grid_, Qt::Key_Up);
    ASSERT_EQ(list().currentRow(), rowOf(temporary));
    // The order above has no lines: the pane empties instead of keeping the
    // shipped order's lines.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return lineGrid_->model()->rowCount() == 0 || lineName().isEmpty(); }, 2000));

    QList<int> opened;
    QObject::connect(&list(), &orders::OrderListPresenter::orderOpenRequested,
                     [&](int row) { opened << row; });
    // Return must emit orderOpenRequested once, carrying the current row.
    QTest::keyClick(grid_, Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>{list().currentRow()});
}

TEST_F(OrderListTest, StatusEightCannotBeChosenInTheStatusFilter) {
    createArea();
    // Eight entries cover statuses 0 to 7. The last entry is status 7's text, so 8 is not offered.
    EXPECT_EQ(bar().statusBox()->count(), 8);
    EXPECT_EQ(bar().statusBox()->itemText(7), QStringLiteral("卖家已对客户评价"));
}

TEST_F(OrderListTest, RowsShowTheOrderWithTemporaryOnesInRed) {
    createArea();
    run({"all", core::orders::SearchCondition::AllOrders, "", false, "", {}, ""});
    const QAbstractItemModel* model = grid_->model();
    const int row = rowOf(temporary);
    ASSERT_GE(row, 0);
    // The nine column texts of the temporary row, in column order. Column 4 is empty for this
    // order, and column 8 shows the temporary order's status text.
    const QStringList expected{QDate::currentDate().toString("yyyy-MM-dd"),
                               "shop_a",
                               "李四",
                               "13900000002",
                               "",
                               "上海市浦东新区世纪大道8号",
                               "buyer_two",
                               "客服乙",
                               "取消&临时"};
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(model->index(row, column).data().toString(), expected[column]) << column;
        // Every column of a temporary row is red, not only the status column.
        EXPECT_EQ(model->index(row, column).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0))
            << column;
    }
    const int confirmedRow = rowOf(confirmed);
    // The confirmed status text is padded with trailing spaces. Its row has no foreground colour
    // set, so it keeps the view's default.
    EXPECT_EQ(model->index(confirmedRow, 8).data().toString(), QStringLiteral("已确认收款         "));
    EXPECT_FALSE(model->index(confirmedRow, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("收货地址"));
    // rows() exposes stored fields the grid does not show as columns, such as the raw order-number
    // text, the marketplace number and the status number.
    EXPECT_EQ(list().rows().tOrder(rowOf(midnight)), "1111|2222");
    EXPECT_EQ(list().rows().plat(rowOf(midnight)), "0");
    EXPECT_EQ(list().rows().status(rowOf(rated)), "8");
}

TEST_F(OrderListTest, APlainOperatorOnlyFindsTheirOwnOrders) {
    // A plain operator cannot change the operator box. Every search, whether all orders, a text
    // search or today, lists only 客服乙's orders.
    createArea(QStringLiteral("客服乙"), false);
    EXPECT_FALSE(bar().operatorBox()->isEnabled());
    bar().conditionBox()->setCurrentIndex(10);
    EXPECT_EQ(listedIds(), (QStringList{temporary, confirmed}));
    bar().conditionBox()->setCurrentIndex(5);
    bar().textBox()->setText("市");
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    EXPECT_EQ(listedIds(), (QStringList{temporary, confirmed}));
    bar().conditionBox()->setCurrentIndex(0);
    // Index 0 is "today": of 客服乙's two orders, only temporary was paid today after 00:00:00.
    EXPECT_EQ(listedIds(), (QStringList{temporary}));
}

TEST_F(OrderListTest, TheConditionShowsItsControlsAndTheQueryButtonChecksTheInput) {
    createArea();
    window_->activateWindow();
    // Active for the focus the conditions give their boxes.
    QApplication::setActiveWindow(window_.get());
    bar().conditionBox()->setCurrentIndex(1);
    EXPECT_TRUE(bar().fromBox()->isVisible());
    EXPECT_TRUE(bar().toBox()->isVisible());
    EXPECT_TRUE(bar().dateLabel()->isVisible());
    EXPECT_FALSE(bar().textBox()->isVisible());
    // The query button stands right of the second date box.
    EXPECT_GT(bar().queryButton()->x(), bar().toBox()->mapTo(&bar(), QPoint(bar().toBox()->width(), 0)).x());
    // The date range starts seven days back.
    EXPECT_EQ(bar().fromBox()->date(), QDate::currentDate().addDays(-7));
    // A date box that gets the focus starts on the day, not on the year.
    ASSERT_TRUE(bar().fromBox()->hasFocus());
    EXPECT_EQ(bar().fromBox()->currentSection(), QDateTimeEdit::DaySection);
    bar().toBox()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar().toBox()->currentSection(), QDateTimeEdit::DaySection);
    // An end date before the start date must raise this prompt when the query button is pressed.
    // The end date is then set back to today.
    bar().toBox()->setDate(QDate::currentDate().addDays(-8));
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("结束时间不得小于起始时间，请重新选择！"));
    EXPECT_EQ(bar().toBox()->date(), QDate::currentDate());

    bar().conditionBox()->setCurrentIndex(3);
    EXPECT_EQ(bar().conditionLabel()->text(), QStringLiteral("收货客户姓名："));
    EXPECT_TRUE(bar().textBox()->isVisible());
    EXPECT_TRUE(bar().fuzzyLabel()->isVisible());
    EXPECT_FALSE(bar().fromBox()->isVisible());
    // ... and right of the search text and its hint.
    EXPECT_GT(bar().queryButton()->x(), bar().fuzzyLabel()->geometry().right());
    EXPECT_GT(bar().fuzzyLabel()->x(), bar().textBox()->geometry().right());
    EXPECT_GT(bar().textBox()->x(), bar().conditionLabel()->geometry().right());
    bar().textBox()->clear();
    prompts_.clear();
    QTest::mouseClick(bar().queryButton(), Qt::LeftButton);
    // An empty search text raises exactly one prompt, with no icon.
    EXPECT_EQ(prompts_.texts(), QStringList{QStringLiteral("请输入查询条件！")});
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::None);

    bar().conditionBox()->setCurrentIndex(9);
    EXPECT_TRUE(bar().statusBox()->isVisible());
    // The status condition searches on the status box itself, so the query button is hidden.
    EXPECT_FALSE(bar().queryButton()->isVisible());
    bar().conditionBox()->setCurrentIndex(10);
    // "All orders" needs no input, so the condition label and the status box are hidden.
    EXPECT_FALSE(bar().conditionLabel()->isVisible());
    EXPECT_FALSE(bar().statusBox()->isVisible());
}

TEST_F(OrderListTest, ColumnsKeepTheirWidthsAndTheAddressTakesTheRest) {
    createArea();
    QHeaderView* header = grid_->horizontalHeader();
    // -1 marks the address column. It is not fixed but takes whatever width the other columns
    // leave.
    const int widths[] = {75, 85, 60, 87, 82, -1, 90, 60, 77};
    for (int column = 0; column < 9; ++column) {
        if (widths[column] > 0) {
            EXPECT_EQ(header->sectionSize(column), widths[column]) << column;
        }
    }
    // The address column gets the grid width minus the other eight widths minus 22. For example,
    // 1000 - 616 - 22 = 362.
    EXPECT_EQ(header->sectionSize(5), 1000 - (75 + 85 + 60 + 87 + 82 + 90 + 60 + 77) - 22);
    header->resizeSection(8, 120);
    // Resizing the status column does not hold; it snaps back to 77.
    EXPECT_EQ(header->sectionSize(8), 77) << "the status column goes back to 77";
    header->resizeSection(0, 100);
    // A user width on column 0 is kept, and the address column shrinks by the same 25: 1000 - 641
    // - 22 = 337.
    EXPECT_EQ(header->sectionSize(5), 1000 - (100 + 85 + 60 + 87 + 82 + 90 + 60 + 77) - 22);
    grid_->resize(1200, grid_->height());
    // Widening the grid to 1200 widens only the address column: 1200 - 641 - 22 = 537.
    EXPECT_EQ(header->sectionSize(5), 1200 - (100 + 85 + 60 + 87 + 82 + 90 + 60 + 77) - 22);
    run({"all", core::orders::SearchCondition::AllOrders, "", false, "", {}, ""});
    EXPECT_EQ(header->sectionSize(0), 100) << "a refilled list keeps the widths the user chose";
    EXPECT_EQ(header->sectionSize(5), 1200 - (100 + 85 + 60 + 87 + 82 + 90 + 60 + 77) - 22);
}

}  // namespace
}  // namespace quorvane::testing
