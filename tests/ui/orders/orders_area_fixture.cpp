/*
 * Builds a scratch database with three operators, an application context over a program folder
 * lacking ppsync.so, and a main window of plain widgets named as the orders area expects, then
 * wires an OrdersArea over them. SetUp must run before createArea, and createArea before
 * listedIds, selectRows or rowOf, which read the grid the area fills. orderField reads the order
 * table directly through db_, so it can check what the area stored.
 */
#include "orders_area_fixture.h"

#include <QItemSelectionModel>
#include <QMenu>

#include "support/partial_program_folder.h"
#include "support/test_environment.h"

namespace quorvane::testing {

void OrdersAreaTest::SetUp() {
    scratch_.createSchema();
    ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
    // Counts the users so their logins run kf1, kf2, kf3 in the order of the names below.
    int number = 0;
    for (const char* name : {"客服甲", "客服乙", "客服丙"}) {
        db::Query user =
            db_.run("insert into `user` VALUES (NULL, ?, 'x', ?, '0', NULL, NULL, '销售部', '0')",
                    {QStringLiteral("kf%1").arg(++number), QString::fromUtf8(name)});
        ASSERT_TRUE(user.ok()) << user.error().toStdString();
    }
    // The build's program folder less ppsync.so: the download names the missing module.
    context_ = std::make_unique<AppContext>(binDirWithout({QStringLiteral("ppsync.so")}),
                                            configDir_.filePath("config.ini"), prompts_);
    // The context keeps its own connection, opened on the same scratch parameters that db_
    // connected with.
    ASSERT_TRUE(context_->db().open(scratch_.params())) << context_->db().lastError().toStdString();
    context_->systemSettings().applyStored(
        QStringLiteral("0|0|0|||类别|尺码|颜色|很好的买家哦，感谢您的光临！|请设置公司名称||请设置公司网址"));
}

void OrdersAreaTest::TearDown() {
    // area_ goes first: it was built over widgets that window_ owns as children, so destroying
    // window_ first would leave it pointing at deleted widgets.
    area_.reset();
    window_.reset();
}

void OrdersAreaTest::createArea(const QString& operatorName, bool administrator) {
    // The operator id is always "1"; the rights field is "1" for an administrator and "0"
    // otherwise.
    context_->currentOperator() = {QStringLiteral("1"), operatorName, administrator ? "1" : "0", "销售部"};
    window_ = std::make_unique<QWidget>();
    window_->resize(1000, 700);
    menuBar_ = new QMenuBar(window_.get());
    QMenu* orderMenu = menuBar_->addMenu(QStringLiteral("订单信息管理(&O)"));
    for (const char* caption :
         {"添加订单(&A)", "订单状态(&Z)", "在线下载订单", "修改订单(&E)", "删除/隐藏订单(&D)", "评价客户(&R)",
          "联系客户(&M)", "新订单提示", "检测确认订单", "过滤临时订单", "订单转正"}) {
        orderMenu->addAction(QString::fromUtf8(caption));
    }
    QMenu* shippingMenu = menuBar_->addMenu(QStringLiteral("物流信息管理(&E)"));
    for (const char* caption : {"输入物流信息(&W)", "查看物流信息", "重新操作发货", "常用物流管理"}) {
        shippingMenu->addAction(QString::fromUtf8(caption));
    }
    filterBar_ = new orders::OrderFilterBar(window_.get());
    filterBar_->setGeometry(0, 0, 1000, 35);
    grid_ = new QTableView(window_.get());
    grid_->setObjectName(QStringLiteral("高级表格1"));
    grid_->setGeometry(0, 35, 1000, 450);
    lineGrid_ = new QTableView(window_.get());
    lineGrid_->setObjectName(QStringLiteral("高级表格2"));
    lineGrid_->setGeometry(0, 490, 1000, 156);
    pictureBox_ = new QLabel(lineGrid_);
    pictureBox_->setObjectName(QStringLiteral("图片框1"));
    pictureBox_->setGeometry(850, 25, 123, 123);
    progress_ = new QProgressBar(window_.get());
    progress_->setObjectName(QStringLiteral("进度条1"));
    progress_->setGeometry(600, 660, 300, 20);
    editBox_ = new QPlainTextEdit(window_.get());
    editBox_->setObjectName(QStringLiteral("编辑框1"));
    editBox_->hide();

    // The operator box as the login fills it.
    QComboBox* operators = filterBar_->operatorBox();
    operators->addItem(QStringLiteral("显示所有"));
    db::Query names = db_.run("select * from user");
    while (names.next()) {
        operators->addItem(names.text("name"));
    }
    // findText gives -1 for a name not among the stored users, which leaves the box with no
    // current item.
    operators->setCurrentIndex(operators->findText(operatorName));
    // Only an administrator may switch the list to another operator.
    operators->setEnabled(administrator);

    orders::OrdersAreaWidgets widgets;
    widgets.list = {grid_,
                    filterBar_,
                    progress_,
                    nullptr,
                    editBox_,
                    nullptr,
                    [this](const QString& text) { messages_ << text; }};
    widgets.detail = {lineGrid_, pictureBox_, progress_, [this](const QString& text) { messages_ << text; }};
    // The order grid's context menus as the main window builds them.
    auto* single = new QMenu(QStringLiteral("表格1右键菜单"), window_.get());
    // Each context menu carries its title as object name so it can be looked up by name under
    // window_.
    single->setObjectName(single->title());
    for (const char* caption : {"操作发货(&W)", "查看物流(&S)", "重新发货(&Q)", "打印快递单(&P)",
                                "打印发货单(&I)", "修改订单(&E)"}) {
        single->addAction(QString::fromUtf8(caption));
    }
    auto* status = new QMenu(QStringLiteral("订单状态调整"), single);
    // The caption 卖家已评价 appears twice on purpose: the status entries are matched by position,
    // codes 1 to 8.
    for (const char* caption : {"买家已付款", "货到付款", "卖家已发货", "物流代收款", "买家已确认",
                                "物流已回款", "卖家已评价", "卖家已评价"}) {
        status->addAction(QString::fromUtf8(caption));
    }
    single->addMenu(status);
    for (const char* caption :
         {"在浏览器中查看", "转正式订单(&T)", "删除订单(&D)", "评价客户(&R)", "联系客户(&C)", "订单历史"}) {
        single->addAction(QString::fromUtf8(caption));
    }
    auto* several = new QMenu(QStringLiteral("表格1右键菜单2"), window_.get());
    several->setObjectName(several->title());
    for (const char* caption : {"合并多条订单", "订单批量发货", "订单批量评价", "批量打印快递单"}) {
        several->addAction(QString::fromUtf8(caption));
    }
    orders::findMenuActions(window_.get(), widgets.menus);
    // Status codes start at 1, so slot 0 is not checked.
    for (int code = 1; code <= 8; ++code) {
        EXPECT_NE(widgets.menus.status[static_cast<size_t>(code)], nullptr) << "status entry " << code;
    }
    // The two entries with the same caption must still map to distinct actions.
    EXPECT_NE(widgets.menus.status[7], widgets.menus.status[8]);
    widgets.openOrderStatus = [this](const QString& id) { openedOrderStatus_ << id; };
    area_ = std::make_unique<orders::OrdersArea>(*context_, widgets);
    // Rights are narrowed only after construction and only for non-administrators; an
    // administrator keeps the area as built.
    if (!administrator) {
        area_->applyOperatorRights(false);
    }
    window_->show();
}

QStringList OrdersAreaTest::listedIds() {
    QStringList ids;
    const core::orders::OrderListRows& rows = list().rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        ids << rows.id(row);
    }
    // The grid's model must show exactly the rows the list holds, one grid row per list row.
    EXPECT_EQ(grid_->model()->rowCount(), rows.size()) << "the grid and its rows agree";
    return ids;
}

void OrdersAreaTest::selectRow(int row) {
    selectRows(row, row);
}

void OrdersAreaTest::selectRows(int first, int last) {
    QItemSelectionModel* selection = grid_->selectionModel();
    const QAbstractItemModel* model = grid_->model();
    // NoUpdate moves the current index without touching the selection; the next call then replaces
    // the selection. For selectRows(2, 4) rows 2, 3 and 4 are selected across every column, with
    // row 2 current.
    selection->setCurrentIndex(model->index(first, 0), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(model->index(first, 0), model->index(last, model->columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
}

int OrdersAreaTest::rowOf(const QString& id) {
    // indexOf gives -1 when the id is not listed.
    return static_cast<int>(listedIds().indexOf(id));
}

QString OrdersAreaTest::orderField(const QString& id, const QString& field) {
    // The field name is spliced into the SQL inside backticks while the id is bound; the cast
    // makes scalar return the value as text.
    return scalar(db_, "select cast(`" + field + "` as char) as v from `order` where `id` = ?", {id});
}

}  // namespace quorvane::testing
