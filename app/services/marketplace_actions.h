// The shop's actions on the first marketplace after the login request:
// telling it a shipment, correcting a shipment, and rating a buyer.
//
// Every action is two requests on one cookie session:
//  1. the marketplace login request (marketplace_login.h) whose redirect
//     target is the action's form page for the trade,
//     origin ("https://host", see core/net) + formPath + "?trade_id=" +
//     trade number; the login
//     cookie comes with it, and the page carries the session's form token in
//     the hidden field "_tb_token_" (a page without the token means that the
//     login was refused);
//  2. a form POST to the same host and path with the token and the action's
//     fields, every value percent-encoded as GBK bytes (sysutil urlCode). The
//     answer page holds the success marker when the marketplace took the
//     action; otherwise its reason follows "失败原因：" up to the next tag.
//
// | Action          | Host role | Path                      | Fields after _tb_token_ | Success marker |
// |-----------------|-----------|---------------------------|-----------------------------------------------------------|----------------|
// | ship            | Trade     | /trade/consign.htm        | trade_id, consign_type (self, online, cod),
// company_code  | "发货成功"     | |                 |           |                           | (the carrier
// code, `express`.`fee`), mail_no (the         |                | |                 |           | | tracking
// number; empty for online), cod_id (the carrier's |                | |                 |           | |
// `codid`; empty unless cod)                                |                | | correct a       | Trade |
// /trade/consign_modify.htm | trade_id, company_code, mail_no                           | "修改成功"     | |
// shipment        |           |                           | |                | | rate the buyer  | Rate |
// /rate/rate_trade.htm      | trade_id, rate_result (1 好评, 0 中评, -1 差评),          | "评价成功"     | |
// |           |                           | rate_content (the rating text)                            | |
//
// For "online" the marketplace orders the carrier and names the tracking
// number after "运单号：" in its answer. The hosts are the settings
// QUORVANE_HOST_LOGIN, QUORVANE_HOST_TRADE and QUORVANE_HOST_RATE.
#pragma once

#include <QString>
#include <QStringList>

#include "core/net/service_hosts.h"
#include "core/shipping/ship_rules.h"

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

struct MarketplaceAction {
    const char* name;  // what the messages call it
    core::net::ServiceRole hostRole;
    const char* path;
    const char* successMarker;
};

// The table above, one row per action.
const MarketplaceAction& shipAction();
const MarketplaceAction& correctShipmentAction();
const MarketplaceAction& rateAction();

struct MarketplaceAnswer {
    enum class Kind {
        Accepted,
        // The marketplace answered and did not take the action.
        Refused,
        // The login was not accepted (no form token on the page).
        LoginFailed,
        // No answer: the server could not be reached or the connection broke.
        NoConnection,
        // No host is set for the login or the action.
        NotConfigured,
    };
    Kind kind = Kind::NoConnection;
    // The marketplace's reason for a refusal (may be empty).
    QString reason;
    // The tracking number the marketplace named (carrier ordered online).
    QString trackingNumber;

    bool accepted() const { return kind == Kind::Accepted; }
};

// A shop login with its password in the clear, for one action.
struct MarketplaceShop {
    QString login;
    QString password;
};

struct ShipmentNotice {
    core::shipping::ShipMode mode = core::shipping::ShipMode::SelfArranged;
    QString carrierCode;
    QString trackingNumber;  // empty when the marketplace orders the carrier
    QString codId;
};

MarketplaceAnswer tellShipment(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                               const QString& tradeNumber, const ShipmentNotice& notice);
MarketplaceAnswer correctShipment(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                                  const QString& tradeNumber, const QString& carrierCode,
                                  const QString& trackingNumber);
MarketplaceAnswer rateBuyer(core::library::SysutilLibrary& sysutil, const MarketplaceShop& shop,
                            const QString& tradeNumber, core::shipping::RatingGrade grade,
                            const QString& text);

// One clear sentence for an answer that is not Accepted; `action` names what
// was tried ("发货", "修改发货信息", "评价").
QString answerMessage(const MarketplaceAnswer& answer, const QString& action);

// The marketplace numbers of an order: the stored value split at "|" (merged
// orders hold several), blanks trimmed, empty pieces dropped.
QStringList tradeNumbers(const QString& stored);

}  // namespace quorvane::services
