// The shop browser ("网店浏览器"): one window of tabs, each a page of a shop's
// marketplace back office in that shop's own profile (shop_profile.h), with
// back, forward, reload, the address bar ("地址栏"), the action "识别此订单"
// and a download bar ("下载栏") that lists the files the pages hand over.
//
// openShop() logs the shop in through the tab's own page (the login form
// posted by the browser, so the session cookie lands in the profile) with the
// trade page of an order, or the shop's order list, as target. On a trade
// page "识别此订单" hands the page's order number to the program; a selected
// order number offers the same in the page's context menu.
//
// When the browser engine cannot show a page (its process cannot start or
// ends), the tab says so and offers to open the address in the system's
// browser instead.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QAction;
class QLineEdit;
class QTabWidget;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QVBoxLayout;

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::shopbrowser {

// A shop as the program hands it over: marketplace type (0 first, 1 second),
// login and password in the clear (used for the login request only).
struct ShopLogin {
    int marketplace = 0;
    QString loginId;
    QString password;
};

// A tab's page view: links that open a new window open a tab of the same
// shop; the context menu offers a selected order number for recognition.
class ShopView : public QWebEngineView {
    Q_OBJECT
  public:
    ShopView(QWebEngineProfile* profile, QString shopLabel, QWidget* parent = nullptr);
    QString shopLabel() const { return shopLabel_; }
    QWebEngineProfile* profile() const;
    // The last web page (http or https) shown, for the system browser.
    QUrl lastWebPage() const { return lastWebPage_; }

  signals:
    void orderNumberPicked(const QString& number);
    void newTabRequested(ShopView* view);

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString shopLabel_;
    QUrl lastWebPage_;
};

class ShopBrowserWindow : public QMainWindow {
    Q_OBJECT
  public:
    using OrderPicked = std::function<void(const QString& orderNumber)>;

    // sysutil escapes the login form; picked receives the order numbers the
    // operator recognises.
    ShopBrowserWindow(core::library::SysutilLibrary& sysutil, OrderPicked picked, QWidget* parent = nullptr);
    ~ShopBrowserWindow() override;

    // Opens a tab of the shop, logged in, on the trade page of tradeNumber or
    // (empty) the shop's order list. False when the shop's marketplace has no
    // host set.
    bool openShop(const ShopLogin& shop, const QString& tradeNumber);

    ShopView* currentView() const;
    int tabCount() const;
    // The order number of the current tab's trade page; empty elsewhere.
    QString currentTradeNumber() const;
    QAction* recogniseAction() const { return recognise_; }
    // The download bar's entries shown so far (one per download).
    int downloadCount() const { return downloads_; }

  private:
    ShopView* addTab(QWebEngineProfile* profile, const QString& shopLabel);
    void showTab(ShopView* view);
    // Hands a trade number to the program, from the event loop.
    void handOver(const QString& number);
    void watchProfile(QWebEngineProfile* profile);
    void downloadRequested(QWebEngineDownloadRequest* download);
    void showEngineFailure(ShopView* view, const QString& reason);
    void currentTabChanged();
    void updateActions();
    void openAddressBar();

    core::library::SysutilLibrary& sysutil_;
    OrderPicked picked_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* address_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* reload_ = nullptr;
    QAction* recognise_ = nullptr;
    QWidget* downloadBar_ = nullptr;
    QVBoxLayout* downloadList_ = nullptr;
    int downloads_ = 0;
    QSet<QWebEngineProfile*> watched_;
};

}  // namespace quorvane::shopbrowser
