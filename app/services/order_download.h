// The online order download ("在线下载订单"): for every first-marketplace
// shop account, one login request whose redirect target is the first page of
// the shop's sold-items list filtered to paid orders; every order number of
// that page that the database holds neither alone nor inside a merged value
// is fetched with the shop's login, recognised into an order draft and saved
// through the order repository with the entry window's checks and messages;
// no window is involved. Second-marketplace shops are handed to ppsync.
//
// Everything runs on the interface thread; the HTTP client lets the
// program's events run, so the main window stays responsive. The status
// texts go to the message part of the main window's status bar. A run can be
// cancelled between shops and between orders; the problems met on the way
// (lists that cannot be read, orders that cannot be fetched or stored) are
// gathered and shown in one message at the end.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "services/cancel_check.h"
#include "services/recognition.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class CompanionModules;
class ModuleLibrary;
class SysutilLibrary;
}  // namespace quorvane::core::library

namespace quorvane::core::session {
struct CurrentOperator;
}

namespace quorvane::services {

class Prompts;

// ---- The sold-items list request and the texts of the download ----------

// The seller number inside the sold-items address: QUORVANE_SELLER_NUMBER
// when it holds exactly eight digits, otherwise kDefaultSellerNumber.
inline constexpr const char* kDefaultSellerNumber = "10000000";
QString sellerNumber();

// The fully percent-encoded address of the first page of the paid sold
// items on the trade host (its origin, "https://host:port"), the redirect target of the
// list login.
QString soldItemsRedirect(const QString& tradeOrigin, const QString& seller);

// Logs the shop in with the sold-items list as redirect target and returns
// the list page as received; empty without a login or trade host, or when the
// request fails.
QByteArray fetchSoldItems(core::library::SysutilLibrary& sysutil, const QString& loginId,
                          const QString& password);

// The status texts.
QString readingShopText(const QString& loginId);
// Position i (from 2) of count matches; the first match is the list's search
// label, so the total shown is count - 1.
QString downloadingOrderText(const QString& loginId, int count, int position);
QString downloadFinishedText();
// The end of a run in which the lists of some shops could not be read.
QString downloadIncompleteText(const QStringList& failedShops);

// The end of a cancelled run: how many new orders were stored and at which
// shop (from 1) of how many the run stopped.
QString downloadCancelledText(int stored, int shop, int shops);
// The one message that names every problem of a run, one per line.
QString downloadProblemsSummary(const QStringList& problems);
// A problem of one order, as the summary names it.
QString orderProblem(const QString& orderNumber, const QString& message);

// The messages.
QString secondMarketplaceWarning(const QString& loginId);
QString orderFailedMessage(const QString& orderNumber);
QString listUnreadableMessage(const QString& loginId);
QString expressionFailedMessage();

// The order numbers of a sold-items page through sysutil's shared regular
// expression ("订单编号：(\d*)"), all of them read before anything else can
// use the expression: the first entry is the list's search label (empty).
// nullopt when the expression cannot be created.
std::optional<QStringList> soldOrderNumbers(core::library::SysutilLibrary& sysutil, const QString& page);

// Whether a number read from the list stands for no order: empty, or zero
// when read as a whole number.
bool isNoOrderNumber(const QString& number);

// ---- The download ---------------------------------------------------------

// What the last run did. accountsRead: the shop accounts could be read;
// shops: the accounts the run went through; skipped: numbers the database held already;
// failed: new orders that could not be stored; failedShops: the
// first-marketplace shops whose list could not be read; problems: the
// messages of the end summary, in the order met; cancelled: the operator
// stopped the run at shop shopsReached (from 1; every shop when not
// cancelled).
struct DownloadTally {
    bool accountsRead = false;
    int shops = 0;
    int stored = 0;
    int skipped = 0;
    int failed = 0;
    QStringList failedShops;
    QStringList problems;
    bool cancelled = false;
    int shopsReached = 0;
};

// Where a run is: shop `shop` of `shops` (from 1), and while its list is
// worked through, list position `order` of `orders` orders (0 of 0 while the
// list is read).
struct DownloadStep {
    int shop = 0;
    int shops = 0;
    QString loginId;
    int order = 0;
    int orders = 0;
};

struct DownloadProgress {
    // Every shop and every order position the run reaches.
    std::function<void(const DownloadStep& step)> step;
    // The run has ended (after at least one step), before its summary shows.
    std::function<void()> finish;
};

class OrderDownload {
  public:
    using StatusSink = std::function<void(const QString& text)>;

