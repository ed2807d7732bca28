// The status commands on real widgets and a real database: the status menu
// rule, the context menus, setting a status with its date stamp, making a
// temporary order formal, hiding or deleting, merging, the order-status
// window and the rating label.
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <QApplication>
#include <QTableWidget>

#include "core/orders/order_status.h"
#include "db/order_repository.h"
#include "orders_area_fixture.h"

namespace quorvane::testing {
namespace {

class OrderStatusTest : public OrdersAreaTest {
  protected:
    // One order per status 0..8, all listed by "显示所有订单".
    void listOrdersOfEveryStatus() {
        for (int status = 0; status <= 8; ++status) {
            OrderSpec o;
            // Pay dates run from 2024-03-20 for status 0 down to 2024-03-12 for status 8, padded
            // to two digits. With the newest listed first, row order equals status order.
            o.payDate = QStringLiteral("2024-03-%1 10:00:00").arg(20 - status, 2, 10, QLatin1Char('0'));
            o.status = status;
            o.tOrder = QStringLiteral("T%1").arg(status);
            ids << insertOrder(db_, o);
        }
        showAll();
    }
    void showAll() {
        // Moving to index 0 first makes the switch to 10 a real change, so the list is filled
        // again even when it already shows all orders.
        bar().conditionBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(10);
    }

    // A widget of that name in any open window.
    template <typename T>
    static T* findWidget(const QString& name) {
        // Each top-level window is checked as a whole, then its children. The first widget of type
        // T with that object name wins, and nullptr means none is open.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found =
                    window->objectName() == name ? qobject_cast<T*>(window) : window->findChild<T*>(name)) {
                return found;
            }
        }
        return nullptr;
    }

    // ids[status] is the id of the order inserted with that status.
    QStringList ids;  // by status
};

struct Visibility {
    bool visible;
    bool enabled;
};

TEST_F(OrderStatusTest, MenusFollowTheStageAndChainOfTheSelectedOrder) {
    createArea();
    listOrdersOfEveryStatus();
    orders::OrderMenuActions& m = menus();
    // Status entries of the selected order's parity are shown and the others hidden. For example,
    // status 3 shows entries 1, 3, 5 and 7, and status 4 shows 2, 4, 6 and 8. Only the current
    // status is checked.
    for (int status = 1; status <= 8; ++status) {
        selectRow(rowOf(ids[status]));
        ASSERT_EQ(area().status().prepareContextMenu(), m.contextMenu.data());
        const bool odd = status % 2 == 1;
        for (int entry = 1; entry <= 8; ++entry) {
            QAction* action = m.status[entry];
            EXPECT_EQ(action->isVisible(), (entry % 2 == 1) == odd) << status << " entry " << entry;
            EXPECT_EQ(action->isChecked(), entry == status) << status << " entry " << entry;
        }
        EXPECT_TRUE(m.orderStatus->isEnabled()) << status;
        EXPECT_FALSE(m.convertContext->isVisible()) << status;
        EXPECT_FALSE(m.convertMain->isEnabled()) << status;
        // Integer halving pairs the statuses: 1 and 2 give stage 1, 3 and 4 give 2, 5 and 6 give
        // 3, 7 and 8 give 4.
        const int stage = (status + 1) / 2;  // 1 placed, 2 shipped, 3 settled, 4 rated
        EXPECT_EQ(m.ship->isVisible(), stage == 1) << status;
        EXPECT_EQ(m.shipAgain->isVisible(), stage == 2) << status;
        EXPECT_EQ(m.enterShipping->isEnabled(), stage == 1) << status;
        EXPECT_EQ(m.shipAgainMain->isEnabled(), stage == 2) << status;
        EXPECT_EQ(m.viewShipment->isVisible(), stage != 1) << status;
        EXPECT_EQ(m.viewShipping->isEnabled(), stage != 1) << status;
        EXPECT_EQ(m.rateContext->isVisible(), stage == 3) << status;
        EXPECT_EQ(m.rateMain->isEnabled(), stage == 3) << status;
    }

    // A temporary order after a shipped cash-on-delivery order (4): only its
    // own entries change.
    selectRow(rowOf(ids[0]));
    // Selected right after the status-8 order of the loop. The temporary order shows entries 1 to
    // 6 and the convert entries, while entries 7 and 8 keep what the status-8 order set.
    area().status().prepareContextMenu();
    EXPECT_TRUE(m.convertContext->isVisible());
    EXPECT_TRUE(m.convertMain->isEnabled());
    EXPECT_FALSE(m.orderStatus->isEnabled());
    for (int entry = 1; entry <= 6; ++entry) {
        EXPECT_TRUE(m.status[entry]->isVisible()) << entry;
    }
    EXPECT_FALSE(m.rateMain->isEnabled());
    EXPECT_FALSE(m.rateContext->isVisible());
    EXPECT_FALSE(m.viewShipping->isEnabled());
    EXPECT_FALSE(m.viewShipment->isVisible());
    EXPECT_FALSE(m.status[7]->isVisible()) << "left as the rated order 8 left it";
    EXPECT_TRUE(m.status[8]->isVisible());
    EXPECT_TRUE(m.status[8]->isChecked());
}

