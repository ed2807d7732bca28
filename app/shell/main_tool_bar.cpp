/*
 * Builds the main window's fixed toolbar from a table of entries. Each entry is matched to a
 * QAction that already exists, either through its menu and caption or as a direct child of the
 * window with that object name. The matched action gets an icon, a short label and a tip, and is
 * added to the bar, so the toolbar shares the menus' enabled and visible state.
 */
#include "shell/main_tool_bar.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

#include "shell/main_window.h"

namespace quorvane::shell {
namespace {

// The menu and caption fields are matched against object names, which equal the menu captions with
// their &-mnemonics exactly as written.
struct ToolBarEntry {
    const char* menu;  // null: an action of the main window itself
    const char* caption;
    const char* themeIcon;
    const char* fallbackIcon;
    const char* label;
    const char* tip;
};

const ToolBarEntry kEntries[] = {
    {"订单信息管理(&O)", "添加订单(&A)", "document-new", "order-new", "添加订单", "添加新订单"},
    {nullptr, "粘贴识别订单", "edit-paste", "order-paste", "识别",
     "打开添加订单窗口，识别剪贴板中复制的交易页面"},
    {nullptr, "查询订单", "edit-find", "order-find", "查询", "按当前的查询条件查询订单"},
    {"物流信息管理(&E)", "输入物流信息(&W)", "mail-send", "order-ship", "发货",
     "操作发货：为选中的订单输入物流信息"},
    {"单据打印管理(&R)", "快递单打印", "document-print", "print-waybill", "快递单", "打印选中订单的快递单"},
    {"单据打印管理(&R)", "发货单打印", "document-print-preview", "print-note", "发货单",
     "打印选中订单的发货单"},
    {"物流信息管理(&E)", "查看物流信息", "view-list-details", "shipment-list", "物流记录",
     "查看选中订单的发货记录"},
    {nullptr, "刷新订单列表", "view-refresh", "list-refresh", "刷新",
     "按当前的查询条件重新读取订单列表 (F5)"},
};

QAction* commandAction(MainWindow& window, const ToolBarEntry& entry) {
    const QString caption = QString::fromUtf8(entry.caption);
    if (entry.menu != nullptr) {
        return window.action(QString::fromUtf8(entry.menu), caption);
    }
    // Only direct children are searched, so an action of the same name that a QMenu owns is not
    // picked up here.
    return window.findChild<QAction*>(caption, Qt::FindDirectChildrenOnly);
}

}  // namespace

QIcon toolBarIcon(const QString& themeName, const QString& fallback) {
    // A missing theme icon falls back to the bundled resource: fallback "order-new" reads
    // ":/toolbar/order-new.png".
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/toolbar/%1.png").arg(fallback)));
}

QToolBar* addMainToolBar(MainWindow& window) {
    auto* bar = new QToolBar(QStringLiteral("主工具栏"), &window);
    bar->setObjectName(QStringLiteral("主工具栏"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolBarEntry& entry : kEntries) {
        QAction* action = commandAction(window, entry);
        // An entry whose action is not found is dropped rather than shown as an empty button.
        if (action == nullptr) {
            continue;
        }
        action->setIcon(
            toolBarIcon(QString::fromLatin1(entry.themeIcon), QString::fromLatin1(entry.fallbackIcon)));
        // The short label under the icon; the menu keeps the entry's caption.
        action->setIconText(QString::fromUtf8(entry.label));
        action->setToolTip(QString::fromUtf8(entry.tip));
        bar->addAction(action);
    }
    // A toolbar added while nobody is logged in waits with the menus.
    bar->setEnabled(window.menuBar()->isEnabled());
    window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

}  // namespace quorvane::shell
