// A relay on 127.0.0.1 between the desk and the test's database server that
// can cut the desk's connection at its COMMIT, for the tests of a commit whose
// answer never comes. It reads the client's packets (the server's protocol
// frames each one with its length) and, once armed, acts on the first
// COM_QUERY "COMMIT":
//  - ForwardThenCut: the commit reaches the server; when the server has
//    answered, the desk's side is closed without the answer (stored);
//  - CutBeforeServer: the desk's side is closed and the commit never reaches
//    the server, whose side stays open with the transaction (not stored);
//  - CutAndRefuse: as CutBeforeServer, and every later connection is closed
//    at once (the server cannot be asked: unknown).
// It runs on a thread of its own, since the desk's statements block.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace quorvane::testing {

class CommitCutProxy {
  public:
    enum class Mode { Relay, ForwardThenCut, CutBeforeServer, CutAndRefuse };

    // Relays to the server at host:port.
    CommitCutProxy(QString host, int port);
    ~CommitCutProxy();
    CommitCutProxy(const CommitCutProxy&) = delete;
    CommitCutProxy& operator=(const CommitCutProxy&) = delete;

    int port() const { return port_; }
    // Acts on the next COMMIT of any connection (once), then relays again
    // (CutAndRefuse keeps refusing).
    void arm(Mode mode) { mode_ = mode; }
    // Whether a COMMIT was acted on since the last arm.
    bool cut() const { return cut_; }

  private:
    void run();

    QString host_;
    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<Mode> mode_{Mode::Relay};
    std::atomic<bool> cut_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quorvane::testing
