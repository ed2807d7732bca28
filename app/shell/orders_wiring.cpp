#include "shell/orders_wiring.h"

#include <QAction>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/settings/settings_text.h"
#include "order_windows/order_windows.h"
#include "shell/contact_wiring.h"
#include "shell/first_steps_hint.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/shipping_wiring.h"
#include "ui/app_context.h"
#include "ui/operator_combo.h"

namespace quorvane::shell {

std::unique_ptr<orders::OrdersArea> createOrdersArea(AppContext& context, MainWindow& window,
                                                     ui::WindowTracker& openOrderWindows) {
    auto* bar = new orders::OrderFilterBar(window.filterBar());
    auto* layout = new QVBoxLayout(window.filterBar());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);

    // The message part of the status bar carries the progress and result texts.
    auto message = [&window](const QString& text) { window.setStatusText(MainWindow::kStatusParts, text); };
    orders::OrdersAreaWidgets widgets;
    widgets.list.grid = window.orderGrid();
    widgets.list.filterBar = bar;
    widgets.list.progress = window.progressBar();
    widgets.list.filterTemporary = window.action(QStringLiteral("过滤临时订单"));
    widgets.list.editBox = window.fittingEdit();
    widgets.list.setMessage = message;
    widgets.detail.lineGrid = window.lineGrid();
    widgets.detail.pictureBox = window.pictureBox();
    widgets.detail.progress = window.progressBar();
    widgets.detail.setMessage = message;
    orders::findMenuActions(&window, widgets.menus);
    // "订单状态(&Z)" reaches the print module through the main window's own
    // command, with the selected order below.
    auto area = std::make_unique<orders::OrdersArea>(context, std::move(widgets));

    orders::OrdersArea* ordersArea = area.get();
    window.setSelectedOrderSource([ordersArea]() -> std::optional<SelectedOrder> {
        orders::OrderListPresenter& list = ordersArea->list();
        const int row = list.currentRow();
        if (row < 0) {
            return std::nullopt;
        }
        const orders::OrderListModel& model = list.model();
        SelectedOrder order;
        order.id = list.rows().id(row);
        order.payDate = model.cellText(row, orders::OrderListModel::PayDate);
        order.shop = model.cellText(row, orders::OrderListModel::Shop);
        order.name = model.cellText(row, orders::OrderListModel::Name);
        order.mobile = model.cellText(row, orders::OrderListModel::Mobile);
        order.tel = model.cellText(row, orders::OrderListModel::Telephone);
        order.address = model.cellText(row, orders::OrderListModel::Address);
        order.service = model.cellText(row, orders::OrderListModel::Operator);
        return order;
    });
    QObject::connect(&window, &MainWindow::operatorLoggedIn, ordersArea, [&context, bar, ordersArea] {
        ui::fillOperatorCombo(bar->operatorBox(), true, context);
        ordersArea->applyOperatorRights(core::settings::leadingNumber(context.currentOperator().admin) != 0);
    });
    QObject::connect(&window, &MainWindow::operatorsChanged, ordersArea,
                     [&context, bar] { ui::fillOperatorCombo(bar->operatorBox(), true, context); });
    QObject::connect(&window, &MainWindow::orderListRequested, ordersArea,
                     [ordersArea] { ordersArea->list().search(); });
    // F5 runs the search of the current condition again, so changes made on
    // other desks show without choosing the condition anew.
    auto* refresh = new QAction(QStringLiteral("刷新订单列表"), &window);
    refresh->setObjectName(QStringLiteral("刷新订单列表"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WindowShortcut);
    window.addAction(refresh);
    QObject::connect(refresh, &QAction::triggered, ordersArea, [ordersArea] { ordersArea->list().search(); });

    // The order entry and modification windows.
    auto* orderWindows =
        new orders::OrderWindows(context, *ordersArea, &window, &openOrderWindows, ordersArea);
    for (QAction* entry : {window.action(QStringLiteral("订单信息管理(&O)"), QStringLiteral("添加订单(&A)")),
                           window.action(QStringLiteral("托盘菜单"), QStringLiteral("添加新订单(&A)"))}) {
        QObject::connect(entry, &QAction::triggered, orderWindows,
                         [orderWindows] { orderWindows->openEntryWindow(); });
    }
    // Enter on the order list opens the current order for changing.
    QObject::connect(&ordersArea->list(), &orders::OrderListPresenter::orderOpenRequested, orderWindows,
                     [orderWindows] { orderWindows->openModificationWindow(); });
    for (QAction* modify : {window.action(QStringLiteral("订单信息管理(&O)"), QStringLiteral("修改订单(&E)")),
                            window.action(QStringLiteral("表格1右键菜单"), QStringLiteral("修改订单(&E)"))}) {
        QObject::connect(modify, &QAction::triggered, orderWindows,
                         [orderWindows] { orderWindows->openModificationWindow(); });
    }
    // The carrier and shipment windows and the ship commands.
    wireShipping(context, window, *ordersArea);
    // Contacting and rating buyers, the batch rating and the shop browser.
    wireBuyerContact(context, window, *ordersArea);

    // Two commands of the toolbar that have no menu entry: recognising a
    // copied trade page in a new entry window, and the search of the current
    // condition as its query button runs it (checking the typed text).
    auto* recognise = new QAction(QStringLiteral("粘贴识别订单"), &window);
    recognise->setObjectName(QStringLiteral("粘贴识别订单"));
    window.addAction(recognise);
    QObject::connect(recognise, &QAction::triggered, orderWindows,
                     [orderWindows] { orderWindows->openEntryWindow()->recogniseButton(); });
    auto* query = new QAction(QStringLiteral("查询订单"), &window);
    query->setObjectName(QStringLiteral("查询订单"));
    window.addAction(query);
    QObject::connect(query, &QAction::triggered, ordersArea, [bar, ordersArea] {
        if (bar->queryButton()->isVisibleTo(bar)) {
            ordersArea->list().queryButtonPressed();
        } else {
            ordersArea->list().search();
        }
    });
    addMainToolBar(window);

    // The first steps on a new desk, shown over the order list after the login.
    auto* hint = new FirstStepsHint(context, window);
    QObject::connect(&window, &MainWindow::orderListRequested, hint, &FirstStepsHint::refresh);
    return area;
}

}  // namespace quorvane::shell