TEST_F(OrderStatusTest, AStatusEntrySetsTheStatusWithItsStampAndMessage) {
    createArea();
    listOrdersOfEveryStatus();
    selectRow(rowOf(ids[3]));
    area().status().prepareContextMenu();
    // One second back, because the stored stamp has whole seconds only and may fall just before
    // the current millisecond time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Status 3 to 5 stamps confirm_date, and this must leave rate_date empty.
    menus().status[5]->trigger();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单状态修改成功！目前订单状态为： 已确认收款"));
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Information);
    EXPECT_EQ(orderField(ids[3], "status"), "5");
    const QDateTime stamped =
        QDateTime::fromString(orderField(ids[3], "confirm_date"), "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime());
    EXPECT_EQ(orderField(ids[3], "rate_date"), "");
    // The row shows the stored status at once, and the menus follow it.
    EXPECT_EQ(grid_->model()->index(rowOf(ids[3]), 8).data().toString().trimmed(),
              QStringLiteral("已确认收款"));
    EXPECT_EQ(area().list().rows().status(rowOf(ids[3])), "5");
    area().status().prepareContextMenu();
    EXPECT_TRUE(menus().status[5]->isChecked());

    prompts_.clear();
    selectRow(rowOf(ids[4]));
    area().status().prepareContextMenu();
    menus().status[6]->trigger();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单状态修改成功！目前订单状态为： 物流已回款"));
    // Entry 8 stamps rate_date.
    menus().status[8]->trigger();
    EXPECT_NE(orderField(ids[4], "rate_date"), "");

    // The entry of the listed status does nothing.
    prompts_.clear();
    selectRow(rowOf(ids[1]));
    area().status().prepareContextMenu();
    // Triggering the entry of the status already listed stores nothing and raises no prompt. The
    // entry stays checked.
    menus().status[1]->trigger();
    EXPECT_TRUE(prompts_.messages().isEmpty());
    EXPECT_TRUE(menus().status[1]->isChecked());
    EXPECT_EQ(orderField(ids[1], "status"), "1");
}

