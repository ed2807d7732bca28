// Shared helpers of the HTTP and lookup tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

#include "support/test_environment.h"

namespace quorvane::testing {

// The cookie file of this test process, in a folder of its own (set before any
// request, so the tests never touch the user's own cookies).
QString testCookieFile();

// What the byte layout in front of an httpPostByte result says.
struct ByteResult {
    uint32_t marker = 0;
    uint32_t length = 0;
    std::string bytes;
};
ByteResult readByteResult(const char* result);

// A loopback port where nothing listens: connections are refused at once.
quint16 closedPort();

}  // namespace quorvane::testing
