#include "support/fake_web_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane::testing {

QByteArray HttpRequest::path() const {
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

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

QList<QByteArray> HttpRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& entry : headers) {
        names.append(entry.first);
    }
    return names;
}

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

HttpResponse& HttpResponse::withHeader(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
    return *this;
}

namespace {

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
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return head;
}

// Parses a request at the start of the buffer; false while it is incomplete.
bool takeRequest(QByteArray& buffer, HttpRequest& request) {
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request = HttpRequest{};
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.version = requestLine.value(2);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            length = value.toLongLong();
        }
    }
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() < bodyStart + length) {
        return false;
    }
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return true;
}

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
    ~Worker() override {
        quit();
        wait();
    }

    quint16 begin() {
        start();
        ready_.acquire();
        return port_;
    }

  protected:
    void run() override {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0)) {
            port_ = server.serverPort();
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                serve(socket);
            }
        });
        ready_.release();
        exec();
    }

  private:
    void serve(QTcpSocket* socket) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] {
            connection->buffer += connection->socket->readAll();
            process(connection);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void process(const std::shared_ptr<Connection>& connection) {
        if (connection->firstBytes && !connection->buffer.isEmpty()) {
            connection->firstBytes = false;
            if (static_cast<unsigned char>(connection->buffer[0]) == 0x16) {
                owner_.noteTlsHandshake();
                connection->socket->abort();
                return;
            }
        }
        HttpRequest request;
        while (!connection->sending && takeRequest(connection->buffer, request)) {
            const HttpResponse response = owner_.answer(request);
            const bool close = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
            connection->socket->write(responseHead(response));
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
        const qsizetype from = size * index / response.parts;
        const qsizetype to = size * (index + 1) / response.parts;
        connection->socket->write(response.body.mid(from, to - from));
        connection->socket->flush();
        if (index + 1 < response.parts) {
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
        process(connection);
    }

    FakeWebServer& owner_;
    QSemaphore ready_;
    quint16 port_ = 0;
};

FakeWebServer::FakeWebServer() : worker_(std::make_unique<Worker>(*this)) {
    port_ = worker_->begin();
}

FakeWebServer::~FakeWebServer() {
    worker_.reset();
}

QByteArray FakeWebServer::hostPort() const {
    return "127.0.0.1:" + QByteArray::number(port_);
}

QByteArray FakeWebServer::url(const QByteArray& target) const {
    return "http://" + hostPort() + target;
}

void FakeWebServer::route(const QByteArray& path, Handler handler) {
    route(QByteArray(), path, std::move(handler));
}

void FakeWebServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    QMutexLocker lock(&mutex_);
    routes_.removeIf([&](const Route& r) { return r.method == method && r.path == path; });
    routes_.append(Route{method, path, std::move(handler)});
}

void FakeWebServer::servePage(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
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

}  // namespace quorvane::testing
