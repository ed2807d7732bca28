/*
 * An HTTP/1.1 test server on localhost, plain or TLS. Its Worker thread runs a Qt event loop,
 * parses requests out of each connection's buffer and answers them through answer(), which records
 * every request and picks a handler from the routes under mutex_. On top of this routing it plays
 * two marketplace seller sites. The first checks its login form field by field, sets a session
 * cookie, and serves trade pages, sold-item lists and action forms with a per-session token,
 * recording each accepted action. The second has a simpler login and serves pages of text lines.
 * Whatever the fakes reject is noted as a problem for tests to read. SilentPort gives a loopback
 * port whose connection attempts get no answer.
 */
#include "support/fake_web_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane::testing {

// Without a '?', the whole target is the path.
QByteArray HttpRequest::path() const {
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// The first header whose name matches, ignoring case, wins. An absent header and an empty one both
// give an empty value; hasHeader tells them apart.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Names come in request order, with duplicates kept.
QList<QByteArray> HttpRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& entry : headers) {
        names.append(entry.first);
    }
    return names;
}

// Only Content-Type is added here; responseHead adds Content-Length when the response is sent.
HttpResponse HttpResponse::page(QByteArray body, QByteArray contentType) {
    HttpResponse response;
    response.body = std::move(body);
    response.headers.append({"Content-Type", std::move(contentType)});
    return response;
}

HttpResponse HttpResponse::redirect(const QByteArray& location, int status) {
    HttpResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    response.body = "<html><body>moved</body></html>";
    return response;
}

// Returns the response itself so calls chain, as in the login's redirect with its Set-Cookie
// header.
HttpResponse& HttpResponse::withHeader(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
    return *this;
}

namespace {

// Any status not listed gets "Status" as its reason phrase.
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

QByteArray responseHead(const HttpResponse& response) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    // Content-Length always comes last and counts the whole body, even when the body later goes
    // out in parts.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return head;
}

// Parses a request at the start of the buffer; false while it is incomplete.
bool takeRequest(QByteArray& buffer, HttpRequest& request) {
    // Until the blank line that ends the head has arrived, nothing is parsed or consumed. Lines
    // are split on '\n' and a trailing '\r' is chopped from each.
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // The request line is split on single spaces; missing parts become empty.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request = HttpRequest{};
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.version = requestLine.value(2);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const int colon = line.indexOf(':');
        // Lines with no colon, or with the colon first, carry no header name and are skipped.
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // The last Content-Length header wins; without one, the body is empty.
            length = value.toLongLong();
        }
    }
    const qsizetype bodyStart = headEnd + 4;
    // The buffer is left as it is until the whole body is present, so the next readyRead parses
    // the request again from the start.
    if (buffer.size() < bodyStart + length) {
        return false;
    }
    request.body = buffer.mid(bodyStart, length);
    // Only this request's bytes are removed, so pipelined requests that follow are parsed in turn.
    buffer.remove(0, bodyStart + length);
    return true;
}

// One per socket, shared between that socket's lambdas through a shared_ptr. firstBytes makes the
// TLS check run only once.
struct Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool firstBytes = true;
    bool sending = false;  // a slow page is still going out
};

}  // namespace

class FakeWebServer::Worker : public QThread {
  public:
    explicit Worker(FakeWebServer& owner) : owner_(owner) {}
    // The event loop is stopped and the thread joined, so the server and sockets that run() made
    // are destroyed on the worker thread.
    ~Worker() override {
        quit();
        wait();
    }

    // Blocks until run() has tried to listen, then returns the port, which is 0 if listening
    // failed.
    quint16 begin() {
        start();
        ready_.acquire();
        return port_;
    }