    // db: the shared connection; sysutil deciphers, requests and matches;
    // companions hands second-marketplace shops to ppsync with the name of
    // the operator logged in at the time of the run, who is also the operator
    // of every stored order; spot is spot.so, which reads the trade pages.
    OrderDownload(db::Database& db, core::library::SysutilLibrary& sysutil,
                  core::library::CompanionModules& companions, Prompts& prompts,
                  core::library::ModuleLibrary& spot, const core::session::CurrentOperator& currentOperator,
                  StatusSink status);

    // The handler of "在线下载订单". A second start while a run is going on
    // is ignored.
    void downloadOrders();
    bool running() const { return running_; }
    // What the last run of downloadOrders() did.
    const DownloadTally& lastRun() const { return tally_; }
    // Restricts the following runs to the shop account with this login;
    // empty (the default, and the menu's) runs every shop.
    void restrictToShop(const QString& loginId) { onlyShop_ = loginId; }

    // One first-marketplace shop's list page: every new order of it stored
    // (or named among the run's problems) until the run is cancelled. False
    // when the page is not a list (a refused login or a failed request) or
    // the expression cannot be created; the problem has been noted.
    bool processSoldList(const ShopAccount& shop, const QString& page);

    // The trade page of a listed order as read elsewhere, as copied text
    // (form 0), with the product lines that the reader found on it for a
    // marketplace whose lines recognition does not read.
    struct ListedPage {
        QString text;
        QList<core::orders::DraftLine> lines;
    };
    using PageSource = std::function<ListedPage(const QString& orderNumber)>;
    // A run over one shop whose order numbers were listed by another reader
    // (ppsync reads the second marketplace's paid orders through the shop
    // browser's session): every number not stored yet is read by `source`,
    // recognised and stored as a first-marketplace list's orders are, with the
    // same status texts, checks, messages and end summary. listProblem, when
    // not empty, is named in the summary (the list could not be read).
    void downloadListedOrders(const ShopAccount& shop, const QStringList& numbers, const PageSource& source,
                              const QString& listProblem = QString());

    // Asked between shops and between orders; true ends the run there.
    void setCancelCheck(CancelCheck cancelled) { cancelled_ = std::move(cancelled); }
    void setProgress(DownloadProgress progress) { progress_ = std::move(progress); }

    // How long a save waits for another desk's save (seconds).
    void setLockTimeout(int seconds) { lockTimeoutSeconds_ = seconds; }

  private:
    void downloadOrder(const ShopAccount& shop, const QString& number);
    void downloadOrder(const ShopAccount& shop, const QString& number, int formCode,
                       const PageSource& source);
    void step(const QString& loginId, int order, int orders);
    // The one message at the end of a run: what a cancel left done and every
    // problem met; none for a complete run without problems.
    void showSummary();
    // The draft of a new order of this shop, as the entry window opens it.
    core::orders::OrderDraft newDraft(const ShopAccount& shop) const;
    // Stores a draft with the entry window's checks and messages.
    void store(core::orders::OrderDraft& draft);

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    core::library::CompanionModules& companions_;
    Prompts& prompts_;
    core::library::ModuleLibrary& spot_;
    const core::session::CurrentOperator& currentOperator_;
    StatusSink status_;
    CancelCheck cancelled_;
    DownloadProgress progress_;
    int lockTimeoutSeconds_ = 10;
    bool running_ = false;
    QString onlyShop_;
    DownloadTally tally_;
};

}  // namespace quorvane::services
