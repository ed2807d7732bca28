/*
 * Builds the messenger link for an order's buyer from the marketplace code, and places the online
 * module's rating pop-up under the selected order row.
 */
#include "core/accounts/buyer_contact.h"

namespace quorvane::core::accounts {
namespace {

// Unreserved URL characters except "~" keep their form; everything else,
// including every non-ASCII byte, is written as %XX.
QString encoded(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("~")));
}

}  // namespace

ContactAddress buyerContactAddress(const QString& plat, const QString& buyerAccount,
                                   const QString& secondSiteDomain) {
    const QString account = encoded(buyerAccount);
    // The code is trimmed, so " 1 " selects the second marketplace. Any other code falls through
    // to an empty address with no clipboard copy.
    const QString code = plat.trimmed();
    if (code == QLatin1String("0")) {
        return {QStringLiteral("aliim:sendmsg?uid=cntaobao&touid=cntaobao") + account +
                    QStringLiteral("&siteid=cntaobao&status=1&nick=") + account + QStringLiteral("&uid_t=") +
                    account + QStringLiteral("&status=1&gid=0&suid=&fenliu=1"),
                false};
    }
    if (code == QLatin1String("1")) {
        // Only this address also goes onto the clipboard. It names the second site's domain, which
        // is encoded the same way as the account.
        return {QStringLiteral("tencent://message/?uin=") + account + QStringLiteral("&Site=") +
                    encoded(secondSiteDomain) + QStringLiteral("&Menu=yes"),
                true};
    }
    if (code == QLatin1String("2")) {
        return {QStringLiteral("baidu://c2cmsg/?sid=&id=") + account +
                    QStringLiteral("&src=youa&clk=bubble&method=ccmsg&iid=&browser=IE"),
                false};
    }
    return {};
}

QPoint ratingPopupPosition(const SelectedRowPlace& place, bool skinSetting) {
    const int rowBottom = place.rowsTop + place.rowTop + place.rowHeight;
    // Example: width 800, rows top 30, row top 40 and height 20 give (778, 91), or (778, 92) with
    // the skin setting.
    return {place.gridWidth - 22, rowBottom + (skinSetting ? 2 : 1)};
}

}  // namespace quorvane::core::accounts
