// quorvane-admin download and check-completed: the online download and the
// trade-completion check of the order desk, run without any window so that a
// shop can run them on a schedule. They use the same session, requests, rules
// and stored rows as the menu commands; messages go to the console and every
// question is answered No.
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTextStream>

#include <optional>

#include "commands.h"
#include "db/database_setup.h"
#include "db/operator_repository.h"
#include "options.h"
#include "services/completion_check.h"
#include "services/order_download.h"
#include "services/prompts.h"
#include "services/session.h"

namespace quorvane::admin {
namespace {

// Messages printed as lines: information on stdout, warnings and errors on
// stderr. Nobody answers: questions get No (or Cancel), input is cancelled.
class ConsolePrompts : public services::Prompts {
  public:
    // Button sets other than the four named ones also fall through to No.
    services::Answer show(const services::Message& message) override {
        const bool problem =
            message.icon == services::MessageIcon::Warning || message.icon == services::MessageIcon::Error;
        QTextStream(problem ? stderr : stdout) << message.text << "\n";
        switch (message.buttons) {
            case services::Buttons::Ok:
                return services::Answer::Ok;
            case services::Buttons::OkCancel:
                return services::Answer::Cancel;
            case services::Buttons::YesNo:
            case services::Buttons::YesNoCancel:
                break;
        }
        return services::Answer::No;
    }
    // With nobody at the console, text input gives no value and the file dialog gives an empty
    // name.
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString openFileName(const QString&, const QString&) override { return {}; }
};

// --port is in the list so it is accepted as a value option, but it is exempt from the
// missing-value check.
const QStringList kConnectionOptions = {"--host", "--port", "--user", "--database", "--operator"};

// The session of one run: connected, with the operator named by --operator
// logged in. Returns the exit code of a failure, or nullopt when ready.
std::optional<int> openSession(const QString& command, const Options& options, services::Session& session,
                               QTextStream& err) {
    // Exit code 2 marks problems with the command line or the operator name; 1 marks failures of
    // the database itself.
    const QString prefix = "quorvane-admin " + command + ": ";
    if (!options.error.isEmpty()) {
        err << prefix << options.error << "\n";
        return 2;
    }
    db::ServerParams server;
    if (const std::optional<QString> problem = readServer(options, server)) {
        err << prefix << *problem << "\n";
        return 2;
    }
    // An empty --operator is reported among the missing options before any operator lookup.
    const QString operatorName = options.values.value("--operator");
    QStringList missing;
    for (const QString& option : kConnectionOptions) {
        if (option != QLatin1String("--port") && options.values.value(option).isEmpty()) {
            missing << option;
        }
    }
    if (!missing.isEmpty()) {
        err << prefix << "missing " << missing.join(", ") << "\n";
        return 2;
    }

    // The handler keeps err by reference; each run function declares session after err, so session
    // is destroyed first.
    session.setModuleErrorHandler([&err](const QString& file, const QString& exportName) {
        err << "quorvane-admin: cannot use " << file << (exportName.isEmpty() ? QString() : " " + exportName)
            << "\n";
    });
    if (!session.db().open(server)) {
        err << prefix << "cannot open database " << server.database << " at " << server.host << ": "
            << session.db().lastError() << "\n";
        return 1;
    }
    // A database made by an older version gets the program's own tables here,
    // once, before any work.
    db::ensureProgramTables(session.db());
    const std::optional<QList<db::OperatorRow>> operators = db::OperatorRepository(session.db()).all();
    if (!operators) {
        err << prefix << "cannot read the operators: " << session.db().lastError() << "\n";
        return 1;
    }
    // Operators are matched by display name and the first match wins; the admin value is stored as
    // its decimal text.
    for (const db::OperatorRow& row : *operators) {
        if (row.name == operatorName) {
            session.currentOperator() = {row.id, row.name, QString::number(row.admin), row.department};
            return std::nullopt;
        }
    }
    err << prefix << "there is no operator named \"" << operatorName
        << "\"; --operator takes an operator's display name\n";
    return 2;
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// config.ini is looked up beside the executable, not in the working directory.
QString configPath() {
    return QDir(programFolder()).filePath(QStringLiteral("config.ini"));
}

}  // namespace

int runDownload(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // download accepts --shop on top of the connection options; check-completed does not.
    QStringList valueOptions = kConnectionOptions;
    valueOptions << "--shop";
    const Options options = parseOptions(args, valueOptions);
    ConsolePrompts prompts;
    services::Session session(programFolder(), configPath(), prompts);
    if (const std::optional<int> failed = openSession("download", options, session, err)) {
        return *failed;
    }
    services::OrderDownload download(session.db(), session.sysutil(), session.companions(), prompts,
                                     session.module(QStringLiteral("spot.so")), session.currentOperator(),
                                     [&out](const QString& text) { out << text << "\n"
                                                                       << Qt::flush; });
    const QString shop = options.values.value("--shop");
    download.restrictToShop(shop);
    download.downloadOrders();

    // Failures are checked in order: unreadable accounts, then a named shop with no account
    // counted, then shops that failed. For stored 3, skipped 1, failed 0 and no failed shops, the
    // run prints "stored 3, skipped 1, failed 0" and returns 0.
    const services::DownloadTally& tally = download.lastRun();
    if (!tally.accountsRead) {
        err << "quorvane-admin download: cannot read the shop accounts: " << session.db().lastError() << "\n";
        return 1;
    }
    if (!shop.isEmpty() && tally.shops == 0) {
        err << "quorvane-admin download: there is no shop account \"" << shop << "\"\n";
        return 1;
    }
    out << "stored " << tally.stored << ", skipped " << tally.skipped << ", failed " << tally.failed << "\n";
    if (!tally.failedShops.isEmpty()) {
        err << "quorvane-admin download: shops that could not be read: " << tally.failedShops.join(", ")
            << "\n";
        return 1;
    }
    return 0;
}

int runCheckCompleted(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Options options = parseOptions(args, kConnectionOptions);
    ConsolePrompts prompts;
    services::Session session(programFolder(), configPath(), prompts);
    if (const std::optional<int> failed = openSession("check-completed", options, session, err)) {
        return *failed;
    }
    // Only the first progress callback is set, printing the number of orders to check; the other
    // three are left empty.
    services::CompletionCheck check(
        session.db(), session.sysutil(), prompts,
        services::CompletionProgress{
            [&out](int count) { out << "checking " << count << " orders\n"
                                    << Qt::flush; }, {}, {}, {}});
    const services::CompletionResult result = check.checkCompletedTrades();
    if (!result.queried) {
        err << "quorvane-admin check-completed: cannot read the shipped orders: " << session.db().lastError()
            << "\n";
        return 1;
    }
    // A single unreadable page fails the run: with 2 of 10 orders unreadable it prints "no page
    // for 2 of 10 orders" and returns 1.
    if (result.unreadable > 0) {
        err << "quorvane-admin check-completed: the marketplace gave no page for " << result.unreadable
            << " of " << result.found << " orders\n";
        return 1;
    }
    return 0;
}

}  // namespace quorvane::admin
