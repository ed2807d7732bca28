#include "orders/order_id_reader.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>

#include "db/connection_control.h"
#include "db/order_repository.h"

namespace quorvane::orders {
namespace {

// Client-side failures (lost connection, server gone): the worker's
// connection is opened anew for the next read.
bool clientSideFailure(int code) {
    return code == 0 || code >= 2000;
}

}  // namespace

// What the reader and its two threads share. The connections are touched only
// in the thread that opened them.
struct OrderIdReader::Shared {
    db::ServerParams params;
    // The number of the newest read: a read with another number stops.
    std::atomic<quint64> latest{0};
    // The server's id of the worker's session, -1 while it has none.
    std::atomic<qint64> session{-1};
    // The read the worker works on now, 0 between reads.
    std::atomic<quint64> running{0};

    // What the worker has to tell, in order, until the reader's thread takes it.
    std::mutex mutex;
    OrderIdReader* receiver = nullptr;  // null once the reader is gone
    std::deque<Report> reports;
    bool drainPosted = false;  // the reader's thread will take the reports

    std::unique_ptr<db::Database> workerDb;   // worker thread only
    std::unique_ptr<db::Database> stopperDb;  // stopper thread only

    // Queues a report for the reader's thread, unless the reader is gone.
    void report(Report next) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!receiver) {
            return;
        }
        reports.push_back(std::move(next));
        if (!drainPosted) {
            drainPosted = true;
            OrderIdReader* target = receiver;
            QMetaObject::invokeMethod(
                target, [target] { target->drainReports(); }, Qt::QueuedConnection);
        }
    }

    // The next report, the ids of consecutive batches of one read joined (up
    // to a limit); nullopt when there is none.
    std::optional<Report> take() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (reports.empty()) {
            drainPosted = false;
            return std::nullopt;
        }
        Report next = std::move(reports.front());
        reports.pop_front();
        while (next.kind == Report::Kind::Ids && !reports.empty() &&
               reports.front().kind == Report::Kind::Ids && reports.front().read == next.read &&
               next.ids.size() < kJoinedIds) {
            next.ids.insert(next.ids.end(), reports.front().ids.begin(), reports.front().ids.end());
            next.records = reports.front().records;
            reports.pop_front();
        }
        return next;
    }

    bool stale(quint64 read) const { return latest.load() != read; }

    bool openWorkerConnection() {
        if (workerDb) {
            return true;
        }
        auto opened = std::make_unique<db::Database>();
        if (!opened->open(params)) {
            std::fprintf(stderr, "quorvane: order list: %s\n", qPrintable(opened->lastError()));
            return false;
        }
        session = db::sessionId(*opened).value_or(-1);
        workerDb = std::move(opened);
        return true;
    }

    void closeWorkerConnection() {
        session = -1;
        workerDb.reset();
    }

    // One whole read, in the worker thread.
    void read(quint64 number, const core::orders::SearchRequest& request, int batchSize) {
        running = number;
        readIds(number, request, batchSize);
        running = 0;
    }

    void readIds(quint64 number, const core::orders::SearchRequest& request, int batchSize) {
        if (stale(number)) {
            return;
        }
        if (!openWorkerConnection()) {
            report({Report::Kind::Failed, number, {}, 0, 0, QStringLiteral("no connection")});
            return;
        }
        if (stale(number)) {
            return;
        }
        db::OrderRepository repository(*workerDb);
        db::OrderIdCursor cursor = repository.searchIds(request);
        if (!cursor.ok() && cursor.errorCode() == db::kStatementInterrupted && !stale(number)) {
            // Stopped by a request meant for the read before this one.
            cursor = repository.searchIds(request);
        }
        if (stale(number)) {
            return;
        }
        if (!cursor.ok()) {
            if (clientSideFailure(cursor.errorCode())) {
                closeWorkerConnection();
            }
            report({Report::Kind::Failed, number, {}, 0, 0, cursor.error()});
            return;
        }
        const int records = cursor.size();
        report({Report::Kind::Started, number, {}, records, 0, {}});

        // The product-code and tracking-number searches return one record per
        // matching line or shipment: an order is listed once.
        const bool repeats = request.condition == core::orders::SearchCondition::ProductCode ||
                             request.condition == core::orders::SearchCondition::TrackingNumber;
        std::unordered_set<qint64> listed;
        std::vector<qint64> batch;
        batch.reserve(static_cast<size_t>(batchSize));
        int read = 0;
        auto handOver = [&] {
            report({Report::Kind::Ids, number, std::move(batch), read, 0, {}});
            batch = {};
            batch.reserve(static_cast<size_t>(batchSize));
        };
        while (cursor.next()) {
            ++read;
            const qint64 id = cursor.id();
            if (!repeats || listed.insert(id).second) {
                batch.push_back(id);
            }
            if (static_cast<int>(batch.size()) >= batchSize) {
                if (stale(number)) {
                    return;
                }
                handOver();
            }
        }
        cursor.release();
        if (stale(number)) {
            return;
        }
        if (!batch.empty()) {
            handOver();
        }
        std::optional<int> temporary = repository.temporaryCount(request);
        if (!temporary && workerDb->lastErrorCode() == db::kStatementInterrupted && !stale(number)) {
            temporary = repository.temporaryCount(request);
        }
        if (stale(number)) {
            return;
        }
        report({Report::Kind::Finished, number, {}, read, temporary.value_or(-1), {}});
    }

    // The worker works on a read that is abandoned.
    bool workingInVain() const {
        const quint64 read = running.load();
        return read != 0 && read != latest.load();
    }

    // Stops the worker's statements while it works on an abandoned read, in
    // the stopper thread. A stop may come just before the worker's statement
    // reaches the server, where it has no effect: it is sent again until the
    // worker leaves the read (or a while has passed).
    void stopWorkerStatement() {
        for (int attempt = 0; attempt < kStopAttempts && workingInVain(); ++attempt) {
            if (attempt > 0) {
                QThread::msleep(kStopRepeatMs);
            }
            const qint64 target = session.load();
            if (target < 0) {
                continue;  // still connecting: it checks before its statement
            }
            if (!stopperDb) {
                auto opened = std::make_unique<db::Database>();
                if (!opened->open(params)) {
                    // The read then ends by itself; it is no longer told.
                    return;
                }
                stopperDb = std::move(opened);
            }
            if (!db::stopStatementOf(*stopperDb, target)) {
                stopperDb.reset();
                return;
            }
        }
    }
    static constexpr int kStopAttempts = 100;
    static constexpr int kStopRepeatMs = 20;
};

