/*
 * Builds and sends the marketplace login request. percentEncoded and tradeDetailRedirect make the
 * redirect target, loginBody wraps it with the escaped login id and password, and fetchAfterLogin
 * posts it to the login host and returns the raw answer. fetchTradeDetail adds the trade-detail
 * target on top of that, and fetchTradePage adds the password deciphering and turns the GBK answer
 * into text.
 */
#include "services/marketplace_login.h"

#include "core/library/sysutil_library.h"
#include "core/net/service_hosts.h"
#include "core/text/gbk_text.h"
#include "services/recognition.h"

namespace quorvane::services {

QString percentEncoded(const QString& text, const QString& keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
            keep.contains(c)) {
            out += c;
            continue;
        }
        // A character outside the kept set becomes one escape per UTF-8 byte; for example ":"
        // (byte 0x3A) gives high nibble 3 and low nibble A, so "%3A".
        for (const char byte : QString(c).toUtf8()) {
            const auto value = static_cast<unsigned char>(byte);
            out += u'%';
            out += QLatin1Char(kHex[value >> 4]);
            out += QLatin1Char(kHex[value & 0x0F]);
        }
    }
    return out;
}

QString tradeDetailRedirect(const QString& tradeOrigin, const QString& orderNumber) {
    // The scheme and host escaped as in a form value (".", "-" and "_" stay);
    // the path and query part is the marketplace's own fixed text.
    return percentEncoded(tradeOrigin, QStringLiteral(".-_")) +
           QStringLiteral("%2Ftrade%2Fdetail%2Ftrade_item_detail.htm%3Fhis%3Dfalse%26biz_order_id%3D") +
           orderNumber + QStringLiteral("&logis_type=1");
}

// Both redirect fields get the same target; the login id and password must already be escaped,
// since they are inserted as given.
QString loginBody(const QString& encodedLoginId, const QString& encodedPassword, const QString& redirect) {
    return QStringLiteral("TPL_username=") + encodedLoginId + QStringLiteral("&TPL_password=") +
           encodedPassword +
           QStringLiteral(
               "&Submit=%B5%C7+%C2%BC&actionForStable=enable_post_user_action"
               "&action=Authenticator&TPL_redirect_url=") +
           redirect + QStringLiteral("&_oooo_=") + redirect +
           QStringLiteral("&event_submit_do_login=anything&abtest=&pstrong=2&from=&yparam=&done=");
}

QByteArray fetchAfterLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                           const QString& password, const QString& redirect) {
    const QString loginUrl = core::net::serviceUrl(core::net::ServiceRole::Login, QLatin1String(kLoginPath));
    // With no login host, no request is sent and the empty result reads to callers as no answer.
    if (loginUrl.isEmpty()) {
        return {};
    }
    return sysutil.httpPostText(loginUrl, QStringLiteral("POST"),
                                loginBody(sysutil.urlCode(loginId), sysutil.urlCode(password), redirect));
}

QByteArray fetchTradeDetail(core::library::SysutilLibrary& sysutil, const QString& loginId,
                            const QString& password, const QString& orderNumber) {
    const QString tradeOrigin = core::net::serviceOrigin(core::net::ServiceRole::Trade);
    // With no trade host, no request is made and the result is empty.
    if (tradeOrigin.isEmpty()) {
        return {};
    }
    return fetchAfterLogin(sysutil, loginId, password, tradeDetailRedirect(tradeOrigin, orderNumber));
}

QString fetchTradePage(core::library::SysutilLibrary& sysutil, const ShopAccount& account,
                       const QString& orderNumber) {
    // The plain password lives only for this request.
    QString password = sysutil.decrypt(account.encipheredPassword);
    const QByteArray page = fetchTradeDetail(sysutil, account.loginId, password, orderNumber);
    // The plain text is overwritten and then emptied before the page is decoded, so it does not
    // stay in this string's buffer after the request.
    password.fill(QChar(u'\0'));
    password.clear();
    return core::text::fromGbk(page);
}

}  // namespace quorvane::services
