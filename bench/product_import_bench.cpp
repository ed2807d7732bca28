// The batch import of the product module over 10,000 products with three
// colours each (30,000 rows), against a plain LOAD DATA LOCAL INFILE of the
// same rows by the mariadb client; then the product manager's search as the
// operator types, over the imported catalogue.
//
// The import is timed from the file on disk to the commit: reading and
// decoding, checking every row, and storing in one transaction. LOAD DATA is
// timed for the two tables together (products with their ids, then the
// variants), including the client's start. Each is run --runs times on
// emptied tables and the median is reported.
//
//   build/bench/product_import_bench [--products N] [--runs R] [--import-only]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "bench_harness.h"
#include "db/catalogue_repository.h"
#include "db/database_setup.h"
#include "db/seed_repository.h"
#include "import_window.h"
#include "product_list_model.h"
#include "product_manager_window.h"
#include "services/catalogue_import.h"
#include "ui/widget_prompts.h"

namespace {

using quorvane::bench::die;

// The bench's report goes to standard output through this stream. It is flushed before the early
// exit for --import-only and again before the window part starts.
QTextStream out(stdout);

// Sorts its own copy and takes the element at size/2. For an odd count that is the middle value;
// for an even count it is the upper of the two middle ones, so four values give index 2. Every
// vector passed here gets one value per run, so --runs must be at least 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Name stems cycle by product index: product i is named kWords[i % 12] followed by i. A stem
// repeats every 12 products, but each name stays unique by its number.
const char* const kWords[] = {"连衣裙",   "羊毛围巾", "手工杯垫", "棉麻衬衫", "真皮钱包", "陶瓷茶杯",
                              "帆布背包", "丝巾",     "运动短裤", "毛绒玩具", "木质梳子", "竹编果篮"};
// Each product gets one variant per colour, so the CSV holds three rows per product and the
// variant file holds three rows per product id.
const char* const kColours[] = {"红色", "蓝色", "黑色"};

// Writes the text as UTF-8 and stops the bench if the file cannot be opened or written. The file
// closes when the QFile goes out of scope.
void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        die("cannot write " + path);
    }
}

