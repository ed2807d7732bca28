/*
 * Builds and runs the program's main window: menus, order and line grids, picture box, status bar,
 * progress bar and tray icon. Menus and actions are built from caption tables and take those
 * captions as object names, so every later lookup (action, menu, onCommand, the toolbar) matches
 * by caption; connectCommands therefore needs buildMenus to have run first. Commands go to the
 * Shell (operator change, exit), to dialogs opened here, or to the companion modules with the
 * order returned by the selectedOrder_ callback. The client area is laid out by hand from an event
 * filter. New-order notices go to a tray balloon or, without a notification area, to a button in
 * the status bar.
 */
#include "shell/main_window.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <utility>

#include "core/text/gbk_text.h"
#include "settings/operator_window.h"
#include "settings/settings_window.h"
#include "shell/exit_confirmation.h"
#include "shell/login_window.h"
#include "shell/shell.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shell {
namespace {

// A menu's caption with its item captions in display order; the captions double as object names.
struct MenuTable {
    const char* caption;
    std::initializer_list<const char*> items;
};

// The main menu, in order.
const MenuTable kMainMenus[] = {
    {"系统信息管理(&C)", {"系统设置(&X)", "用户管理(&M)", "更换用户(&U)", "网店浏览器", "退出系统(&Q)"}},
    {"订单信息管理(&O)",
     {"添加订单(&A)", "订单状态(&Z)", "在线下载订单", "修改订单(&E)", "删除/隐藏订单(&D)", "评价客户(&R)",
      "联系客户(&M)", "新订单提示", "检测确认订单", "过滤临时订单", "订单转正"}},
    {"物流信息管理(&E)", {"输入物流信息(&W)", "查看物流信息", "重新操作发货", "常用物流管理"}},
    {"单据打印管理(&R)", {"快递单打印", "发货单打印", "销售单打印", "快递打印模板", "寄件地址设置"}},
    {"数据统计管理(&T)", {"订单统计", "产品统计"}},
    {"产品信息管理(&P)", {"添加产品(&A)", "管理产品(&E)", "批量导入产品", "产品分类管理"}},
    {"关于(&H)", {"帮助", "错误报告", "在线更新", "程序信息"}},
};

// Placeholder in the grid menu's table: buildMenu skips it, and buildMenus inserts the real status
// submenu, which carries this same name, at that place.
const char* const kStatusSubmenu = "订单状态调整";
// Not put on the menu bar; the tray icon shows it as its context menu.
const MenuTable kTrayMenu = {"托盘菜单", {"打开主窗口(&O)", "添加新订单(&A)", "退出管理系统(&Q)"}};
// "订单状态调整" stands for the status submenu in the order grid's menu. Its
// two "卖家已评价" entries set the rated status of either chain (7 and 8).
const MenuTable kGridMenu = {"表格1右键菜单",
                             {"操作发货(&W)", "查看物流(&S)", "重新发货(&Q)", "打印快递单(&P)",
                              "打印发货单(&I)", "修改订单(&E)", kStatusSubmenu, "在浏览器中查看",
                              "转正式订单(&T)", "删除订单(&D)", "评价客户(&R)", "联系客户(&C)", "订单历史"}};
// Built as its own menu, parented to the grid menu, and inserted into it after 修改订单(&E).
const MenuTable kStatusMenu = {kStatusSubmenu,
                               {"买家已付款", "货到付款", "卖家已发货", "物流代收款", "买家已确认",
                                "物流已回款", "卖家已评价", "卖家已评价"}};
// Built and kept in menus_ like the others, so its items can be found by caption.
const MenuTable kGridMenuSeveral = {"表格1右键菜单2",
                                    {"合并多条订单", "订单批量发货", "订单批量评价", "批量打印快递单"}};

// Hidden from non-administrators. applyOperatorRights searches every kept menu, so the copies in
// the grid menu are covered too, and kStatusSubmenu matches the status submenu's own entry in the
// grid menu.
const char* const kHiddenForOperators[] = {"用户管理(&M)", "删除/隐藏订单(&D)", "删除订单(&D)",
                                           "订单转正",     "转正式订单(&T)",    kStatusSubmenu};
// Left visible but disabled for non-administrators; each is looked up with action(), which takes
// the first match.
const char* const kDisabledForOperators[] = {"寄件地址设置", "常用物流管理", "快递打印模板"};

// Widths of status bar parts 1 to 6; part 7 takes the rest.
constexpr int kStatusPartWidths[] = {200, 6, 160, 6, 200, 6};
// The grids end this far above the bottom of the client area, where the status bar begins.
constexpr int kStatusBarGap = 17;
// The line grid's fixed height; the order grid takes what remains above it.
constexpr int kLineGridHeight = 156;
// The picture box starts right after this many line-grid columns.
constexpr int kPictureColumns = 10;
const QSize kPictureSize(125, 124);
// Upper limit of the tray tip, measured in GBK bytes by gbkLength.
constexpr int kTipBytes = 127;

QString name(const char* caption) {
    return QString::fromUtf8(caption);
}

// The menu's own action gets the caption as its object name too. Once the menu is inserted as a
// submenu, its entry in the parent menu can then be found and hidden by that caption.
QMenu* buildMenu(const MenuTable& table, QWidget* parent) {
    auto* menu = new QMenu(name(table.caption), parent);
    menu->setObjectName(name(table.caption));
    menu->menuAction()->setObjectName(name(table.caption));
    for (const char* item : table.items) {
        if (qstrcmp(item, kStatusSubmenu) == 0) {
            continue;
        }
        QAction* action = menu->addAction(name(item));
        action->setObjectName(name(item));
    }
    return menu;
}

// The tray tip, cut to what the notification area keeps.
QString trayTip(const QString& operatorName) {
    QString tip = QStringLiteral("Quorvane - ") + operatorName;
    // Chops one character at a time until the GBK length is at most kTipBytes. "Quorvane - " is 11
    // bytes; a 60-character Chinese name adds 120, making 131, so two characters are cut to reach
    // 127.
    while (core::text::gbkLength(tip) > kTipBytes) {
        tip.chop(1);
    }
    return tip;
}

}  // namespace

