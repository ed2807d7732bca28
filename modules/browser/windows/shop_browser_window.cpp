/*
 * Shows shop back-office pages in tabs, one ShopView per tab, each in its shop's own web profile.
 * openShop builds the login request for the shop's marketplace, adds a view through addTab and
 * showTab, and posts the login form into it. showTab connects each view's title, address, load,
 * crash, new-window and picked-number signals to the window, and watchProfile connects each
 * profile's download signal once. The toolbar action and the context-menu entry both end in
 * handOver, which calls picked_ later from the event loop.
 */
#include "shop_browser_window.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>

#include "core/library/sysutil_library.h"
#include "services/recognition.h"
#include "shop_addresses.h"
#include "shop_profile.h"

namespace quorvane::shopbrowser {

namespace {

// One text serves as the toolbar action's label and object name, and as the prefix of the
// context-menu entry.
const QString kRecogniseText = QStringLiteral("识别此订单");

// Only services::kSecondMarketplace gets the second name; every other value, unknown ones
// included, gets the first.
QString marketplaceName(int marketplace) {
    return marketplace == services::kSecondMarketplace ? QStringLiteral("拍拍") : QStringLiteral("淘宝");
}

}  // namespace

ShopView::ShopView(QWebEngineProfile* profile, QString shopLabel, QWidget* parent)
    : QWebEngineView(parent), shopLabel_(std::move(shopLabel)) {
    // The page belongs to the view, so it goes before the profile does.
    setPage(new QWebEnginePage(profile, this));
    // lastWebPage_ changes only after a successful http or https load, so a failed load or another
    // scheme leaves the last real page in place for the failure notice.
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const QString scheme = url().scheme();
        if (ok && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            lastWebPage_ = url();
        }
    });
}

QWebEngineProfile* ShopView::profile() const {
    return page()->profile();
}

// Every window type becomes a new ShopView in the same profile and under the same label, so the
// new tab shares the shop's session. The signal is emitted synchronously to showTab, so the view
// is already in a tab when the engine gets it back.
QWebEngineView* ShopView::createWindow(QWebEnginePage::WebWindowType) {
    auto* view = new ShopView(profile(), shopLabel_);
    emit newTabRequested(view);
    return view;
}

void ShopView::contextMenuEvent(QContextMenuEvent* event) {
    // The page's own entries need the engine's request of a real right click.
    QMenu* menu = lastContextMenuRequest() ? createStandardContextMenu() : new QMenu(this);
    // popup() returns at once and nothing else frees the menu, so it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString selected = selectedText().trimmed();
    // The entry is offered only when the trimmed selection passes shopweb::looksLikeOrderNumber.
    if (shopweb::looksLikeOrderNumber(selected)) {
        menu->addSeparator();
        QAction* action = menu->addAction(kRecogniseText + QStringLiteral("：") + selected);
        action->setObjectName(QStringLiteral("识别选中的订单"));
        // The text is captured by value because the page's selection may change before the entry
        // is clicked. showTab routes the signal to handOver.
        connect(action, &QAction::triggered, this, [this, selected] { emit orderNumberPicked(selected); });
    }
    menu->popup(event->globalPos());
}

