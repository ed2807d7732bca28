// "显示所有订单" over a shop of 100,000 (or 1,000,000) orders: the order list
// filled into its model and grid (as the main window does it, with the
// progress shown), against the same rows fetched by the plain mariadb
// command-line client; then the list's first screen, scrolling to the end and
// to the middle, and the text searches whose LIKE starts with a wildcard.
// During every search a 10 ms timer on the interface thread notes the longest
// time its event loop did not run (the window could not paint or answer).
//
// The harness starts its own MariaDB server with scripts/db (in
// build/bench-db, or QUORVANE_BENCH_DB_DIR), seeds the database once with
// quorvane-admin seed (a later run with the same --orders reuses it), then
// alternates the two fetches and reports the median of each, their ratio and
// the peak memory.
//
//   build/bench/order_list_bench [--orders N] [--runs R]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_harness.h"
#include "db/order_repository.h"
#include "db/order_statements.h"
#include "db/seed_repository.h"
#include "orders/orders_area.h"
#include "ui/app_context.h"
#include "ui/widget_prompts.h"

namespace {

using quorvane::bench::die;
using quorvane::bench::run;

// The order list's "all orders" search without filters.
const QString kListStatement = quorvane::db::searchStatement([] {
                                   quorvane::core::orders::SearchRequest all;
                                   all.condition = quorvane::core::orders::SearchCondition::AllOrders;
                                   return all;
                               }())
                                   .sql;

QTextStream out(stdout);

// A memory figure of a process from /proc, in MB: "VmHWM" (peak resident)
// or "VmRSS" (resident now).
double megabytes(const QString& process, const char* key) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key)) {
                return line.mid(static_cast<qsizetype>(qstrlen(key)))
                           .trimmed()
                           .split(' ')
                           .first()
                           .toDouble() /
                       1024.0;
            }
        }
    }
    return 0;
}

// The longest time between two turns of the interface thread's event loop
// while it runs: a timer ticks every 10 ms and the largest gap between its
// ticks (and up to stop()) is kept.
class LoopGapMeter {
  public:
    LoopGapMeter() {
        timer_.setInterval(10);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap in ms since start().
    double stop() {
        tick();
        timer_.stop();
        return longest_;
    }

  private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, (now - last_) / 1e6);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longest_ = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quorvane::bench::setBenchName(QStringLiteral("order_list_bench"));
    const QStringList args = app.arguments();
    const int orders = quorvane::bench::intOption(args, QStringLiteral("--orders"), 100000);
    const int runs = quorvane::bench::intOption(args, QStringLiteral("--runs"), 5);
    const QString binDir = quorvane::bench::binDir();

    // The server and the seeded shop.
    quorvane::db::ServerParams server = quorvane::bench::startServer();
    const int port = server.port;
    const QString database = QStringLiteral("quorvane_bench_%1").arg(orders);
    {
        quorvane::db::Database probe;
        if (!probe.open(server)) {
            die("cannot connect: " + probe.lastError());
        }
        bool seeded = false;
        if (probe.databaseExists(database) && probe.useDatabase(database)) {
            seeded = quorvane::db::SeedRepository(probe).orderCount() == orders;
        }
        if (!seeded) {
            probe.dropDatabase(database);
            out << "seeding " << orders << " orders into " << database << " ...\n";
            out.flush();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVANE_DB_PASSWORD"), server.password);
            out << run(QDir(binDir).filePath("quorvane-admin"),
                       {"seed", "--host", server.host, "--port", QString::number(port), "--user", server.user,
                        "--database", database, "--orders", QString::number(orders), "--seed", "1"},
                       env)
                << "\n";
        }
    }
    server.database = database;