  protected:
    void run() override {
        std::unique_ptr<QTcpServer> server;
        // With a TLS identity the server uses its certificate and EC key from PEM, and does not
        // ask clients for certificates.
        if (owner_.tls_) {
            // The handshake runs before a connection is handed out.
            auto tlsServer = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(owner_.tls_->certificatePem, QSsl::Pem));
            configuration.setPrivateKey(QSslKey(owner_.tls_->keyPem, QSsl::Ec, QSsl::Pem));
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            tlsServer->setSslConfiguration(configuration);
            server = std::move(tlsServer);
        } else {
            server = std::make_unique<QTcpServer>();
        }
        if (server->listen(QHostAddress::LocalHost, 0)) {
            port_ = server->serverPort();
        }
        QTcpServer* listener = server.get();
        // With the listener as context, the slot runs on the worker thread; the loop drains every
        // connection that is waiting.
        QObject::connect(listener, &QTcpServer::pendingConnectionAvailable, listener, [this, listener] {
            while (QTcpSocket* socket = listener->nextPendingConnection()) {
                serve(socket);
            }
        });
        // The semaphore is released whether or not listening succeeded, so begin() cannot hang.
        ready_.release();
        exec();
    }

  private:
    void serve(QTcpSocket* socket) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        // The lambda holds the Connection alive until the socket, and with it the connection, is
        // deleted.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] {
            connection->buffer += connection->socket->readAll();
            process(connection);
        });
        // A closed socket is deleted later, which drops its lambdas and so the Connection.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void process(const std::shared_ptr<Connection>& connection) {
        // On a plain server, a first byte of 0x16 is the TLS record type for a handshake. It is
        // counted and the socket aborted, so tests can see a client trying TLS on an http address.
        if (connection->firstBytes && !connection->buffer.isEmpty() && !owner_.tls_) {
            connection->firstBytes = false;
            if (static_cast<unsigned char>(connection->buffer[0]) == 0x16) {
                owner_.noteTlsHandshake();
                connection->socket->abort();
                return;
            }
        }
        HttpRequest request;
        // While a slow page is still going out, the loop stops; requests that arrive meanwhile
        // stay buffered until sendParts calls process again.
        while (!connection->sending && takeRequest(connection->buffer, request)) {
            const HttpResponse response = owner_.answer(request);
            // A request that asks for Connection: close gets its answer and then
            // disconnectFromHost, which writes out pending data before closing.
            const bool close = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
            connection->socket->write(responseHead(response));
            // A response with one part or an empty body is written at once.
            if (response.parts <= 1 || response.body.isEmpty()) {
                connection->socket->write(response.body);
                if (close) {
                    connection->socket->disconnectFromHost();
                    return;
                }
                continue;
            }
            connection->sending = true;
            sendParts(connection, response, 0, close);
        }
    }

    // Sends part `index` of a slow page, then the rest after the pause.
    void sendParts(const std::shared_ptr<Connection>& connection, const HttpResponse& response, int index,
                   bool close) {
        const qsizetype size = response.body.size();
        // Integer division spreads the body over the parts; for example, 10 bytes in 3 parts go
        // out as bytes 0–3, 3–6 and 6–10.
        const qsizetype from = size * index / response.parts;
        const qsizetype to = size * (index + 1) / response.parts;
        connection->socket->write(response.body.mid(from, to - from));
        connection->socket->flush();
        if (index + 1 < response.parts) {
            // The timer uses the socket as its context, so pending parts are dropped if the socket
            // is deleted. The response is captured by value because the caller's copy is gone by
            // then.
            QTimer::singleShot(response.pauseMs, connection->socket,
                               [this, connection, response, index, close] {
                                   sendParts(connection, response, index + 1, close);
                               });
            return;
        }
        connection->sending = false;
        if (close) {
            connection->socket->disconnectFromHost();
            return;
        }
        // After the last part, process resumes with any requests buffered meanwhile.
        process(connection);
    }

    FakeWebServer& owner_;
    QSemaphore ready_;
    quint16 port_ = 0;
};

FakeWebServer::FakeWebServer() : worker_(std::make_unique<Worker>(*this)) {
    port_ = worker_->begin();
}

FakeWebServer::FakeWebServer(const TlsIdentity& tls) : tls_(tls), worker_(std::make_unique<Worker>(*this)) {
    port_ = worker_->begin();
}

// The worker is reset first, so its thread stops before the routes and state its handlers use are
// destroyed.
FakeWebServer::~FakeWebServer() {
    worker_.reset();
}

QByteArray FakeWebServer::hostPort() const {
    return "127.0.0.1:" + QByteArray::number(port_);
}

QByteArray FakeWebServer::url(const QByteArray& target) const {
    return (tls_ ? "https://" : "http://") + hostPort() + target;
}

void FakeWebServer::route(const QByteArray& path, Handler handler) {
    route(QByteArray(), path, std::move(handler));
}

// A route with the same method and path replaces the old one; an empty method means any method.
void FakeWebServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    QMutexLocker lock(&mutex_);
    routes_.removeIf([&](const Route& r) { return r.method == method && r.path == path; });
    routes_.append(Route{method, path, std::move(handler)});
}

void FakeWebServer::servePage(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
    // Body and type are copied into the handler and served for every method.
    route(path, [body, contentType](const HttpRequest&) { return HttpResponse::page(body, contentType); });
}

QList<HttpRequest> FakeWebServer::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

int FakeWebServer::requestCount() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(requests_.size());
}

HttpRequest FakeWebServer::lastRequest() const {
    QMutexLocker lock(&mutex_);
    return requests_.isEmpty() ? HttpRequest{} : requests_.last();
}

// Clears the TLS count as well; marketplace state is kept.
void FakeWebServer::clearRequests() {
    QMutexLocker lock(&mutex_);
    requests_.clear();
    tlsHandshakes_ = 0;
}

