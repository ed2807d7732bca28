// A MariaDB server of one test program's own, for tests that kill, freeze or
// restart the server: the shared test server must never be touched so. It
// keeps its data in a folder beside the shared one (kept between runs, so the
// first run alone pays for setting it up) and is stopped on destruction.
#pragma once

#include <QString>

#include "db/database.h"

namespace quorvane::testing {

class ThrowawayServer {
  public:
    // name: the data folder's name, one per test program.
    explicit ThrowawayServer(const QString& name);
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    // Starts the server (again, after a kill); false with a test failure when
    // it does not come up.
    bool start();
    void stop();
    // Sends a signal to the server process (SIGKILL, SIGSTOP, SIGCONT).
    bool signal(int signalNumber);

    // Connection values, without a database selected.
    db::ServerParams params() const;

  private:
    QString datadir_;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace quorvane::testing
