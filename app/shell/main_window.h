// The main window "Quorvane": the order grid and the line grid with the filter
// bar above them, the status bar, the main menu, the two context menus of the
// order grid, the tray icon, and the close behaviour with its confirmation.
//
// Surface for the order area (which fills the grids and the filter bar):
//  - filterBar(): a 35-pixel high container along the top for the query
//    controls (客服组合框, 条件组合框, ...), which the order area creates as its
//    children and places itself;
//  - orderGrid() 高级表格1 and lineGrid() 高级表格2 (QTableView, models set by
//    the order area), pictureBox() 图片框1 (inside the line grid, right of its
//    columns 0 to 9), progressBar() 进度条1 (laid over status bar part 7,
//    hidden until used), fittingEdit() 编辑框1 (hidden multi-line edit for
//    row-height fitting);
//  - setStatusText(part, text) for status bar parts 1 to 7 (part 7 carries
//    progress and result texts);
//  - action(caption) / action(menu, caption) / menu(caption): menu items and
//    menus by the captions of the menu table (object names keep the captions
//    even where a caption changes, as 产品分类管理 does), including the context
//    menus 表格1右键菜单 and 表格1右键菜单2 and the submenu 订单状态调整;
//  - setSelectedOrderSource(): how the print and status commands find the
//    selected order (nothing happens while it gives no order);
//  - signals operatorLoggedIn() (after a successful login, before the login
//    window closes: fill 客服组合框 with ui::fillOperatorCombo),
//    orderListRequested() (when the login window has closed: load the order
//    list with the current condition) and layoutChanged() (the grids have
//    new geometries: re-lay their columns).
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

#include "core/settings/settings_text.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTableView;

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class Shell;

// The values of the selected order row that the print and status commands pass on.
struct SelectedOrder {
    QString id;
    QString payDate;  // 付款日期
    QString shop;     // 所属网店
    QString name;     // 姓名
    QString mobile;   // 手机号码
    QString tel;      // 联系电话
    QString address;  // 收货地址
    QString service;  // 所属客服
};

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int kMinimumWidth = 950;
    static constexpr int kFilterBarHeight = 35;
    static constexpr int kStatusParts = 7;
    static constexpr int kBalloonMilliseconds = 5000;
    static constexpr int kNoticeBarMilliseconds = 60000;

    MainWindow(AppContext& context, Shell& shell);
    ~MainWindow() override;

    QWidget* filterBar() const { return filterBar_; }
    QTableView* orderGrid() const { return orderGrid_; }
    QTableView* lineGrid() const { return lineGrid_; }
    // The settings window of "系统设置(&X)" while it is open.
    QWidget* settingsWindow() const { return settingsWindow_; }
    QLabel* pictureBox() const { return pictureBox_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QPlainTextEdit* fittingEdit() const { return fittingEdit_; }

    void setStatusText(int part, const QString& text);
    QString statusText(int part) const;

    QAction* action(const QString& caption) const;
    QAction* action(const QString& menuCaption, const QString& caption) const;
    QMenu* menu(const QString& caption) const;

    void setSelectedOrderSource(std::function<std::optional<SelectedOrder>()> source) {
        selectedOrder_ = std::move(source);
    }

    // Start-up details: the condition combo's drop-down, the grids' plain
    // one-pixel border, the check mark of 新订单提示.
    void applyStartupDetails(bool newOrderNotice);
    // The product labels of the system settings as line-grid column captions
    // and in the caption of 产品分类管理.
    void applyProductLabels();
    // Menus and windows usable only while somebody is logged in.
    void setSessionEnabled(bool enabled);
    // The menu entries follow the rights of the operator logged in now: a
    // plain operator loses the operator management, deletion, conversion and
    // status entries and the carrier, template and sender settings; an
    // administrator has them all, also after a plain operator's session.
    void applyOperatorRights(bool administrator);

    core::settings::CloseBehaviour closeBehaviour() const { return closeBehaviour_; }
    void setCloseBehaviour(core::settings::CloseBehaviour behaviour) { closeBehaviour_ = behaviour; }
    bool wasMaximised() const { return wasMaximised_; }

    // The rating pop-up of online.so, closed when the window loses the focus
    // or is closed.
    void setRatingPopupOpen(bool open) { ratingPopupOpen_ = open; }
    bool ratingPopupOpen() const { return ratingPopupOpen_; }
    void closeRatingPopup();

    // Whether the desktop offers a notification area for the tray icon.
    static bool trayAvailable();
    QSystemTrayIcon* trayIcon() const { return tray_; }
    // "打开主窗口(&O)" or a double click on the tray icon.
    void restoreFromTray();
    // Takes the tray icon away (the program ends).
    void removeTrayIcon();
    // A balloon of the new-order notice over the tray icon for
    // kBalloonMilliseconds. The icon comes up for it when the window is not in
    // the tray, and goes again with the balloon. Without a notification area
    // the notice shows in the status bar for kNoticeBarMilliseconds, a click
    // on it counting as a click on the balloon. The bar shows barText, or
    // when it is empty the text followed by "查看"; barTip explains the click.
    void showNoticeBalloon(const QString& text, const QString& barText = {},
                           const QString& barTip = QStringLiteral("点击在订单列表中显示这些订单"));
    // The text of the latest notice balloon.
    const QString& lastNoticeBalloon() const { return lastNoticeBalloon_; }
    // A click on a balloon (QSystemTrayIcon::messageClicked).
    void balloonClicked();

  signals:
    void operatorLoggedIn();
    // The operator window closed: the list of operators may have changed.
    void operatorsChanged();
    void orderListRequested();
    void layoutChanged();
    // A notice balloon was clicked.
    void noticeBalloonClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildStatusBar();
    void connectCommands();
    void onCommand(const QString& caption, std::function<void()> command);
    void withSelectedOrder(const std::function<void(const SelectedOrder&)>& command);
    // "系统设置(&X)" and "用户管理(&M)" (administrators only, modal).
    void openSettingsWindow();
    void openOperatorWindow();
    void layoutClient();
    void placePictureBox();
    void placeProgressBar();
    void goToTray();
    void showNoticeInStatusBar(const QString& barText, const QString& barTip);
    // The tray icon, made on first use.
    QSystemTrayIcon* ensureTrayIcon();
    void showHelp();
    void showErrorReport();

    AppContext& context_;
    Shell& shell_;
    QWidget* filterBar_;
    QTableView* orderGrid_;
    QTableView* lineGrid_;
    QLabel* pictureBox_;
    // The new-order notice of a desktop without a notification area.
    QPushButton* noticeButton_ = nullptr;
    int noticeButtonShows_ = 0;
    QProgressBar* progressBar_;
    QPlainTextEdit* fittingEdit_;
    QList<QLabel*> statusParts_;
    QList<QMenu*> menus_;
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::function<std::optional<SelectedOrder>()> selectedOrder_;
    core::settings::CloseBehaviour closeBehaviour_ = core::settings::CloseBehaviour::HideToTray;
    bool wasMaximised_ = false;
    bool ratingPopupOpen_ = false;
    QString lastNoticeBalloon_;
    // The balloon on screen is a notice (the tray's own says where the
    // window went).
    bool noticeShown_ = false;
    QPointer<QWidget> settingsWindow_;
};

// The program's icon (window, tray).
QIcon programIcon();

}  // namespace quorvane::shell