int FakeWebServer::tlsHandshakes() const {
    QMutexLocker lock(&mutex_);
    return tlsHandshakes_;
}

void FakeWebServer::noteTlsHandshake() {
    QMutexLocker lock(&mutex_);
    ++tlsHandshakes_;
}

// The request is recorded before matching, so answers of 404 are recorded too. A route for the
// exact method replaces any handler picked so far, while an any-method route is taken only while
// none is picked. The handler is copied and called after the lock is released, because the
// marketplace handlers lock mutex_ themselves.
HttpResponse FakeWebServer::answer(const HttpRequest& request) {
    Handler handler;
    {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
        // A route for the request's method wins over one for any method.
        for (const Route& r : routes_) {
            if (r.path == request.path() &&
                (r.method == request.method || (r.method.isEmpty() && !handler))) {
                handler = r.handler;
            }
        }
    }
    if (!handler) {
        HttpResponse notFound =
            HttpResponse::page("<html><body>404 Not Found: " + request.path() + "</body></html>");
        notFound.status = 404;
        return notFound;
    }
    return handler(request);
}

namespace {

constexpr const char* kLoginPath = "/member/login.jhtml";
constexpr const char* kTradeDetailPath = "/trade/detail/trade_item_detail.htm";
constexpr const char* kSoldItemsPath = "/trade/itemlist/list_sold_items.htm";
constexpr const char* kSessionCookie = "_fake_market_session";
constexpr const char* kConsignPath = "/trade/consign.htm";
constexpr const char* kConsignModifyPath = "/trade/consign_modify.htm";
constexpr const char* kRatePath = "/rate/rate_trade.htm";

// The posted fields of each action after the token, in their order.
QList<QByteArray> actionFields(const QByteArray& path) {
    if (path == kConsignPath) {
        return {"trade_id", "consign_type", "company_code", "mail_no", "cod_id"};
    }
    if (path == kConsignModifyPath) {
        return {"trade_id", "company_code", "mail_no"};
    }
    return {"trade_id", "rate_result", "rate_content"};
}

// The success texts are GBK bytes, like the rest of this marketplace's pages.
QByteArray successMarker(const QByteArray& path) {
    if (path == kConsignPath) {
        return QStringEncoder("GBK").encode(QStringLiteral("发货成功"));
    }
    if (path == kConsignModifyPath) {
        return QStringEncoder("GBK").encode(QStringLiteral("修改成功"));
    }
    return QStringEncoder("GBK").encode(QStringLiteral("评价成功"));
}

// The token is derived from the session, so a token taken from another shop's session does not
// match.
QByteArray formToken(const QByteArray& session) {
    return "tk" + session.left(12);
}

// The decoded query of the first page of the paid sold items, up to the seller
// number and after it.
constexpr const char* kSoldItemsQueryHead =
    "_fmt.q._0.au=PAID&_fmt.q._0.bizor=00%3A00&pageNum=1&action=itemlist%2FQueryAction&isArchive=false"
    "&user_type=1&_fmt.q._0.sh=All&order=desc&_fmt.q._0.l=ALL&isOwnOfficialShop=false"
    "&event_submit_do_query=1&_fmt.q._0.c=ALL&fromTag=true&_fmt.q._0.t=ALL&_fmt.q._0.biz=00%3A00"
    "&sellerNumID=";
constexpr const char* kSoldItemsQueryTail = "&isArchiveDefault=0&order_type=orderList";

// Every byte but ASCII letters and digits as "%" and two upper-case digits.
QByteArray escapedBytes(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += c;
        } else {
            out += '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

HttpResponse plainPage(const QByteArray& text) {
    return HttpResponse::page("<html><body>" + text + "</body></html>");
}

// A random 64-bit number in hex; leading zeros are dropped, so the length can vary.
QByteArray newSession() {
    return QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

}  // namespace

// Replaces the shop list with this one shop. The POST route on the login path wins over the
// any-method one, which notes every other method as a problem. Each action path gets a token form
// on GET and a checked post on POST.
void FakeWebServer::serveMarketplace(const QByteArray& login, const QByteArray& password) {
    {
        QMutexLocker lock(&mutex_);
        marketplace_.shops = {{login, password, newSession(), {}}};
    }
    route("POST", kLoginPath, [this](const HttpRequest& r) { return marketplaceLogin(r); });
    route(kLoginPath, [this](const HttpRequest& r) {
        noteProblem("login path asked with " + r.method);
        return plainPage("login form");
    });
    route(kTradeDetailPath, [this](const HttpRequest& r) { return marketplaceTradePage(r); });
    route(kSoldItemsPath, [this](const HttpRequest& r) { return marketplaceSoldItems(r); });
    for (const char* path : {kConsignPath, kConsignModifyPath, kRatePath}) {
        route("GET", path, [this](const HttpRequest& r) { return marketplaceActionForm(r); });
        route("POST", path, [this](const HttpRequest& r) { return marketplaceActionPost(r); });
    }
}

// The first field with this name, or empty if there is none.
QByteArray FakeWebServer::MarketplaceAction::field(const QByteArray& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

QList<FakeWebServer::MarketplaceAction> FakeWebServer::marketplaceActions() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.actions;
}

// Each action becomes "path name=value&…", with the values decoded from GBK.
QStringList FakeWebServer::marketplaceActionTexts() const {
    QStringList texts;
    for (const MarketplaceAction& action : marketplaceActions()) {
        QStringList fields;
        for (const auto& [name, value] : action.fields) {
            fields << QString::fromLatin1(name) + u'=' + QStringDecoder("GBK").decode(value);
        }
        texts << QString::fromLatin1(action.path) + u' ' + fields.join(u'&');
    }
    return texts;
}

// A later post for this trade_id gets an error page with the reason and is not recorded.
void FakeWebServer::refuseTrade(const QByteArray& tradeNumber, const QString& reason) {
    QMutexLocker lock(&mutex_);
    marketplace_.refusals.append({tradeNumber, QStringEncoder("GBK").encode(reason)});
}

void FakeWebServer::setOnlineWaybill(const QByteArray& number) {
    QMutexLocker lock(&mutex_);
    marketplace_.onlineWaybill = number;
}

HttpResponse FakeWebServer::marketplaceActionForm(const HttpRequest& request) {
    const std::optional<Shop> shop = sessionShop(request);
    if (!shop) {
        noteProblem("action form " + request.path() + " asked without the session cookie");
        return plainPage("please log in");
    }
    return plainPage("<form method=\"post\"><input type=\"hidden\" name=\"_tb_token_\" value=\"" +
                     formToken(shop->session) + "\"></form>");
}

// The body must hold the session's form token first and then the path's fields in their order.
// Values are percent-decoded, with '+' kept as it is. On any problem, each one is noted, "bad
// form" is returned and nothing is recorded.
HttpResponse FakeWebServer::marketplaceActionPost(const HttpRequest& request) {
    const std::optional<Shop> shop = sessionShop(request);
    if (!shop) {
        noteProblem("action " + request.path() + " posted without the session cookie");
        return plainPage("please log in");
    }
    const QList<QByteArray> pairs = request.body.split('&');
    const QList<QByteArray> names = actionFields(request.path());
    MarketplaceAction action{request.path(), shop->login, {}};
    QList<QByteArray> problems;
    // For example, a consign post must have 6 pairs: the token and five fields.
    if (pairs.size() != names.size() + 1) {
        problems.append(request.path() + " form has " + QByteArray::number(pairs.size()) + " fields");
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const qsizetype equals = pairs[i].indexOf('=');
        const QByteArray name = equals < 0 ? pairs[i] : pairs[i].left(equals);
        const QByteArray value =
            QByteArray::fromPercentEncoding(equals < 0 ? QByteArray() : pairs[i].mid(equals + 1));
        if (i == 0) {
            if (name != "_tb_token_" || value != formToken(shop->session)) {
                problems.append(request.path() + " without the session's form token");
            }
            continue;
        }
        // Fields past the expected count are each noted, along with the count mismatch.
        if (i - 1 >= names.size() || name != names[i - 1]) {
            problems.append(request.path() + " field " + QByteArray::number(i + 1) + " is " + name);
        }
        action.fields.append({name, value});
    }
    if (!problems.isEmpty()) {
        for (const QByteArray& problem : problems) {
            noteProblem(problem);
        }
        return plainPage("bad form");
    }
    // The lock is held to the end, across the refusal check and the recording.
    QMutexLocker lock(&mutex_);
    for (const auto& [trade, reason] : marketplace_.refusals) {
        if (trade == action.field("trade_id")) {
            return HttpResponse::page("<html><body><p class=\"error\">" +
                                      QStringEncoder("GBK").encode(QStringLiteral("失败原因：")) + reason +
                                      "</p></body></html>");
        }
    }
    marketplace_.actions.append(action);
    QByteArray page = "<html><body><p>" + successMarker(request.path()) + "</p>";
    // Only an online consign gets the waybill number set by setOnlineWaybill.
    if (request.path() == kConsignPath && action.field("consign_type") == "online") {
        page += "<p>" + QStringEncoder("GBK").encode(QStringLiteral("运单号：")) +
                marketplace_.onlineWaybill + "</p>";
    }
    return HttpResponse::page(page + "</body></html>");
}

void FakeWebServer::addMarketplaceShop(const QByteArray& login, const QByteArray& password) {
    QMutexLocker lock(&mutex_);
    marketplace_.shops.append({login, password, newSession(), {}});
}

// Replaces a page with the same number; with an empty shop, any shop's session may read the page.
void FakeWebServer::addTradePage(const QByteArray& orderNumber, const QByteArray& page,
                                 const QByteArray& shop) {
    QMutexLocker lock(&mutex_);
    marketplace_.pages.removeIf([&orderNumber](const TradePage& p) { return p.number == orderNumber; });
    marketplace_.pages.append({orderNumber, page, shop});
}

// Sets the list of every shop with this login; an unknown login changes nothing.
void FakeWebServer::setSoldItems(const QByteArray& shop, const QByteArray& page) {
    QMutexLocker lock(&mutex_);
    for (Shop& s : marketplace_.shops) {
        if (s.login == shop) {
            s.soldItems = page;
        }
    }
}

QByteArray FakeWebServer::soldItemsPage(const QList<QByteArray>& orderNumbers) {
    // The search box's label comes first, as on the marketplace's own page.
    QByteArray page = "<html><head><meta charset=\"gbk\"></head><body><form><label>" +
                      QByteArray("\xb6\xa9\xb5\xa5\xb1\xe0\xba\xc5\xa3\xba") +  // 订单编号：
                      "</label><input name=\"bizOrderId\"></form><table>";
    // Each number row carries the same label bytes as the search box, ahead of the number.
    for (const QByteArray& number : orderNumbers) {
        page += "<tr><td><span class=\"order-number\">\xb6\xa9\xb5\xa5\xb1\xe0\xba\xc5\xa3\xba" + number +
                "</span></td></tr>";
    }
    return page + "</table></body></html>";
}

QList<QByteArray> FakeWebServer::marketplaceProblems() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.problems;
}

int FakeWebServer::marketplaceLogins() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.logins;
}