// Another desk changed the order after the list showed it: the status change
// says so and offers to reload the row, to change anyway, or to go back.
TEST_F(OrderStatusTest, AStatusChangeOnARowAnotherDeskChangedAsksFirst) {
    // The area writes through context_'s database as 客服甲. The test's db_ acts as 客服乙, the other
    // desk.
    context_->db().setActor({"客服甲", "10.0.0.1"});
    db_.setActor({"客服乙", "10.0.0.2"});
    createArea();
    listOrdersOfEveryStatus();
    struct Case {
        services::Answer answer;
        QString stored;  // the status stored afterwards
        QString listed;  // the status the row shows afterwards
        QString name;    // the receiver the row shows afterwards
    };
    // Cancel stores nothing and leaves the row as listed (1, 张三). Yes reloads the row as stored
    // (3, 李四) without changing it. No stores 5 over the other desk's change but keeps the listed
    // receiver.
    const Case cases[] = {
        {services::Answer::Cancel, "3", "1", "张三"},
        {services::Answer::Yes, "3", "3", "李四"},
        {services::Answer::No, "5", "5", "张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Each case first restores status 1 and the old receiver, then relists, so desk A's row
        // starts as "paid" every time.
        ASSERT_TRUE(db::OrderRepository(db_).setStatus(ids[1], 1, QDateTime::currentDateTime()));
        ASSERT_TRUE(
            db_.run("update `order` set `name`='张三', `address`='旧地址' where `id`=?", {ids[1]}).ok());
        showAll();
        selectRow(rowOf(ids[1]));
        // Desk B ships the order and changes its receiver while desk A's list
        // still shows it paid.
        ASSERT_TRUE(db::OrderRepository(db_).setStatus(ids[1], 3, QDateTime::currentDateTime()));
        ASSERT_TRUE(
            db_.run("update `order` set `name`='李四', `address`='新地址' where `id`=?", {ids[1]}).ok());
        prompts_.clear();
        prompts_.answer(c.answer);
        area().status().prepareContextMenu();
        menus().status[5]->trigger();
        ASSERT_FALSE(prompts_.messages().isEmpty());
        const QString asked = prompts_.messages().first().text;
        // The question names the other desk's actor and address, and the status change it made.
        EXPECT_TRUE(asked.contains("客服乙（10.0.0.2）修改状态：买家已付款 → 卖家已发货"))
            << asked.toStdString();
        EXPECT_EQ(prompts_.messages().first().buttons, services::Buttons::YesNoCancel);
        EXPECT_EQ(orderField(ids[1], "status"), c.stored);
        EXPECT_EQ(area().list().rows().status(rowOf(ids[1])), c.listed);
        // Reloading shows the whole row as stored now, on the same row.
        const auto& model = area().list().model();
        EXPECT_EQ(model.cellText(rowOf(ids[1]), orders::OrderListModel::Name), c.name);
        EXPECT_EQ(model.cellText(rowOf(ids[1]), orders::OrderListModel::Address),
                  c.name == "李四" ? "新地址" : "旧地址");
        if (c.answer == services::Answer::Yes) {
            EXPECT_EQ(area().list().currentRow(), rowOf(ids[1]));
        }
    }
    // Only the final case, No, changed the status, so the last prompt is its success message.
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单状态修改成功！目前订单状态为： 已确认收款"));
}

// "订单历史" lists both desks' changes of the selected order, newest first.
TEST_F(OrderStatusTest, TheHistoryEntryShowsWhoChangedTheOrder) {
    context_->db().setActor({"客服甲", "10.0.0.1"});
    db_.setActor({"客服乙", "10.0.0.2"});
    createArea();
    listOrdersOfEveryStatus();
    ASSERT_TRUE(db::OrderRepository(db_).setStatus(ids[1], 3, QDateTime::currentDateTime()));
    showAll();
    selectRow(rowOf(ids[1]));
    area().status().prepareContextMenu();
    menus().status[5]->trigger();
    ASSERT_EQ(orderField(ids[1], "status"), "5");
    ASSERT_TRUE(menus().history);
    menus().history->trigger();
    auto* table = findWidget<QTableWidget>("订单历史表格");
    ASSERT_NE(table, nullptr);
    // Two entries: 客服乙's 1 → 3 written through db_, and 客服甲's 3 → 5 through the area. The newest
    // is row 0.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(table->window()->isModal());
    const auto row = [&](int r) {
        // Columns 1 to 3 hold actor, address and change text.
        return QStringList{table->item(r, 1)->text(), table->item(r, 2)->text(), table->item(r, 3)->text()};
    };
    EXPECT_EQ(row(0), (QStringList{"客服甲", "10.0.0.1", "修改状态：卖家已发货 → 已确认收款"}));
    EXPECT_EQ(row(1), (QStringList{"客服乙", "10.0.0.2", "修改状态：买家已付款 → 卖家已发货"}));
    table->window()->close();
}

TEST_F(OrderStatusTest, TemporaryOrdersBecomeFormalWithOrWithoutAShipment) {
    createArea();
    OrderSpec o;
    o.status = 0;
    o.payDate = "2024-03-02 10:00:00";
    // The newest order comes first in the list. Only withShipment has a shipment, so conversion
    // makes it 3 while without becomes 1.
    const QString withShipment = insertOrder(db_, o);
    insertShipment(db_, withShipment, "SF1");
    o.payDate = "2024-03-01 10:00:00";
    const QString without = insertOrder(db_, o);
    o.status = 2;
    o.payDate = "2024-02-28 10:00:00";
    const QString formal = insertOrder(db_, o);
    insertLine(db_, formal, LineSpec{});
    showAll();

    // The pane shows another order's lines; after the conversion it shows none.
    selectRow(rowOf(formal));
    // The pane is filled with formal's line on purpose. The conversion below must empty it rather
    // than leave another order's lines showing.
    area().detail().fill(formal);
    ASSERT_EQ(
        lineGrid_->model()->rowCount() > 0 && !lineGrid_->model()->index(0, 0).data().toString().isEmpty(),
        true);
    selectRow(rowOf(withShipment));
    menus().convertMain->trigger();
    EXPECT_TRUE(lineGrid_->model()->index(0, 0).data().toString().isEmpty()) << "no stale lines in the pane";
    EXPECT_EQ(orderField(withShipment, "status"), "3");
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("成功转为正式订单"));
    const int row = rowOf(withShipment);
    EXPECT_EQ(grid_->model()->index(row, 8).data().toString(), QStringLiteral("卖家已发货"));
    // The converted row loses its red foreground.
    EXPECT_FALSE(grid_->model()->index(row, 3).data(Qt::ForegroundRole).isValid()) << "black again";
    EXPECT_EQ(list().currentRow(), -1) << "the list loses its current cell";

    selectRow(rowOf(without));
    area().status().prepareContextMenu();
    menus().convertContext->trigger();
    EXPECT_EQ(orderField(without, "status"), "1");

    prompts_.clear();
    selectRow(rowOf(formal));
    // A formal order (status 2) is left as it is, with no prompt.
    menus().convertMain->trigger();
    EXPECT_EQ(orderField(formal, "status"), "2") << "only a temporary order becomes formal";
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

TEST_F(OrderStatusTest, DeleteAsksAndHidesOrDeletes) {
    createArea();
    OrderSpec o;
    o.status = 3;
    const QString hidden = insertOrder(db_, o);
    const QString deleted = insertOrder(db_, o);
    const QString kept = insertOrder(db_, o);
    for (const QString& id : {hidden, deleted, kept}) {
        LineSpec line;
        line.name = "line";
        insertLine(db_, id, line);
        insertShipment(db_, id, "N" + id);
    }
    showAll();

    // Cancel: nothing.
    selectRow(rowOf(kept));
    // Each answer() call supplies the reply to the next question in turn.
    prompts_.answer(services::Answer::Cancel);
    menus().deleteOrHide->trigger();
    EXPECT_EQ(orderField(kept, "status"), "3");
    ASSERT_EQ(prompts_.messages().size(), 1);
    EXPECT_EQ(prompts_.messages()[0].buttons, services::Buttons::YesNoCancel);
    EXPECT_EQ(
        prompts_.messages()[0].text,
        QStringLiteral("确定要删除此订单吗？(删除后无法恢复，建议转为临时订单)\r\n\r\n点击‘是’转为临时订单，"
                       "点击‘否’直接删除订单\r\n\r\n是：转为临时订单，订单保留，以后可再转为正式订单"
                       "\r\n否：永久删除此订单及其产品和物流记录，无法恢复\r\n取消：不做任何改动"));

    // Yes, then Yes: temporary, shipments cleared, lines kept.
    prompts_.clear();
    selectRow(rowOf(hidden));
    prompts_.answer(services::Answer::Yes);
    prompts_.answer(services::Answer::Yes);
    menus().deleteOrHide->trigger();
    // Yes hides the order as temporary (status 0). The second Yes clears its shipment records,
    // while its line remains.
    EXPECT_EQ(orderField(hidden, "status"), "0");
    EXPECT_EQ(prompts_.texts().last(), QStringLiteral("订单已转换成功！   是否清除订单的发货记录？"));
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_express where oid=?", {hidden}), "0");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_product where oid=?", {hidden}), "1");
    const int hiddenRow = rowOf(hidden);
    EXPECT_EQ(grid_->model()->index(hiddenRow, 8).data().toString(), QStringLiteral("取消&临时"));
    EXPECT_EQ(grid_->model()->index(hiddenRow, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));

    // No: the order, its lines and its shipments are deleted; the row stays.
    prompts_.clear();
    selectRow(rowOf(deleted));
    area().status().prepareContextMenu();
    prompts_.answer(services::Answer::No);
    // The context-menu delete entry asks the same question. No removes the order with all its
    // lines and shipments, and leaves kept's shipment alone.
    menus().deleteContext->trigger();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("订单删除成功！"));
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::None);
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order` where id=?", {deleted}), "0");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_product where oid=?", {deleted}), "0");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_express where oid=?", {deleted}), "0");
    EXPECT_EQ(rowOf(deleted), -1) << "the deleted order leaves the list at once";
    EXPECT_GE(rowOf(kept), 0);
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_express where oid=?", {kept}), "1");
}

TEST_F(OrderStatusTest, MergingThreeOrdersJoinsTheirNumbersTopFirst) {
    createArea();
    QStringList merged;
    const char* shops[] = {"shop_a", "shop_a", "shop_b", "shop_a"};
    for (int i = 0; i < 4; ++i) {
        OrderSpec o;
        // Pay dates 10 down to 7 keep row i equal to order i. Shops run a, a, b, a, and the
        // numbers run 100 to 103.
        o.payDate = QStringLiteral("2024-03-%1 10:00:00").arg(10 - i, 2, 10, QLatin1Char('0'));
        o.tOrder = QStringLiteral("10%1").arg(i);
        o.account = QString::fromLatin1(shops[i]);
        const QString id = insertOrder(db_, o);
        LineSpec line;
        line.name = "line";
        insertLine(db_, id, line);
        insertShipment(db_, id, "E" + id);
        merged << id;
    }
    showAll();
    ASSERT_EQ(listedIds(), merged);

    // Three orders of one shop: no question.
    selectRows(0, 1);
    // Two or more selected rows give the multi-row context menu.
    EXPECT_EQ(area().status().prepareContextMenu(), menus().multiContextMenu.data());
    selectRows(0, 2);
    // Rows 1 to 3 change shop twice: the second answer decides.
    selectRows(1, 3);
    prompts_.answer(services::Answer::Yes);
    prompts_.answer(services::Answer::No);
    menus().merge->trigger();
    EXPECT_EQ(prompts_.texts(),
              QStringList(2, QStringLiteral("您所要合并的订单不在同一网店，确定要合并吗？")));
    EXPECT_EQ(prompts_.messages()[0].icon, services::MessageIcon::Warning);
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order`"), "4")
        << "No to the last question: nothing merged";

    prompts_.clear();
    // Rows 0 to 2 change shop once, so one Yes merges them into the top order, merged[0]. Their
    // numbers are joined top first with "|" and their lines and shipments move to it.
    selectRows(0, 2);
    prompts_.answer(services::Answer::Yes);
    menus().merge->trigger();
    EXPECT_EQ(prompts_.texts(), (QStringList{QStringLiteral("您所要合并的订单不在同一网店，确定要合并吗？"),
                                             QStringLiteral("订单合并成功")}));
    EXPECT_EQ(scalar(db_, "select group_concat(id order by id) as v from `order`"),
              merged[0] + "," + merged[3]);
    // The merged orders left the list; the kept one is current.
    EXPECT_EQ(listedIds(), (QStringList{merged[0], merged[3]}));
    // merged[3] stays listed, and the kept order becomes the current row.
    EXPECT_EQ(list().currentRow(), rowOf(merged[0]));
    EXPECT_EQ(orderField(merged[0], "t_order"), "100|101|102");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_product where oid=?", {merged[0]}), "3");
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_express where oid=?", {merged[0]}), "3");
}

