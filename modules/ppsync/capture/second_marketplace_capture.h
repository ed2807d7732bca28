// Second-marketplace capture. The shop logs in to the second marketplace in
// the shop browser once; its session stays in the shop's browser profile, and
// the pages are read here with that profile:
//  - captureTrade (LoadOnlineSpot): the trade page of an order number, handed
//    back as copied text (form 0), which the second-marketplace exports of
//    spot read. A missing or expired session gives no trade page: the page
//    handed back is empty (the program then tells of the time-out) and the
//    operator is told to log in through the shop browser.
//  - downloadPaidOrders (LoadOrderSpot): the paid orders of every
//    second-marketplace shop account, each new one recognised and stored as
//    the online download stores first-marketplace orders (already stored
//    numbers skipped), with the same status texts and a summary per shop.
#pragma once

#include <QString>

#include <functional>

#include "services/order_download.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class ModuleLibrary;
class SysutilLibrary;
}  // namespace quorvane::core::library

namespace quorvane::services {
class Prompts;
}

namespace quorvane::ppsync {

// The hint when a trade page could not be read with the shop's session.
QString loginHint(const QString& shop, const QString& orderNumber);
// The problem of a shop whose paid orders could not be read.
QString listLoginHint(const QString& shop);
// The summary of one shop's download.
QString downloadSummary(const QString& shop, const services::DownloadTally& tally);

class SecondMarketplaceCapture {
  public:
    using PageDelivery = std::function<void(int form, const QString& page)>;
    using StatusSink = services::OrderDownload::StatusSink;

    explicit SecondMarketplaceCapture(services::Prompts& prompts) : prompts_(prompts) {}

    // Reads the trade page of the number with the session of the shop at the
    // number's head and calls deliver once, later, on the interface thread.
    void captureTrade(const QString& orderNumber, PageDelivery deliver);

    // Downloads the paid orders of every second-marketplace shop account;
    // operatorName is the operator of the stored orders. Returns what the
    // last shop's run did (tests read it).
    services::DownloadTally downloadPaidOrders(db::Database& db, core::library::SysutilLibrary& sysutil,
                                               core::library::ModuleLibrary& spot,
                                               const QString& operatorName, StatusSink status);

  private:
    services::Prompts& prompts_;
};

}  // namespace quorvane::ppsync