int FakeWebServer::tradePagesServed() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.served;
}

QList<QByteArray> FakeWebServer::tradePageRequests() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.tradeRequests;
}

QList<QByteArray> FakeWebServer::soldItemsServed() const {
    QMutexLocker lock(&mutex_);
    return marketplace_.listsServed;
}

void FakeWebServer::noteProblem(const QByteArray& problem) {
    QMutexLocker lock(&mutex_);
    marketplace_.problems.append(problem);
}

// The shops are copied under the lock and the rest runs unlocked; noteProblem takes the lock
// itself.
HttpResponse FakeWebServer::marketplaceLogin(const HttpRequest& request) {
    QList<Shop> shops;
    {
        QMutexLocker lock(&mutex_);
        shops = marketplace_.shops;
    }
    const QByteArray detailTail = "%2Ftrade%2Fdetail%2Ftrade_item_detail.htm%3Fhis%3Dfalse%26biz_order_id%3D";
    const QList<QByteArray> fields = request.body.split('&');
    // The shop named in the form, or the first one.
    Shop shop = shops.value(0);
    if (!fields.isEmpty() && fields[0].startsWith("TPL_username=")) {
        const QByteArray name = fields[0].mid(qstrlen("TPL_username="));
        for (const Shop& s : shops) {
            if (escapedBytes(s.login) == name) {
                shop = s;
            }
        }
    }
    // A trade-detail target carries its logistics flag after each redirect
    // field; the sold-items and action targets carry none.
    const bool detail = request.body.contains(detailTail);
    QByteArray actionTarget;
    {
        // 17 is the length of "TPL_redirect_url="; without the field, decoded stays empty.
        const qsizetype start = request.body.indexOf("TPL_redirect_url=");
        const qsizetype end = request.body.indexOf('&', start);
        const QByteArray decoded = QByteArray::fromPercentEncoding(
            start < 0 ? QByteArray() : request.body.mid(start + 17, end < 0 ? -1 : end - start - 17));
        for (const char* path : {kConsignPath, kConsignModifyPath, kRatePath}) {
            const QByteArray head = "http://" + hostPort() + path + "?trade_id=";
            // An action target is taken only when the decoded redirect is this server's action
            // path with a non-empty trade_id; it keeps the path and query.
            if (decoded.startsWith(head) && decoded.size() > head.size()) {
                actionTarget = decoded.mid(decoded.indexOf(path));
            }
        }
    }
    // The form as the marketplace's own login page posts it, in its order;
    // the two redirect fields are checked after the loop.
    struct Expected {
        const char* name;
        QByteArray value;
    };
    QList<Expected> expected{
        {"TPL_username", escapedBytes(shop.login)},
        {"TPL_password", escapedBytes(shop.password)},
        {"Submit", "%B5%C7+%C2%BC"},
        {"actionForStable", "enable_post_user_action"},
        {"action", "Authenticator"},
        {"TPL_redirect_url", {}},
        {"_oooo_", {}},
        {"event_submit_do_login", "anything"},
        {"abtest", ""},
        {"pstrong", "2"},
        {"from", ""},
        {"yparam", ""},
        {"done", ""},
    };
    // Traced on indexes: the first insert puts logis_type after TPL_redirect_url, shifting _oooo_
    // to 7, and the second puts another logis_type right after _oooo_. That makes 15 fields
    // instead of 13.
    if (detail) {
        expected.insert(6, {"logis_type", "1"});
        expected.insert(8, {"logis_type", "1"});
    }
    QList<QByteArray> problems;
    // A count mismatch is noted, but fields are still compared up to the shorter list.
    if (fields.size() != expected.size()) {
        problems.append("form has " + QByteArray::number(fields.size()) + " fields");
    }
    QByteArray redirect;
    QByteArray repeated;
    for (qsizetype i = 0; i < qMin(fields.size(), expected.size()); ++i) {
        const qsizetype equals = fields[i].indexOf('=');
        const QByteArray name = equals < 0 ? fields[i] : fields[i].left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : fields[i].mid(equals + 1);
        // A field that is out of place is noted and its value not compared.
        if (equals < 0 || name != expected[i].name) {
            problems.append("field " + QByteArray::number(i + 1) + " is " + name + ", not " +
                            expected[i].name);
            continue;
        }
        // The two redirect fields are kept for later checks. All other values are compared in
        // their encoded form, so the client's escaping must match byte for byte.
        if (name == "TPL_redirect_url") {
            redirect = value;
        } else if (name == "_oooo_") {
            repeated = value;
        } else if (value != expected[i].value) {
            // The password is named, never shown.
            problems.append(
                name + " is wrong" +
                (name == "TPL_password" ? QByteArray() : ": " + value + " for " + expected[i].value));
        }
    }
    QByteArray target;
    // The target is chosen in order: an action target, then a trade detail, then the sold-items
    // list.
    if (!actionTarget.isEmpty()) {
        target = actionTarget;
    } else if (detail) {
        // The encoded trade-detail address on this server with the order
        // number appended as it is.
        const qsizetype tail = redirect.indexOf(detailTail);
        const QByteArray number = tail < 0 ? QByteArray() : redirect.mid(tail + detailTail.size());
        const QByteArray host = QByteArray::fromPercentEncoding(redirect.left(tail < 0 ? 0 : tail));
        if (tail < 0 || number.isEmpty() || host != "http://" + hostPort()) {
            problems.append("TPL_redirect_url is wrong: " + redirect);
        }
        target = QByteArray(kTradeDetailPath) + "?his=false&biz_order_id=" + number;
    } else {
        // The sold-items address, percent-encoded in full ("." and "_"
        // included), on this server with an eight-digit seller number.
        const QByteArray decoded = QByteArray::fromPercentEncoding(redirect);
        // The decoded redirect must be exactly head, eight digits and tail, as in
        // sellerNumID=12345678. The raw form must contain no '.' or '_', so those must have been
        // escaped as well.
        const QByteArray head = "http://" + hostPort() + kSoldItemsPath + "?" + kSoldItemsQueryHead;
        const QByteArray seller = decoded.mid(head.size(), 8);
        bool digits = seller.size() == 8;
        for (const char c : seller) {
            digits = digits && c >= '0' && c <= '9';
        }
        if (redirect.contains('.') || redirect.contains('_') || !decoded.startsWith(head) || !digits ||
            decoded.mid(head.size() + 8) != kSoldItemsQueryTail) {
            problems.append("TPL_redirect_url is wrong: " + redirect);
        }
        // Used only when no problem was noted, so decoded is known to contain the path.
        target = decoded.mid(decoded.indexOf(kSoldItemsPath));
    }
    // _oooo_ must repeat the redirect byte for byte.
    if (repeated != redirect) {
        problems.append("_oooo_ differs from TPL_redirect_url: " + repeated);
    }
    if (!problems.isEmpty()) {
        for (const QByteArray& problem : problems) {
            noteProblem(problem);
        }
        return plainPage("login refused");
    }
    {
        QMutexLocker lock(&mutex_);
        ++marketplace_.logins;
    }
    // Only a clean form counts as a login; the redirect to the target sets the chosen shop's
    // session cookie for the whole site.
    return HttpResponse::redirect(url(target))
        .withHeader("Set-Cookie", QByteArray(kSessionCookie) + '=' + shop.session + "; Path=/");
}