// Called before each timed run so that both ways start from empty tables. On failure, die stops
// the bench with the repository's error.
void emptyCatalogue(quorvane::db::Database& db) {
    quorvane::db::SeedRepository seeds(db);
    if (!seeds.emptyCatalogue()) {
        die("cannot empty the catalogue: " + seeds.error());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The bench runs without a display unless the caller already chose a platform, because the
    // manager window is shown later.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quorvane::bench::setBenchName(QStringLiteral("product_import_bench"));
    const QStringList args = app.arguments();
    const int products = quorvane::bench::intOption(args, QStringLiteral("--products"), 10000);
    const int runs = quorvane::bench::intOption(args, QStringLiteral("--runs"), 3);
    quorvane::db::ServerParams server = quorvane::bench::startServer();
    const QString database = QStringLiteral("quorvane_bench_import");
    quorvane::db::Database db;
    if (!db.open(server)) {
        die("cannot connect: " + db.lastError());
    }
    // Drops any database left by an earlier run before the tables are created afresh. This lets
    // the variant count checked after the runs start from zero.
    db.dropDatabase(database);
    const quorvane::db::PrepareResult prepared = quorvane::db::prepareDatabase(server, database, false);
    if (!prepared.error.isEmpty()) {
        die("cannot create the tables: " + prepared.error);
    }
    db.useDatabase(database);
    // Every generated row names this one class, both in the CSV and in the product file for LOAD
    // DATA.
    if (!quorvane::db::CatalogueRepository(db).addClass(QStringLiteral("日用"))) {
        die("cannot add the class");
    }

    // The same rows three ways: the import's file, and the two tables' rows
    // for LOAD DATA.
    QTemporaryDir dir;
    // The import finds its columns through mapHeader on this header row. Each data row has ten
    // fields, and the last one, the picture file name, is left empty.
    QString csv = QStringLiteral(
        "产品编号,原编号/货号,产品分类,产品名称,产品规格,产品颜色,成本,价格,库存,图片文件名\n");
    QString productRows;
    QString variantRows;
    const int words = static_cast<int>(std::size(kWords));
    for (int i = 0; i < products; ++i) {
        // A letter cycling A to Z, then i padded to five digits. For example, i = 27 gives 'A' + 1
        // and "00027", so the code is "B00027".
        const QString sn = QStringLiteral("%1%2").arg(QChar('A' + i % 26)).arg(i, 5, 10, QChar('0'));
        const QString name = QString::fromUtf8(kWords[i % words]) + QString::number(i);
        const QString osn = QStringLiteral("HH-%1").arg(i);
        // The first arg fills %1 with the id i + 1, written explicitly so the variant rows can
        // refer to it. The three-string arg then fills %2 to %4 with code, article number and
        // name. The name therefore lands after the class and before the sizes.
        productRows += QStringLiteral("%1\t%2\t%3\t日用\t%4\tS|M|L\n").arg(i + 1).arg(sn, osn, name);
        for (int c = 0; c < 3; ++c) {
            const QString colour = QString::fromUtf8(kColours[c]);
            // The price is 20 + i % 50 with ".5" appended. For example, i = 73 gives "43.5", and
            // prices run from 20.5 to 69.5.
            const QString price = QStringLiteral("%1.5").arg(20 + i % 50);
            // The five-string arg fills %1 to %5 with code, article number, name, colour and
            // price. The following arg fills %6 with the stock, i % 9, which runs from 0 to 8. The
            // cost is fixed at 10.
            csv += QStringLiteral("%1,%2,日用,%3,S|M|L,%4,10,%5,%6,\n")
                       .arg(sn, osn, name, colour, price)
                       .arg(i % 9);
            // This variant row carries the same product id, colour, cost 10, price and stock as
            // the CSV row above, so both ways store identical values.
            variantRows += QStringLiteral("%1\t%2\t10\t%3\t%4\n").arg(i + 1).arg(colour, price).arg(i % 9);
        }
    }
    const QString csvPath = dir.filePath(QStringLiteral("products.csv"));
    const QString productPath = dir.filePath(QStringLiteral("product.tsv"));
    const QString variantPath = dir.filePath(QStringLiteral("product_s.tsv"));
    writeFile(csvPath, csv);
    writeFile(productPath, productRows);
    writeFile(variantPath, variantRows);

    // The client gets the password through MYSQL_PWD in its environment instead of on its command
    // line.
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(QStringLiteral("MYSQL_PWD"), server.password);
    // CPU time of each way, client and server together: on a busy machine
    // wall time swings with the other work, this hardly does.
    std::vector<double> loadCpu;
    std::vector<double> importCpu;
    std::vector<double> importServerCpu;
    std::vector<double> loadServerCpu;
    // Wall time runs from before the client process starts until it exits, so the client's start
    // is included. The CPU figure adds the server's CPU delta to the delta of childrenCpuMs taken
    // around the run.
    const auto loadData = [&] {
        const double serverBefore = quorvane::bench::serverCpuMs();
        const double childBefore = quorvane::bench::childrenCpuMs();
        QProcess client;
        client.setProcessEnvironment(clientEnv);
        QElapsedTimer timer;
        timer.start();
        client.start(
            QStringLiteral("mariadb"),
            {"--no-defaults", "--local-infile=1", "-h", server.host, "-P", QString::number(server.port), "-u",
             server.user, "-D", database, "--default-character-set=utf8mb4", "-e",
             quorvane::db::SeedRepository::catalogueLoadStatement(productPath, variantPath)});
        // Waits up to ten minutes. A timeout or a non-zero exit code stops the bench with the
        // client's error output.
        if (!client.waitForFinished(10 * 60 * 1000) || client.exitCode() != 0) {
            die("LOAD DATA failed: " + QString::fromUtf8(client.readAllStandardError()));
        }
        const double elapsed = timer.nsecsElapsed() / 1e6;
        loadServerCpu.push_back(quorvane::bench::serverCpuMs() - serverBefore);
        loadCpu.push_back(loadServerCpu.back() + quorvane::bench::childrenCpuMs() - childBefore);
        return elapsed;
    };
    std::vector<double> phases;  // reading and checking the file
    // Reads and decodes the CSV, builds the import context from the database, and plans (checks)
    // every row before storing the plan. Any problem in these steps stops the bench, so each timed
    // value is a successful import.
    const auto import = [&] {
        const double serverBefore = quorvane::bench::serverCpuMs();
        const double ownBefore = quorvane::bench::ownCpuMs();
        QElapsedTimer timer;
        timer.start();
        QString problem;
        const auto file = quorvane::services::readCatalogueFile(csvPath, problem);
        if (!file) {
            die(problem);
        }
        const auto context = quorvane::services::importContext(db, {}, {}, problem);
        if (!context) {
            die(problem);
        }
        const quorvane::core::products::ImportPlan plan = quorvane::core::products::planImport(
            file->records, quorvane::core::products::mapHeader(file->records.first().fields, {}), *context);
        if (!plan.errors.isEmpty()) {
            die(plan.errors.first().text());
        }
        // The time up to this point is the reading-and-checking phase. It is recorded only after
        // storing, alongside the full time.
        const double checked = timer.nsecsElapsed() / 1e6;
        const quorvane::services::ImportOutcome outcome =
            quorvane::services::storeImport(db, plan, {}, quorvane::product::pictureForImport);
        phases.push_back(checked);
        // The tables were emptied before this run, so every product must count as added.
        if (!outcome.stored || outcome.added != products) {
            die("the import failed: " + outcome.problem);
        }
        const double elapsed = timer.nsecsElapsed() / 1e6;
        const double serverCpu = quorvane::bench::serverCpuMs() - serverBefore;
        importServerCpu.push_back(serverCpu);
        // The import runs in this process, so its CPU figure is the server's delta plus this
        // process's own delta.
        importCpu.push_back(serverCpu + quorvane::bench::ownCpuMs() - ownBefore);
        return elapsed;
    };

    std::vector<double> loadTimes;
    std::vector<double> importTimes;
    std::vector<double> updateTimes;
    // LOAD DATA and the import alternate within each run, and each starts from emptied tables, so
    // neither sees the other's rows.
    for (int run = 0; run < runs; ++run) {
        emptyCatalogue(db);
        loadTimes.push_back(loadData());
        emptyCatalogue(db);
        importTimes.push_back(import());
    }
    // After the loop the tables hold the last import's rows, which should be three variants per
    // product.
    if (quorvane::db::SeedRepository(db).variantCount() != products * 3) {
        die("the import stored the wrong number of variants");
    }
    const double load = median(loadTimes);
    const double imported = median(importTimes);
    // The ratio is the median import over the median LOAD DATA. For example, 900 ms against 500 ms
    // prints 1.80 x, which stays within the stated bound of 2.
    out << QString::asprintf("%d products, %d variant rows\n", products, products * 3)
        << QString::asprintf("plain LOAD DATA LOCAL INFILE (median of %d): %8.1f ms\n", runs, load)
        << QString::asprintf(
               "batch import from the file (median of %d):   %8.1f ms  (%.2f x LOAD DATA; at most 2)\n", runs,
               imported, imported / load)
        << QString::asprintf("  of which reading and checking the file:   %8.1f ms\n", median(phases))
        << QString::asprintf(
               "CPU time, client and server (median): LOAD DATA %.1f ms, import %.1f ms (%.2f x)\n",
               median(loadCpu), median(importCpu), median(importCpu) / median(loadCpu))
        << QString::asprintf("  of which the server's for the import:      %8.1f ms\n",
                             median(importServerCpu))
        << QString::asprintf("  the server's for LOAD DATA:                %8.1f ms\n",
                             median(loadServerCpu));
    out.flush();
    // With --import-only, the exit status depends only on the import: 0 when its median is at most
    // twice that of LOAD DATA, otherwise 1.
    if (args.contains(QStringLiteral("--import-only"))) {
        db.dropDatabase(database);
        return imported <= 2 * load ? 0 : 1;
    }
    // The same file again: every code is stored, so every product is updated.
    {
        QElapsedTimer timer;
        timer.start();
        QString problem;
        const auto file = quorvane::services::readCatalogueFile(csvPath, problem);
        const auto context = quorvane::services::importContext(db, {}, {}, problem);
        const auto plan = quorvane::core::products::planImport(
            file->records, quorvane::core::products::mapHeader(file->records.first().fields, {}), *context);
        const auto outcome =
            quorvane::services::storeImport(db, plan, {}, quorvane::product::pictureForImport);
        // After the last import every code is already stored, so the same file must update every
        // product and add none.
        if (!outcome.stored || outcome.updated != products) {
            die("the update failed: " + outcome.problem);
        }
        updateTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    out << QString::asprintf("the same file again, every product updated: %8.1f ms\n", updateTimes.front());

    // The manager's search as the operator types, over the imported catalogue.
    quorvane::ui::WidgetPrompts prompts;
    // The window is sized and shown so that typing goes through the same events and repaints as on
    // screen.
    auto* manager = new quorvane::product::ProductManagerWindow(db, prompts, {}, nullptr);
    manager->resize(1000, 700);
    manager->show();
    QApplication::processEvents();
    // The search box is looked up by its object name.
    auto* search = manager->findChild<QLineEdit*>(QStringLiteral("搜索框"));
    if (!search) {
        die("the manager has no search box");
    }
    std::vector<double> keystrokes;
    double slowest = 0;
    // One string for each kind of field: code, name and article number. Each is typed one
    // character at a time, and each keystroke's time covers setText plus the event processing it
    // queues. "B0012", "连衣裙1" and "HH-99" give 5 + 4 + 5 = 14 keystrokes.
    for (const QString& typed :
         {QStringLiteral("B0012"), QStringLiteral("连衣裙1"), QStringLiteral("HH-99")}) {
        // Clearing and processing events happen outside the timer, so each word's first keystroke
        // starts from the unfiltered list.
        search->clear();
        QApplication::processEvents();
        for (int n = 1; n <= typed.size(); ++n) {
            QElapsedTimer timer;
            timer.start();
            search->setText(typed.left(n));
            QApplication::processEvents();
            const double ms = timer.nsecsElapsed() / 1e6;
            keystrokes.push_back(ms);
            slowest = std::max(slowest, ms);
        }
    }
    // The filter's own share of a keystroke, without the list's repaint.
    auto* filter = manager->findChild<quorvane::product::ProductFilter*>();
    if (!filter) {
        die("the manager has no product filter");
    }
    std::vector<double> filterTimes;
    for (const QString& typed :
         {QStringLiteral("B0012"), QStringLiteral("连衣裙1"), QStringLiteral("HH-99")}) {
        // Calling setSearch directly skips the event loop, so no repaint is counted. Resetting to
        // an empty search is not timed.
        filter->setSearch({});
        for (int n = 1; n <= typed.size(); ++n) {
            QElapsedTimer timer;
            timer.start();
            filter->setSearch(typed.left(n));
            filterTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    out << QString::asprintf(
               "manager search per keystroke: median %.2f ms, slowest %.2f ms (%zu keystrokes; under 20)\n",
               median(keystrokes), slowest, keystrokes.size())
        << QString::asprintf("  of which the filter alone: median %.2f ms, slowest %.2f ms\n",
                             median(filterTimes), *std::max_element(filterTimes.begin(), filterTimes.end()));
    // The window is deleted before its database is dropped.
    delete manager;
    db.dropDatabase(database);
    // Exits with 0 only when the import is at most twice LOAD DATA and the slowest keystroke stays
    // under 20 ms.
    return imported <= 2 * load && slowest < 20 ? 0 : 1;
}
