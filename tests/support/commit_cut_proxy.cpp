/*
 * A loopback TCP relay between a client and a database server, driven by run() on its own thread,
 * which polls the listener, a wake pipe and both ends of every connection pair. Client bytes are
 * buffered until a whole length-prefixed packet is present and then forwarded one packet at a
 * time, which is what lets the relay spot a COMMIT query. Server bytes go back to the client
 * unchanged. The constructor binds an ephemeral port and starts the thread; the destructor sets
 * stop_, writes to the pipe to end a pending poll, joins, and then closes the listener and the
 * pipe. mode_, cut_ and refusing_ are atomics shared with the test's thread.
 */
#include "support/commit_cut_proxy.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace quorvane::testing {
namespace {

// send may write only part of the data, hence the loop; MSG_NOSIGNAL makes a closed peer an error
// return instead of a SIGPIPE. The function returns false on the first failed or zero-byte send.
bool sendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= sent;
    }
    return true;
}

// The host must be a dotted IPv4 address, because inet_pton parses it. The function returns a
// connected descriptor or -1.
int connectTo(const QString& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One desk connection and its server side.
struct Pair {
    int client = -1;
    int server = -1;
    QByteArray pending;  // client bytes of a packet not yet whole
    bool cutAfterReply = false;
};

// Whether a whole client packet (header and payload) is the query COMMIT.
bool isCommit(const QByteArray& packet) {
    // Eleven bytes is the 4-byte header plus a command byte of 0x03 (query) plus the six letters.
    // The text after the command byte is trimmed and upper-cased, so " commit " matches but
    // "COMMIT WORK" does not.
    if (packet.size() < 4 + 7 || static_cast<unsigned char>(packet[4]) != 0x03) {
        return false;
    }
    return packet.mid(5).trimmed().toUpper() == "COMMIT";
}

}  // namespace

CommitCutProxy::CommitCutProxy(QString host, int port) : host_(std::move(host)), serverPort_(port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port; getsockname below reads it back into port_.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // If the pipe cannot be made, wake_ stays at -1 and poll skips it; the destructor then waits
    // for the 500 ms poll timeout to notice stop_.
    if (::pipe(wake_) != 0) {
        wake_[0] = wake_[1] = -1;
    }
    thread_ = std::thread([this] { run(); });
}

CommitCutProxy::~CommitCutProxy() {
    stop_ = true;
    if (wake_[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    }
    thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void CommitCutProxy::run() {
    std::vector<Pair> pairs;
    const auto closeClient = [](Pair& pair) {
        if (pair.client >= 0) {
            ::shutdown(pair.client, SHUT_RDWR);
            ::close(pair.client);
            pair.client = -1;
        }
    };
    char buffer[65536];
    while (!stop_) {
        // The poll set is rebuilt on every pass. Index 0 is the listener and 1 is the wake pipe;
        // pair i has its client at 2+2i and its server at 2+2i+1. Closed sides (-1) are ignored by
        // poll.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Pair& pair : pairs) {
            fds.push_back({pair.client, static_cast<short>(pair.client >= 0 ? POLLIN : 0), 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        // A failed poll, for example one interrupted by a signal, just starts the pass again.
        if (::poll(fds.data(), fds.size(), 500) < 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) {
                // While refusing_ is set, each new client is closed at once without a server
                // connection.
                const int server = refusing_ ? -1 : connectTo(host_, serverPort_);
                if (server < 0) {
                    ::close(client);
                } else {
                    pairs.push_back({client, server, {}, false});
                }
            }
        }
        // The bound on fds skips pairs accepted during this pass, which have no poll entries until
        // the next one.
        for (size_t i = 0; i < pairs.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
            Pair& pair = pairs[i];
            const pollfd& fromClient = fds[2 + 2 * i];
            const pollfd& fromServer = fds[2 + 2 * i + 1];
            if (pair.client >= 0 && (fromClient.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::recv(pair.client, buffer, sizeof buffer, 0);
                // End of stream or an error from the client closes both sides; the pair is removed
                // at the end of the pass.
                if (got <= 0) {
                    closeClient(pair);
                    ::close(pair.server);
                    pair.server = -1;
                    continue;
                }
                pair.pending.append(buffer, got);
                while (pair.client >= 0 && pair.pending.size() >= 4) {
                    const auto byte = [&](int k) { return static_cast<unsigned char>(pair.pending[k]); };
                    // The header's first three bytes are a little-endian payload length. For
                    // example, bytes 07 00 00 followed by one more header byte give a 7-byte
                    // payload and an 11-byte packet, the size of a COMMIT query.
                    const qsizetype length = byte(0) | (byte(1) << 8) | (byte(2) << 16);
                    if (pair.pending.size() < 4 + length) {
                        break;
                    }
                    const QByteArray packet = pair.pending.left(4 + length);
                    pair.pending.remove(0, 4 + length);
                    // mode_ is read once so this packet is judged by a single value even if arm()
                    // runs at the same time. cut_ limits the action to the first COMMIT after
                    // arming, and mode_ goes back to Relay.
                    const Mode mode = mode_;
                    if (mode != Mode::Relay && !cut_ && isCommit(packet)) {
                        cut_ = true;
                        mode_ = Mode::Relay;
                        // ForwardThenCut sends the commit on and marks the pair, so that the
                        // server's next answer closes the client instead of being relayed.
                        if (mode == Mode::ForwardThenCut) {
                            pair.cutAfterReply = true;
                            sendAll(pair.server, packet.constData(), packet.size());
                        } else {
                            // The other modes close the client without forwarding. The server
                            // descriptor stays open, so the server keeps the session and its open
                            // transaction. refusing_ becomes true only for CutAndRefuse.
                            refusing_ = mode == Mode::CutAndRefuse;
                            closeClient(pair);
                        }
                        // With the client closed, the while condition ends the loop; bytes still
                        // pending for this pair are never forwarded.
                        continue;
                    }
                    sendAll(pair.server, packet.constData(), packet.size());
                }
            }
            if (pair.server >= 0 && (fromServer.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::recv(pair.server, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    ::close(pair.server);
                    pair.server = -1;
                    closeClient(pair);
                    continue;
                }
                // The first server read after the commit is dropped whole, and the server side
                // stays open.
                if (pair.cutAfterReply) {
                    // The server has answered the commit: the desk never hears it.
                    pair.cutAfterReply = false;
                    closeClient(pair);
                } else if (pair.client >= 0) {
                    sendAll(pair.client, buffer, got);
                }
            }
        }
        // A pair is removed only when both of its sides are closed. After a cut, the server side
        // is still polled and its data is discarded because the client is -1.
        std::erase_if(pairs, [](const Pair& pair) { return pair.server < 0 && pair.client < 0; });
    }
    // On stop, every socket still open is closed.
    for (Pair& pair : pairs) {
        closeClient(pair);
        if (pair.server >= 0) {
            ::close(pair.server);
        }
    }
}

}  // namespace quorvane::testing