// The Cookie header only has to contain name=session as a substring; the first shop that matches
// is returned as a copy.
std::optional<FakeWebServer::Shop> FakeWebServer::sessionShop(const HttpRequest& request) const {
    QMutexLocker lock(&mutex_);
    for (const Shop& shop : marketplace_.shops) {
        if (request.header("Cookie").contains(QByteArray(kSessionCookie) + '=' + shop.session)) {
            return shop;
        }
    }
    return std::nullopt;
}

// Every request with a session is recorded as "login:number", even for unknown numbers. A page
// tied to another shop is refused and noted, and served counts only pages actually delivered.
HttpResponse FakeWebServer::marketplaceTradePage(const HttpRequest& request) {
    const std::optional<Shop> shop = sessionShop(request);
    QList<TradePage> pages;
    {
        QMutexLocker lock(&mutex_);
        pages = marketplace_.pages;
    }
    if (!shop) {
        noteProblem("trade page asked without the session cookie");
        return plainPage("please log in");
    }
    // Without a '?', indexOf gives -1, so the whole target is scanned; the last biz_order_id wins.
    const QByteArray query = request.target.mid(request.target.indexOf('?') + 1);
    QByteArray number;
    for (const QByteArray& pair : query.split('&')) {
        if (pair.startsWith("biz_order_id=")) {
            number = pair.mid(qstrlen("biz_order_id="));
        }
    }
    {
        QMutexLocker lock(&mutex_);
        marketplace_.tradeRequests.append(shop->login + ':' + number);
    }
    for (const TradePage& page : pages) {
        if (page.number == number) {
            if (!page.shop.isEmpty() && page.shop != shop->login) {
                noteProblem("trade " + number + " of " + page.shop + " asked by " + shop->login);
                return plainPage("no such trade");
            }
            QMutexLocker lock(&mutex_);
            ++marketplace_.served;
            return HttpResponse::page(page.page);
        }
    }
    return plainPage("no such trade");
}

