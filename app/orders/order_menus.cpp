/*
 * Builds or finds the order list's context menus and the main menu's order and shipping actions in
 * one OrderMenuActions, then shows, enables and checks them for an order's stored status.
 * createContextMenus makes the two grid menus itself, while findMenuActions fills the same fields
 * from menus that already exist under a root widget, matched by caption or object name. Any action
 * that is not found stays null, and each helper skips nulls. withdraw marks an action with a
 * dynamic property, and updateStatusMenus then never makes that action visible again until
 * giveBack clears the mark.
 */
#include "orders/order_menus.h"

#include <QMenuBar>

#include "core/orders/order_status.h"

namespace quorvane::orders {
namespace {

// The dynamic property name that withdraw and giveBack set; setVisible reads it so a status change
// cannot bring a withdrawn action back.
constexpr const char* kWithdrawn = "quorvaneWithdrawn";

QAction* addAction(QMenu* menu, const char* caption) {
    return menu->addAction(QString::fromUtf8(caption));
}

void setVisible(QAction* action, bool visible) {
    if (action) {
        // A withdrawn action stays hidden even when the status asks for it.
        action->setVisible(visible && !isWithdrawn(action));
    }
}

void setEnabled(QAction* action, bool enabled) {
    if (action) {
        action->setEnabled(enabled);
    }
}

void setChecked(QAction* action, bool checked) {
    if (action) {
        action->setChecked(checked);
    }
}

// The actions of a menu found by its caption (or object name), and of its
// submenus, in order.
QList<QAction*> menuActions(QWidget* root, const QString& menuCaption) {
    // findChildren searches the whole tree, so the first matching menu at any depth wins. The
    // actions come back in menu order; a submenu appears only as its one menu action.
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        if (menu->title() == menuCaption || menu->objectName() == menuCaption) {
            return menu->actions();
        }
    }
    // An empty list makes every later byCaption lookup return null.
    return {};
}

// occurrence counts only the matching captions because of the && short-circuit. With occurrence 1,
// the first action with that text is skipped and the second is returned.
QAction* byCaption(const QList<QAction*>& actions, const QString& caption, int occurrence = 0) {
    for (QAction* action : actions) {
        if (action->text() == caption && occurrence-- == 0) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

void createContextMenus(QWidget* parent, OrderMenuActions& a) {
    // Both menus are owned by parent through Qt's object tree. Their object names are what
    // findMenuActions matches on.
    auto* single = new QMenu(parent);
    single->setObjectName(QStringLiteral("表格1右键菜单"));
    a.contextMenu = single;
    a.ship = addAction(single, "操作发货(&W)");
    a.viewShipment = addAction(single, "查看物流(&S)");
    a.shipAgain = addAction(single, "重新发货(&Q)");
    single->addSeparator();
    a.printWaybill = addAction(single, "打印快递单(&P)");
    a.printDeliveryNote = addAction(single, "打印发货单(&I)");
    single->addSeparator();
    a.modify = addAction(single, "修改订单(&E)");
    a.statusMenu = single->addMenu(QStringLiteral("订单状态调整"));
    a.statusMenu->setObjectName(QStringLiteral("订单状态调整"));
    // a.status is indexed by the status code itself, so slot 0 is unused. Each entry carries its
    // code as data.
    for (int code = 1; code <= 8; ++code) {
        QAction* entry = a.statusMenu->addAction(core::orders::statusTexts(code).contextMenu);
        entry->setCheckable(true);
        entry->setData(code);
        a.status[static_cast<size_t>(code)] = entry;
    }
    a.openInBrowser = addAction(single, "在浏览器中查看");
    a.convertContext = addAction(single, "转正式订单(&T)");
    a.deleteContext = addAction(single, "删除订单(&D)");
    single->addSeparator();
    a.rateContext = addAction(single, "评价客户(&R)");
    a.contact = addAction(single, "联系客户(&C)");
    a.history = addAction(single, "订单历史");

    auto* multi = new QMenu(parent);
    multi->setObjectName(QStringLiteral("表格1右键菜单2"));
    a.multiContextMenu = multi;
    a.merge = addAction(multi, "合并多条订单");
    a.batchShip = addAction(multi, "订单批量发货");
    a.batchRate = addAction(multi, "订单批量评价");
    a.batchPrint = addAction(multi, "批量打印快递单");
}

void findMenuActions(QWidget* root, OrderMenuActions& a) {
    // Any caption missing here leaves its field null, which the setters in updateStatusMenus
    // tolerate.
    const QList<QAction*> order = menuActions(root, QStringLiteral("订单信息管理(&O)"));
    a.orderStatus = byCaption(order, QStringLiteral("订单状态(&Z)"));
    a.deleteOrHide = byCaption(order, QStringLiteral("删除/隐藏订单(&D)"));
    a.rateMain = byCaption(order, QStringLiteral("评价客户(&R)"));
    a.convertMain = byCaption(order, QStringLiteral("订单转正"));
    a.filterTemporary = byCaption(order, QStringLiteral("过滤临时订单"));
    const QList<QAction*> shipping = menuActions(root, QStringLiteral("物流信息管理(&E)"));
    a.enterShipping = byCaption(shipping, QStringLiteral("输入物流信息(&W)"));
    a.viewShipping = byCaption(shipping, QStringLiteral("查看物流信息"));
    a.shipAgainMain = byCaption(shipping, QStringLiteral("重新操作发货"));

    // If several menus match a name, the last one found replaces the fields set by an earlier one.
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        if (menu->objectName() == QStringLiteral("表格1右键菜单") ||
            menu->title() == QStringLiteral("表格1右键菜单")) {
            const QList<QAction*> c = menu->actions();
            a.contextMenu = menu;
            a.ship = byCaption(c, QStringLiteral("操作发货(&W)"));
            a.viewShipment = byCaption(c, QStringLiteral("查看物流(&S)"));
            a.shipAgain = byCaption(c, QStringLiteral("重新发货(&Q)"));
            a.printWaybill = byCaption(c, QStringLiteral("打印快递单(&P)"));
            a.printDeliveryNote = byCaption(c, QStringLiteral("打印发货单(&I)"));
            a.modify = byCaption(c, QStringLiteral("修改订单(&E)"));
            a.history = byCaption(c, QStringLiteral("订单历史"));
            a.openInBrowser = byCaption(c, QStringLiteral("在浏览器中查看"));
            a.convertContext = byCaption(c, QStringLiteral("转正式订单(&T)"));
            a.deleteContext = byCaption(c, QStringLiteral("删除订单(&D)"));
            a.rateContext = byCaption(c, QStringLiteral("评价客户(&R)"));
            a.contact = byCaption(c, QStringLiteral("联系客户(&C)"));
            for (QAction* action : c) {
                if (action->menu() && action->text() == QStringLiteral("订单状态调整")) {
                    a.statusMenu = action->menu();
                    const QList<QAction*> entries = a.statusMenu->actions();
                    int rated = 0;
                    for (int code = 1; code <= 8; ++code) {
                        // For codes 7 and 8 the occurrence is 0 and then 1. So when both codes
                        // share a caption, the first entry with it becomes 7 and the second
                        // becomes 8.
                        QAction* entry = byCaption(entries, core::orders::statusTexts(code).contextMenu,
                                                   code >= 7 ? rated++ : 0);
                        if (entry) {
                            entry->setCheckable(true);
                            entry->setData(code);
                        }
                        // A missing entry is stored as null, replacing whatever the slot held.
                        a.status[static_cast<size_t>(code)] = entry;
                    }
                }
            }
        } else if (menu->objectName() == QStringLiteral("表格1右键菜单2") ||
                   menu->title() == QStringLiteral("表格1右键菜单2")) {
            const QList<QAction*> c = menu->actions();
            a.multiContextMenu = menu;
            a.merge = byCaption(c, QStringLiteral("合并多条订单"));
            a.batchShip = byCaption(c, QStringLiteral("订单批量发货"));
            a.batchRate = byCaption(c, QStringLiteral("订单批量评价"));
            a.batchPrint = byCaption(c, QStringLiteral("批量打印快递单"));
        }
    }
}

void withdraw(QAction* action) {
    if (action) {
        action->setProperty(kWithdrawn, true);
        action->setVisible(false);
    }
}

void giveBack(QAction* action) {
    // Only undoes withdraw, so an action that the status logic hid is not shown by this.
    if (action && isWithdrawn(action)) {
        action->setProperty(kWithdrawn, false);
        action->setVisible(true);
    }
}

bool isWithdrawn(const QAction* action) {
    return action && action->property(kWithdrawn).toBool();
}

void updateStatusMenus(OrderMenuActions& a, const QString& stored) {
    // A temporary order returns early. The ship, ship-again and shipping-entry actions keep
    // whatever state they had, and entries 7 and 8 are left untouched.
    if (core::orders::isTemporary(stored)) {
        setVisible(a.convertContext, true);
        setEnabled(a.convertMain, true);
        setEnabled(a.orderStatus, false);
        for (int code = 1; code <= 6; ++code) {
            setVisible(a.status[static_cast<size_t>(code)], true);
        }
        setEnabled(a.rateMain, false);
        setVisible(a.rateContext, false);
        setEnabled(a.viewShipping, false);
        setVisible(a.viewShipment, false);
        return;
    }
    setEnabled(a.orderStatus, true);
    setVisible(a.convertContext, false);
    setEnabled(a.convertMain, false);

    // A value outside 1..8 shows neither chain's entries as current.
    const int code = core::orders::statusCode(stored).value_or(-1);
    // In C++ -1 % 2 is -1, which is not zero. So when chainOf gives None for -1, the odd entries
    // are the ones shown.
    const bool online = core::orders::chainOf(code) == core::orders::StatusChain::OnlinePayment ||
                        (core::orders::chainOf(code) == core::orders::StatusChain::None && code % 2 != 0);
    for (int entry = 1; entry <= 8; ++entry) {
        QAction* action = a.status[static_cast<size_t>(entry)];
        // Odd entries belong to the online-payment side and even entries to the other. For
        // example, when online is false only 2, 4, 6 and 8 show, and the one equal to code is
        // checked.
        const bool shown = (entry % 2 == 1) == online;
        setVisible(action, shown);
        setChecked(action, entry == code);
    }

    const core::orders::StatusStage stage = core::orders::stageOf(code);
    const bool placed = stage == core::orders::StatusStage::Placed;
    const bool shipped = stage == core::orders::StatusStage::Shipped;
    const bool settled = stage == core::orders::StatusStage::Settled;
    setVisible(a.ship, placed);
    setVisible(a.shipAgain, shipped);
    setEnabled(a.enterShipping, placed);
    setEnabled(a.shipAgainMain, shipped);
    // Viewing the shipment needs a known stage past Placed, so a status that cannot be read hides
    // it along with shipping and rating.
    setVisible(a.viewShipment, !placed && stage != core::orders::StatusStage::None);
    setEnabled(a.viewShipping, !placed && stage != core::orders::StatusStage::None);
    setVisible(a.rateContext, settled);
    setEnabled(a.rateMain, settled);
}

}  // namespace quorvane::orders
