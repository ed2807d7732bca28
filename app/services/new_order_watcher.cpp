#include "services/new_order_watcher.h"

#include <cstdio>
#include <optional>

#include "core/orders/new_order_notice.h"
#include "db/new_order_repository.h"
#include "db/order_entry_repository.h"

namespace quorvane::services {

// What one run of the notice holds. Touched in the worker thread only, after
// start() made it.
struct NewOrderWatcher::Session {
    db::ServerParams params;
    core::orders::HistoryActor self;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::NewOrderRepository> repository;
    std::optional<core::orders::NewOrderMark> mark;

    // The worker's connection, opened on first use; false while the server is away.
    bool connected() {
        if (!db) {
            auto opened = std::make_unique<db::Database>();
            if (!opened->open(params)) {
                // The server is away: the next look tries again.
                std::fprintf(stderr, "quorvane: new-order notice: %s\n", qPrintable(opened->lastError()));
                return false;
            }
            db = std::move(opened);
            repository = std::make_unique<db::NewOrderRepository>(*db);
        }
        return true;
    }

    // One look; the orders not told before.
    std::vector<core::orders::NewOrder> look() {
        if (!connected()) {
            return {};
        }
        if (!mark) {
            if (const std::optional<qint64> latest = repository->latestCreation()) {
                mark.emplace(*latest);
            }
            return {};
        }
        const auto found = repository->createdAfter(mark->lookAfter(), self);
        return found ? mark->take(*found) : std::vector<core::orders::NewOrder>{};
    }

    std::optional<QStringList> heldNumbers(const QStringList& numbers) {
        if (!connected()) {
            return std::nullopt;
        }
        return db::OrderEntryRepository(*db).heldOrderNumbers(numbers);
    }
};

NewOrderWatcher::NewOrderWatcher(QObject* parent) : QObject(parent), worker_(new QObject) {
    thread_.setObjectName(QStringLiteral("new-order notice"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &NewOrderWatcher::lookNow);
    thread_.start();
}

NewOrderWatcher::~NewOrderWatcher() {
    timer_.stop();
    // The connection is closed in the thread that opened it.
    QMetaObject::invokeMethod(
        worker_, [session = std::move(session_)]() mutable { session.reset(); },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void NewOrderWatcher::start(const db::ServerParams& params, const core::orders::HistoryActor& self) {
    stop();
    ++run_;
    session_ = std::make_shared<Session>();
    session_->params = params;
    session_->self = self;
    running_ = true;
    timer_.start();
    lookNow();
}

void NewOrderWatcher::stop() {
    timer_.stop();
    running_ = false;
    if (session_) {
        // Closed in the worker, after a look under way.
        QMetaObject::invokeMethod(worker_, [session = std::move(session_)]() mutable { session.reset(); });
    }
}

void NewOrderWatcher::lookNow() {
    if (!running_ || busy_) {
        return;
    }
    busy_ = true;
    QMetaObject::invokeMethod(worker_, [this, session = session_, run = run_] {
        const std::vector<core::orders::NewOrder> fresh = session->look();
        const QStringList ids = core::orders::newOrderIds(fresh);
        const QString notice = fresh.empty() ? QString() : core::orders::newOrderNoticeText(fresh);
        // Back on the watcher's thread (the session stays behind: its
        // connection belongs to this thread); a watcher that is gone drops it.
        QMetaObject::invokeMethod(this, [this, run, ids, notice] {
            busy_ = false;
            // A look of a run that was stopped or started anew meanwhile tells nothing.
            if (run == run_ && running_ && !ids.isEmpty()) {
                emit newOrders(ids, notice);
            }
            emit lookFinished();
            if (run != run_) {
                // The new run's first look waited for this one.
                lookNow();
            }
        });
    });
}

void NewOrderWatcher::findHeldNumbers(const QStringList& numbers, HeldNumbersDone done) {
    if (!running_ || !session_) {
        done(std::nullopt);
        return;
    }
    // Queued behind a look under way, on the same connection.
    QMetaObject::invokeMethod(worker_, [this, session = session_, numbers, done = std::move(done)] {
        const std::optional<QStringList> held = session->heldNumbers(numbers);
        // Back on the watcher's thread; a watcher that is gone drops it.
        QMetaObject::invokeMethod(this, [held, done] { done(held); });
    });
}

}  // namespace quorvane::services