// Drawn at run time rather than loaded: a 64×64 rounded blue square with a bold white Q, used for
// the application, this window and, through windowIcon, the tray.
QIcon programIcon() {
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1F, 0x4E, 0x8C));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    return QIcon(picture);
}

// Widgets come first, then the status bar, then the menus and commands; connectCommands looks
// actions up in menus_, so it must follow buildMenus.
MainWindow::MainWindow(AppContext& context, Shell& shell) : context_(context), shell_(shell) {
    setObjectName(QStringLiteral("主窗口"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(programIcon());
    setMinimumSize(kMinimumWidth, 420);
    resize(1024, 720);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(client);
    filterBar_ = new QWidget(client);
    filterBar_->setObjectName(QStringLiteral("查询栏"));
    orderGrid_ = new QTableView(client);
    orderGrid_->setObjectName(QStringLiteral("高级表格1"));
    lineGrid_ = new QTableView(client);
    lineGrid_->setObjectName(QStringLiteral("高级表格2"));
    // A child of the line grid, so its geometry in placePictureBox is in the grid's coordinates
    // and it sits over the grid's cells once raised.
    pictureBox_ = new QLabel(lineGrid_);
    pictureBox_->setObjectName(QStringLiteral("图片框1"));
    pictureBox_->setAlignment(Qt::AlignCenter);
    pictureBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
    fittingEdit_ = new QPlainTextEdit(client);
    fittingEdit_->setObjectName(QStringLiteral("编辑框1"));
    fittingEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fittingEdit_->hide();
    // The grids are placed by hand, not by a layout: resizes of the client area reach layoutClient
    // through eventFilter.
    client->installEventFilter(this);

    buildStatusBar();
    buildMenus();
    connectCommands();

    QHeaderView* lineHeader = lineGrid_->horizontalHeader();
    // Changes to the line grid's column widths or column count move the picture box so it stays
    // after the first kPictureColumns columns.
    connect(lineHeader, &QHeaderView::sectionResized, this, &MainWindow::placePictureBox);
    connect(lineHeader, &QHeaderView::sectionCountChanged, this, &MainWindow::placePictureBox);
}

MainWindow::~MainWindow() {
    // While QWidget's destructor hides the children, the grids may still lay
    // out their headers (a model that went away with the orders area): nothing
    // may reach this half-destroyed window then.
    lineGrid_->horizontalHeader()->disconnect(this);
    centralWidget()->removeEventFilter(this);
    statusParts_.last()->removeEventFilter(this);
    // The settings window has no owner; it does not outlive the program's window.
    delete settingsWindow_;
}

void MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(bar);
    for (int part = 1; part <= kStatusParts; ++part) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("状态条1部分%1").arg(part));
        if (part < kStatusParts) {
            // At least the usual width; a longer text (a shop name, the date
            // in a larger font) widens its part rather than being cut.
            label->setMinimumWidth(kStatusPartWidths[part - 1]);
            bar->addWidget(label);
        } else {
            // The last part gets stretch 1, so it absorbs whatever width the parts before it
            // leave.
            bar->addWidget(label, 1);
        }
        statusParts_ << label;
    }
    // A child of the status bar but not added to it; placeProgressBar lays it over the last part,
    // which is why that part's resize and move events are filtered.
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("进度条1"));
    progressBar_->hide();
    statusParts_.last()->installEventFilter(this);
}