    // The order list as the main window holds it.
    quorvane::ui::WidgetPrompts prompts;
    QTemporaryDir configDir;
    quorvane::AppContext context(binDir, configDir.filePath(QStringLiteral("config.ini")), prompts);
    if (!context.db().open(server)) {
        die("cannot open " + database + ": " + context.db().lastError());
    }
    context.currentOperator() = {QStringLiteral("1"), QStringLiteral("管理员"), QStringLiteral("1"),
                                 QString()};
    QWidget window;
    window.resize(1200, 800);
    auto* bar = new quorvane::orders::OrderFilterBar(&window);
    bar->operatorBox()->addItems({QStringLiteral("显示所有"), QStringLiteral("管理员")});
    bar->operatorBox()->setCurrentIndex(0);
    auto* grid = new QTableView(&window);
    grid->setGeometry(0, 35, 1200, 560);
    auto* lineGrid = new QTableView(&window);
    lineGrid->setGeometry(0, 600, 1200, 156);
    auto* picture = new QLabel(lineGrid);
    auto* progress = new QProgressBar(&window);
    progress->setGeometry(800, 770, 300, 20);
    auto* editBox = new QPlainTextEdit(&window);
    editBox->hide();
    QString lastMessage;
    int messages = 0;
    quorvane::orders::OrdersAreaWidgets widgets;
    widgets.list = {grid, bar, progress, nullptr, editBox, nullptr, [&](const QString& text) {
                        lastMessage = text;
                        ++messages;
                    }};
    widgets.detail = {lineGrid, picture, progress, [](const QString&) {}};
    quorvane::orders::createContextMenus(&window, widgets.menus);
    quorvane::orders::OrdersArea area(context, widgets);
    window.show();
    QApplication::processEvents();

    // The plain client, with the password in its environment.
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(QStringLiteral("MYSQL_PWD"), server.password);
    // With peak set, the client's peak memory is sampled while it runs (and
    // the time is then not representative).
    auto plainFetch = [&](double* peak = nullptr) {
        QProcess client;
        client.setProcessEnvironment(clientEnv);
        client.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        client.start(QStringLiteral("mariadb"),
                     {"--no-defaults", "-h", server.host, "-P", QString::number(port), "-u", server.user,
                      "--batch", "--skip-column-names", "-D", database, "-e", kListStatement});
        if (peak) {
            client.waitForStarted();
            const QString pid = QString::number(client.processId());
            while (!client.waitForFinished(2)) {
                *peak = std::max(*peak, megabytes(pid, "VmHWM:"));
            }
        }
        if ((client.state() != QProcess::NotRunning && !client.waitForFinished(10 * 60 * 1000)) ||
            client.exitCode() != 0) {
            die("the mariadb client failed: " + QString::fromUtf8(client.readAllStandardError()));
        }
        return timer.nsecsElapsed() / 1e6;
    };
    // The same rows read by Qt SQL on the program's connection, without a model.
    auto rawFetch = [&] {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery q(QSqlDatabase::database(context.db().connectionName(), false));
        q.setForwardOnly(true);
        q.exec(kListStatement);
        qint64 fields = 0;
        while (q.next()) {
            for (int i = 0; i < 16; ++i) {
                fields += q.value(i).isNull() ? 0 : 1;
            }
        }
        return timer.nsecsElapsed() / 1e6;
    };
    // The time from the start of a search until its first screen of rows is
    // painted with their texts.
    QElapsedTimer searchTimer;
    double firstScreenMs = -1;
    QObject::connect(&area.list().model(), &QAbstractItemModel::rowsInserted, [&] {
        if (firstScreenMs < 0) {
            grid->viewport()->repaint();
            firstScreenMs = searchTimer.nsecsElapsed() / 1e6;
        }
    });
    LoopGapMeter gapMeter;
    double longestGapMs = 0;
    auto timedSearch = [&](const std::function<void()>& search) {
        firstScreenMs = -1;
        gapMeter.start();
        searchTimer.start();
        search();
        const double elapsed = searchTimer.nsecsElapsed() / 1e6;
        longestGapMs = gapMeter.stop();
        return elapsed;
    };
    auto listFetch = [&] {
        // "显示所有订单" chosen from another condition: the list searches at once.
        bar->conditionBox()->setCurrentIndex(9);
        const double elapsed = timedSearch([&] { bar->conditionBox()->setCurrentIndex(10); });
        if (area.list().rows().size() != orders) {
            die(QStringLiteral("the list holds %1 orders").arg(area.list().rows().size()));
        }
        return elapsed;
    };
    // A scroll of the grid, painted (the rows' texts are read as they show).
    auto timedScroll = [&](int row) {
        QElapsedTimer timer;
        timer.start();
        grid->scrollTo(area.list().model().index(row, 0), QAbstractItemView::PositionAtTop);
        grid->viewport()->repaint();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        const QString name = area.list().model().cellText(row, 2);
        if (name.isEmpty()) {
            die(QStringLiteral("row %1 shows no name after scrolling").arg(row));
        }
        return elapsed;
    };

