/*
 * Runs two threads, each opening its own db::Database with its desk's connection values and an
 * OrderEntryRepository, and has both save order number prefix+r in round r. A std::barrier lines
 * the threads up once after connecting and again before every round. After both threads join, a
 * round counts toward storedOnce only when one outcome is Stored and the other Duplicate; any
 * other pair becomes a text in faults. The measured time covers connecting as well as every round.
 */
#include "support/desk_race.h"

#include <QElapsedTimer>

#include <barrier>
#include <thread>
#include <vector>

#include "db/order_entry_repository.h"

namespace quorvane::testing {
namespace {

// The two desks' orders are identical except for name and service, which carry the desk's name, so
// a stored row shows which desk won.
core::orders::OrderFields raceOrder(const QString& number, const QString& desk) {
    core::orders::OrderFields f;
    f.payDate = QStringLiteral("2024-03-01 10:00:00");
    f.account = QStringLiteral("shop_a");
    f.plat = QStringLiteral("0");
    f.name = desk;
    f.mobile = QStringLiteral("13800000000");
    f.address = QStringLiteral("浙江省杭州市西湖区");
    f.tOrder = number;
    f.service = desk;
    f.status = 1;
    return f;
}

// Each order is saved with two identical lines.
core::orders::LineWrite raceLine(const QString& name) {
    core::orders::LineWrite line;
    line.productId = QStringLiteral("0");
    line.variantId = QStringLiteral("0");
    line.cells = {QStringLiteral("1"),    name,
                  QStringLiteral("大号"), QStringLiteral("原色"),
                  QStringLiteral("12.5"), QStringLiteral("2"),
                  QStringLiteral("1"),    QStringLiteral("25")};
    return line;
}

// Failed, and any value outside the listed ones, gives "failed".
QString outcomeText(db::SaveOutcome outcome) {
    switch (outcome) {
        case db::SaveOutcome::Stored:
            return QStringLiteral("stored");
        case db::SaveOutcome::Duplicate:
            return QStringLiteral("duplicate");
        case db::SaveOutcome::Unknown:
            return QStringLiteral("unknown");
        case db::SaveOutcome::Failed:
            break;
    }
    return QStringLiteral("failed");
}

}  // namespace

DeskRaceResult raceDesks(const DeskRace& race) {
    DeskRaceResult result;
    const auto rounds = static_cast<std::size_t>(race.rounds);
    // Outcomes start as Failed, so a desk whose connection failed reports failed for every round.
    std::vector<db::SaveOutcome> outcomes[2] = {
        std::vector<db::SaveOutcome>(rounds, db::SaveOutcome::Failed),
        std::vector<db::SaveOutcome>(rounds, db::SaveOutcome::Failed)};
    bool connected[2] = {false, false};
    // With a count of 2, each arrive_and_wait releases only when both threads have arrived. A desk
    // that failed to connect still arrives every round, so the other desk is never left waiting.
    std::barrier start(2);
    auto desk = [&](int index) {
        // A connection belongs to the thread that opened it.
        db::Database db;
        // Each thread writes only its own slot of connected and outcomes; the main thread reads
        // them only after both joins.
        connected[index] = db.open(index == 0 ? race.deskA : race.deskB);
        const QString name = index == 0 ? QStringLiteral("甲") : QStringLiteral("乙");
        db::OrderEntryRepository repo(db, race.lockTimeoutSeconds);
        start.arrive_and_wait();
        for (std::size_t r = 0; r < rounds; ++r) {
            start.arrive_and_wait();
            if (connected[index]) {
                outcomes[index][r] = repo.insertOrder(raceOrder(race.prefix + QString::number(r), name),
                                                      {raceLine(name), raceLine(name)})
                                         .outcome;
            }
        }
    };
    QElapsedTimer timer;
    timer.start();
    std::thread a(desk, 0);
    std::thread b(desk, 1);
    a.join();
    b.join();
    result.milliseconds = timer.elapsed();
    // For example, two Stored outcomes in round 3 add "round 3: stored/stored" to faults.
    for (std::size_t r = 0; r < rounds; ++r) {
        const db::SaveOutcome first = outcomes[0][r];
        const db::SaveOutcome second = outcomes[1][r];
        const bool once = (first == db::SaveOutcome::Stored && second == db::SaveOutcome::Duplicate) ||
                          (first == db::SaveOutcome::Duplicate && second == db::SaveOutcome::Stored);
        if (once) {
            ++result.storedOnce;
        } else {
            result.faults
                << QStringLiteral("round %1: %2/%3").arg(r).arg(outcomeText(first), outcomeText(second));
        }
    }
    return result;
}

}  // namespace quorvane::testing
