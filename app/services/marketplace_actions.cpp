/*
 * Carries out the ship, correct-shipment and rate actions for one trade. Each public call builds
 * its fields and hands them to runAction, which logs in with the action's form page as the
 * redirect target, takes the session token from that page, posts the fields, and sorts the reply
 * into a MarketplaceAnswer kind. tellShipment also requires the tracking number that an online
 * shipment must name. answerMessage turns an answer that was not accepted into a sentence, and
 * tradeNumbers splits a stored order value into its marketplace numbers.
 */
#include "services/marketplace_actions.h"

#include <QRegularExpression>

#include <utility>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "services/marketplace_login.h"

namespace quorvane::services {
namespace {

using core::net::ServiceRole;
using Kind = MarketplaceAnswer::Kind;

// File-scope rows that shipAction, correctShipmentAction and rateAction return by reference, so
// every caller sees the same object for an action.
const MarketplaceAction kShip{"发货", ServiceRole::Trade, "/trade/consign.htm", "发货成功"};
const MarketplaceAction kCorrect{"修改发货信息", ServiceRole::Trade, "/trade/consign_modify.htm", "修改成功"};
const MarketplaceAction kRate{"评价", ServiceRole::Rate, "/rate/rate_trade.htm", "评价成功"};

// The form token of the session on an action's form page.
QString formToken(const QString& page) {
    // The name may be quoted or not, other attributes may come before value, and the value must be
    // quoted; a value cannot hold a quote or ">".
    static const QRegularExpression token(
        QStringLiteral(R"(name\s*=\s*["']?_tb_token_["']?[^>]*?value\s*=\s*["']([^"'>]*)["'])"));
    // Without a match captured(1) is empty, which runAction reads as a refused login.
    return token.match(page).captured(1);
}

// The text after "失败原因：" up to the next tag, trimmed.
QString refusalReason(const QString& page) {
    const QString label = QStringLiteral("失败原因：");
    const qsizetype at = page.indexOf(label);
    if (at < 0) {
        return {};
    }
    const qsizetype start = at + label.size();
    const qsizetype end = page.indexOf(u'<', start);
    // With no "<" after the label, the rest of the page is taken; for example "失败原因： X <br>" gives
    // "X".
    return page.mid(start, end < 0 ? -1 : end - start).trimmed();
}

// Logs the shop in with the action's form page of the trade as the target,
// then posts the fields with the page's token. The plain password is used
// for the login request only.
MarketplaceAnswer runAction(core::library::SysutilLibrary& sysutil, const MarketplaceAction& action,
                            const MarketplaceShop& shop, const QString& tradeNumber,
                            const QList<std::pair<QString, QString>>& fields, QString* page = nullptr) {
    MarketplaceAnswer answer;
    const QString origin = core::net::serviceOrigin(action.hostRole);
    const QString loginUrl = core::net::serviceUrl(ServiceRole::Login, QLatin1String(kLoginPath));
    // Checked before any request so that a missing host gives NotConfigured rather than the
    // NoConnection an empty fetch would give.
    if (origin.isEmpty() || loginUrl.isEmpty()) {
        answer.kind = Kind::NotConfigured;
        return answer;
    }
    const QString formAddress = origin + QLatin1String(action.path);
    // ":", "/", "?" and "=" of the form address are escaped, and the trade number goes through
    // urlCode, so the whole target travels as one form value of the login body.
    const QString redirect =
        percentEncoded(formAddress + QStringLiteral("?trade_id="), QStringLiteral(".-_")) +
        sysutil.urlCode(tradeNumber);
    const QByteArray formPage = fetchAfterLogin(sysutil, shop.login, shop.password, redirect);
    if (formPage.isEmpty()) {
        answer.kind = Kind::NoConnection;
        return answer;
    }
    // The page is decoded from GBK before the token search; a page without the token means the
    // login was not accepted.
    const QString token = formToken(core::text::fromGbk(formPage));
    if (token.isEmpty()) {
        answer.kind = Kind::LoginFailed;
        return answer;
    }
    // Token and trade_id always come first, then the fields in the caller's order; names are sent
    // as written and only values are escaped. For example {{"mail_no","A1"}} gives
    // "_tb_token_=…&trade_id=…&mail_no=A1".
    QString body = QStringLiteral("_tb_token_=") + sysutil.urlCode(token) + QStringLiteral("&trade_id=") +
                   sysutil.urlCode(tradeNumber);
    for (const auto& [name, value] : fields) {
        body += u'&' + name + u'=' + sysutil.urlCode(value);
    }
    const QString reply =
        core::text::fromGbk(sysutil.httpPostText(formAddress, QStringLiteral("POST"), body));
    if (reply.isEmpty()) {
        answer.kind = Kind::NoConnection;
        return answer;
    }
    // The marker may appear anywhere in the reply; anything else counts as a refusal, whose reason
    // is empty when the page has no "失败原因：" label.
    if (reply.contains(QString::fromUtf8(action.successMarker))) {
        answer.kind = Kind::Accepted;
    } else {
        answer.kind = Kind::Refused;
        answer.reason = refusalReason(reply);
    }
    // The page is written only when a reply arrived, so the early returns leave it untouched.
    if (page) {
        *page = reply;
    }
    return answer;
}

QString consignType(core::shipping::ShipMode mode) {
    switch (mode) {
        case core::shipping::ShipMode::MarketplaceCarrier:
            return QStringLiteral("online");
        case core::shipping::ShipMode::CashOnDelivery:
            return QStringLiteral("cod");
        // SelfArranged and any other mode are sent as "self".
        default:
            return QStringLiteral("self");
    }
}

// The tracking number after "运单号：" in the answer: letters, digits and "-".
QString namedTrackingNumber(const QString& page) {
    // Only the first match counts, and the number stops at the first character that is not a
    // letter, digit or "-".
    static const QRegularExpression number(QStringLiteral("运单号：\\s*([A-Za-z0-9-]+)"));
    return number.match(page).captured(1);
}

}  // namespace

const MarketplaceAction& shipAction() {
    return kShip;
}

const MarketplaceAction& correctShipmentAction() {
    return kCorrect;
}

const MarketplaceAction& rateAction() {
    return kRate;
}

MarketplaceAnswer tellShipment(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                               const QString& tradeNumber, const ShipmentNotice& notice) {
    const bool online = notice.mode == core::shipping::ShipMode::MarketplaceCarrier;
    const bool cod = notice.mode == core::shipping::ShipMode::CashOnDelivery;
    QString page;
    // mail_no is sent blank when the carrier is ordered online, because the marketplace names that
    // number itself; cod_id is blank unless the mode is cash on delivery.
    MarketplaceAnswer answer =
        runAction(sysutil, kShip, shop, tradeNumber,
                  {{QStringLiteral("consign_type"), consignType(notice.mode)},
                   {QStringLiteral("company_code"), notice.carrierCode},
                   {QStringLiteral("mail_no"), online ? QString() : notice.trackingNumber},
                   {QStringLiteral("cod_id"), cod ? notice.codId : QString()}},
                  &page);
    if (answer.accepted()) {
        // For self-arranged and cash-on-delivery shipments, the number that was sent is the one
        // recorded.
        answer.trackingNumber = online ? namedTrackingNumber(page) : notice.trackingNumber;
        if (online && answer.trackingNumber.isEmpty()) {
            // Taken, but without the number the shipment cannot be recorded.
            answer.kind = Kind::Refused;
            answer.reason = QStringLiteral("网店没有返回物流单号");
        }
    }
    return answer;
}

MarketplaceAnswer correctShipment(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                                  const QString& tradeNumber, const QString& carrierCode,
                                  const QString& trackingNumber) {
    MarketplaceAnswer answer = runAction(
        sysutil, kCorrect, shop, tradeNumber,
        {{QStringLiteral("company_code"), carrierCode}, {QStringLiteral("mail_no"), trackingNumber}});
    if (answer.accepted()) {
        // Accepted corrections report the number that was sent as the new tracking number.
        answer.trackingNumber = trackingNumber;
    }
    return answer;
}

MarketplaceAnswer rateBuyer(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                            const QString& tradeNumber, core::shipping::RatingGrade grade,
                            const QString& text) {
    // rate_result carries the grade's integer value in the enum.
    return runAction(sysutil, kRate, shop, tradeNumber,
                     {{QStringLiteral("rate_result"), QString::number(static_cast<int>(grade))},
                      {QStringLiteral("rate_content"), text}});
}

QString answerMessage(const MarketplaceAnswer& answer, const QString& action) {
    switch (answer.kind) {
        case Kind::Accepted:
            return {};
        case Kind::Refused:
            // A refusal with no reason on the page falls back to the try-again sentence.
            return answer.reason.isEmpty() ? QStringLiteral("网店没有接受%1，请稍后再试。").arg(action)
                                           : QStringLiteral("网店拒绝了%1：%2").arg(action, answer.reason);
        case Kind::LoginFailed:
            return QStringLiteral("网店登录失败，请在系统设置的网店帐号设置中检查该网店的帐号和密码。");
        case Kind::NoConnection:
            return QStringLiteral("无法连接网店服务器，%1没有完成，请检查网络后重试。").arg(action);
        case Kind::NotConfigured:
            return QStringLiteral("没有设置网店服务器地址，不能在线%1。").arg(action);
    }
    // Reached only when the kind holds a value outside the enumerators.
    return {};
}

QStringList tradeNumbers(const QString& stored) {
    QStringList numbers;
    // For example " 123|456||" gives ["123", "456"].
    for (const QString& piece : stored.split(u'|')) {
        if (!piece.trimmed().isEmpty()) {
            numbers << piece.trimmed();
        }
    }
    return numbers;
}

}  // namespace quorvane::services
