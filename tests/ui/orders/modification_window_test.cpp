// The order modification window on real widgets and a real database: loading
// an order, the status list of its chain and the status it saves, the
// immediate deletion of a stored line, and saving stored and new lines.
#include <QAction>

#include "db/order_repository.h"

#include "order_windows_fixture.h"

namespace quorvane::testing {
namespace {

using orders::ModificationWindow;

class ModificationWindowTest : public OrderWindowsTest {
  protected:
    // Lists every order and makes the order's row current.
    void selectOrder(const QString& id) {
        bar().operatorBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(0);
        bar().conditionBox()->setCurrentIndex(10);
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        selectRow(row);
    }
    ModificationWindow* open(const QString& id) {
        if (!windows_) {
            createWindows();
        }
        selectOrder(id);
        return active(windows_->openModificationWindow());
    }
    LineSpec line(const QString& name, const QString& price) {
        LineSpec l;
        l.name = name;
        l.size = "大号";
        l.colour = "原色";
        l.price = price;
        l.amount = "1";
        l.total = price;
        return l;
    }
    QString lineValues(const QString& lineId) {
        db::Query q = db_.run("select * from order_product where id=?", {lineId});
        if (!q.next()) {
            return {};
        }
        QStringList values;
        for (const char* field :
             {"product_name", "product_size", "product_price", "product_amount", "cheap", "product_total"}) {
            values << q.text(QString::fromUtf8(field));
        }
        return values.join(',');
    }
};

TEST_F(ModificationWindowTest, AnOrderOfTheCashOnDeliveryChainSavesItsChainsStatuses) {
    OrderSpec spec;
    spec.status = 4;
    spec.account = "shop_b";
    spec.service = "客服乙";
    spec.tOrder = "T-4";
    spec.payDate = "2024-02-03 08:00:00";
    const QString id = insertOrder(db_, spec);
    insertLine(db_, id, line("杯垫", "10"));

    QPointer<ModificationWindow> window = open(id);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowTitle(), "修改订单...");
    QComboBox* status = combo(window, "临时组合框");
    QStringList entries;
    for (int i = 0; i < status->count(); ++i) {
        entries << status->itemText(i);
    }
    EXPECT_EQ(entries, (QStringList{"临时订单", "货到付款", "物流代收", "物流回款", "我已评价"}));
    EXPECT_EQ(status->currentText(), "物流代收");
    // The colour goes by the entry: entry 2 of any list is green.
    EXPECT_EQ(status->palette().color(QPalette::Button), QColor(Qt::green));
    EXPECT_EQ(combo(window, "来源组合框")->currentText(), "shop_b");
    EXPECT_EQ(combo(window, "类型组合框")->currentText(), "1");
    EXPECT_EQ(combo(window, "客服组合框")->currentText(), "客服乙");
    EXPECT_EQ(control<QDateEdit>(window, "修改订单日期框")->date(), QDate(2024, 2, 3));
    EXPECT_EQ(box(window, "编号框")->text(), "T-4");
    EXPECT_EQ(window->lineCount(), 1);
    EXPECT_EQ(combo(window, "颜色组合框")->itemText(0), "无要求");

    status->setCurrentIndex(3);
    EXPECT_EQ(status->palette().color(QPalette::Button), QColor(Qt::white));
    button(window, "确定修改按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单修改成功！");
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(orderField(id, "status"), "6");
    EXPECT_EQ(orderField(id, "confirm_date"), "") << "no date is stamped here";
    EXPECT_EQ(orderField(id, "service"), "客服乙");

    window = open(id);
    status = combo(window, "临时组合框");
    EXPECT_EQ(status->currentText(), "物流回款");
    status->setCurrentIndex(0);
    EXPECT_EQ(status->palette().color(QPalette::Button), QColor(Qt::red));
    EXPECT_TRUE(window->save());
    EXPECT_EQ(orderField(id, "status"), "0");

