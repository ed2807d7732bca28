// The main window's toolbar 主工具栏: one button for each daily command (add
// an order, recognise a copied trade page, search, ship, print the waybill and
// the delivery note, the shipment records, refresh the list). Every button is
// the command's own QAction, so a plain operator's hidden or disabled entries
// and the status rules of the selected order hold for the toolbar as well.
#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

namespace quorvane::shell {

class MainWindow;

// Adds the toolbar to the main window. The commands without a menu entry
// (粘贴识别订单, 查询订单, 刷新订单列表) are the main window's own actions of
// those object names; they must exist before the toolbar is built.
QToolBar* addMainToolBar(MainWindow& window);

// The desktop theme's icon of this freedesktop name, or else the icon drawn
// for the program (":/toolbar/<fallback>.png").
QIcon toolBarIcon(const QString& themeName, const QString& fallback);

}  // namespace quorvane::shell
