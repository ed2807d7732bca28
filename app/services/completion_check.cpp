#include "services/completion_check.h"

#include <QCoreApplication>
#include <QDateTime>

#include <vector>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "core/time/date_value.h"
#include "db/database.h"
#include "services/marketplace_login.h"
#include "services/prompts.h"

namespace quorvane::services {
namespace {

const QString kTradeCompleted = QStringLiteral("交易成功");

struct Candidate {
    QString id;
    QString orderNumber;
    QString loginId;
    int status = 0;
    QString encipheredPassword;
};

}  // namespace

int completedStatus(int status) {
    // Shipped (3) becomes confirmed (5); shipped with the carrier collecting
    // the cash (4) becomes settled by the carrier (6).
    return status == 3 || status == 4 ? status + 2 : status;
}

QString completionSummary(int found, int updated) {
    return QStringLiteral("共找到 ") + QString::number(found) + QStringLiteral(" 条订单，已更新 ") +
           QString::number(updated) + QStringLiteral(" 条");
}

CompletionCheck::CompletionCheck(db::Database& db, library::SysutilLibrary& sysutil, Prompts& prompts,
                                 CompletionProgress progress)
    : db_(db), sysutil_(sysutil), prompts_(prompts), progress_(std::move(progress)) {}

CompletionResult CompletionCheck::checkCompletedTrades() {
    CompletionResult result;
    if (running_) {
        return result;
    }
    db::Database& db = db_;
    db::Query q = db.run(QStringLiteral(
        "select `order`.`id`,`order`.`t_order`,`order`.`account`,`order`.`status`,`account`.`login_pass` "
        "from `order`,`account` where `order`.`status` > 2 and `order`.`status` < 5 and `order`.`plat`= 0 "
        "and `account`.`type`= 0 and `account`.`login_id` = `order`.`account`"));
    if (!q.ok()) {
        return result;
    }
    // The result is read whole before the first request: the requests let
    // other events run, and those may use the connection.
    std::vector<Candidate> candidates;
    while (q.next()) {
        candidates.push_back({q.text(QStringLiteral("id")), q.text(QStringLiteral("t_order")),
                              q.text(QStringLiteral("account")), q.integer(QStringLiteral("status")),
                              q.text(QStringLiteral("login_pass"))});
    }
    result.queried = true;
    result.found = static_cast<int>(candidates.size());
    running_ = true;
    if (!candidates.empty() && progress_.start) {
        progress_.start(result.found);
    }
    library::SysutilLibrary& sysutil = sysutil_;
    int position = 0;
    for (const Candidate& order : candidates) {
        QString password = sysutil.decrypt(order.encipheredPassword);
        const QString page =
            text::fromGbk(fetchTradeDetail(sysutil, order.loginId, password, order.orderNumber));
        password.fill(QChar(u'\0'));
        password.clear();
        if (page.contains(kTradeCompleted)) {
            QString now = sysutil.changdate(time::toDateValue(QDateTime::currentDateTime()), 1);
            if (now.isEmpty()) {
                now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            }
            const db::Query update =
                db.run(QStringLiteral("UPDATE `order` SET `status` = ?,`confirm_date`= ? WHERE `id` =?"),
                       {completedStatus(order.status), now, order.id});
            if (update.ok()) {
                ++result.updated;
            }
        }
        ++position;
        if (progress_.position) {
            progress_.position(position);
        }
        QCoreApplication::processEvents();
    }
    if (!candidates.empty() && progress_.finish) {
        progress_.finish();
    }
    running_ = false;
    prompts_.information(completionSummary(result.found, result.updated));
    return result;
}

}  // namespace quorvane::services