ShopBrowserWindow::ShopBrowserWindow(core::library::SysutilLibrary& sysutil, OrderPicked picked,
                                     QWidget* parent)
    : QMainWindow(parent), sysutil_(sysutil), picked_(std::move(picked)) {
    setObjectName(QStringLiteral("网店浏览器"));
    setWindowTitle(QStringLiteral("网店浏览器"));
    resize(1200, 800);

    auto* bar = addToolBar(QStringLiteral("导航"));
    bar->setObjectName(QStringLiteral("浏览器工具条"));
    bar->setMovable(false);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("后退"));
    back_->setObjectName(QStringLiteral("后退"));
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("前进"));
    forward_->setObjectName(QStringLiteral("前进"));
    reload_ = bar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("刷新"));
    reload_->setObjectName(QStringLiteral("刷新"));
    address_ = new QLineEdit(bar);
    address_->setObjectName(QStringLiteral("地址栏"));
    address_->setClearButtonEnabled(true);
    bar->addWidget(address_);
    recognise_ = bar->addAction(kRecogniseText);
    recognise_->setObjectName(kRecogniseText);
    recognise_->setToolTip(QStringLiteral("把此交易的订单号交给订单录入窗口识别"));
    // If the action's widget is not a QToolButton, its style stays as it is.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(recognise_))) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("浏览器标签"));
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    layout->addWidget(tabs_, 1);

    downloadBar_ = new QWidget(central);
    downloadBar_->setObjectName(QStringLiteral("下载栏"));
    auto* downloadLayout = new QHBoxLayout(downloadBar_);
    downloadLayout->setContentsMargins(6, 2, 6, 2);
    auto* downloadList = new QWidget(downloadBar_);
    downloadList_ = new QVBoxLayout(downloadList);
    downloadList_->setContentsMargins(0, 0, 0, 0);
    downloadLayout->addWidget(downloadList, 1);
    auto* closeDownloads = new QPushButton(QStringLiteral("关闭"), downloadBar_);
    closeDownloads->setObjectName(QStringLiteral("关闭下载栏"));
    downloadLayout->addWidget(closeDownloads, 0, Qt::AlignTop);
    // Closing only hides the bar; its entries stay and reappear with the next download.
    connect(closeDownloads, &QPushButton::clicked, downloadBar_, &QWidget::hide);
    downloadBar_->hide();
    layout->addWidget(downloadBar_);
    setCentralWidget(central);

    connect(back_, &QAction::triggered, this, [this] {
        if (ShopView* view = currentView()) {
            view->back();
        }
    });
    connect(forward_, &QAction::triggered, this, [this] {
        if (ShopView* view = currentView()) {
            view->forward();
        }
    });
    connect(reload_, &QAction::triggered, this, [this] {
        if (ShopView* view = currentView()) {
            view->reload();
        }
    });
    connect(recognise_, &QAction::triggered, this, [this] {
        // An empty trade number is never handed over, even if the action is somehow triggered.
        if (const QString number = currentTradeNumber(); !number.isEmpty()) {
            handOver(number);
        }
    });
    connect(address_, &QLineEdit::returnPressed, this, &ShopBrowserWindow::openAddressBar);
    connect(tabs_, &QTabWidget::currentChanged, this, &ShopBrowserWindow::currentTabChanged);
    // The view is taken out of the tab widget before it is deleted. Closing the last tab closes
    // the whole window.
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        QWidget* page = tabs_->widget(index);
        tabs_->removeTab(index);
        delete page;
        if (tabs_->count() == 0) {
            close();
        }
    });
    // With no tab yet, currentView() is null, so every action starts disabled.
    updateActions();
}

ShopBrowserWindow::~ShopBrowserWindow() {
    // The views (and their pages) go before the profiles they use.
    while (tabs_->count() > 0) {
        QWidget* page = tabs_->widget(0);
        tabs_->removeTab(0);
        delete page;
    }
}

