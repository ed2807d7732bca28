/*
 * Before any test runs, a global environment points QUORVANE_COOKIE_FILE at a cookie file in a
 * private temporary folder. readByteResult reads the two little-endian 32-bit words stored just in
 * front of an httpPostByte result. closedPort finds a loopback port with no listener.
 */
#include "http_fixture.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

class CookieEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { qputenv("QUORVANE_COOKIE_FILE", testCookieFile().toLocal8Bit()); }
};

[[maybe_unused]] auto* const cookieEnvironment = ::testing::AddGlobalTestEnvironment(new CookieEnvironment);

}  // namespace

QString testCookieFile() {
    // Being static, the folder lasts until the process exits, so every call returns the same path.
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("cookies.txt"));
}

ByteResult readByteResult(const char* result) {
    ByteResult r;
    if (!result) {
        return r;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(result);
    auto word = [bytes](int offset) {
        // The marker sits eight bytes before the result and the length four bytes before it, low
        // byte first.
        const unsigned char* w = bytes - offset;
        return uint32_t{w[0]} | uint32_t{w[1]} << 8 | uint32_t{w[2]} << 16 | uint32_t{w[3]} << 24;
    };
    r.marker = word(8);
    r.length = word(4);
    // The stored length, not a terminating zero, decides the size, so the bytes may contain zeros.
    r.bytes.assign(result, r.length);
    return r;
}

quint16 closedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port; closing the server leaves nothing listening there.
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace quorvane::testing
