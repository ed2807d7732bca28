// The new-order notice under load: twenty desks, each on its own connection,
// look for other desks' new orders at the notice's interval against a shop of
// 100,000 orders with their history, while the desks keep storing orders.
// Reports the server time of one look (median and slowest, measured around
// the statement on loopback), the looks per second of the twenty desks, the
// rows the server read per look, and the plan (EXPLAIN) of the look.
//
// The harness starts its own MariaDB server with scripts/db (in
// build/bench-db, or QUORVANE_BENCH_DB_DIR) and seeds the database once.
//
//   build/bench/new_order_poll_bench [--orders N] [--desks D] [--interval MS]
//                                    [--rounds R] [--stores-per-second S]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_harness.h"
#include "core/orders/new_order_notice.h"
#include "core/orders/order_entry.h"
#include "db/new_order_repository.h"
#include "db/order_entry_repository.h"
#include "db/order_history_repository.h"
#include "db/seed_repository.h"

namespace {

using quorvane::bench::die;
namespace db = quorvane::db;
namespace orders = quorvane::core::orders;

// Written only from the main thread.
QTextStream out(stdout);

// Operator name and address both come from n, so a desk number names the same desk in the writer
// and in the lookers.
orders::HistoryActor desk(int n) {
    return {QStringLiteral("客服%1").arg(n), QStringLiteral("192.168.1.%1").arg(n)};
}

// An order as the entry window stores it.
bool storeOrder(db::Database& connection, int n) {
    orders::OrderFields f;
    f.payDate = QStringLiteral("2024-03-01 10:00:00");
    f.account = QStringLiteral("shop_a");
    f.plat = QStringLiteral("0");
    f.name = QStringLiteral("买家%1").arg(n);
    f.mobile = QStringLiteral("13800000000");
    f.address = QStringLiteral("浙江省杭州市西湖区");
    f.service = connection.actor().operatorName;
    f.status = 1;
    orders::LineWrite line;
    line.productId = QStringLiteral("0");
    line.variantId = QStringLiteral("0");
    line.cells = {"1", "杯子", "大号", "原色", "10", "1", "0", "10"};
    return db::OrderEntryRepository(connection).insertOrder(f, {line}).outcome == db::SaveOutcome::Stored;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Takes the value at index p × size, capped at the last. Of 60 looks, p 0.5 picks index 30, p
    // 0.95 picks index 57, and p 1.0 picks the slowest. An empty list gives 0.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quorvane::bench::setBenchName(QStringLiteral("new_order_poll_bench"));
    const QStringList args = app.arguments();
    // Each option falls back to the default shown and is at least 1.
    const int orderCount = quorvane::bench::intOption(args, QStringLiteral("--orders"), 100000);
    const int desks = quorvane::bench::intOption(args, QStringLiteral("--desks"), 20);
    const int interval = quorvane::bench::intOption(args, QStringLiteral("--interval"), 30000);
    const int rounds = quorvane::bench::intOption(args, QStringLiteral("--rounds"), 3);
    const int storesPerSecond = quorvane::bench::intOption(args, QStringLiteral("--stores-per-second"), 2);

    // The server and the seeded shop with its history.
    db::ServerParams server = quorvane::bench::startServer();
    // The order count is part of the name, so shops of different sizes live side by side.
    const QString database = QStringLiteral("quorvane_poll_bench_%1").arg(orderCount);
    {
        db::Database probe;
        if (!probe.open(server)) {
            die("cannot connect: " + probe.lastError());
        }
        bool seeded = false;
        if (probe.databaseExists(database) && probe.useDatabase(database)) {
            // A shop with at least the requested orders is reused, and its history is then taken
            // as already seeded.
            seeded = db::SeedRepository(probe).orderCount() >= orderCount;
        }
        if (!seeded) {
            probe.dropDatabase(database);
            out << "seeding " << orderCount << " orders into " << database << " ...\n";
            out.flush();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVANE_DB_PASSWORD"), server.password);
            out << quorvane::bench::run(QDir(quorvane::bench::binDir()).filePath("quorvane-admin"),
                                        {"seed", "--host", server.host, "--port",
                                         QString::number(server.port), "--user", server.user, "--database",
                                         database, "--orders", QString::number(orderCount), "--seed", "1"},
                                        env)
                << "\n";
            // The seed ran in a child process, so this connection has to select the new database
            // itself.
            if (!probe.useDatabase(database)) {
                die("cannot use " + database);
            }
        }
        if (!db::ensureOrderHistoryTable(probe)) {
            die("cannot prepare the order history: " + probe.lastError());
        }
        db::SeedRepository seed(probe);
        if (!seeded && !seed.seedOrderHistory(desks, 2)) {
            die("cannot seed the order history: " + seed.error());
        }
        // -1 is printed when a count cannot be read.
        out << "orders: " << seed.orderCount().value_or(-1)
            << ", history entries: " << seed.historyCount().value_or(-1) << "\n";
    }
    // Every connection opened from here on selects the bench database.
    server.database = database;

    // Every desk stores orders now and then while all of them look.
    std::atomic<bool> done{false};
    std::atomic<int> stored{0};
    // One writer stores orders for the desks in turn (n % desks), 500 ms apart with the default
    // rate, until the lookers are done. A failed store is only left uncounted.
    std::thread writer([&] {
        db::Database connection;
        if (!connection.open(server)) {
            die("writer cannot connect: " + connection.lastError());
        }
        int n = 0;
        while (!done) {
            connection.setActor(desk(n % desks));
            if (storeOrder(connection, n)) {
                ++stored;
            }
            ++n;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000 / storesPerSecond));
        }
    });

    std::mutex lock;
    std::vector<double> lookMs;
    std::vector<double> rowsRead;
    std::atomic<qint64> told{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> lookers;
    for (int d = 0; d < desks; ++d) {
        lookers.emplace_back([&, d] {
            db::Database connection;
            if (!connection.open(server)) {
                die("desk cannot connect: " + connection.lastError());
            }
            db::NewOrderRepository repository(connection);
            db::SeedRepository status(connection);
            // Each desk's mark starts at the newest creation it sees on connecting, so only orders
            // stored later can be reported to it.
            orders::NewOrderMark mark(repository.latestCreation().value_or(0));
            // The desks start spread over the interval, as desks that logged
            // in at different times do.
            std::this_thread::sleep_for(std::chrono::milliseconds(interval * d / desks));
            for (int round = 0; round < rounds; ++round) {
                // This session's handler counters, read before and after, give the index reads of
                // the look alone. They are fetched outside the timed part.
                const qint64 readBefore =
                    status.sessionStatus(QStringLiteral("Handler_read_next")).value_or(0) +
                    status.sessionStatus(QStringLiteral("Handler_read_key")).value_or(0);
                QElapsedTimer timer;
                timer.start();
                const auto found = repository.createdAfter(mark.lookAfter(), desk(d));
                // Only the createdAfter call is timed.
                const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                const qint64 readAfter =
                    status.sessionStatus(QStringLiteral("Handler_read_next")).value_or(0) +
                    status.sessionStatus(QStringLiteral("Handler_read_key")).value_or(0);
                // A failed look ends the whole process, from whichever thread it happens in.
                if (!found) {
                    die("a look failed: " + connection.lastError());
                }
                told += static_cast<qint64>(mark.take(*found).size());
                {
                    // Every looker shares these vectors, so each push happens under the one mutex.
                    std::lock_guard<std::mutex> guard(lock);
                    lookMs.push_back(ms);
                    rowsRead.push_back(static_cast<double>(readAfter - readBefore));
                }
                // The sleep is the interval minus the time since this round's timer started, so
                // each desk looks at a steady pace. After a 40 ms round, the default sleep is
                // 29,960 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(interval) -
                                            std::chrono::nanoseconds(timer.nsecsElapsed()));
            }
        });
    }
    // Lookers are joined before done is set, so orders keep arriving for the whole measurement.
    for (std::thread& looker : lookers) {
        looker.join();
    }
    // The wall time spans the staggered starts and each desk's last sleep.
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    done = true;
    writer.join();

    db::Database planner;
    if (!planner.open(server)) {
        die("cannot connect: " + planner.lastError());
    }
    db::NewOrderRepository repository(planner);
    // The plan is taken on a new connection after the run, as desk 0, for a look starting just
    // below the newest creation mark.
    const qint64 latest = repository.latestCreation().value_or(0);
    const auto plan = repository.plan(latest - 10, desk(0));

    out << desks << " desks, interval " << interval << " ms, " << rounds << " looks each, " << stored
        << " orders stored meanwhile, " << told << " told\n";
    out << "look (server time on loopback): median " << percentile(lookMs, 0.5) << " ms, 95% "
        << percentile(lookMs, 0.95) << " ms, slowest " << percentile(lookMs, 1.0) << " ms\n";
    // With the defaults, 60 looks over about 118 s give about 0.5 looks per second.
    out << "looks per second (all desks): " << static_cast<double>(lookMs.size()) / seconds << "\n";
    out << "index rows read per look: median " << percentile(rowsRead, 0.5) << ", most "
        << percentile(rowsRead, 1.0) << "\n";
    out << "EXPLAIN (table key type rows):\n";
    // A failed plan prints a single "(failed)" line.
    for (const QString& row : plan.value_or(QStringList{QStringLiteral("(failed)")})) {
        out << "  " << row << "\n";
    }
    return 0;
}