HttpResponse FakeWebServer::marketplaceSoldItems(const HttpRequest& request) {
    const std::optional<Shop> shop = sessionShop(request);
    if (!shop) {
        noteProblem("sold items asked without the session cookie");
        return plainPage("please log in");
    }
    {
        QMutexLocker lock(&mutex_);
        marketplace_.listsServed.append(shop->login);
    }
    // A shop with no list set gets a page with no order numbers.
    return HttpResponse::page(shop->soldItems.isEmpty() ? soldItemsPage({}) : shop->soldItems);
}

// Listens on a loopback port and fills its backlog with a connection of its own that is never
// accepted. port_ stays 0 if any step fails.
SilentPort::SilentPort() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 0) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    // With a backlog of 0 one waiting connection fills the queue; the kernel
    // then drops every further connection request without an answer.
    filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // If the filler cannot connect, port_ goes back to 0, since the port would still answer.
    if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        port_ = 0;
    }
}

SilentPort::~SilentPort() {
    if (filler_ >= 0) {
        close(filler_);
    }
    if (listener_ >= 0) {
        close(listener_);
    }
}

QByteArray SilentPort::hostPort() const {
    return "127.0.0.1:" + QByteArray::number(port_);
}

// ---- The second marketplace's seller centre --------------------------------