void MainWindow::buildMenus() {
    for (const MenuTable& table : kMainMenus) {
        QMenu* menu = buildMenu(table, this);
        menuBar()->addMenu(menu);
        menus_ << menu;
    }
    // Kept in menus_ though not on the menu bar, so onCommand and action() reach its items like
    // the others.
    trayMenu_ = buildMenu(kTrayMenu, this);
    menus_ << trayMenu_;

    QMenu* gridMenu = buildMenu(kGridMenu, this);
    QMenu* statusMenu = buildMenu(kStatusMenu, gridMenu);
    // The submenu sits after "修改订单(&E)", as in the table.
    QAction* before = nullptr;
    const QList<QAction*> items = gridMenu->actions();
    // Finds the item after 修改订单(&E). If that entry is last or missing, before stays null and
    // insertMenu appends the submenu at the end.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == QStringLiteral("修改订单(&E)") && i + 1 < items.size()) {
            before = items[i + 1];
        }
    }
    gridMenu->insertMenu(before, statusMenu);
    // The status submenu is kept in menus_ too. Its two 卖家已评价 entries share one caption, so
    // onCommand connects both while action() returns only the first.
    menus_ << gridMenu << statusMenu << buildMenu(kGridMenuSeveral, this);

    // Checkable so the setting shows as a tick; applyStartupDetails sets the notice entry's state.
    action(QStringLiteral("新订单提示"))->setCheckable(true);
    action(QStringLiteral("过滤临时订单"))->setCheckable(true);
}

// Connects every action of this object name in every kept menu, so a caption listed in both the
// main and the grid menu, such as 评价客户(&R), runs from either. A caption that matches nothing
// connects nothing, without a warning. Each connection keeps its own copy of command.
void MainWindow::onCommand(const QString& caption, std::function<void()> command) {
    for (QMenu* menu : std::as_const(menus_)) {
        for (QAction* item : menu->actions()) {
            if (item->objectName() == caption) {
                connect(item, &QAction::triggered, this, [command] { command(); });
            }
        }
    }
}

