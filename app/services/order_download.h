// The online order download ("在线下载订单"): for every first-marketplace
// shop account, one login request whose redirect target is the first page of
// the shop's sold-items list filtered to paid orders; every order number of
// that page that the database does not hold yet is handed to the store step,
// which fetches, recognises and saves that order (the program does it through
// a hidden order entry window, capture/entry_download.h). Second-marketplace
// shops are handed to ppsync.
//
// Everything runs on the interface thread; the HTTP client and the store step
// let the program's events run, so the main window stays responsive. The
// status texts go to the message part of the main window's status bar.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvane::db {
class Database;
}

namespace quorvane::library {
class CompanionModules;
class SysutilLibrary;
}  // namespace quorvane::library

namespace quorvane::session {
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
// items on the trade host ("host" or "host:port"), the redirect target of the
// list login.
QString soldItemsRedirect(const QString& tradeHost, const QString& seller);

// Logs the shop in with the sold-items list as redirect target and returns
// the list page as received; empty without a login or trade host, or when the
// request fails.
QByteArray fetchSoldItems(library::SysutilLibrary& sysutil, const QString& loginId, const QString& password);

// The status texts.
QString readingShopText(const QString& loginId);
// Position i (from 2) of count matches; the first match is the list's search
// label, so the total shown is count - 1.
QString downloadingOrderText(const QString& loginId, int count, int position);
QString downloadFinishedText();
// The end of a run in which the lists of some shops could not be read.
QString downloadIncompleteText(const QStringList& failedShops);

// The messages.
QString secondMarketplaceWarning(const QString& loginId);
QString orderFailedMessage(const QString& orderNumber);
QString listUnreadableMessage(const QString& loginId);
QString expressionFailedMessage();

// The order numbers of a sold-items page through sysutil's shared regular
// expression ("订单编号：(\d*)"), all of them read before anything else can
// use the expression: the first entry is the list's search label (empty).
// nullopt when the expression cannot be created.
std::optional<QStringList> soldOrderNumbers(library::SysutilLibrary& sysutil, const QString& page);

// Whether a number read from the list stands for no order: empty, or zero
// when read as a whole number.
bool isNoOrderNumber(const QString& number);

// ---- The download ---------------------------------------------------------

class OrderDownload {
  public:
    // Fetches, recognises and stores one new order of a shop's list, telling
    // the operator the outcome (stored, refused, or not readable).
    using StoreOrder = std::function<void(const QString& loginId, const QString& orderNumber)>;
    using StatusSink = std::function<void(const QString& text)>;

    // db: the shared connection; sysutil deciphers, requests and matches;
    // companions hands second-marketplace shops to ppsync with the name of
    // the operator logged in at the time of the run.
    OrderDownload(db::Database& db, library::SysutilLibrary& sysutil, library::CompanionModules& companions,
                  Prompts& prompts, const session::CurrentOperator& currentOperator, StoreOrder storeOrder,
                  StatusSink status);

    // The handler of "在线下载订单". A second start while a run is going on
    // is ignored.
    void downloadOrders();
    bool running() const { return running_; }

    // One first-marketplace shop's list page: every new order of it stored
    // (or named in a message). False when the page is not a list (a refused
    // login or a failed request) or the expression cannot be created; the
    // operator has been told.
    bool processSoldList(const QString& loginId, const QString& page);

  private:
    void downloadOrder(const QString& loginId, const QString& number);

    db::Database& db_;
    library::SysutilLibrary& sysutil_;
    library::CompanionModules& companions_;
    Prompts& prompts_;
    const session::CurrentOperator& currentOperator_;
    StoreOrder storeOrder_;
    StatusSink status_;
    bool running_ = false;
};

}  // namespace quorvane::services
