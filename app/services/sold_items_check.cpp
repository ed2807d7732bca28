#include "services/sold_items_check.h"

#include <QPointer>

#include <cstdio>
#include <optional>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "db/capture_repository.h"
#include "db/database.h"
#include "db/order_entry_repository.h"
#include "services/order_download.h"
#include "services/recognition.h"

namespace quorvane::services {

QString unstoredOrdersText(int count, const QStringList& shops) {
    return QStringLiteral("有 %1 条已付款订单尚未下载（店铺 %2），点击此处下载")
        .arg(count)
        .arg(shops.join(QStringLiteral("、")));
}

QString unstoredOrdersBarText(int count) {
    return QStringLiteral("有 %1 条已付款订单尚未下载，点击下载").arg(count);
}

SoldItemsCheck::SoldItemsCheck(db::Database& db, core::library::SysutilLibrary& sysutil, QObject* parent)
    : QObject(parent), db_(db), sysutil_(sysutil) {
    first_.setSingleShot(true);
    retry_.setSingleShot(true);
    interval_.setInterval(kIntervalMs);
    retry_.setInterval(kRetryMs);
    connect(&first_, &QTimer::timeout, this, [this] { checkNow(); });
    connect(&interval_, &QTimer::timeout, this, [this] { checkNow(); });
    connect(&retry_, &QTimer::timeout, this, [this] { checkNow(); });
}

void SoldItemsCheck::start() {
    stop();
    running_ = true;
    offered_.clear();
    stored_.clear();
    first_.start(firstDelayMs_);
    interval_.start();
}

void SoldItemsCheck::stop() {
    running_ = false;
    // A check under way (this may be called from inside its request) gives
    // up, also when a start follows at once.
    abandon();
    first_.stop();
    interval_.stop();
    retry_.stop();
}

void SoldItemsCheck::abandon() {
    if (checking_) {
        abandoned_ = true;
    }
}

bool SoldItemsCheck::mayGoOn() const {
    return running_ && !abandoned_ && (!gate_ || gate_());
}

bool SoldItemsCheck::checkNow() {
    if (!running_ || checking_) {
        return false;
    }
    // Started from inside another transfer's wait, this check's requests
    // would hold that transfer (and whatever waits for it) until they end.
    if (core::library::SysutilLibrary::insideEventPump() || (gate_ && !gate_())) {
        retry_.start();
        return false;
    }
    retry_.stop();
    checking_ = true;
    abandoned_ = false;
    reading_ = true;
    const bool read = readLists();
    reading_ = false;
    if (!read) {
        finish();
        return false;
    }
    return true;
}

void SoldItemsCheck::finish() {
    checking_ = false;
    abandoned_ = false;
    emit checkFinished();
}

bool SoldItemsCheck::readLists() {
    const std::optional<QList<db::DownloadAccount>> accounts = db::CaptureRepository(db_).downloadAccounts();
    if (!accounts) {
        return false;
    }
    QStringList listed;  // every number of the lists, once
    QStringList shopOf;  // the shop of each of them
    for (const db::DownloadAccount& account : *accounts) {
        // Second-marketplace shops are read by ppsync only, which needs the
        // operator (see the header); a shop without a stored password cannot
        // log in and is passed over without a word.
        if (account.type != kFirstMarketplace || account.encipheredPassword.isEmpty()) {
            continue;
        }
        if (!mayGoOn()) {
            return false;
        }
        // The plain password lives only for this request.
        QString password = sysutil_.decrypt(account.encipheredPassword);
        if (password.isEmpty()) {
            continue;
        }
        const QString page = core::text::fromGbk(fetchSoldItems(sysutil_, account.loginId, password));
        password.fill(QChar(u'\0'));
        password.clear();
        const std::optional<QStringList> numbers = soldOrderNumbers(sysutil_, page);
        if (!numbers || numbers->isEmpty()) {
            // A refused login, a failed request or no expression engine: the
            // operator hears of it from the download itself.
            std::fprintf(stderr, "quorvane: sold-items check: the list of shop %s could not be read\n",
                         qPrintable(account.loginId));
            continue;
        }
        for (const QString& number : *numbers) {
            const QString trimmed = number.trimmed();
            // A number found stored before is not looked up again.
            if (!isNoOrderNumber(trimmed) && !stored_.contains(trimmed) && !listed.contains(trimmed)) {
                listed << trimmed;
                shopOf << account.loginId;
            }
        }
    }
    if (!mayGoOn()) {
        return false;
    }
    reading_ = false;
    // Nothing listed that was not offered before: nothing new to offer, and
    // no statement.
    bool unseen = false;
    for (const QString& number : listed) {
        unseen = unseen || !offered_.contains(number);
    }
    if (!unseen) {
        finish();
        return true;
    }
    if (!lookup_) {
        compared(listed, shopOf, db::OrderEntryRepository(db_).heldOrderNumbers(listed));
        return true;
    }
    lookup_(listed,
            [self = QPointer<SoldItemsCheck>(this), listed, shopOf](const std::optional<QStringList>& held) {
                if (self) {
                    self->compared(listed, shopOf, held);
                }
            });
    return true;
}

void SoldItemsCheck::compared(const QStringList& listed, const QStringList& shopOf,
                              const std::optional<QStringList>& held) {
    // Stopped meanwhile: nothing is offered any more.
    if (!held || !running_ || abandoned_) {
        finish();
        return;
    }
    UnstoredOrders unstored;
    bool fresh = false;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QString& number = listed.at(i);
        if (held->contains(number)) {
            stored_.insert(number);
            continue;
        }
        unstored.numbers << number;
        if (!unstored.shops.contains(shopOf.at(i))) {
            unstored.shops << shopOf.at(i);
        }
        fresh = fresh || !offered_.contains(number);
    }
    if (fresh) {
        for (const QString& number : unstored.numbers) {
            offered_.insert(number);
        }
        emit unstoredOrdersFound(
            unstored, unstoredOrdersText(static_cast<int>(unstored.numbers.size()), unstored.shops));
    }
    finish();
}

}  // namespace quorvane::services