// A merge cannot be undone: orders of one shop are merged only after a
// question; a merge whose numbers do not fit is refused with the limit named.
TEST_F(OrderStatusTest, AMergeWithinOneShopAsksFirstAndOneThatDoesNotFitIsRefused) {
    createArea();
    QStringList orderIds;
    for (int i = 0; i < 3; ++i) {
        OrderSpec o;
        o.payDate = QStringLiteral("2024-03-%1 10:00:00").arg(10 - i, 2, 10, QLatin1Char('0'));
        // Each order number is 20 copies of one digit: 1, 2 and 3.
        o.tOrder = QString(20, QLatin1Char('1' + i));
        orderIds << insertOrder(db_, o);
    }
    showAll();
    ASSERT_EQ(listedIds(), orderIds);

    selectRows(0, 1);
    prompts_.answer(services::Answer::No);
    menus().merge->trigger();
    // Orders of one shop still ask first, naming the number of selected orders. No leaves all
    // three orders.
    EXPECT_EQ(prompts_.texts(), QStringList{"确定要把选中的 2 条订单合并为一条订单吗？合并后无法撤销。"});
    EXPECT_EQ(prompts_.messages()[0].icon, services::MessageIcon::Question);
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order`"), "3");

    prompts_.clear();
    selectRows(0, 2);
    prompts_.answer(services::Answer::Yes);
    menus().merge->trigger();
    // Three numbers of 20 characters plus two "|" separators make 62 characters, over the limit of
    // 50. The merge is refused after the confirmation, and the top order's number is unchanged.
    EXPECT_EQ(prompts_.texts(),
              (QStringList{"确定要把选中的 3 条订单合并为一条订单吗？合并后无法撤销。",
                           "合并后的订单编号共 62 个字符，超过了订单编号最多 50 个字符的限制，无法合并！\r\n"
                           "订单没有合并。请少选几条订单再合并。"}));
    EXPECT_EQ(prompts_.messages()[1].icon, services::MessageIcon::Warning);
    EXPECT_EQ(scalar(db_, "select count(*) as v from `order`"), "3");
    EXPECT_EQ(orderField(orderIds[0], "t_order"), QString(20, QLatin1Char('1')));
}

TEST_F(OrderStatusTest, OrderStatusWindowAndContactFollowTheSelectedOrder) {
    createArea();
    OrderSpec o;
    // Marketplace "3" shows no contact entry, while marketplace "1" shows it.
    o.plat = "3";
    const QString other = insertOrder(db_, o);
    o.plat = "1";
    o.payDate = "2024-02-01 10:00:00";
    const QString paipai = insertOrder(db_, o);
    showAll();
    // With no current row, the order-status entry opens nothing and no context menu is prepared.
    menus().orderStatus->trigger();
    EXPECT_TRUE(openedOrderStatus_.isEmpty()) << "nothing without a current row";
    EXPECT_EQ(area().status().prepareContextMenu(), nullptr);
    selectRow(rowOf(other));
    EXPECT_EQ(area().status().prepareContextMenu(), menus().contextMenu.data());
    EXPECT_FALSE(menus().contact->isVisible());
    menus().orderStatus->trigger();
    EXPECT_EQ(openedOrderStatus_, QStringList{other});
    selectRow(rowOf(paipai));
    area().status().prepareContextMenu();
    EXPECT_TRUE(menus().contact->isVisible());
}

TEST_F(OrderStatusTest, APlainOperatorNeverSeesTheWithdrawnEntries) {
    // A plain operator (the second argument false) gets neither the convert entries, the
    // delete-or-hide entry nor the status submenu, even on a temporary order.
    createArea(QStringLiteral("客服甲"), false);
    OrderSpec o;
    o.status = 0;
    insertOrder(db_, o);
    showAll();
    selectRow(0);
    area().status().prepareContextMenu();
    EXPECT_FALSE(menus().convertContext->isVisible());
    EXPECT_FALSE(menus().convertMain->isVisible());
    EXPECT_FALSE(menus().deleteOrHide->isVisible());
    EXPECT_FALSE(menus().statusMenu->menuAction()->isVisible());
}

TEST_F(OrderStatusTest, TheRatingLabelMarksConfirmedOrdersOfTheFirstTwoMarketplaces) {
    createArea();
    OrderSpec o;
    o.status = 5;
    // Only this order (status 5, marketplace "0") gets the label. Marketplace "2" at status 5 and
    // marketplace "1" at status 3 do not.
    o.plat = "0";
    o.payDate = "2024-03-03 10:00:00";
    const QString confirmed = insertOrder(db_, o);
    o.plat = "2";
    o.payDate = "2024-03-02 10:00:00";
    const QString otherMarketplace = insertOrder(db_, o);
    o.plat = "1";
    o.status = 3;
    o.payDate = "2024-03-01 10:00:00";
    const QString shipped = insertOrder(db_, o);
    showAll();
    QLabel* label = list().ratingLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), QStringLiteral("评价标签"));

    const int row = rowOf(confirmed);
    selectRow(row);
    EXPECT_TRUE(label->isVisible());
    // While the label shows, its row is 2 × 14 + 4 = 32 high. It drops back to 24 when another row
    // is selected.
    EXPECT_EQ(grid_->rowHeight(row), 2 * 14 + 4) << "the padded status text takes two lines";
    const QRect cell = grid_->visualRect(grid_->model()->index(row, 8));
    // The label sits over the status cell (column 8) of its row.
    EXPECT_TRUE(cell.contains(label->geometry().center()));
    int rated = 0;
    QObject::connect(&list(), &orders::OrderListPresenter::ratingRequested, [&rated] { ++rated; });
    QTest::mouseClick(label, Qt::LeftButton);
    // One click on the label emits ratingRequested once.
    EXPECT_EQ(rated, 1);

    selectRow(rowOf(otherMarketplace));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(grid_->rowHeight(row), 24);
    selectRow(row);
    EXPECT_TRUE(label->isVisible());
    selectRow(rowOf(shipped));
    EXPECT_FALSE(label->isVisible());
    selectRow(row);
    // Selecting the labelled row together with the next row hides the label again.
    selectRows(row, row + 1);
    EXPECT_FALSE(label->isVisible()) << "a block selection hides the label";
}

}  // namespace
}  // namespace quorvane::testing
