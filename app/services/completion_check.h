// The trade-completion check ("检测确认订单"): every shipped first-marketplace
// order (status 3 or 4) whose shop account exists is looked up on its
// trade-detail page with the shop's login; an order whose page reads "交易成功"
// moves on to the buyer-confirmed status of its chain (3 to 5, 4 to 6) with
// the confirmation date of the check, as every status change to 5 or 6 does.
// A message sums the run up.
//
// The run is sequential on the interface thread. The caller's progress hooks
// show the progress bar and disable the main window for the length of the run;
// the program's events are processed after every order, so the window keeps
// repainting.
#pragma once

#include <QString>

#include <functional>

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
// Added to the summary when the pages of some orders could not be read.
QString unreadableNote(int unreadable);

struct CompletionProgress {
    // The run has `count` orders (called only when there is at least one):
    // show the progress bar at 0 of count and disable the main window.
    std::function<void(int count)> start;
    std::function<void(int position)> position;
    // Hide the progress bar and enable the main window.
    std::function<void()> finish;
};

struct CompletionResult {
    bool queried = false;
    int found = 0;
    int updated = 0;
    // Orders whose page request brought nothing back (no host, no answer).
    int unreadable = 0;
};

class CompletionCheck {
  public:
    // db: the shared connection; sysutil deciphers the shop passwords and
    // makes the requests; prompts shows the summary.
    CompletionCheck(db::Database& db, core::library::SysutilLibrary& sysutil, Prompts& prompts,
                    CompletionProgress progress);

    // The handler of "检测确认订单". A second start while a run is going on is
    // ignored.
    CompletionResult checkCompletedTrades();
    bool running() const { return running_; }

  private:
    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    Prompts& prompts_;
    CompletionProgress progress_;
    bool running_ = false;
};

}  // namespace quorvane::services
