#include "bench_harness.h"

#include <QDir>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace quorvane::bench {
namespace {

const QString kUser = QStringLiteral("quorvane_bench");
const QString kPassword = QStringLiteral("quorvane_bench");

QString& benchName() {
    static QString name = QStringLiteral("bench");
    return name;
}

}  // namespace

void setBenchName(const QString& name) {
    benchName() = name;
}

void die(const QString& message) {
    QTextStream(stderr) << benchName() << ": " << message << "\n";
    std::exit(1);
}

QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    if (!env.isEmpty()) {
        process.setProcessEnvironment(env);
    }
    process.start(program, args);
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        die(program + " failed: " + QString::fromUtf8(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int intOption(const QStringList& args, const QString& name, int fallback, int minimum) {
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            return std::max(minimum, args[i + 1].toInt());
        }
    }
    return fallback;
}

QString binDir() {
    return QStringLiteral(QUORVANE_BIN_DIR);
}

db::ServerParams startServer() {
    QString dataDir = qEnvironmentVariable("QUORVANE_BENCH_DB_DIR");
    if (dataDir.isEmpty()) {
        dataDir = QDir(binDir()).filePath(QStringLiteral("../bench-db"));
    }
    const QString script = QDir(QStringLiteral(QUORVANE_SOURCE_DIR)).filePath(QStringLiteral("scripts/db"));
    const int port = run(script, {QStringLiteral("start"), dataDir, QStringLiteral("0"), kUser, kPassword})
                         .split('\n')
                         .last()
                         .toInt();
    if (port <= 0) {
        die(QStringLiteral("scripts/db did not say the server's port"));
    }
    return {QStringLiteral("127.0.0.1"), kUser, kPassword, port, QString()};
}

}  // namespace quorvane::bench