    const double baseline = megabytes("self", "VmRSS:");
    plainFetch();  // warm the server's caches
    listFetch();
    std::vector<double> plain;
    std::vector<double> list;
    std::vector<double> firstScreen;
    std::vector<double> listGaps;
    for (int i = 0; i < runs; ++i) {
        plain.push_back(plainFetch());
        messages = 0;
        list.push_back(listFetch());
        firstScreen.push_back(firstScreenMs);
        listGaps.push_back(longestGapMs);
    }
    const double scrollEndMs = timedScroll(orders - 1);
    const double scrollMiddleMs = timedScroll(orders / 2);
    const double scrollStartMs = timedScroll(0);
    const int progressUpdates = messages;
    const QString listedMessage = lastMessage;
    const qsizetype listedOrders = area.list().rows().size();
    const double listed = megabytes("self", "VmRSS:");
    const double listPeak = megabytes("self", "VmHWM:");
    // The text searches: a LIKE that starts with "%" cannot use an index, so
    // the server reads every order; shown by the plan and the time.
    struct TextSearch {
        const char* title;
        int entry;
        QString text;
    };
    const TextSearch searches[] = {
        {"buyer account like '%x%'", 2, QStringLiteral("x")},
        {"buyer account like '%a%'", 2, QStringLiteral("a")},
        {"receiver address like '%西湖%'", 5, QStringLiteral("西湖")},
        {"receiver name like '%nobody%' (none)", 3, QStringLiteral("nobody")},
    };
    QStringList searchLines;
    for (const TextSearch& t : searches) {
        bar->conditionBox()->setCurrentIndex(t.entry);
        bar->textBox()->setText(t.text);
        const double total = timedSearch([&] { area.list().queryButtonPressed(); });
        quorvane::core::orders::SearchRequest request =
            area.list().request(static_cast<quorvane::core::orders::SearchCondition>(t.entry));
        const QString plan =
            quorvane::db::OrderRepository(context.db()).searchPlan(request).join(QStringLiteral("; "));
        searchLines << QString::asprintf(
                           "%-45s %8.1f ms, first screen %7.1f ms, window blocked at most %7.1f ms, "
                           "%lld orders; plan: ",
                           t.title, total, firstScreenMs, longestGapMs,
                           static_cast<long long>(area.list().rows().size())) +
                           plan;
    }
    const double afterSearches = megabytes("self", "VmHWM:");
    double clientPeak = 0;
    plainFetch(&clientPeak);
    // Qt SQL reading a million full rows takes minutes (and the server may
    // drop the connection meanwhile): measured for smaller shops only.
    std::vector<double> raw;
    for (int i = 0; orders <= 200000 && i < runs; ++i) {
        raw.push_back(rawFetch());
    }

    const double plainMs = median(plain);
    const double listMs = median(list);
    out << "orders listed:                 " << listedOrders << "\n"
        << "status message:                " << listedMessage << "\n"
        << "progress updates in one fill:  " << progressUpdates << "\n"
        << QString::asprintf("plain mariadb client (median of %d): %8.1f ms\n", runs, plainMs)
        << QString::asprintf("order list into the model (median):  %8.1f ms\n", listMs)
        << QString::asprintf("Qt SQL fetch alone, no model (median): %6.1f ms\n",
                             raw.empty() ? 0.0 : median(raw))
        << QString::asprintf("ratio list / plain client:            %8.2f (goal: at most 1.5)\n",
                             listMs / plainMs)
        << QString::asprintf("first screen of rows (median):        %8.1f ms (goal: at most 500)\n",
                             median(firstScreen))
        << QString::asprintf("window blocked at most (median / worst of the runs): %.1f / %.1f ms\n",
                             median(listGaps), *std::max_element(listGaps.begin(), listGaps.end()))
        << QString::asprintf("scroll to the end / middle / start:   %.1f / %.1f / %.1f ms\n", scrollEndMs,
                             scrollMiddleMs, scrollStartMs)
        << QString::asprintf("memory: resident before %.0f MB, with the list %.0f MB, peak %.0f MB\n",
                             baseline, listed, listPeak)
        << QString::asprintf("memory growth at the peak:            %8.0f MB (goal: at most 150)\n",
                             std::max(listPeak, afterSearches) - baseline)
        << QString::asprintf("peak memory of the mariadb client: %.0f MB\n", clientPeak)
        << "text searches over " << orders << " orders (whole search, ids and counts):\n  "
        << searchLines.join(QStringLiteral("\n  ")) << "\n";
    out.flush();
    return listMs <= 1.5 * plainMs ? 0 : 3;
}