bool ShopBrowserWindow::openShop(const ShopLogin& shop, const QString& tradeNumber) {
    const bool second = shop.marketplace == services::kSecondMarketplace;
    const shopweb::LoginRequest login =
        second ? shopweb::secondMarketplaceLogin(sysutil_, shop.loginId, shop.password, tradeNumber.trimmed())
               : shopweb::firstMarketplaceLogin(sysutil_, shop.loginId, shop.password, tradeNumber.trimmed());
    // No tab is created when the login request is invalid, so the caller can report the failure.
    if (!login.isValid()) {
        return false;
    }
    // The label reads "<marketplace name> <loginId>". It stays the tab's text until the page
    // reports a title, and it is used again whenever the title is empty.
    ShopView* view = addTab(shopweb::shopProfile(shop.marketplace, shop.loginId),
                            marketplaceName(shop.marketplace) + QStringLiteral(" ") + shop.loginId);
    QWebEngineHttpRequest request(login.url, QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"),
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setPostData(login.body);
    // The view is already in a tab with its signals connected (addTab), so the address bar and the
    // actions follow the login load from its start.
    view->load(request);
    return true;
}

ShopView* ShopBrowserWindow::addTab(QWebEngineProfile* profile, const QString& shopLabel) {
    auto* view = new ShopView(profile, shopLabel);
    showTab(view);
    return view;
}

void ShopBrowserWindow::handOver(const QString& number) {
    // The program recognises the order with waits of its own (the trade page
    // is fetched), which must not run inside the menu or button that was
    // clicked: a context menu deletes itself once closed, and returning into
    // its release handler afterwards crashed. The number goes on from the
    // event loop instead.
    QTimer::singleShot(0, this, [this, number] {
        // picked_ may hold no target; calling an empty std::function would throw, so it is
        // skipped.
        if (picked_) {
            picked_(number);
        }
    });
}

void ShopBrowserWindow::showTab(ShopView* view) {
    // Several tabs of one shop share a profile; watchProfile connects it only the first time.
    watchProfile(view->profile());
    connect(view, &ShopView::orderNumberPicked, this, &ShopBrowserWindow::handOver);
    // A link that opens a window opens a tab of the same shop.
    connect(view, &ShopView::newTabRequested, this, &ShopBrowserWindow::showTab);
    connect(view, &QWebEngineView::titleChanged, this, [this, view](const QString& title) {
        const int index = tabs_->indexOf(view);
        if (index >= 0) {
            // The tab shows at most the title's first 24 characters; the tooltip keeps the full
            // title.
            tabs_->setTabText(index, title.isEmpty() ? view->shopLabel() : title.left(24));
            tabs_->setTabToolTip(index, view->shopLabel() + QStringLiteral("：") + title);
        }
    });
    connect(view, &QWebEngineView::urlChanged, this, [this, view](const QUrl& url) {
        // Changes in background tabs are ignored here. currentTabChanged refreshes the bar when
        // the operator switches to them.
        if (view == currentView()) {
            address_->setText(url.toString());
            updateActions();
        }
    });
    connect(view, &QWebEngineView::loadFinished, this, [this, view] {
        if (view == currentView()) {
            updateActions();
        }
    });
    connect(view, &QWebEngineView::renderProcessTerminated, this,
            [this, view](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                // A normal end of the render process shows no notice; any other status shows the
                // reason with its exit code.
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    showEngineFailure(view, QStringLiteral("浏览器组件的进程意外结束（代码 %1）").arg(code));
                }
            });
    const int index = tabs_->addTab(view, view->shopLabel());
    tabs_->setCurrentIndex(index);
}

void ShopBrowserWindow::watchProfile(QWebEngineProfile* profile) {
    // Connecting a profile twice would accept each download twice and add two entries to the bar.
    if (watched_.contains(profile)) {
        return;
    }
    watched_.insert(profile);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &ShopBrowserWindow::downloadRequested);
}

void ShopBrowserWindow::downloadRequested(QWebEngineDownloadRequest* download) {
    // Only the downloads of this window's pages.
    bool ours = false;
    // Profiles can be shared, so a request may come from a page of another window. Only pages in
    // this window's tabs are handled; other requests are left untouched.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (auto* view = qobject_cast<ShopView*>(tabs_->widget(i))) {
            ours = ours || view->page() == download->page();
        }
    }
    if (!ours) {
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // When the system reports no download folder, the home folder is used.
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    download->setDownloadDirectory(folder);
    download->accept();
    // downloads_ counts accepted downloads. It never goes down, not even when the bar is closed.
    ++downloads_;

    auto* entry = new QWidget(downloadBar_);
    entry->setObjectName(QStringLiteral("下载项"));
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(download->downloadFileName(), entry);
    auto* progress = new QProgressBar(entry);
    // A 0..0 range shows a busy bar until the total size is known.
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    auto* open = new QPushButton(QStringLiteral("打开文件夹"), entry);
    open->setEnabled(false);
    row->addWidget(name, 1);
    row->addWidget(progress);
    row->addWidget(open);
    downloadList_->addWidget(entry);
    downloadBar_->show();

    // The path is fixed at acceptance. The button opens its containing folder, not the file
    // itself.
    const QString file = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    connect(open, &QPushButton::clicked, entry,
            [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath())); });
    // For example, 512 of 2048 bytes gives 512 * 1000 / 2048 = 250, a quarter-full bar. The qint64
    // product avoids int overflow on large files. When the total is unknown (0 or less), the busy
    // bar stays.
    auto update = [download, progress] {
        const qint64 total = download->totalBytes();
        if (total > 0) {
            progress->setRange(0, 1000);
            progress->setValue(static_cast<int>(download->receivedBytes() * 1000 / total));
        }
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, progress, update);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, progress, update);
    // isFinishedChanged also fires with a false state, which is skipped. When the download is
    // finished, the bar is always filled, and its text says whether it completed or ended
    // otherwise.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, entry, [download, progress, open, name] {
        if (!download->isFinished()) {
            return;
        }
        progress->setRange(0, 1);
        progress->setValue(1);
        const bool done = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        progress->setFormat(done ? QStringLiteral("已完成") : QStringLiteral("未完成"));
        progress->setTextVisible(true);
        // The folder button is enabled only for a completed download.
        open->setEnabled(done);
        // The file name is read again because it may have changed after acceptance.
        name->setText(download->downloadFileName());
    });
}

