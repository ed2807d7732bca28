// The reads and writes of order capture: the shop accounts the online download
// visits and its "already stored?" check, and the trade-completion check's
// candidates with the status update of a completed trade.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// A shop account of the download, its password still enciphered.
struct DownloadAccount {
    QString loginId;
    QString encipheredPassword;
    int type = 0;
};

// A shipped or collected order of the first marketplace with the enciphered
// password of the shop account it came in through.
struct CompletionCandidate {
    QString id;
    QString orderNumber;
    QString loginId;
    int status = 0;
    QString encipheredPassword;
};

class CaptureRepository {
  public:
    explicit CaptureRepository(Database& db) : db_(db) {}

    // The shop accounts of the two downloadable marketplaces (types 0 and 1),
    // in server order; nullopt when the statement fails.
    std::optional<QList<DownloadAccount>> downloadAccounts();

    // The orders whose trade may have been completed: status 3 or 4, first
    // marketplace, with a shop account of that marketplace; nullopt when the
    // statement fails.
    std::optional<QList<CompletionCandidate>> completionCandidates();
    // A completed trade: the new status and its confirmation date, only while
    // the order still has the status the check read (another desk may have
    // made it temporary or rated it meanwhile).
    enum class MarkOutcome { Updated, StatusChanged, Failed };
    MarkOutcome markCompleted(const QString& orderId, int readStatus, int status, const QString& confirmDate);

  private:
    Database& db_;
};

}  // namespace quorvane::db