namespace {

constexpr const char* kSecondLoginPath = "/cgi-bin/seller_login";
constexpr const char* kSecondTradePath = "/deal/deal_detail.xhtml";
constexpr const char* kSecondPaidListPath = "/deal/paid_deals.xhtml";
constexpr const char* kSecondSessionCookie = "_fake_pp_skey";

// A form value: "+" for a blank, percent escapes as bytes.
QByteArray formValue(const QByteArray& body, const QByteArray& name) {
    for (const QByteArray& field : body.split('&')) {
        if (field.startsWith(name + '=')) {
            QByteArray value = field.mid(name.size() + 1);
            value.replace('+', ' ');
            return QByteArray::fromPercentEncoding(value);
        }
    }
    return {};
}

QByteArray htmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// A page whose visible text is the lines, one block each (UTF-8).
HttpResponse linesPage(const QString& title, const QStringList& lines) {
    QByteArray body =
        "<html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) + "</title></head><body>";
    for (const QString& line : lines) {
        body += "<div>" + htmlEscaped(line) + "</div>";
    }
    body += "</body></html>";
    return HttpResponse::page(body, "text/html; charset=utf-8");
}

}  // namespace

// Appends a shop rather than replacing the list. Trade and paid-list pages share one handler,
// which checks the session.
void FakeWebServer::serveSecondMarketplace(const QByteArray& login, const QByteArray& password) {
    {
        QMutexLocker lock(&mutex_);
        secondMarketplace_.shops.append({login, password, newSession(), {}});
    }
    route("POST", kSecondLoginPath, [this](const HttpRequest& r) { return secondMarketplaceLogin(r); });
    route("GET", kSecondLoginPath, [](const HttpRequest&) {
        return linesPage(QStringLiteral("拍拍网 卖家登录"),
                         {QStringLiteral("拍拍网 卖家中心"), QStringLiteral("请登录：QQ号码 密码")});
    });
    route(kSecondTradePath, [this](const HttpRequest& r) { return secondMarketplacePage(r); });
    route(kSecondPaidListPath, [this](const HttpRequest& r) { return secondMarketplacePage(r); });
}

