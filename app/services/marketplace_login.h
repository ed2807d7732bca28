// The marketplace login request: one form POST to the member login path that
// logs a first-marketplace shop in and names, as its redirect target, the page
// wanted. The HTTP client follows the redirect with the login cookie, so the
// answer is that page. Recognition asks for the trade-detail page of an
// order; the online download asks for the sold-items list with the same
// request and another target.
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

// The member login path on the login host.
inline constexpr const char* kLoginPath = "/member/login.jhtml";

// Percent-escapes every character of the text except ASCII letters, digits
// and the characters of `keep`; other ASCII characters become one escape,
// others the escapes of their UTF-8 bytes. For host names and fixed
// addresses, which are ASCII.
QString percentEncoded(const QString& text, const QString& keep = QString());

// The redirect part of the login form for the trade-detail page of an order
// on the trade host (its origin, "https://host:port"): the encoded page address with
// the order number (appended as typed) and the logistics flag,
// "...%26biz_order_id%3D" + number + "&logis_type=1".
QString tradeDetailRedirect(const QString& tradeOrigin, const QString& orderNumber);

// The login form. encodedLoginId and encodedPassword are the login id and the
// password already escaped with sysutil urlCode; redirect is the target part (for
// example tradeDetailRedirect), sent as both redirect fields.
QString loginBody(const QString& encodedLoginId, const QString& encodedPassword, const QString& redirect);

// Logs the shop in with its plain password and returns the page of the
// redirect target as received (GBK bytes for the marketplace's pages); empty
// when the login or trade host is not set or the request fails. The password
// is used for this request only and is never written anywhere.
QByteArray fetchAfterLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                           const QString& password, const QString& redirect);
// fetchAfterLogin with the trade-detail target of the order number on the
// configured trade host.
QByteArray fetchTradeDetail(core::library::SysutilLibrary& sysutil, const QString& loginId,
                            const QString& password, const QString& orderNumber);

struct ShopAccount;

// The trade page of an order number, fetched with the shop's login; the
// enciphered password is deciphered only for the request. Empty when the
// request fails.
QString fetchTradePage(core::library::SysutilLibrary& sysutil, const ShopAccount& account,
                       const QString& orderNumber);

}  // namespace quorvane::services
