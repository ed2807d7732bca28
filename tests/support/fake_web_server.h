// A small HTTP/1.1 server of our own on 127.0.0.1 for tests that make real
// requests. It records every request it receives (request line, headers in
// their order, body) and answers by routes; an unrouted path gets a 404 page.
//
// The server runs on a thread of its own with its own event loop: the HTTP
// client of sysutil blocks the calling thread while it reads, so a server on
// the test's thread could never answer. Routes are handlers called on the
// server's thread; they must only use what they capture or what is safe to
// share. Later tests build a fake marketplace from it by adding routes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // as sent in the request line: path and query
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;  // in the order received
    QByteArray body;

    QByteArray path() const;  // the target up to "?"
    // The first header of that name (without regard to case); empty when none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A slow page: the body goes out in this many parts with a pause after each.
    int parts = 1;
    int pauseMs = 0;

    static HttpResponse page(QByteArray body, QByteArray contentType = "text/html; charset=gbk");
    static HttpResponse redirect(const QByteArray& location, int status = 302);
    HttpResponse& withHeader(const QByteArray& name, const QByteArray& value);
};

// The certificate and private key (PEM) of a server that speaks https.
struct TlsIdentity {
    QByteArray certificatePem;
    QByteArray keyPem;
};

class FakeWebServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Starts listening on 127.0.0.1 at a free port.
    FakeWebServer();
    // The same speaking https with this identity: url() then starts with
    // "https://", and every connection begins with the TLS handshake.
    explicit FakeWebServer(const TlsIdentity& tls);
    ~FakeWebServer();
    FakeWebServer(const FakeWebServer&) = delete;
    FakeWebServer& operator=(const FakeWebServer&) = delete;

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // "127.0.0.1:port", the form of a host setting.
    QByteArray hostPort() const;
    // "http://127.0.0.1:port": a host setting that asks for plain http (the
    // program's marketplace hosts default to https).
    QByteArray httpHost() const { return url({}); }
    // "http://127.0.0.1:port" (https for a TLS server) followed by the target.
    QByteArray url(const QByteArray& target) const;

    // Answers requests for the path (the target without its query), of any
    // method, or of the given one. A later route for the same path and method
    // replaces the earlier one.
    void route(const QByteArray& path, Handler handler);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    // A fixed page for GET and any other method.
    void servePage(const QByteArray& path, const QByteArray& body,
                   const QByteArray& contentType = "text/html; charset=gbk");

    QList<HttpRequest> requests() const;
    int requestCount() const;
    // The latest request, or an empty one.
    HttpRequest lastRequest() const;
    void clearRequests();
    // Connections that opened with a TLS handshake instead of a request.
    int tlsHandshakes() const;

    // A fake first marketplace on this server, which is then both its login
    // and its trade host. POST /member/login.jhtml checks the posted login form
    // field by field against the shop named in it (GBK bytes, the password in
    // the clear) and its redirect target, the trade-detail page of an order or
    // the first page of the paid sold items; a right form gets the shop's
    // session cookie and a redirect to that page, a wrong one a page without
    // any labels. GET /trade/detail/trade_item_detail.htm serves the page added
    // for the order number to a logged-in session (of the owning shop, when the
    // page names one); GET /trade/itemlist/list_sold_items.htm the shop's list.
    void serveMarketplace(const QByteArray& login, const QByteArray& password);
    // A further shop of the marketplace (after serveMarketplace).
    void addMarketplaceShop(const QByteArray& login, const QByteArray& password);
    // The trade page of an order (replacing an earlier one for that number).
    void addTradePage(const QByteArray& orderNumber, const QByteArray& page, const QByteArray& shop = {});
    // The sold-items page of a shop (default: a list without orders).
    void setSoldItems(const QByteArray& shop, const QByteArray& page);
    // A sold-items page (GBK) listing these order numbers after the search
    // box's label "订单编号：".
    static QByteArray soldItemsPage(const QList<QByteArray>& orderNumbers);
    // What the login forms received so far got wrong, one line each.
    QList<QByteArray> marketplaceProblems() const;
    // Logins accepted and trade pages served so far.
    int marketplaceLogins() const;
    int tradePagesServed() const;
    // Every trade page asked for by a logged-in session, as "shop:number".
    QList<QByteArray> tradePageRequests() const;
    // The shop of every sold-items page served.
    QList<QByteArray> soldItemsServed() const;

    // The shop actions after the login: telling a shipment
    // (/trade/consign.htm), correcting one (/trade/consign_modify.htm) and
    // rating a buyer (/rate/rate_trade.htm). The login's redirect target is the
    // action's form page for a trade, which carries the session's form token;
    // the form is then posted to the same path with the token and the action's
    // fields in their order. An accepted action answers with its success
    // marker (a shipment ordered online also with "运单号：" and a number), a
    // refused one with "失败原因：" and the reason.
    struct MarketplaceAction {
        QByteArray path;  // which action
        QByteArray shop;
        // The posted fields after the token, in their order, values decoded
        // (GBK bytes).
        QList<QPair<QByteArray, QByteArray>> fields;
        QByteArray field(const QByteArray& name) const;
    };
    // Every action the marketplace took (refused ones are not listed).
    QList<MarketplaceAction> marketplaceActions() const;
    // The same as texts: the path, a blank and the fields as
    // "name=value&..." with the values decoded from GBK.
    QStringList marketplaceActionTexts() const;
    // Refuses every action on this trade with the reason (UTF-8 text).
    void refuseTrade(const QByteArray& tradeNumber, const QString& reason);
    // The tracking number named for shipments ordered online.
    void setOnlineWaybill(const QByteArray& number);

    // A fake seller centre of the second marketplace on this server (its
    // QUORVANE_HOST_PAIPAISELLER). POST /cgi-bin/seller_login checks "uin" and
    // "password" (escaped GBK) against a shop and answers a right form with
    // the shop's session cookie and a redirect to the address in "redirect"
    // (which must be on this server). To that session, GET
    // /deal/deal_detail.xhtml?dealCode=number serves the shop's trade page and
    // /deal/paid_deals.xhtml the shop's paid orders, as HTML whose visible
    // text is a copied-text layout; without a valid session both send the
    // browser to the login page (GET /cgi-bin/seller_login).
    void serveSecondMarketplace(const QByteArray& login, const QByteArray& password);
    // A paid trade of the shop at the head of the number (before its "-"):
    // the lines of its visible text (UTF-8).
    void addSecondMarketplaceTrade(const QByteArray& orderNumber, const QStringList& lines);
    // Every session ends, as after the marketplace's time-out.
    void expireSecondMarketplaceSessions();
    // Logins accepted so far.
    int secondMarketplaceLogins() const;
    // The pages served to a valid session, as "shop:number" for a trade page
    // and "shop:list" for the paid orders.
    QList<QByteArray> secondMarketplaceServed() const;

    struct Route {
        QByteArray method;
        QByteArray path;
        Handler handler;
    };

  private:
    class Worker;
    friend class Worker;
    HttpResponse answer(const HttpRequest& request);
    void noteTlsHandshake();

    HttpResponse marketplaceLogin(const HttpRequest& request);
    HttpResponse marketplaceTradePage(const HttpRequest& request);
    HttpResponse marketplaceSoldItems(const HttpRequest& request);
    HttpResponse marketplaceActionForm(const HttpRequest& request);
    HttpResponse marketplaceActionPost(const HttpRequest& request);
    void noteProblem(const QByteArray& problem);
    HttpResponse secondMarketplaceLogin(const HttpRequest& request);
    HttpResponse secondMarketplacePage(const HttpRequest& request);

    struct Shop {
        QByteArray login;
        QByteArray password;
        QByteArray session;
        QByteArray soldItems;
    };
    struct TradePage {
        QByteArray number;
        QByteArray page;
        QByteArray shop;
    };
    std::optional<Shop> sessionShop(const HttpRequest& request) const;

    mutable QMutex mutex_;
    QList<Route> routes_;
    struct Marketplace {
        QList<Shop> shops;
        QList<TradePage> pages;
        QList<QByteArray> problems;
        QList<QByteArray> tradeRequests;
        QList<QByteArray> listsServed;
        int logins = 0;
        int served = 0;
        QList<MarketplaceAction> actions;
        QList<QPair<QByteArray, QByteArray>> refusals;  // trade, GBK reason
        QByteArray onlineWaybill = "9800000001";
    } marketplace_;
    struct SecondMarketplace {
        QList<Shop> shops;
        QList<QPair<QByteArray, QStringList>> trades;  // number, visible lines
        QList<QByteArray> served;
        int logins = 0;
    } secondMarketplace_;
    QList<HttpRequest> requests_;
    int tlsHandshakes_ = 0;
    quint16 port_ = 0;
    std::optional<TlsIdentity> tls_;
    std::unique_ptr<Worker> worker_;
};

// A loopback port whose listener never accepts and whose queue is full: a
// connection to it is neither accepted nor refused, as with a host that does
// not answer.
class SilentPort {
  public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    quint16 port() const { return port_; }
    QByteArray hostPort() const;

  private:
    int listener_ = -1;
    int filler_ = -1;
    quint16 port_ = 0;
};

}  // namespace quorvane::testing