void MainWindow::openSettingsWindow() {
    // Not modal and without an owner; one at a time.
    if (!settingsWindow_) {
        // Without a parent it is a separate top-level window; centreOverOwner only positions it
        // over this window.
        settingsWindow_ = new settings::SettingsWindow(context_);
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        ui::centreOverOwner(settingsWindow_, this);
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
}

void MainWindow::openOperatorWindow() {
    // Only an administrator may open the operator window; for anyone else the command does
    // nothing.
    if (!context_.currentOperator().isAdministrator()) {
        return;
    }
    settings::OperatorWindow window(context_, this);
    window.exec();
    // Added, renamed or deleted operators show in the operator boxes at once.
    emit operatorsChanged();
}

// selectedOrder_ is a callback supplied from outside. With no callback, or when it returns no
// order, the command is skipped without a message.
void MainWindow::withSelectedOrder(const std::function<void(const SelectedOrder&)>& command) {
    if (!selectedOrder_) {
        return;
    }
    if (const std::optional<SelectedOrder> order = selectedOrder_()) {
        command(*order);
    }
}

void MainWindow::connectCommands() {
    core::library::CompanionModules& modules = context_.companions();
    core::settings::SystemSettings& system = context_.systemSettings();

    onCommand(QStringLiteral("系统设置(&X)"), [this] { openSettingsWindow(); });
    onCommand(QStringLiteral("用户管理(&M)"), [this] { openOperatorWindow(); });
    // An open settings window belongs to the operator who opened it.
    connect(this, &MainWindow::operatorLoggedIn, this, [this] {
        if (settingsWindow_) {
            settingsWindow_->close();
        }
    });
    onCommand(QStringLiteral("更换用户(&U)"), [this] { shell_.changeOperator(); });
    onCommand(QStringLiteral("退出系统(&Q)"), [this] { shell_.exitCommand(); });
    onCommand(QStringLiteral("退出管理系统(&Q)"), [this] { shell_.exitCommand(); });
    onCommand(QStringLiteral("打开主窗口(&O)"), [this] { restoreFromTray(); });

    // The settings are read inside the lambdas when a command runs, not when it is connected, so a
    // printer or label changed in the settings window applies to the next print.
    auto orderStatus = [this, &modules] {
        withSelectedOrder([&modules](const SelectedOrder& order) { modules.loadOrderStatus(order.id); });
    };
    auto waybill = [this, &modules, &system] {
        withSelectedOrder([&modules, &system](const SelectedOrder& order) {
            modules.loadPrint(order.id, system.defaultCarrier(), system.waybillPrinter());
        });
    };
    auto deliveryNote = [this, &modules, &system] {
        withSelectedOrder([&modules, &system](const SelectedOrder& order) {
            modules.loadOrderPrint(order.id, system.sizeLabel(), system.colourLabel(), system.company(),
                                   order.payDate, order.service, system.deliveryNotePrinter());
        });
    };
    auto salesNote = [this, &modules, &system] {
        withSelectedOrder([&modules, &system](const SelectedOrder& order) {
            modules.loadShipPrint(order.id, system.company(), order.name, order.tel, order.mobile,
                                  order.address, order.shop, system.afterSalesPhone(), system.website(),
                                  order.service, system.deliveryNotePrinter());
        });
    };
    onCommand(QStringLiteral("订单状态(&Z)"), orderStatus);
    onCommand(QStringLiteral("快递单打印"), waybill);
    onCommand(QStringLiteral("打印快递单(&P)"), waybill);
    onCommand(QStringLiteral("发货单打印"), deliveryNote);
    onCommand(QStringLiteral("打印发货单(&I)"), deliveryNote);
    onCommand(QStringLiteral("销售单打印"), salesNote);
    onCommand(QStringLiteral("快递打印模板"), [&modules, &system] {
        modules.loadPrint(QStringLiteral("0"), system.defaultCarrier(), system.waybillPrinter());
    });
    onCommand(QStringLiteral("寄件地址设置"), [&modules] { modules.loadAddress(); });
    onCommand(QStringLiteral("产品统计"),
              [&modules, &system] { modules.loadProductTotal(system.classLabel()); });
    onCommand(QStringLiteral("添加产品(&A)"), [&modules, &system] {
        modules.loadAddProduct(system.classLabel(), system.sizeLabel(), system.colourLabel());
    });
    onCommand(QStringLiteral("管理产品(&E)"), [&modules, &system] {
        modules.loadViewProduct(system.classLabel(), system.sizeLabel(), system.colourLabel());
    });
    onCommand(QStringLiteral("批量导入产品"),
              [&modules, &system] { modules.loadImport(system.sizeLabel(), system.colourLabel()); });
    onCommand(QStringLiteral("产品分类管理"),
              [&modules, &system] { modules.loadClass(system.classLabel()); });
    onCommand(QStringLiteral("程序信息"), [&modules] { modules.loadAbout(); });
    onCommand(QStringLiteral("帮助"), [this] { showHelp(); });
    onCommand(QStringLiteral("错误报告"), [this] { showErrorReport(); });
}

void MainWindow::showHelp() {
    context_.prompts().information(
        QStringLiteral("Quorvane 网店订单管理系统\n使用中遇到问题，请联系您的系统管理员或软件技术支持。"));
    // The information box is shown first in any case; the support page opens only when
    // QUORVANE_SUPPORT_URL is set.
    const QString page = qEnvironmentVariable("QUORVANE_SUPPORT_URL");
    if (!page.isEmpty()) {
        QDesktopServices::openUrl(QUrl(page));
    }
}

void MainWindow::showErrorReport() {
    // With QUORVANE_SUPPORT_CHAT set, its address is opened instead of the message.
    const QString chat = qEnvironmentVariable("QUORVANE_SUPPORT_CHAT");
    if (chat.isEmpty()) {
        context_.prompts().information(
            QStringLiteral("请将出错的操作和提示信息告知您的系统管理员或软件技术支持。"));
        return;
    }
    QDesktopServices::openUrl(QUrl(chat));
}

// Returns the first match in build order (main menus, then the tray, grid, status and several-row
// menus), or nullptr when nothing matches.
QAction* MainWindow::action(const QString& caption) const {
    for (QMenu* menu : menus_) {
        for (QAction* item : menu->actions()) {
            if (item->objectName() == caption) {
                return item;
            }
        }
    }
    return nullptr;
}

// Narrows the search to one menu, so a caption shared by several menus resolves to the right one;
// nullptr if either the menu or the item is missing.
QAction* MainWindow::action(const QString& menuCaption, const QString& caption) const {
    if (QMenu* owner = menu(menuCaption)) {
        for (QAction* item : owner->actions()) {
            if (item->objectName() == caption) {
                return item;
            }
        }
    }
    return nullptr;
}

QMenu* MainWindow::menu(const QString& caption) const {
    for (QMenu* candidate : menus_) {
        if (candidate->objectName() == caption) {
            return candidate;
        }
    }
    return nullptr;
}

// Parts are numbered from 1. Any other number is ignored here, and statusText returns an empty
// string for it.
void MainWindow::setStatusText(int part, const QString& text) {
    if (part >= 1 && part <= kStatusParts) {
        statusParts_[part - 1]->setText(text);
    }
}

QString MainWindow::statusText(int part) const {
    return part >= 1 && part <= kStatusParts ? statusParts_[part - 1]->text() : QString();
}

void MainWindow::applyStartupDetails(bool newOrderNotice) {
    // Lets the condition box show every entry without scrolling; qMax keeps the limit at one or
    // more while the box is empty.
    if (auto* condition = filterBar_->findChild<QComboBox*>(QStringLiteral("条件组合框"))) {
        condition->setMaxVisibleItems(qMax(1, condition->count()));
    }
    for (QTableView* grid : {orderGrid_, lineGrid_}) {
        grid->setFrameStyle(QFrame::Box | QFrame::Plain);
        grid->setLineWidth(1);
    }
    action(QStringLiteral("新订单提示"))->setChecked(newOrderNotice);
}

void MainWindow::applyProductLabels() {
    const core::settings::SystemSettings& system = context_.systemSettings();
    action(QStringLiteral("产品分类管理"))->setText(QStringLiteral("管理") + system.classLabel());
    // Header columns 2, 4 and 5 are renamed only when the model has at least six columns; without
    // a model only the menu entry changes.
    if (QAbstractItemModel* model = lineGrid_->model(); model && model->columnCount() > 5) {
        model->setHeaderData(2, Qt::Horizontal, system.classLabel());
        model->setHeaderData(4, Qt::Horizontal, system.sizeLabel());
        model->setHeaderData(5, Qt::Horizontal, system.colourLabel());
    }
}

void MainWindow::setSessionEnabled(bool enabled) {
    menuBar()->setEnabled(enabled);
    // Disabling the central widget also disables the filter bar and the grids, which are its
    // children.
    centralWidget()->setEnabled(enabled);
    // The toolbar holds the menus' own commands: closed with them.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        bar->setEnabled(enabled);
    }
}

