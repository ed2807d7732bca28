// The new-order notice's looks: at an interval, the orders other desks
// stored since the last look. The look runs in a worker thread on a
// connection of its own, so a slow or absent server never freezes the
// window; what it finds comes back as a signal on the watcher's thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "core/orders/order_history.h"
#include "db/database.h"

namespace quorvane::services {

class NewOrderWatcher : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 30000;

    explicit NewOrderWatcher(QObject* parent = nullptr);
    // Waits for a look under way and closes the worker's connection.
    ~NewOrderWatcher() override;

    // Starts looking with these connection values as this desk (operator and
    // address): the first look, at once, only notes where the history stands,
    // so orders stored before are not news. Starting again starts afresh.
    void start(const db::ServerParams& params, const core::orders::HistoryActor& self);
    // Stops the looks; the worker's connection is closed.
    void stop();
    bool running() const { return running_; }

    // The time between looks (tests use a short one).
    void setInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    int interval() const { return timer_.interval(); }
    // A look now, unless one is under way.
    void lookNow();

    // Which of these marketplace numbers the stored orders hold (the
    // duplicate test of the download), read in the worker on the watcher's
    // connection; `done` gets the answer on the watcher's thread, nullopt
    // when the statement failed, the server is away or the watcher is
    // stopped.
    using HeldNumbersDone = std::function<void(const std::optional<QStringList>& held)>;
    void findHeldNumbers(const QStringList& numbers, HeldNumbersDone done);

  signals:
    // Orders other desks stored since the last look, each told once, with
    // the balloon's text.
    void newOrders(const QStringList& orderIds, const QString& notice);
    // A look ended (with or without news).
    void lookFinished();

  private:
    struct Session;

    QThread thread_;
    QObject* worker_;  // lives in thread_; runs the looks
    QTimer timer_;
    std::shared_ptr<Session> session_;
    quint64 run_ = 0;  // counts the starts
    bool running_ = false;
    bool busy_ = false;
};

}  // namespace quorvane::services
