// The trade-completion check ("检测确认订单"): every shipped first-marketplace
// order (status 3 or 4) whose shop account exists is looked up on its
// trade-detail page with the shop's login; an order whose page reads "交易成功"
// moves on to the buyer-confirmed status of its chain (3 to 5, 4 to 6) with
// the confirmation date of the check, as every status change to 5 or 6 does.
// A message sums the run up, naming the shops whose pages could not be read.
// The run can be cancelled between two orders; what was stamped stays.
//
// The run is sequential on the interface thread. The caller's progress hooks
// show the progress and keep the main window's other commands out for the
// length of the run; the program's events are processed after every order, so
// the window keeps repainting and a cancel is seen.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "services/cancel_check.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

class Prompts;

// The status a completed trade receives: the buyer-confirmed code of the
// order's chain.
int completedStatus(int status);

// "共找到 " + found + " 条订单，已更新 " + updated + " 条"
QString completionSummary(int found, int updated);
// The summary of a cancelled run: checked of found orders, updated of them.
QString completionCancelledSummary(int checked, int found, int updated);
// Added to the summary when the pages of some orders could not be read.
QString unreadableNote(int unreadable);
// Added to the summary when another desk changed the status of some
// completed orders during the run: they are left as that desk set them.
QString statusChangedNote(int skipped);
// The line of the summary that names a shop whose pages could not be read.
QString unreadableShopProblem(const QString& loginId, int orders);

struct CompletionProgress {
    // The run has `count` orders (called only when there is at least one):
    // show the progress bar at 0 of count and keep other commands out.
    std::function<void(int count)> start;
    std::function<void(int position)> position;
    // The run has ended, before its summary shows: hide the progress bar.
    std::function<void()> finish;
    // Before order `position` (from 1) is looked up: its number and shop.
    std::function<void(int position, const QString& orderNumber, const QString& loginId)> current;
};

struct CompletionResult {
    bool queried = false;
    int found = 0;
    int updated = 0;
    // Completed trades whose order another desk moved to a different status
    // (or deleted) after the check read it: not updated.
    int skipped = 0;
    // Orders whose page request brought nothing back (no host, no answer).
    int unreadable = 0;
    // The orders looked up before the run ended (found unless cancelled).
    int checked = 0;
    bool cancelled = false;
    // One line per shop whose pages could not be read, in the order met.
    QStringList problems;
};

class CompletionCheck {
  public:
    // db: the shared connection; sysutil deciphers the shop passwords and
    // makes the requests; prompts shows the summary.
    CompletionCheck(db::Database& db, core::library::SysutilLibrary& sysutil, Prompts& prompts,
                    CompletionProgress progress);

    // Asked before every order but the first; true ends the run there.
    void setCancelCheck(CancelCheck cancelled) { cancelled_ = std::move(cancelled); }

    // The handler of "检测确认订单". A second start while a run is going on is
    // ignored.
    CompletionResult checkCompletedTrades();
    bool running() const { return running_; }

  private:
    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    Prompts& prompts_;
    CompletionProgress progress_;
    CancelCheck cancelled_;
    bool running_ = false;
};

}  // namespace quorvane::services
