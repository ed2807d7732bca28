/*
 * Checks which shipped orders have completed on the marketplace and marks them completed.
 * checkCompletedTrades reads all candidate orders first, then for each one decrypts the shop
 * password, fetches the trade page, and marks the order when the page shows the completed text.
 * markCompleted is given the status read at the start, so an order changed meanwhile by another
 * desk is counted as skipped. The progress callbacks run start, then current and position per
 * order, then finish. cancelled_ is asked between orders, and running_ turns away a second call
 * while the loop lets events run.
 */
#include "services/completion_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <vector>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "core/time/date_value.h"
#include "db/capture_repository.h"
#include "db/database.h"
#include "services/marketplace_login.h"
#include "services/prompts.h"

namespace quorvane::services {
namespace {

// Finding this text on the trade page is the only test of completion.
const QString kTradeCompleted = QStringLiteral("交易成功");

}  // namespace

// Any other status is returned unchanged, so 5 or 6 stays as it is.
int completedStatus(int status) {
    // Shipped (3) becomes confirmed (5); shipped with the carrier collecting
    // the cash (4) becomes settled by the carrier (6).
    return status == 3 || status == 4 ? status + 2 : status;
}

QString unreadableNote(int unreadable) {
    return QStringLiteral(
               "其中 %1 条订单的网店页面未能读取（网络不通或网店没有回应），这些订单未能检测，请稍后重新检测")
        .arg(unreadable);
}

QString completionCancelledSummary(int checked, int found, int updated) {
    return QStringLiteral("已取消：已检查 %1/%2 条，已更新 %3 条").arg(checked).arg(found).arg(updated);
}

QString statusChangedNote(int skipped) {
    return QStringLiteral("其中 %1 条订单在检测期间已被其他电脑改变状态或删除，保留其当前状态，未更新")
        .arg(skipped);
}

QString unreadableShopProblem(const QString& loginId, int orders) {
    return QStringLiteral("网店 %1：%2 条订单的页面未能读取").arg(loginId).arg(orders);
}

QString completionSummary(int found, int updated) {
    return QStringLiteral("共找到 ") + QString::number(found) + QStringLiteral(" 条订单，已更新 ") +
           QString::number(updated) + QStringLiteral(" 条");
}

CompletionCheck::CompletionCheck(db::Database& db, core::library::SysutilLibrary& sysutil, Prompts& prompts,
                                 CompletionProgress progress)
    : db_(db), sysutil_(sysutil), prompts_(prompts), progress_(std::move(progress)) {}

CompletionResult CompletionCheck::checkCompletedTrades() {
    CompletionResult result;
    // processEvents inside the loop can deliver an event that calls this again; that call returns
    // an empty result with queried false.
    if (running_) {
        return result;
    }
    db::CaptureRepository repository(db_);
    // The result is read whole before the first request: the requests let
    // other events run, and those may use the connection.
    const std::optional<QList<db::CompletionCandidate>> read = repository.completionCandidates();
    // A failed read leaves queried false and shows no prompt.
    if (!read) {
        return result;
    }
    const QList<db::CompletionCandidate>& candidates = *read;
    result.queried = true;
    result.found = static_cast<int>(candidates.size());
    running_ = true;
    // start and finish are called only when there is something to check.
    if (!candidates.empty() && progress_.start) {
        progress_.start(result.found);
    }
    core::library::SysutilLibrary& sysutil = sysutil_;
    // Unreadable orders per shop, the shops in the order met.
    QStringList unreadableShops;
    QHash<QString, int> unreadableOrders;
    int position = 0;
    for (const db::CompletionCandidate& order : candidates) {
        // Between two orders: the one before is stamped or left whole.
        if (position > 0 && cancelRequested(cancelled_)) {
            result.cancelled = true;
            break;
        }
        if (progress_.current) {
            progress_.current(position + 1, order.orderNumber, order.loginId);
        }
        QString password = sysutil.decrypt(order.encipheredPassword);
        const QString page =
            core::text::fromGbk(fetchTradeDetail(sysutil, order.loginId, password, order.orderNumber));
        password.fill(QChar(u'\0'));
        password.clear();
        // An empty page counts as unreadable, per shop in first-met order; it cannot contain the
        // completed text, so the order is left unmarked.
        if (page.isEmpty()) {
            ++result.unreadable;
            if (!unreadableOrders.contains(order.loginId)) {
                unreadableShops << order.loginId;
            }
            ++unreadableOrders[order.loginId];
        }
        if (page.contains(kTradeCompleted)) {
            // The stamp comes from sysutil's changdate; when that gives nothing, Qt formats the
            // current time instead.
            QString now = sysutil.changdate(core::time::toDateValue(QDateTime::currentDateTime()), 1);
            if (now.isEmpty()) {
                now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            }
            // The read status is passed so the update applies only when the stored status is still
            // that one; Failed counts nothing.
            switch (repository.markCompleted(order.id, order.status, completedStatus(order.status), now)) {
                case db::CaptureRepository::MarkOutcome::Updated:
                    ++result.updated;
                    break;
                case db::CaptureRepository::MarkOutcome::StatusChanged:
                    // Another desk changed (or deleted) the order after the
                    // check read it: its status stays as that desk set it.
                    ++result.skipped;
                    break;
                case db::CaptureRepository::MarkOutcome::Failed:
                    break;
            }
        }
        ++position;
        if (progress_.position) {
            progress_.position(position);
        }
        // Lets the window repaint and a cancel request arrive between orders.
        QCoreApplication::processEvents();
    }
    // checked is less than found only when the run was cancelled.
    result.checked = position;
    for (const QString& shop : unreadableShops) {
        result.problems << unreadableShopProblem(shop, unreadableOrders.value(shop));
    }
    if (!candidates.empty() && progress_.finish) {
        progress_.finish();
    }
    running_ = false;
    // A cancelled run reports checked out of found rather than the plain totals.
    QString summary = result.cancelled
                          ? completionCancelledSummary(result.checked, result.found, result.updated)
                          : completionSummary(result.found, result.updated);
    if (result.skipped > 0) {
        summary += QStringLiteral("\r\n") + statusChangedNote(result.skipped);
    }
    if (result.unreadable == 0) {
        prompts_.information(summary);
    } else {
        // Orders whose page never came back were not checked: saying only
        // "已更新 0 条" would read as if none had been completed.
        prompts_.warning(summary + QStringLiteral("\r\n") + unreadableNote(result.unreadable) +
                         QStringLiteral("\r\n") + result.problems.join(QStringLiteral("\r\n")));
    }
    return result;
}

}  // namespace quorvane::services