void MainWindow::applyOperatorRights(bool administrator) {
    // Shown again for an administrator who follows a plain operator; entries
    // whose visibility also depends on the selected order are set right by
    // the orders area afterwards.
    for (const char* caption : kHiddenForOperators) {
        for (QMenu* menu : std::as_const(menus_)) {
            for (QAction* item : menu->actions()) {
                if (item->objectName() == name(caption)) {
                    item->setVisible(administrator);
                }
            }
        }
    }
    // Disabled rather than hidden, so these entries stay in their menus but cannot be chosen.
    for (const char* caption : kDisabledForOperators) {
        action(name(caption))->setEnabled(administrator);
    }
}

void MainWindow::closeRatingPopup() {
    // The flag makes loadRate run only while a popup is marked open, and clearing it turns later
    // calls into no-ops.
    if (!ratingPopupOpen_) {
        return;
    }
    ratingPopupOpen_ = false;
    context_.companions().loadRate(0, 0, 0, 0);
}

bool MainWindow::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Created on first use and kept afterwards; its context menu is the tray menu built with the
// others.
QSystemTrayIcon* MainWindow::ensureTrayIcon() {
    if (!tray_) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setObjectName(QStringLiteral("托盘图标"));
        tray_->setContextMenu(trayMenu_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Many Linux notification areas report a single click only.
            if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                restoreFromTray();
            }
        });
        connect(tray_, &QSystemTrayIcon::messageClicked, this, &MainWindow::balloonClicked);
    }
    return tray_;
}