void FakeWebServer::addSecondMarketplaceTrade(const QByteArray& orderNumber, const QStringList& lines) {
    QMutexLocker lock(&mutex_);
    secondMarketplace_.trades.append({orderNumber, lines});
}

// Each shop gets a new session, so old cookies are sent back to the login page.
void FakeWebServer::expireSecondMarketplaceSessions() {
    QMutexLocker lock(&mutex_);
    for (Shop& shop : secondMarketplace_.shops) {
        shop.session = newSession();
    }
}

int FakeWebServer::secondMarketplaceLogins() const {
    QMutexLocker lock(&mutex_);
    return secondMarketplace_.logins;
}

QList<QByteArray> FakeWebServer::secondMarketplaceServed() const {
    QMutexLocker lock(&mutex_);
    return secondMarketplace_.served;
}

// uin and password must match a shop exactly, and the redirect must start with this server's
// url("/"). On success, the response redirects there with an HttpOnly session cookie.
HttpResponse FakeWebServer::secondMarketplaceLogin(const HttpRequest& request) {
    const QByteArray uin = formValue(request.body, "uin");
    const QByteArray password = formValue(request.body, "password");
    const QByteArray redirect = formValue(request.body, "redirect");
    std::optional<Shop> shop;
    {
        QMutexLocker lock(&mutex_);
        for (const Shop& s : secondMarketplace_.shops) {
            if (s.login == uin && s.password == password) {
                shop = s;
            }
        }
    }
    if (!shop) {
        noteProblem("second marketplace login refused for " + uin);
        return linesPage(QStringLiteral("登录失败"), {QStringLiteral("QQ号码或密码不正确")});
    }
    if (!redirect.startsWith(url("/"))) {
        noteProblem("second marketplace redirect is not on this server: " + redirect);
        return linesPage(QStringLiteral("登录失败"), {QStringLiteral("跳转地址不正确")});
    }
    {
        QMutexLocker lock(&mutex_);
        ++secondMarketplace_.logins;
    }
    return HttpResponse::redirect(redirect).withHeader(
        "Set-Cookie", QByteArray(kSecondSessionCookie) + '=' + shop->session + "; Path=/; HttpOnly");
}

// The lock is held for the whole page, and the last shop whose cookie matches wins.
HttpResponse FakeWebServer::secondMarketplacePage(const HttpRequest& request) {
    QMutexLocker lock(&mutex_);
    const Shop* shop = nullptr;
    for (const Shop& s : secondMarketplace_.shops) {
        if (request.header("Cookie").contains(QByteArray(kSecondSessionCookie) + '=' + s.session)) {
            shop = &s;
        }
    }
    if (!shop) {
        // No session, or one that has ended: the login page.
        return HttpResponse::redirect(url(kSecondLoginPath));
    }
    // A trade belongs to a shop when its number starts with the login and '-': shop "10001" sees
    // "10001-…". Other shops' trades look unknown.
    const QByteArray head = shop->login + '-';
    if (request.path() == kSecondPaidListPath) {
        QStringList lines{QStringLiteral("拍拍网 | 我的拍拍 | 卖家中心"), QStringLiteral("已付款订单")};
        for (const auto& [number, page] : secondMarketplace_.trades) {
            if (number.startsWith(head)) {
                lines << QStringLiteral("订单编号：") + QString::fromLatin1(number) +
                             QStringLiteral("  等待卖家发货");
            }
        }
        secondMarketplace_.served.append(shop->login + ":list");
        return linesPage(QStringLiteral("已付款订单"), lines);
    }
    const QByteArray target = request.target;
    const qsizetype at = target.indexOf("dealCode=");
    // 9 is the length of "dealCode="; everything after it in the target, percent-decoded, is taken
    // as the number, including any later parameters.
    const QByteArray number = at < 0 ? QByteArray() : QByteArray::fromPercentEncoding(target.mid(at + 9));
    for (const auto& [known, page] : secondMarketplace_.trades) {
        if (known == number && number.startsWith(head)) {
            secondMarketplace_.served.append(shop->login + ':' + number);
            return linesPage(QStringLiteral("订单详情"), page);
        }
    }
    return linesPage(QStringLiteral("订单详情"), {QStringLiteral("没有找到此订单")});
}

}  // namespace quorvane::testing
