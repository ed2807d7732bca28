// An orders area on real widgets over a scratch database: the grids, the
// filter bar, the progress bar, the menus and the picture box in a window of
// their own, as the main window holds them.
#pragma once

#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "orders/orders_area.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "ui/app_context.h"

namespace quorvane::testing {

class OrdersAreaTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the area; the operator box gets "显示所有" and the operators'
    // names with the logged-in operator selected (disabled for a plain
    // operator without the permission).
    void createArea(const QString& operatorName = QStringLiteral("客服甲"), bool administrator = true);
    orders::OrdersArea& area() { return *area_; }
    orders::OrderFilterBar& bar() { return *filterBar_; }
    orders::OrderListPresenter& list() { return area_->list(); }
    orders::OrderMenuActions& menus() { return area_->menus(); }

    // The ids of the listed orders, top to bottom.
    QStringList listedIds();
    // Makes a row of the order list current (and the only selected one).
    void selectRow(int row);
    // Selects a block of rows, the first one current.
    void selectRows(int first, int last);
    // The row of an order in the list, -1 when not listed.
    int rowOf(const QString& id);
    QString orderField(const QString& id, const QString& field);

    ScratchDatabase scratch_{"orders_ui"};
    db::Database db_;  // a second connection for setting up and checking
    ScriptedPrompts prompts_;
    QTemporaryDir configDir_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<QWidget> window_;
    QMenuBar* menuBar_ = nullptr;
    QTableView* grid_ = nullptr;
    QTableView* lineGrid_ = nullptr;
    QLabel* pictureBox_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* editBox_ = nullptr;
    orders::OrderFilterBar* filterBar_ = nullptr;
    QStringList messages_;
    QStringList openedOrderStatus_;
    std::unique_ptr<orders::OrdersArea> area_;
};

}  // namespace quorvane::testing