void MainWindow::showNoticeBalloon(const QString& text, const QString& barText, const QString& barTip) {
    // Arms balloonClicked, so the first click on this notice emits noticeBalloonClicked.
    lastNoticeBalloon_ = text;
    noticeShown_ = true;
    if (!trayAvailable()) {
        // Without a notification area the notice goes to the status bar; if no barText is given,
        // the balloon text followed by 查看 is used.
        showNoticeInStatusBar(barText.isEmpty() ? text + QStringLiteral("  查看") : barText, barTip);
        return;
    }
    // Checked before ensureTrayIcon: whether the icon was already up decides whether it must go
    // again after the balloon.
    const bool inTray = tray_ && tray_->isVisible();
    QSystemTrayIcon* tray = ensureTrayIcon();
    // The tip is refreshed on each notice, so it names the operator logged in now.
    tray->setToolTip(trayTip(context_.currentOperator().name));
    tray->show();
    tray->showMessage(QStringLiteral("Quorvane"), text, QSystemTrayIcon::Information, kBalloonMilliseconds);
    if (!inTray) {
        // Up for the balloon only: gone with it unless the window went to the tray meanwhile.
        QTimer::singleShot(kBalloonMilliseconds, this, [this] {
            if (tray_ && isVisible() && !isMinimized()) {
                tray_->hide();
            }
        });
    }
}

void MainWindow::showNoticeInStatusBar(const QString& barText, const QString& barTip) {
    // A desktop without a notification area (many Wayland desktops): the
    // notice waits in the status bar instead, a click shows the orders, and
    // the taskbar entry asks for attention while the window is not in front.
    if (!noticeButton_) {
        noticeButton_ = new QPushButton(statusBar());
        noticeButton_->setObjectName(QStringLiteral("新订单提示条"));
        noticeButton_->setFlat(true);
        noticeButton_->setCursor(Qt::PointingHandCursor);
        noticeButton_->setStyleSheet(QStringLiteral("QPushButton { color: #b00000; font-weight: bold; }"));
        statusBar()->addPermanentWidget(noticeButton_);
        connect(noticeButton_, &QPushButton::clicked, this, [this] {
            noticeButton_->hide();
            balloonClicked();
        });
    }
    noticeButton_->setText(barText);
    noticeButton_->setToolTip(barTip);
    noticeButton_->show();
    QApplication::alert(this);
    // Like a balloon it goes again, a little later than one: the list's
    // next search does not need it.
    const int shown = ++noticeButtonShows_;
    // Each show raises the counter, and its timer hides the button only if no later show came.
    // Shown at count 3 and again at 4, the first timer sees 3 ≠ 4 and leaves the newer notice up.
    QTimer::singleShot(kNoticeBarMilliseconds, noticeButton_, [this, shown] {
        if (shown == noticeButtonShows_) {
            noticeButton_->hide();
        }
    });
}

void MainWindow::balloonClicked() {
    // std::exchange clears the flag while testing it, so one notice emits at most once, however
    // many clicks arrive.
    if (std::exchange(noticeShown_, false)) {
        emit noticeBalloonClicked();
    }
}

void MainWindow::goToTray() {
    QSystemTrayIcon* tray = ensureTrayIcon();
    tray->setIcon(windowIcon());
    tray->setToolTip(trayTip(context_.currentOperator().name));
    tray->show();
    // Cleared so a click on the "minimised here" balloon is not taken for a new-order notice.
    noticeShown_ = false;
    tray_->showMessage(QStringLiteral("Quorvane"), QStringLiteral("程序最小化在这里，调用时直接双击图标"),
                       QSystemTrayIcon::Information, kBalloonMilliseconds);
    // Hidden once the state change is through: off the taskbar, only the icon remains.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && tray_ && tray_->isVisible()) {
            hide();
        }
    });
}

void MainWindow::restoreFromTray() {
    // The icon is hidden, not deleted. The window comes back maximised if it was maximised before
    // it was minimised.
    removeTrayIcon();
    if (wasMaximised_) {
        showMaximized();
    } else {
        showNormal();
    }
    raise();
    activateWindow();
}