void ShopBrowserWindow::showEngineFailure(ShopView* view, const QString& reason) {
    // Each view gets at most one notice; it is found by its object name among the view's children.
    if (view->findChild<QWidget*>(QStringLiteral("浏览器组件故障"))) {
        return;
    }
    const QUrl url = view->lastWebPage();
    auto* notice = new QFrame(view);
    notice->setObjectName(QStringLiteral("浏览器组件故障"));
    notice->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(notice);
    auto* text =
        new QLabel(QStringLiteral("网店浏览器无法显示此页面：") + reason +
                       QStringLiteral("。\n您可以在系统的浏览器中打开此页面（需要在那里重新登录网店）。"),
                   notice);
    text->setWordWrap(true);
    auto* open = new QPushButton(QStringLiteral("在系统浏览器中打开"), notice);
    open->setObjectName(QStringLiteral("在系统浏览器中打开"));
    // The button stays disabled until the view has loaded at least one http or https page.
    open->setEnabled(url.isValid() && !url.isEmpty());
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch(2);
    connect(open, &QPushButton::clicked, notice, [url] { QDesktopServices::openUrl(url); });
    // The notice is a child of the view and covers its area as it is when the notice is shown.
    notice->setGeometry(view->rect());
    notice->show();
    notice->raise();
}

ShopView* ShopBrowserWindow::currentView() const {
    // Null when there is no tab or the current widget is not a ShopView.
    return qobject_cast<ShopView*>(tabs_->currentWidget());
}

int ShopBrowserWindow::tabCount() const {
    return tabs_->count();
}

QString ShopBrowserWindow::currentTradeNumber() const {
    const ShopView* view = currentView();
    // shopweb::tradeNumberOfPage decides from the address alone, so the page's contents play no
    // part.
    return view ? shopweb::tradeNumberOfPage(view->url()) : QString();
}

void ShopBrowserWindow::currentTabChanged() {
    if (ShopView* view = currentView()) {
        address_->setText(view->url().toString());
        setWindowTitle(QStringLiteral("网店浏览器 - ") + view->shopLabel());
    }
    // This runs even with no tab left, so the actions are disabled after the last tab closes.
    updateActions();
}

void ShopBrowserWindow::updateActions() {
    const ShopView* view = currentView();
    // History is queried on each call, so the back and forward buttons follow every address change
    // and load of the current tab.
    back_->setEnabled(view && view->history()->canGoBack());
    forward_->setEnabled(view && view->history()->canGoForward());
    reload_->setEnabled(view != nullptr);
    recognise_->setEnabled(!currentTradeNumber().isEmpty());
}

void ShopBrowserWindow::openAddressBar() {
    ShopView* view = currentView();
    // QUrl::fromUserInput adds a scheme to a bare host name. Input that cannot form a valid URL is
    // ignored, as is a press with no tab open.
    const QUrl url = QUrl::fromUserInput(address_->text().trimmed());
    if (view && url.isValid()) {
        view->load(url);
    }
}

}  // namespace quorvane::shopbrowser
