/*
 * Serves order capture with plain statements on `account` and `order`. Account passwords are
 * handed over still enciphered. markCompleted writes a completed trade only if the order still has
 * the status it was read with. The write is retried through retryAborted, and the affected-row
 * count tells an update from a status that moved meanwhile.
 */
#include "db/capture_repository.h"

#include "db/write_retry.h"

namespace quorvane::db {

std::optional<QList<DownloadAccount>> CaptureRepository::downloadAccounts() {
    Query q = db_.run(QStringLiteral("select * from `account` where `type`=0 or `type`=1"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<DownloadAccount> accounts;
    while (q.next()) {
        accounts.append({q.text(QStringLiteral("login_id")), q.text(QStringLiteral("login_pass")),
                         q.integer(QStringLiteral("type"))});
    }
    return accounts;
}

std::optional<QList<CompletionCandidate>> CaptureRepository::completionCandidates() {
    // The join is on the shop login, so an order whose login matches two type-0 accounts appears
    // once for each.
    Query q = db_.run(QStringLiteral(
        "select `order`.`id`,`order`.`t_order`,`order`.`account`,`order`.`status`,`account`.`login_pass` "
        "from `order`,`account` where `order`.`status` > 2 and `order`.`status` < 5 and `order`.`plat`= 0 "
        "and `account`.`type`= 0 and `account`.`login_id` = `order`.`account`"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<CompletionCandidate> candidates;
    while (q.next()) {
        candidates.append({q.text(QStringLiteral("id")), q.text(QStringLiteral("t_order")),
                           q.text(QStringLiteral("account")), q.integer(QStringLiteral("status")),
                           q.text(QStringLiteral("login_pass"))});
    }
    return candidates;
}

CaptureRepository::MarkOutcome CaptureRepository::markCompleted(const QString& orderId, int readStatus,
                                                                int status, const QString& confirmDate) {
    // The guard is in the statement itself: a status set by another desk
    // between the read and this update is never overwritten.
    Query q;
    // The lambda reports success through q.ok(); q keeps the result of the last attempt for the
    // checks below.
    retryAborted(db_, [&] {
        q = db_.run(QStringLiteral(
                        "UPDATE `order` SET `status` = ?,`confirm_date`= ? WHERE `id` =? AND `status` = ?"),
                    {status, confirmDate, orderId, readStatus});
        return q.ok();
    });
    if (!q.ok()) {
        return MarkOutcome::Failed;
    }
    // No affected row means the status no longer equals readStatus, or the id no longer matches
    // any row; both are reported as StatusChanged.
    return q.affectedRows() > 0 ? MarkOutcome::Updated : MarkOutcome::StatusChanged;
}

}  // namespace quorvane::db
