// Reading and changing orders on the shared connection: the order searches
// (read as a stream of records), the lines and pictures of an order, and the
// status operations.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "core/orders/order_history.h"
#include "db/database.h"
#include "db/native_statement.h"
#include "db/order_statements.h"

namespace quorvane::db {

// One record of an order search, with the texts the order list needs.
struct OrderRecord {
    QString id;
    QString payDate;  // the date of pay_date, "YYYY-MM-DD"; empty when NULL
    QString account;
    QString plat;
    QString name;
    QString tel;
    QString mobile;
    QString address;
    QString user;
    QString tOrder;
    QString service;
    QString status;
};

// The records of a search, read forward once. The fields are found by name
// once, then read by position; the rows come through the client library as
// text, without Qt SQL's conversion of every field.
class OrderCursor {
  public:
    OrderCursor() = default;

    bool ok() const { return result_.ok(); }
    const QString& error() const { return result_.error(); }
    // The number of records of the result.
    int size() const { return result_.size(); }
    bool next();
    // Fills record with the current record's fields (reusing its storage).
    void read(OrderRecord& record) const;
    // Releases the result set.
    void release();

  private:
    friend class OrderRepository;
    NativeResult result_;
    int columns_[12] = {};
};

// The order ids of a search, read forward once: what the order list keeps of
// every row.
class OrderIdCursor {
  public:
    bool ok() const { return result_.ok(); }
    const QString& error() const { return result_.error(); }
    // The server's error number of a failed search (0 without one).
    int errorCode() const { return result_.errorCode(); }
    // The number of records of the result (the join searches return an order
    // once for each matching line or shipment).
    int size() const { return result_.size(); }
    bool next() { return result_.next(); }
    // The current record's order id; 0 when it is not a number.
    qint64 id() const;
    void release() { result_.release(); }

  private:
    friend class OrderRepository;
    NativeResult result_;
};

// One line of an order as the detail pane shows it.
struct OrderLineRecord {
    QString id;
    QString sn;
    QString name;
    QString productClass;
    QString size;
    QString colour;
    QString price;
    QString amount;
    QString total;
    QString cheap;
    // A catalogue line whose colour the operator left open: its colour was
    // picked for it.
    bool anyColour = false;
};

// What the order list shows of an order, to find out whether another desk
// changed it since.
struct ListedOrder {
    QString plat;
    QString status;
    QString tOrder;
};

struct StatusChangeResult {
    enum class Outcome { Stored, Failed, Stale };
    Outcome outcome = Outcome::Failed;
    // With Stale: the stored status, the latest recorded change (when there
    // is one) and the parts that differ from what was listed.
    int storedStatus = 0;
    std::vector<core::orders::HistoryEntry> changes;
    QStringList changedParts;
};

class OrderRepository {
  public:
    explicit OrderRepository(Database& db) : db_(db) {}

    // Runs a search statement of the order list.
    OrderCursor search(const db::Statement& statement);
    // Runs the search of a request for its order ids (the first `limit`
    // records only, when one is given).
    OrderIdCursor searchIds(const core::orders::SearchRequest& request, int limit = 0);
    // The number of temporary orders a search lists; nullopt when the
    // statement fails.
    std::optional<int> temporaryCount(const core::orders::SearchRequest& request);
    // The server's plan for the id search of a request: for each table read,
    // its access type, the index used and the rows it expects to examine.
    QStringList searchPlan(const core::orders::SearchRequest& request);
    // The records of the listed orders with these ids, in no particular order
    // (an order deleted meanwhile is missing); nullopt when the statement fails.
    std::optional<std::vector<OrderRecord>> listedOrders(const std::vector<qint64>& ids);

    // The lines of an order, free-text lines first; nullopt when the statement
    // fails.
    std::optional<std::vector<OrderLineRecord>> lines(const QString& orderId);
    // The picture bytes of a line (empty when it has none); nullopt when the
    // statement fails.
    std::optional<QByteArray> linePicture(const QString& lineId);

    // The status code stored now for an order; nullopt when the statement
    // fails or the order is not stored.
    std::optional<int> storedStatus(const QString& orderId);
    // Stores a new status, stamping confirm_date (5, 6) or rate_date (7, 8).
    bool setStatus(const QString& orderId, int code, const QDateTime& now);
    // The same with the order row locked: when listed is given and the stored
    // row no longer shows it, nothing is stored and the outcome is Stale.
    StatusChangeResult setStatusChecked(const QString& orderId, int code, const QDateTime& now,
                                        const ListedOrder* listed);
    // Makes a temporary order formal: status 3 when it has a shipment record,
    // else 1. The new status, or nullopt when the update failed.
    std::optional<int> convertToFormal(const QString& orderId);
    // Turns an order temporary (status 0).
    bool makeTemporary(const QString& orderId);
    bool deleteShipments(const QString& orderId);
    // Deletes the order, its lines and its shipments, frees its marketplace
    // numbers and records the deletion, in one transaction: true when all of
    // it was stored, else nothing changed.
    bool deleteOrder(const QString& orderId);
    // Merges every order of mergedIds, in order, into the survivor, in one
    // transaction (lines, shipments, the merged orders, their number rows and
    // history). The orders are read (and locked) in the transaction: the
    // survivor gets every merged order's numbers after its own, joined by
    // "|", and their notes after its own, each headed by its number. A merge
    // whose numbers or notes do not fit their columns is refused whole, never
    // cut. Merged when everything was stored, else nothing changed.
    struct MergeResult {
        enum class Outcome { Merged, DoesNotFit, Failed };
        Outcome outcome = Outcome::Failed;
        QString problem;  // DoesNotFit: the message naming the limit
        explicit operator bool() const { return outcome == Outcome::Merged; }
    };
    MergeResult merge(const QString& survivorId, const QStringList& mergedIds);

  private:
    MergeResult mergeOnce(const QString& survivorId, const QStringList& mergedIds);
    Query run(const db::Statement& statement) { return db_.run(statement.sql, statement.values); }
    // The t_order value of an order (empty when it is gone); nullopt when the
    // statement failed.
    std::optional<QString> storedNumbers(const QString& orderId);

    Database& db_;
};

}  // namespace quorvane::db
