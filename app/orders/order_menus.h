// The menu entries that follow the selected order's status: entries of the
// main menus "订单信息管理(&O)" and "物流信息管理(&E)" and of the order list's two
// context menus, and the rule that shows, hides, enables, disables and checks
// them.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <array>

namespace quorvane::orders {

struct OrderMenuActions {
    // Main menu "订单信息管理(&O)".
    QPointer<QAction> orderStatus;      // 订单状态(&Z)
    QPointer<QAction> deleteOrHide;     // 删除/隐藏订单(&D)
    QPointer<QAction> rateMain;         // 评价客户(&R)
    QPointer<QAction> convertMain;      // 订单转正
    QPointer<QAction> filterTemporary;  // 过滤临时订单 (checkable)
    // Main menu "物流信息管理(&E)".
    QPointer<QAction> enterShipping;  // 输入物流信息(&W)
    QPointer<QAction> viewShipping;   // 查看物流信息
    QPointer<QAction> shipAgainMain;  // 重新操作发货

    // Context menu "表格1右键菜单" (one order).
    QPointer<QMenu> contextMenu;
    QPointer<QAction> ship;               // 操作发货(&W)
    QPointer<QAction> viewShipment;       // 查看物流(&S)
    QPointer<QAction> shipAgain;          // 重新发货(&Q)
    QPointer<QAction> printWaybill;       // 打印快递单(&P)
    QPointer<QAction> printDeliveryNote;  // 打印发货单(&I)
    QPointer<QAction> modify;             // 修改订单(&E)
    QPointer<QAction> history;            // 订单历史
    QPointer<QMenu> statusMenu;           // 订单状态调整
    // The status entries by code, 1 to 8 (entry 0 unused).
    std::array<QPointer<QAction>, 9> status;
    QPointer<QAction> openInBrowser;   // 在浏览器中查看
    QPointer<QAction> convertContext;  // 转正式订单(&T)
    QPointer<QAction> deleteContext;   // 删除订单(&D)
    QPointer<QAction> rateContext;     // 评价客户(&R)
    QPointer<QAction> contact;         // 联系客户(&C)

    // Context menu "表格1右键菜单2" (several orders).
    QPointer<QMenu> multiContextMenu;
    QPointer<QAction> merge;       // 合并多条订单
    QPointer<QAction> batchShip;   // 订单批量发货
    QPointer<QAction> batchRate;   // 订单批量评价
    QPointer<QAction> batchPrint;  // 批量打印快递单
};

// Creates the two context menus of the order list with their entries, owned
// by parent, and fills their part of actions.
void createContextMenus(QWidget* parent, OrderMenuActions& actions);

// Finds the main-menu entries by caption in the menus below root (a menu bar
// or a main window), and the context menus by their object names when they
// exist there.
void findMenuActions(QWidget* root, OrderMenuActions& actions);

// An entry withdrawn from a plain operator stays hidden, whatever the status
// rule says.
void withdraw(QAction* action);
// Gives a withdrawn entry back (shown; the status rules may hide it again).
void giveBack(QAction* action);
bool isWithdrawn(const QAction* action);

// Applies the status rule for the selected order's status (its text as
// listed). A temporary order sets only the entries the rule names for it and
// leaves the others as they are.
void updateStatusMenus(OrderMenuActions& actions, const QString& status);

}  // namespace quorvane::orders
