// The marketplace addresses that the shop browser and ppsync use, and the
// login requests they send through the browser's own profile so that the
// session lands in the profile's cookie store.
//
// First marketplace: the member login request of the order capture (the same
// form, the trade-detail page of an order or the first page of the paid sold
// items as its redirect target) on the login host, QUORVANE_HOST_LOGIN and
// QUORVANE_HOST_TRADE.
//
// Second marketplace: the seller centre on QUORVANE_HOST_PAIPAISELLER. Its
// login form ("uin", "password", "redirect") answers with the session cookie
// and a redirect to the page named; the trade page of an order is
// kSecondTradePath?dealCode=number, the paid orders kSecondPaidListPath. A
// session that is missing or has expired is sent back to the login page.
//
// Qt Core only: no page is loaded here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/orders/order_draft.h"

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::shopweb {

inline constexpr const char* kSecondLoginPath = "/cgi-bin/seller_login";
inline constexpr const char* kSecondTradePath = "/deal/deal_detail.xhtml";
inline constexpr const char* kSecondPaidListPath = "/deal/paid_deals.xhtml";
// The heading of the second marketplace's list of paid orders.
inline constexpr const char* kPaidListHeading = "已付款订单";

// A form POST (application/x-www-form-urlencoded); the body is GBK bytes.
struct LoginRequest {
    QUrl url;
    QByteArray body;
    bool isValid() const { return url.isValid() && !url.isEmpty(); }
};

// The first marketplace's login with the trade-detail page of tradeNumber as
// target, or the paid sold items when tradeNumber is empty. Invalid when the
// login or trade host is not set.
LoginRequest firstMarketplaceLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                                   const QString& password, const QString& tradeNumber);
// The second marketplace's login with the trade page of tradeNumber as
// target, or the paid orders when tradeNumber is empty.
LoginRequest secondMarketplaceLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                                    const QString& password, const QString& tradeNumber);

// The second marketplace's trade page of an order and its paid orders;
// empty when the host is not set.
QUrl secondMarketplaceTradeUrl(const QString& orderNumber);
QUrl secondMarketplacePaidListUrl();

// The order number of a marketplace trade page (either marketplace), empty for
// any other address.
QString tradeNumberOfPage(const QUrl& url);
// Whether a text (a selection in the browser) is a marketplace order number:
// digits, or the second marketplace's digit groups joined by "-".
bool looksLikeOrderNumber(const QString& text);
// The shop login at the head of a second-marketplace order number (before
// its first "-"); empty when the number has none.
QString secondMarketplaceShop(const QString& orderNumber);

// A page's visible text as a copied selection reads: CR LF line ends.
QString copiedText(const QString& visibleText);
// Whether a page's text is a second-marketplace trade page that recognition
// reads (its payment service and delivery label).
bool isSecondMarketplaceTrade(const QString& text);
// Whether a page's text is the list of paid orders (a page of an expired
// session is the login page instead).
bool isPaidList(const QString& text);
// The order numbers of the paid list, in page order, each once.
QStringList listedOrderNumbers(const QString& listText);
// The product lines of a second-marketplace trade page, one per line of the
// form "商品：title  单价：price元  数量：quantity" (recognition reads no lines
// for this marketplace): free-text lines numbered from 1.
QList<core::orders::DraftLine> secondMarketplaceLines(const QString& pageText);

}  // namespace quorvane::shopweb