    // A temporary order offers all eight entries; 货到付款 is green.
    window = open(id);
    status = combo(window, "临时组合框");
    EXPECT_EQ(status->count(), 8);
    status->setCurrentIndex(2);
    EXPECT_EQ(status->palette().color(QPalette::Button), QColor(Qt::green));
    status->setCurrentIndex(7);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(orderField(id, "status"), "7");
}

TEST_F(ModificationWindowTest, DeletingTheSecondOfThreeStoredLinesThenSaving) {
    const QString id = insertOrder(db_, {});
    const QString first = insertLine(db_, id, line("甲", "1"));
    const QString second = insertLine(db_, id, line("乙", "2"));
    const QString third = insertLine(db_, id, line("丙", "3"));
    QPointer<ModificationWindow> window = open(id);
    ASSERT_EQ(window->storedLineCount(), 3);

    doubleClickCell(window->linesGrid(), 1, 1);
    EXPECT_EQ(prompts_.texts(), (QStringList{"确定删除这个产品？？", "删除产品成功！！"}));
    EXPECT_EQ(count("order_product", "id=?", {second}), "0") << "deleted at once";
    ASSERT_EQ(window->storedLineCount(), 2);
    EXPECT_EQ(storedLineIds(window), (QStringList{first, third}));

    // The remaining lines changed, and a new one added.
    setCurrentCell(window->linesGrid(), 0, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    box(window, "数量框")->setText("4");
    box(window, "优惠框")->setText("1");
    button(window, "修改订单加入按钮")->click();
    setCurrentCell(window->linesGrid(), 1, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    box(window, "产品名称框")->setText("丙二");
    button(window, "修改订单加入按钮")->click();
    addFreeLine(window, "丁", "7", "2");
    // An empty name is refused with this window's own message.
    button(window, "修改订单加入按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "您还未输入要修改的产品名称哦！");

    EXPECT_TRUE(window->save());
    EXPECT_EQ(lineValues(first), "甲,大号,1,4,1,4");
    EXPECT_EQ(lineValues(third), "丙二,大号,3,1,0,3");
    EXPECT_EQ(count("order_product", "oid=?", {id}), "3");
    EXPECT_EQ(count("order_product", "oid=? and product_name='丁' and product_total='14'", {id}), "1");

    // Cancelling keeps the deletion of a stored line.
    window = open(id);
    doubleClickCell(window->linesGrid(), 0, 1);
    button(window, "取消修改按钮")->click();
    settle();
    EXPECT_EQ(count("order_product", "oid=?", {id}), "2");
}

// An order an older desk stored with a price "abc" and a quantity -2: the
// window shows the texts with the mark in red and says that they count as 0;
// saving is refused with the line and field named until the line is mended.
TEST_F(ModificationWindowTest, AnOlderDesksWrongAmountsAreMarkedAndMustBeMended) {
    const QString id = insertOrder(db_, {});
    LineSpec wrong = line("旧杯", "abc");
    wrong.amount = "-2";
    wrong.total = "0";
    const QString wrongId = insertLine(db_, id, wrong);
    insertLine(db_, id, line("好杯", "12.5"));
    QPointer<ModificationWindow> window = open(id);
    QTableView* grid = window->linesGrid();
    EXPECT_EQ(gridCell(grid, 0, 4), "abc*");
    EXPECT_EQ(gridCell(grid, 0, 5), "-2*");
    EXPECT_EQ(grid->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(grid->model()->index(0, 4).data(Qt::ToolTipRole).toString(), "“abc”不是有效的金额，按 0 计算");
    EXPECT_EQ(gridCell(grid, 1, 4), "12.50");
    EXPECT_FALSE(grid->model()->index(1, 4).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(control<QLabel>(window, "修改订单应付金额标签")->text(),
              "订单应付：\n￥12.50\n标*的金额有误，按 0 计算");

    const QString before = lineValues(wrongId);
    EXPECT_FALSE(window->save());
    EXPECT_EQ(prompts_.lastText(), "第1个产品的销售价格：“abc”不是有效的金额");
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(lineValues(wrongId), before);

    setCurrentCell(grid, 0, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    box(window, "价格框")->setText("16");
    box(window, "数量框")->setText("2");
    button(window, "修改订单加入按钮")->click();
    EXPECT_EQ(control<QLabel>(window, "修改订单应付金额标签")->text(), "订单应付：\n￥44.50");
    EXPECT_TRUE(window->save()) << prompts_.lastText().toStdString();
    EXPECT_EQ(lineValues(wrongId), "旧杯,大号,16,2,0,32");
}

// After a save the list is searched again: the changed order's row shows the
// stored values and stays current.
TEST_F(ModificationWindowTest, TheSavedOrderShowsItsNewValuesInTheList) {
    const QString id = insertOrder(db_, {});
    insertLine(db_, id, line("甲", "1"));
    QPointer<ModificationWindow> window = open(id);
    ASSERT_FALSE(window.isNull());
    box(window, "姓名框")->setText("钱九");
    EXPECT_TRUE(window->save());
    settle();
    const int row = rowOf(id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list().currentRow(), row);
    EXPECT_EQ(list().model().cellText(row, orders::OrderListModel::Name), "钱九");
}

TEST_F(ModificationWindowTest, StoredPicturesAndCatalogueLines) {
    const QString product = insertProduct(db_, "C300", "连衣裙", "裙子");
    const QString blue = insertVariant(db_, product, "蓝色");
    const QString id = insertOrder(db_, {});
    LineSpec withPicture = line("杯垫", "10");
    withPicture.picture = png(Qt::magenta);
    const QString free = insertLine(db_, id, withPicture);
    LineSpec linked;
    linked.pid = product;
    linked.psid = blue;
    linked.size = "M";
    const QString catalogue = insertLine(db_, id, linked);
    QPointer<ModificationWindow> window = open(id);
    ASSERT_EQ(window->lineCount(), 2);

    // A stored free-text line shows its stored picture.
    setCurrentCell(window->linesGrid(), 0, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(shownColour(control<QLabel>(window, "修改订单图片框")), QColor(Qt::magenta));
    button(window, "修改订单加入按钮")->click();

    // A catalogue line renamed to a name the catalogue does not know becomes
    // a free-text line and leaves the catalogue.
    setCurrentCell(window->linesGrid(), 1, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(window->lookup().currentProductId(), product);
    type(box(window, "产品名称框"), "改");
    EXPECT_TRUE(window->lookup().currentProductId().isEmpty());
    button(window, "修改订单加入按钮")->click();
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::productId)[1], "0");
    EXPECT_TRUE(window->save());
    EXPECT_EQ(
        scalar(db_, "select concat(pid, ',', psid, ',', product_name) as v from order_product where id=?",
               {catalogue}),
        "0,0,连衣裙改");
    EXPECT_EQ(count("order_product", "id=? and product_images=?", {free, png(Qt::magenta)}), "1");
}

TEST_F(ModificationWindowTest, ACatalogueLineWithoutAVariantIsListedChangedAndKept) {
    // A product without colour variants: its lines are stored with psid 0.
    const QString product = insertProduct(db_, "K900", "钥匙扣", "配件");
    const QString id = insertOrder(db_, {});
    LineSpec plain;
    plain.pid = product;
    plain.size = "均码";
    plain.price = "15";
    plain.total = "15";
    const QString plainId = insertLine(db_, id, plain);
    insertLine(db_, id, line("杯垫", "10"));
    QPointer<ModificationWindow> window = open(id);
    ASSERT_EQ(window->lineCount(), 2);
    EXPECT_EQ(window->rowCells(1)[1], QStringLiteral("钥匙扣"));
    EXPECT_EQ(window->storedLineCount(), 2);

    // Its quantity changed: the line keeps product and psid 0.
    setCurrentCell(window->linesGrid(), 1, 1);
    window->lineMenu()->findChild<QAction*>("修改产品")->trigger();
    EXPECT_EQ(window->lookup().currentProductId(), product);
    box(window, "数量框")->setText("3");
    button(window, "修改订单加入按钮")->click();
    EXPECT_TRUE(window->save());
    EXPECT_EQ(scalar(db_,
                     "select concat(pid, ',', psid, ',', product_amount, ',', product_total) as v from "
                     "order_product where id=?",
                     {plainId}),
              product + ",0,3,45");
}

TEST_F(ModificationWindowTest, WhatCannotBeOpened) {
    createWindows();
    EXPECT_EQ(windows_->openModificationWindow(), nullptr);
    EXPECT_EQ(prompts_.lastText(), "请选择您要修改的产品");

    const QString id = insertOrder(db_, {});
    selectOrder(id);
    // Another desk deleted the order meanwhile.
    db_.run("delete from `order` where id=?", {id});
    EXPECT_EQ(windows_->openModificationWindow(), nullptr);
    EXPECT_EQ(prompts_.lastText(), "订单信息读取失败！");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Error);
}

// The shop and the operator an order names may be gone (deleted or renamed on
// another desk): the window shows them as stored and says so, and saving keeps
// them, instead of moving the order to the first shop or to whoever is logged in.
TEST_F(ModificationWindowTest, AStoredShopOrOperatorThatIsGoneIsShownAsStoredAndNamed) {
    OrderSpec spec;
    spec.account = "closed_shop";
    spec.plat = "0";
    spec.service = "离职客服";
    const QString id = insertOrder(db_, spec);
    insertLine(db_, id, line("杯垫", "10"));

    QPointer<ModificationWindow> window = open(id);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(prompts_.lastText(),
              "网店帐号“closed_shop”已不存在（已被删除或改名）\r\n所属客服“离职客服”已不在客服名单中"
              "\r\n订单仍按原值显示和保存；如需改动，请在列表中另选。");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_EQ(combo(window, "来源组合框")->currentText(), "closed_shop");
    EXPECT_EQ(combo(window, "类型组合框")->currentText(), "0");
    EXPECT_EQ(combo(window, "客服组合框")->currentText(), "离职客服");

    box(window, "电话框")->setText("0571-1234567");
    EXPECT_TRUE(window->save());
    EXPECT_EQ(orderField(id, "account"), "closed_shop");
    EXPECT_EQ(orderField(id, "plat"), "0");
    EXPECT_EQ(orderField(id, "service"), "离职客服");
    EXPECT_EQ(orderField(id, "tel"), "0571-1234567");

    // An order of an existing shop opens without a word about it.
    const QString kept = insertOrder(db_, {});
    insertLine(db_, kept, line("杯垫", "10"));
    prompts_.clear();
    window = open(kept);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join('\n').toStdString();
    EXPECT_EQ(combo(window, "来源组合框")->currentText(), "shop_a");
}

// Recognising the order's trade page in the modification window refreshes the
// delivery data and leaves the stored lines as they are.
TEST_F(ModificationWindowTest, RecognisingTheTradePageLeavesTheStoredLinesAlone) {
    FakeMarketplaceShop shop;
    shop.open(*this);
    OrderSpec spec;
    spec.account = FakeMarketplaceShop::kLogin;
    spec.tOrder = "123456789012";
    spec.name = "旧名字";
    const QString id = insertOrder(db_, spec);
    const QString first = insertLine(db_, id, line("杯垫", "10"));
    const QString second = insertLine(db_, id, line("茶杯", "25"));

    QPointer<ModificationWindow> window = open(id);
    ASSERT_FALSE(window.isNull());
    ASSERT_EQ(combo(window, "来源组合框")->currentText(), FakeMarketplaceShop::kLogin);
    button(window, "修改订单识别按钮")->click();

    EXPECT_EQ(shop.server.marketplaceLogins(), 1);
    EXPECT_EQ(shop.server.tradePagesServed(), 1);
    EXPECT_EQ(FakeMarketplaceShop::delivery(window),
              "tb_lucy2010|123456789012|李小红|13800138000|010-12345678|"
              "100020|北京市朝阳区建国路88号华贸中心3号楼");
    auto* grid = linesGrid(window);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(gridCell(grid, 1, 1), "茶杯");
    EXPECT_EQ(lineField(window, &core::orders::DraftLine::pictureSource).size(), 2);

    button(window, "确定修改按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "订单修改成功！");
    settle();
    EXPECT_EQ(orderField(id, "name"), "李小红");
    EXPECT_EQ(count("order_product", "oid=?", {id}), "2");
    EXPECT_EQ(lineValues(first), "杯垫,大号,10,1,0,10");
    EXPECT_EQ(lineValues(second), "茶杯,大号,25,1,0,25");
}

}  // namespace
}  // namespace quorvane::testing

namespace quorvane::testing {
namespace {

// Desk A opens the order, desk B changes it, desk A saves: the save says who
// changed what and offers to reload, to save anyway, or to go back; what was
// typed is never dropped without that choice.
TEST_F(ModificationWindowTest, AnotherDesksChangeMeanwhileIsCaughtOnSave) {
    context_->db().setActor({"客服甲", "10.0.0.1"});
    db_.setActor({"客服乙", "10.0.0.2"});
    struct Case {
        services::Answer answer;
        QString storedName;  // after the answer
        QString storedStatus;
        bool windowOpen;
        QString nameBox;  // what the open window shows
    };
    const Case cases[] = {
        {services::Answer::Cancel, "张三", "3", true, "王五"},
        {services::Answer::Yes, "张三", "3", true, "张三"},
        {services::Answer::No, "王五", "1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const QString id = insertOrder(db_, {});
        insertLine(db_, id, line("甲", "1"));
        QPointer<ModificationWindow> window = open(id);
        ASSERT_FALSE(window.isNull());
        box(window, "姓名框")->setText("王五");
        ASSERT_TRUE(db::OrderRepository(db_).setStatus(id, 3, QDateTime::currentDateTime()));

        prompts_.clear();
        prompts_.answer(c.answer);
        EXPECT_EQ(window->save(), c.answer == services::Answer::No);
        settle();
        ASSERT_FALSE(prompts_.messages().isEmpty());
        const QString asked = prompts_.messages().first().text;
        EXPECT_TRUE(asked.contains("客服乙（10.0.0.2）修改状态：买家已付款 → 卖家已发货"))
            << asked.toStdString();
        // The three choices are buttons of their own, in the order of the answers.
        EXPECT_EQ(prompts_.messages().first().buttons, services::Buttons::YesNoCancel);
        EXPECT_EQ(prompts_.messages().first().captions, (QStringList{"重新载入", "仍然保存", "返回"}));
        EXPECT_EQ(orderField(id, "name"), c.storedName);
        EXPECT_EQ(orderField(id, "status"), c.storedStatus);
        EXPECT_EQ(!window.isNull() && window->isVisible(), c.windowOpen);
        if (c.windowOpen) {
            EXPECT_EQ(box(window, "姓名框")->text(), c.nameBox);
        }
        if (c.answer == services::Answer::Yes) {
            // Reloaded, the window shows the shipped order and saves it.
            EXPECT_EQ(combo(window, "临时组合框")->currentText(), "卖家发货");
            box(window, "姓名框")->setText("赵六");
            prompts_.clear();
            EXPECT_TRUE(window->save());
            EXPECT_EQ(prompts_.texts(), QStringList{"订单修改成功！"});
            EXPECT_EQ(orderField(id, "name"), "赵六");
            EXPECT_EQ(orderField(id, "status"), "3");
        }
        if (!window.isNull()) {
            window->close();
            settle();
        }
    }
}

// The window's own deletion of a stored line is no other desk's change.
TEST_F(ModificationWindowTest, ItsOwnLineDeletionIsNoConflict) {
    const QString id = insertOrder(db_, {});
    insertLine(db_, id, line("甲", "1"));
    insertLine(db_, id, line("乙", "2"));
    QPointer<ModificationWindow> window = open(id);
    doubleClickCell(window->linesGrid(), 1, 1);
    prompts_.clear();
    EXPECT_TRUE(window->save());
    EXPECT_EQ(prompts_.texts(), QStringList{"订单修改成功！"});
}

}  // namespace
}  // namespace quorvane::testing
