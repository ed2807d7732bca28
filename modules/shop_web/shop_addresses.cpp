/*
 * Builds the marketplace login POSTs and page addresses from the configured service hosts, and
 * reads order numbers, paid-list entries and product lines out of pages' visible text. Each
 * address function returns an empty URL or request when its host is unset, so callers test isValid
 * or isEmpty before loading. Login bodies are put together as text, with the credentials passed
 * through the sysutil library's urlCode, and are converted to GBK last.
 */
#include "shop_addresses.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include "core/library/sysutil_library.h"
#include "core/net/service_hosts.h"
#include "core/text/gbk_text.h"
#include "services/marketplace_login.h"
#include "services/order_download.h"

namespace quorvane::shopweb {

namespace {

constexpr const char* kFirstTradePath = "/trade/detail/trade_item_detail.htm";

QString sellerOrigin() {
    return core::net::serviceOrigin(core::net::ServiceRole::PaipaiSeller);
}

// The decimal text of a money amount without trailing zeros.
QString plainAmount(double value) {
    // Two decimals come first, then trailing zeros and a bare point are removed: 3.00 becomes 3.0,
    // then 3. and then 3, and 12.50 becomes 12.5; the dot test keeps the zeros of a whole number
    // such as 10.
    QString text = QString::number(value, 'f', 2);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) {
        text.chop(1);
    }
    return text;
}

}  // namespace

LoginRequest firstMarketplaceLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                                   const QString& password, const QString& tradeNumber) {
    const QString loginUrl =
        core::net::serviceUrl(core::net::ServiceRole::Login, QLatin1String(services::kLoginPath));
    const QString tradeOrigin = core::net::serviceOrigin(core::net::ServiceRole::Trade);
    if (loginUrl.isEmpty() || tradeOrigin.isEmpty()) {
        return {};
    }
    // An empty trade number sends the login on to the seller's sold items, otherwise to that
    // trade's detail page.
    const QString redirect = tradeNumber.isEmpty()
                                 ? services::soldItemsRedirect(tradeOrigin, services::sellerNumber())
                                 : services::tradeDetailRedirect(tradeOrigin, tradeNumber);
    return {QUrl(loginUrl), core::text::toGbk(services::loginBody(sysutil.urlCode(loginId),
                                                                  sysutil.urlCode(password), redirect))};
}

LoginRequest secondMarketplaceLogin(core::library::SysutilLibrary& sysutil, const QString& loginId,
                                    const QString& password, const QString& tradeNumber) {
    const QString origin = sellerOrigin();
    if (origin.isEmpty()) {
        return {};
    }
    const QUrl target =
        tradeNumber.isEmpty() ? secondMarketplacePaidListUrl() : secondMarketplaceTradeUrl(tradeNumber);
    // The target is taken in its fully encoded form before percentEncoded turns it into the
    // redirect field's value.
    const QString body = QStringLiteral("uin=") + sysutil.urlCode(loginId) + QStringLiteral("&password=") +
                         sysutil.urlCode(password) + QStringLiteral("&redirect=") +
                         services::percentEncoded(target.toString(QUrl::FullyEncoded));
    return {QUrl(origin + QLatin1String(kSecondLoginPath)), core::text::toGbk(body)};
}

QUrl secondMarketplaceTradeUrl(const QString& orderNumber) {
    const QString origin = sellerOrigin();
    if (origin.isEmpty()) {
        return {};
    }
    QUrl url(origin + QLatin1String(kSecondTradePath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("dealCode"), orderNumber.trimmed());
    url.setQuery(query);
    return url;
}

QUrl secondMarketplacePaidListUrl() {
    const QString origin = sellerOrigin();
    return origin.isEmpty() ? QUrl() : QUrl(origin + QLatin1String(kSecondPaidListPath));
}

QString tradeNumberOfPage(const QUrl& url) {
    const QUrlQuery query(url);
    const QString path = url.path();
    QString number;
    // Only the path decides the marketplace; the host is not compared, and the two paths read
    // different query keys.
    if (path == QLatin1String(kFirstTradePath)) {
        number = query.queryItemValue(QStringLiteral("biz_order_id"));
    } else if (path == QLatin1String(kSecondTradePath)) {
        number = query.queryItemValue(QStringLiteral("dealCode"));
    }
    number = number.trimmed();
    // Anything that is not an order number, a missing key included, gives the empty text.
    return looksLikeOrderNumber(number) ? number : QString();
}

bool looksLikeOrderNumber(const QString& text) {
    // Six to twenty digits, then at most three groups of a dash and digits: 12345678-2-1 matches,
    // while 12345 and 12345678- do not.
    static const QRegularExpression number(QStringLiteral("^\\d{6,20}(-\\d{1,20}){0,3}$"));
    return number.match(text).hasMatch();
}

QString secondMarketplaceShop(const QString& orderNumber) {
    const qsizetype dash = orderNumber.indexOf(u'-');
    // indexOf gives -1 when there is no dash and 0 for a leading one; both give the empty text,
    // and 1234567-89 yields 1234567.
    return dash <= 0 ? QString() : orderNumber.left(dash).trimmed();
}

QString copiedText(const QString& visibleText) {
    QString text = visibleText;
    // CR LF is folded to LF first, so lines that already end in CR LF do not become CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool isSecondMarketplaceTrade(const QString& text) {
    return text.contains(QStringLiteral("财付通")) && text.contains(QStringLiteral("收货信息："));
}

bool isPaidList(const QString& text) {
    return text.contains(QString::fromUtf8(kPaidListHeading));
}

QStringList listedOrderNumbers(const QString& listText) {
    // The number must start and end with a digit, so a trailing dash or spaces stay out of the
    // capture.
    static const QRegularExpression label(QStringLiteral("订单编号：\\s*(\\d[\\d-]*\\d)"));
    QStringList numbers;
    QSet<QString> seen;
    // The set drops repeats, while the list keeps the order of first appearance.
    for (const QRegularExpressionMatch& match : label.globalMatch(listText)) {
        const QString number = match.captured(1);
        if (!seen.contains(number)) {
            seen.insert(number);
            numbers << number;
        }
    }
    return numbers;
}

QList<core::orders::DraftLine> secondMarketplaceLines(const QString& pageText) {
    static const QRegularExpression item(
        QStringLiteral("商品：\\s*(.+?)\\s+单价：\\s*([\\d.]+)\\s*元\\s+数量：\\s*(\\d+)"));
    QList<core::orders::DraftLine> lines;
    for (const QRegularExpressionMatch& match : item.globalMatch(pageText)) {
        core::orders::DraftLine line;
        core::orders::LineCells& cells = line.cells;
        // The line number counts the matches so far, starting at 1.
        cells[0] = QString::number(lines.size() + 1);
        cells[1] = match.captured(1).trimmed();
        cells[4] = match.captured(2);
        cells[5] = match.captured(3);
        // The line amount is price times quantity: 12.50 by 3 gives 37.5. A quantity too large for
        // int reads as 0 through toInt.
        cells[7] = plainAmount(match.captured(2).toDouble() * match.captured(3).toInt());
        lines.append(line);
    }
    return lines;
}

}  // namespace quorvane::shopweb
