// Reads the whole id list of an order search on a connection of its own in a
// worker thread, so the window keeps painting, scrolling and answering while
// the server works through a long list (a million orders, or a text search
// that compares every order). The ids come back to the reader's thread in
// batches, as signals, followed by the counts of the search.
//
// One read at a time: a new read, cancel() or the reader's end abandons the
// read under way. Its statement is stopped on the server from a second
// connection, and nothing more of it is told.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <vector>

#include "core/orders/order_search.h"
#include "db/database.h"

namespace quorvane::orders {

class OrderIdReader : public QObject {
    Q_OBJECT

  public:
    // Ids handed over at once: often enough for the progress to move, seldom
    // enough for the window to list them without notice.
    static constexpr int kDefaultBatchSize = 5000;
    // Ids the window lists at most at once (the batches waiting are joined).
    static constexpr size_t kJoinedIds = 100000;
    // How long the window lists ids before its other events run.
    static constexpr int kTurnMs = 10;
    // How long the reader's end waits for the worker to leave a stopped
    // statement before leaving it to end on its own.
    static constexpr int kEndWaitMs = 5000;

    explicit OrderIdReader(const db::ServerParams& params, QObject* parent = nullptr);
    ~OrderIdReader() override;

    const db::ServerParams& params() const;
    void setBatchSize(int ids);

    // Starts reading the ids of a search (each order once, also for the
    // searches that return an order per matching line or shipment); returns
    // the read's number, which the signals carry.
    quint64 read(const core::orders::SearchRequest& request);
    // Abandons the read under way, if any.
    void cancel();

  signals:
    // The search ran: it has this many records.
    void started(quint64 read, int records);
    // The next ids of the list, in order, and how many records are read so far.
    void batchRead(quint64 read, const std::vector<qint64>& ids, int recordsRead);
    // Every id is told; the number of records and of temporary orders (-1
    // when the count could not be read).
    void finished(quint64 read, int records, int temporary);
    // The connection or the search failed; nothing more of this read comes.
    void failed(quint64 read, const QString& error);

  private:
    struct Shared;
    // What the worker tells the reader's thread.
    struct Report {
        enum class Kind { Started, Ids, Finished, Failed };
        Kind kind = Kind::Failed;
        quint64 read = 0;
        std::vector<qint64> ids;
        int records = 0;
        int temporary = 0;
        QString error;
    };
    // Emits the worker's reports, in their order, a turn of the event loop at
    // a time.
    void drainReports();
    // Stops the statement the worker runs now, from the second connection.
    void stopRunningStatement();

    std::shared_ptr<Shared> shared_;
    QThread* workerThread_;
    QObject* worker_;  // lives in workerThread_: runs the reads
    QThread* stopperThread_;
    QObject* stopper_;  // lives in stopperThread_: stops statements
    quint64 reads_ = 0;
    // The read whose end has not been told yet; 0 for none.
    quint64 pending_ = 0;
    int batchSize_ = kDefaultBatchSize;
};

}  // namespace quorvane::orders