void MainWindow::removeTrayIcon() {
    if (tray_) {
        tray_->hide();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Losing activation closes any rating popup; nothing else is done for that event.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        closeRatingPopup();
        return;
    }
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // Before anyone logs in, a state change of this window sends activation to the login window
    // instead.
    if (!context_.currentOperator().loggedIn()) {
        if (LoginWindow* login = shell_.loginWindow()) {
            login->activateWindow();
        }
        return;
    }
    if (isMinimized()) {
        // Without a notification area the window stays minimised on the
        // taskbar, where it can always be found again.
        if (trayAvailable()) {
            goToTray();
        }
        return;
    }
    // Recorded only for states that are not minimised, so minimising keeps the value
    // restoreFromTray needs.
    wasMaximised_ = isMaximized();
}

// Only client resizes and moves or resizes of the last status part are acted on; every event is
// still passed to the base class.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        layoutClient();
    } else if (!statusParts_.isEmpty() && watched == statusParts_.last() &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeProgressBar();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::layoutClient() {
    const QWidget* client = centralWidget();
    const int width = client->width();
    // The client area reaches down to the status bar, which starts just below the line grid.
    const int clientHeight = client->height() + kStatusBarGap;
    // The filter bar keeps its usual height unless its controls need more.
    const int barHeight = qMax(kFilterBarHeight, filterBar_->sizeHint().height());
    // With the filter bar at its usual height and a 500 px client, clientHeight is 517 and the
    // order grid gets 517 − 210 = 307 px. A filter bar 10 px taller takes those 10 px from the
    // order grid. qMax stops the height from going negative.
    const int orderHeight = qMax(0, clientHeight - 210 - (barHeight - kFilterBarHeight));
    filterBar_->setGeometry(0, 0, width, barHeight);
    orderGrid_->setGeometry(0, barHeight, width, orderHeight);
    // The line grid starts 2 px below the order grid.
    lineGrid_->setGeometry(0, barHeight + orderHeight + 2, width, kLineGridHeight);
    // Sent after the grids are placed, before the picture box and progress bar move.
    emit layoutChanged();
    placePictureBox();
    placeProgressBar();
    orderGrid_->show();
    lineGrid_->show();
    pictureBox_->show();
}

void MainWindow::placePictureBox() {
    int left = 0;
    const QHeaderView* header = lineGrid_->horizontalHeader();
    // Sums the widths of the first kPictureColumns columns, or of all columns if there are fewer.
    // Ten columns of 80 px put the box at x = 799, y = 25, 125 × 124.
    for (int column = 0; column < kPictureColumns && column < header->count(); ++column) {
        left += header->sectionSize(column);
    }
    pictureBox_->setGeometry(left - 1, 25, kPictureSize.width(), kPictureSize.height());
    pictureBox_->raise();
}

void MainWindow::placeProgressBar() {
    const QRect part = statusParts_.last()->geometry();
    // Covers the last status part, inset two pixels at the top and the bottom.
    progressBar_->setGeometry(part.left(), part.top() + 2, part.width(), qMax(0, part.height() - 4));
    progressBar_->raise();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once the Shell has ended, the close goes through without asking and the tray icon is hidden.
    if (shell_.ended()) {
        removeTrayIcon();
        event->accept();
        return;
    }
    if (!context_.currentOperator().loggedIn()) {
        // Nobody is logged in yet: as closing the login window, this ends the program.
        event->accept();
        shell_.endProgram(0);
        return;
    }
    closeRatingPopup();
    // With Ask, the confirmation's choice replaces closeBehaviour_. A dismissed confirmation
    // leaves Ask, which falls through to the final ignore, so the window stays open.
    if (closeBehaviour_ == core::settings::CloseBehaviour::Ask) {
        ExitConfirmation confirmation(context_, this);
        confirmation.exec();
        if (confirmation.choice()) {
            closeBehaviour_ = *confirmation.choice();
        }
    }
    switch (closeBehaviour_) {
        case core::settings::CloseBehaviour::HideToTray:
            event->ignore();
            showMinimized();
            // Reset after hiding, so the next close asks again.
            closeBehaviour_ = core::settings::CloseBehaviour::Ask;
            return;
        case core::settings::CloseBehaviour::Exit:
            // The operator is logged out before the program ends.
            shell_.logout();
            event->accept();
            shell_.endProgram(0);
            return;
        case core::settings::CloseBehaviour::Ask:
            break;
    }
    event->ignore();
}

}  // namespace quorvane::shell