OrderIdReader::OrderIdReader(const db::ServerParams& params, QObject* parent)
    : QObject(parent),
      shared_(std::make_shared<Shared>()),
      workerThread_(new QThread),
      worker_(new QObject),
      stopperThread_(new QThread),
      stopper_(new QObject) {
    shared_->params = params;
    shared_->receiver = this;
    workerThread_->setObjectName(QStringLiteral("order list reader"));
    stopperThread_->setObjectName(QStringLiteral("order list stopper"));
    worker_->moveToThread(workerThread_);
    stopper_->moveToThread(stopperThread_);
    connect(workerThread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(stopperThread_, &QThread::finished, stopper_, &QObject::deleteLater);
    // Connected first, so pending_ is up to date for every other receiver.
    auto ended = [this](quint64 number) {
        if (number == pending_) {
            pending_ = 0;
        }
    };
    connect(this, &OrderIdReader::finished, this, ended);
    connect(this, &OrderIdReader::failed, this, ended);
    workerThread_->start();
    stopperThread_->start();
}

OrderIdReader::~OrderIdReader() {
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->receiver = nullptr;
        shared_->reports.clear();
    }
    ++shared_->latest;
    if (pending_ != 0) {
        stopRunningStatement();
    }
    // Each connection is closed in its own thread, after the work queued
    // before (which stops at once now); then the thread ends.
    QMetaObject::invokeMethod(worker_, [shared = shared_] {
        shared->closeWorkerConnection();
        QThread::currentThread()->quit();
    });
    QMetaObject::invokeMethod(stopper_, [shared = shared_] {
        shared->stopperDb.reset();
        QThread::currentThread()->quit();
    });
    const QDeadlineTimer deadline(kEndWaitMs);
    for (QThread* thread : {stopperThread_, workerThread_}) {
        if (thread->wait(deadline)) {
            delete thread;
        } else {
            // A server that does not answer: the thread ends when its
            // statement does and then removes itself.
            std::fprintf(stderr, "quorvane: order list: a read is still waiting for the server\n");
            connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        }
    }
}

const db::ServerParams& OrderIdReader::params() const {
    return shared_->params;
}

void OrderIdReader::setBatchSize(int ids) {
    batchSize_ = std::max(1, ids);
}

quint64 OrderIdReader::read(const core::orders::SearchRequest& request) {
    const quint64 number = ++reads_;
    // Reads are numbered here only, so the newest number is always this one.
    shared_->latest = number;
    if (pending_ != 0) {
        stopRunningStatement();
    }
    pending_ = number;
    QMetaObject::invokeMethod(worker_, [shared = shared_, number, request, batchSize = batchSize_] {
        shared->read(number, request, batchSize);
    });
    return number;
}

void OrderIdReader::cancel() {
    if (pending_ == 0) {
        return;
    }
    shared_->latest = ++reads_;
    stopRunningStatement();
    pending_ = 0;
}

void OrderIdReader::drainReports() {
    // A turn of the event loop lists what came until its time is up; the
    // rest follows after the window's other events (painting, input, timers),
    // so a worker faster than the window never floods it.
    QElapsedTimer turn;
    turn.start();
    const QPointer<OrderIdReader> alive(this);
    while (turn.elapsed() < kTurnMs) {
        std::optional<Report> next = shared_->take();
        if (!next) {
            return;
        }
        switch (next->kind) {
            case Report::Kind::Started:
                emit started(next->read, next->records);
                break;
            case Report::Kind::Ids:
                emit batchRead(next->read, next->ids, next->records);
                break;
            case Report::Kind::Finished:
                emit finished(next->read, next->records, next->temporary);
                break;
            case Report::Kind::Failed:
                emit failed(next->read, next->error);
                break;
        }
        if (!alive) {
            return;
        }
    }
    QTimer::singleShot(0, this, &OrderIdReader::drainReports);
}

void OrderIdReader::stopRunningStatement() {
    QMetaObject::invokeMethod(stopper_, [shared = shared_] { shared->stopWorkerStatement(); });
}

}  // namespace quorvane::orders
