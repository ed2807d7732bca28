// The catalogue lookup of the order windows over 10,000 products: every
// keystroke in a product box runs one prefix search. Measured twice: the
// search alone (ProductRepository::prefixSearch), and one keystroke in the
// real entry window, which also refills and places the product picker.
//
// The harness starts its own MariaDB server with scripts/db (in
// build/bench-db, or QUORVANE_BENCH_DB_DIR), fills a catalogue once, and
// reports the median and the slowest of the runs for each kind of prefix.
//
//   build/bench/product_lookup_bench [--products N] [--runs R]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "bench_harness.h"
#include "db/database_setup.h"
#include "db/product_repository.h"
#include "db/seed_repository.h"
#include "order_windows/entry_window.h"
#include "ui/app_context.h"
#include "ui/widget_prompts.h"

namespace {

using quorvane::core::products::ProductColumn;

using quorvane::bench::die;

QTextStream out(stdout);

struct Figures {
    double median;
    double slowest;
};

Figures figures(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// Product i: code letter + four digits, a Chinese name from a word list and
// the number, the supplier's article number "HH-" + number (every article
// number shares the prefix "H").
const char* const kWords[] = {"连衣裙",   "羊毛围巾", "手工杯垫", "棉麻衬衫", "真皮钱包", "陶瓷茶杯",
                              "帆布背包", "丝巾",     "运动短裤", "毛绒玩具", "木质梳子", "竹编果篮"};

void fillCatalogue(quorvane::db::Database& db, int products) {
    const int words = static_cast<int>(std::size(kWords));
    quorvane::db::SeedRepository seeds(db);
    db.begin();
    for (int i = 0; i < products; ++i) {
        const QString sn = QStringLiteral("%1%2").arg(QChar('A' + i % 26)).arg(i, 4, 10, QChar('0'));
        const QString name = QString::fromUtf8(kWords[i % words]) + QString::number(i);
        const std::optional<QString> id = seeds.addProduct(
            sn, QStringLiteral("HH-%1").arg(i), QStringLiteral("日用"), name, QStringLiteral("S|M|L"));
        if (!id) {
            die("cannot add a product: " + seeds.error());
        }
        for (const char* colour : {"红色", "蓝色"}) {
            seeds.addVariant(*id, QString::fromUtf8(colour), QStringLiteral("10"), QStringLiteral("20"),
                             QStringLiteral("5"), QVariant(QMetaType(QMetaType::QByteArray)));
        }
    }
    db.commit();
    seeds.analyseCatalogue();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quorvane::bench::setBenchName(QStringLiteral("product_lookup_bench"));
    const QStringList args = app.arguments();
    const int products = quorvane::bench::intOption(args, QStringLiteral("--products"), 10000);
    const int runs = quorvane::bench::intOption(args, QStringLiteral("--runs"), 51);
    const QString binDir = quorvane::bench::binDir();
    quorvane::db::ServerParams server = quorvane::bench::startServer();
    const QString database = QStringLiteral("quorvane_bench_products_%1").arg(products);
    {
        quorvane::db::Database probe;
        if (!probe.open(server)) {
            die("cannot connect: " + probe.lastError());
        }
        bool filled = false;
        if (probe.databaseExists(database) && probe.useDatabase(database)) {
            filled = quorvane::db::SeedRepository(probe).productCount() == products;
        }
        if (!filled) {
            probe.dropDatabase(database);
            const quorvane::db::PrepareResult prepared =
                quorvane::db::prepareDatabase(server, database, false);
            if (!prepared.error.isEmpty()) {
                die("cannot create the tables: " + prepared.error);
            }
            probe.useDatabase(database);
            out << "adding " << products << " products to " << database << " ...\n";
            out.flush();
            fillCatalogue(probe, products);
        }
    }

    quorvane::ui::WidgetPrompts prompts;
    QTemporaryDir configDir;
    quorvane::AppContext context(binDir, configDir.filePath(QStringLiteral("config.ini")), prompts);
    quorvane::db::ServerParams params = server;
    params.database = database;
    if (!context.db().open(params)) {
        die("cannot open " + database + ": " + context.db().lastError());
    }
    context.currentOperator() = {QStringLiteral("1"), QStringLiteral("管理员"), QStringLiteral("1"),
                                 QString()};
    quorvane::db::ProductRepository repository(context.db());
    auto* window = new quorvane::orders::EntryWindow(context, {});
    window->show();
    QApplication::processEvents();

    struct Case {
        const char* what;
        ProductColumn column;
        QString prefix;
        const char* box;
    };
    const Case cases[] = {
        {"code, one letter", ProductColumn::Code, QStringLiteral("K"), "添加订单产品编号框"},
        {"code, three characters", ProductColumn::Code, QStringLiteral("K02"), "添加订单产品编号框"},
        {"code, a whole code", ProductColumn::Code, QStringLiteral("K0010"), "添加订单产品编号框"},
        {"name, first character", ProductColumn::Name, QStringLiteral("丝"), "添加订单产品名称框"},
        {"name, word and digit", ProductColumn::Name, QStringLiteral("丝巾1"), "添加订单产品名称框"},
        {"article number, every product", ProductColumn::ArticleNumber, QStringLiteral("H"),
         "添加订单产品货号框"},
        {"nothing matches", ProductColumn::Code, QStringLiteral("ZZZ9"), "添加订单产品编号框"},
    };
    out << QString::asprintf("%d products, %d runs each; times in ms (median / slowest)\n\n", products, runs);
    out << QString::asprintf("%-32s %8s %17s %17s\n", "prefix", "matches", "search alone", "keystroke");
    bool instant = true;
    for (const Case& c : cases) {
        std::vector<double> search;
        std::vector<double> keystroke;
        size_t matches = 0;
        auto* edit = window->findChild<QLineEdit*>(QString::fromUtf8(c.box));
        for (int i = 0; i <= runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const auto found = repository.prefixSearch(c.column, c.prefix);
            const double searchMs = timer.nsecsElapsed() / 1e6;
            if (!found) {
                die("the search failed");
            }
            matches = found->size();
            // One keystroke: the box's text changes, the search runs and the
            // picker is refilled.
            edit->clear();
            timer.restart();
            edit->setText(c.prefix);
            const double keyMs = timer.nsecsElapsed() / 1e6;
            if (i > 0) {  // the first run warms the caches
                search.push_back(searchMs);
                keystroke.push_back(keyMs);
            }
        }
        if (window->lookup().picker()->count() != static_cast<int>(matches) && matches > 0) {
            die("the picker does not hold the matches");
        }
        const Figures s = figures(search);
        const Figures k = figures(keystroke);
        out << QString::asprintf("%-32s %8zu %8.2f / %6.2f %8.2f / %6.2f\n", c.what, matches, s.median,
                                 s.slowest, k.median, k.slowest);
        // "Instant": a keystroke that narrows the catalogue answers well within
        // one frame of typing (50 ms).
        if (matches < 1000 && k.median > 50) {
            instant = false;
        }
    }
    out.flush();
    delete window;
    return instant ? 0 : 3;
}
