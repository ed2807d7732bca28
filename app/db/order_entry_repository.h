// Storing orders from the order entry and modification windows on the shared
// connection: the new order with its lines (after the duplicate check of its
// marketplace number), the modified order with its lines, the immediate
// deletion of a stored line, and the reads of the modification window.
//
// A whole save is one transaction, so a failure stores nothing. A new order's
// numbers get their rows in the order number table in the same transaction;
// its unique key lets only one of two desks saving the same marketplace
// number at once store it, on one server as on a cluster, and the other is
// told the number exists. On one server the duplicate check and the insert
// also run under a named lock, so the second desk normally finds the first
// desk's order at its check already.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/orders/order_entry.h"
#include "core/orders/order_history.h"
#include "db/database.h"
#include "db/order_statements.h"

namespace quorvane::db {

enum class SaveOutcome {
    Stored,
    // An order with this marketplace number exists; nothing was stored.
    Duplicate,
    // A statement failed; everything was rolled back.
    Failed,
    // The connection was lost at the commit and the server could not be
    // asked afterwards: the order may or may not be stored.
    Unknown,
};

// The outcome of saving a modified order.
struct UpdateResult {
    enum class Outcome {
        Stored,
        // A statement failed; everything was rolled back.
        Failed,
        // Another desk changed the order since it was read; nothing was stored.
        Conflict,
        // The connection was lost at the commit and the server could not be
        // asked afterwards: the change may or may not be stored.
        Unknown,
    };
    Outcome outcome = Outcome::Failed;
    // With Conflict: the changes recorded since the order was read (empty
    // when the desks that changed it record none) and the parts that differ.
    std::vector<core::orders::HistoryEntry> changes;
    QStringList changedParts;
};

// The state of an order as a window read it, to find other desks' changes
// when it is saved.
struct OpenedState {
    core::orders::OrderSnapshot snapshot;
    // The latest recorded change at that time.
    qint64 historyId = 0;
};

struct InsertResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    // The new order's id (set when stored).
    QString orderId;
};

// The order row as the modification window loads it.
struct StoredOrder {
    QDateTime payDate;  // invalid when NULL
    QString account;
    QString plat;
    QString service;
    QString status;
    QString user;
    QString tOrder;
    QString name;
    QString tel;
    QString mobile;
    QString zip;
    QString address;
    QString notes;
};

// A stored line as the modification window lists it.
struct StoredLine {
    QString id;
    QString pid;
    QString psid;
    QString code;  // product_sn: the catalogue's code, or a free-text line's own
    QString name;
    QString size;
    QString colour;
    QString price;
    QString amount;
    QString cheap;
    QString total;
};

class OrderEntryRepository {
  public:
    // lockTimeoutSeconds: how long a save waits for another desk's save of an
    // order before it fails; negative: no named lock (desks that share no
    // server, as on a cluster, where only the unique key counts).
    explicit OrderEntryRepository(Database& db, int lockTimeoutSeconds = 10)
        : db_(db), lockTimeoutSeconds_(lockTimeoutSeconds) {}

    // The duplicate check (when the order has a marketplace number), then the
    // order row and its lines in one transaction.
    InsertResult insertOrder(const core::orders::OrderFields& order,
                             const std::vector<core::orders::LineWrite>& lines);
    // A new order from a draft: the pay date as stored, the status the
    // order-type entry (0 temporary, 1 paid, 2 cash on delivery). The pictures
    // of the draft's free-text lines are stored as read (DraftLine::picture).
    InsertResult insertDraft(const core::orders::OrderDraft& draft, const QString& payDate);
    // The order row, then its lines (new lines inserted, stored ones updated)
    // in one transaction; true when everything was stored.
    bool updateDraft(const QString& orderId, const core::orders::OrderDraft& draft, const QString& payDate,
                     int status);
    bool updateOrder(const QString& orderId, const core::orders::OrderFields& order,
                     const std::vector<core::orders::LineWrite>& lines);
    // The same, with the order row locked first: when opened is given and the
    // stored order (row or lines) differs from it, nothing is stored and the
    // outcome is Conflict. Without opened the order is saved whatever it holds.
    UpdateResult updateDraftChecked(const QString& orderId, const core::orders::OrderDraft& draft,
                                    const QString& payDate, int status, const OpenedState* opened);
    UpdateResult updateOrderChecked(const QString& orderId, const core::orders::OrderFields& order,
                                    const std::vector<core::orders::LineWrite>& lines,
                                    const OpenedState* opened);
    // The state of an order now, for a later checked save; nullopt when the
    // order is gone or a statement failed.
    std::optional<OpenedState> openedState(const QString& orderId);
    // Deletes a stored line of an order at once.
    bool deleteLine(const QString& lineId, const QString& orderId = {});

    // Whether an order holds this marketplace number, alone or as one of the
    // numbers of a merged value ("A|B"); nullopt when the statement fails.
    std::optional<bool> holdsOrderNumber(const QString& number);
    // The numbers of the list that an order holds by the same test, in list
    // order, read with one statement (none for an empty list); nullopt when
    // the statement fails.
    std::optional<QStringList> heldOrderNumbers(const QStringList& numbers);

    // The order row; nullopt when the statement fails or the order is gone.
    std::optional<StoredOrder> order(const QString& orderId);
    // The lines of an order, free-text lines first; nullopt when the statement fails.
    std::optional<std::vector<StoredLine>> lines(const QString& orderId);
    // The stored lines as lines of a draft.
    static QList<core::orders::DraftLine> draftLines(const std::vector<StoredLine>& lines);
    // The stored picture of a free-text line; nullopt when the statement fails.
    std::optional<QByteArray> storedPicture(const QString& lineId);

  private:
    enum class InsertStep {
        Stored,
        // Another desk's write of the same rows came first; rolled back.
        Conflict,
        Failed,
        // Lost at the commit; whether it is stored could not be found out.
        Unknown,
    };
    UpdateResult updateOrderOnce(const QString& orderId, const core::orders::OrderFields& order,
                                 const std::vector<core::orders::LineWrite>& lines,
                                 const OpenedState* opened);
    Query run(const db::Statement& statement) { return db_.run(statement.sql, statement.values); }
    // One transaction storing the order, its lines and its number rows.
    // numberRefused: the key of the number rows refused one.
    InsertStep insertOnce(const core::orders::OrderFields& order,
                          const std::vector<core::orders::LineWrite>& lines, QString& orderId,
                          bool& numberRefused);
    // Whether an order holds one of the numbers of a value (false also when
    // the statement fails).
    bool holdsAnyOrderNumber(const QString& numbers);
    // Runs the statements of one line; false when one failed.
    bool writeLine(const QString& orderId, const core::orders::LineWrite& line);

    Database& db_;
    int lockTimeoutSeconds_;
};

}  // namespace quorvane::db
