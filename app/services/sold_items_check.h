// The new-order notice's second look: at a long interval (and once shortly
// after it starts), the first page of every first-marketplace shop's paid
// sold-items list is read with the shop's login exactly as the online
// download reads it, and its order numbers are compared with the stored
// orders in one statement by the download's own stored-number test. Paid
// orders that are not stored yet are offered once; numbers offered before
// are not offered again until new ones appear.
//
// That test reads every stored number for each number that no order holds
// (a merged value may hold it anywhere), so the check keeps its statement
// rare: a number once found stored is not looked up again in the same run,
// and a check whose lists hold nothing beyond the numbers found stored or
// offered before sends no statement at all.
//
// The requests go through sysutil's HTTP client on the interface thread, so
// the cookies, the shared expression and the shop key are the download's
// own. That client lets the program's events run while it reads, so the
// window stays responsive, but a request must never run nested inside other
// work: a check starts only when the gate says the program is idle (no
// download, batch, progress window or modal dialog; the shell decides), never
// inside another transfer's event pump, and never inside itself. A check
// that finds the program busy is tried again a little later; a check under
// way gives up between two shops when it is stopped, abandoned or the gate
// closes, and offers nothing then.
//
// Second-marketplace shops are not checked: their orders are read by the
// ppsync module through the messenger logged in on the desk, which asks the
// operator first and cannot run unattended.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

// The offer of the balloon: "有 N 条已付款订单尚未下载（店铺 a、b），点击此处下载".
QString unstoredOrdersText(int count, const QStringList& shops);
// The same offer in the status bar, short enough for a narrow window:
// "有 N 条已付款订单尚未下载，点击下载".
QString unstoredOrdersBarText(int count);

// What one check found: the paid numbers of the lists that no order holds,
// and the shops they belong to (each once, in the order of the accounts).
struct UnstoredOrders {
    QStringList numbers;
    QStringList shops;
};

class SoldItemsCheck : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 10 * 60 * 1000;
    // The first check after a start: shortly after the login or the tick,
    // once the window has settled.
    static constexpr int kFirstDelayMs = 15 * 1000;
    // A check that found the program busy is tried again after this long.
    static constexpr int kRetryMs = 5 * 1000;

    // Whether a check may start now (and go on with the next shop).
    using Gate = std::function<bool()>;

    SoldItemsCheck(db::Database& db, core::library::SysutilLibrary& sysutil, QObject* parent = nullptr);

    void setGate(Gate gate) { gate_ = std::move(gate); }

    // Where the listed numbers are compared with the stored orders: by
    // default at once on the check's connection; the shell hands the
    // comparison to a worker's connection, so that a large order table never
    // holds the window. `done` is called on the check's thread.
    using HeldNumbersDone = std::function<void(const std::optional<QStringList>& held)>;
    using HeldNumbersLookup = std::function<void(const QStringList& numbers, HeldNumbersDone done)>;
    void setHeldNumbersLookup(HeldNumbersLookup lookup) { lookup_ = std::move(lookup); }

    // Starts the checks: the first after firstDelay(), then one every
    // interval(). Nothing has been offered yet in a new start.
    void start();
    // No more checks; a check under way gives up before its next shop.
    void stop();
    bool running() const { return running_; }
    // A check is under way (its requests may be waiting for the network, or
    // its comparison for the database).
    bool checking() const { return checking_; }
    // The check under way is reading the lists: its requests let the
    // program's events run.
    bool reading() const { return reading_; }
    // Asks a check under way to give up before its next shop (another
    // command wants to run); the checks go on at their interval.
    void abandon();

    void setInterval(int milliseconds) { interval_.setInterval(milliseconds); }
    int interval() const { return interval_.interval(); }
    void setFirstDelay(int milliseconds) { firstDelayMs_ = milliseconds; }
    int firstDelay() const { return firstDelayMs_; }
    void setRetryDelay(int milliseconds) { retry_.setInterval(milliseconds); }

    // Checks now, unless the checks are stopped, a check is under way or the
    // gate is closed (then it is tried again after the retry delay). True
    // when the lists were read and their numbers handed to the comparison:
    // its offer, if any, and checkFinished follow, at once with the default
    // comparison. False when no check ran or it gave up (checkFinished has
    // then been sent if it had started).
    bool checkNow();

  signals:
    // Paid orders not stored yet, among them some that were not offered
    // before; text is the balloon's.
    void unstoredOrdersFound(const services::UnstoredOrders& unstored, const QString& text);
    // A check ended, whole or given up.
    void checkFinished();

  private:
    bool mayGoOn() const;
    // Reads the lists and starts the comparison; false when it gave up.
    bool readLists();
    // The comparison's answer for the numbers listed, shopOf[i] the shop of
    // listed[i]: the offer, if there is something new to offer.
    void compared(const QStringList& listed, const QStringList& shopOf,
                  const std::optional<QStringList>& held);
    void finish();

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    Gate gate_;
    HeldNumbersLookup lookup_;
    QTimer first_;
    QTimer interval_;
    QTimer retry_;
    int firstDelayMs_ = kFirstDelayMs;
    // The numbers offered since the start, and those found stored: only
    // numbers in neither are news, and the statement runs only when a list
    // holds news (then for the news and the offered numbers still listed).
    QSet<QString> offered_;
    QSet<QString> stored_;
    bool running_ = false;
    bool checking_ = false;
    bool reading_ = false;
    bool abandoned_ = false;
};

}  // namespace quorvane::services
