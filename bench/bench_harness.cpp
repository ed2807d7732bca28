/*
 * Helpers shared by the database benchmarks: error exit, child-program runs, integer options and a
 * MariaDB server started through the source tree's scripts/db. startServer records the server's
 * data folder in function-local state. serverCpuMs later reads that state to find the pid file, so
 * startServer has to run first. The CPU timers read /proc, the process clock and getrusage, each
 * in milliseconds.
 */
#include "bench_harness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace quorvane::bench {
namespace {

const QString kUser = QStringLiteral("quorvane_bench");
const QString kPassword = QStringLiteral("quorvane_bench");

QString& serverDataDir() {
    // Filled in by startServer. serverCpuMs finds the server's pid file here.
    static QString dir;
    return dir;
}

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
    // A program gets up to thirty minutes, which covers a long seed. A timeout and a non-zero exit
    // both end the benchmark with the program's standard error.
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        die(program + " failed: " + QString::fromUtf8(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int intOption(const QStringList& args, const QString& name, int fallback, int minimum) {
    // The loop starts at 1 to skip the program's own name and stops one short of the end so that a
    // value follows; the first match wins. With minimum 1, "--runs 0" or a non-number gives 1,
    // because toInt yields 0.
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
    serverDataDir() = dataDir;
    const QString script = QDir(QStringLiteral(QUORVANE_SOURCE_DIR)).filePath(QStringLiteral("scripts/db"));
    // The port is the last line the script prints. A missing or non-numeric line parses as 0 and
    // ends the benchmark.
    const int port = run(script, {QStringLiteral("start"), dataDir, QStringLiteral("0"), kUser, kPassword})
                         .split('\n')
                         .last()
                         .toInt();
    if (port <= 0) {
        die(QStringLiteral("scripts/db did not say the server's port"));
    }
    return {QStringLiteral("127.0.0.1"), kUser, kPassword, port, QString()};
}

double serverCpuMs() {
    QFile pidFile(QDir(serverDataDir()).filePath(QStringLiteral("mysqld.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        die(QStringLiteral("the server's process id cannot be read"));
    }
    const QString pid = QString::fromLatin1(pidFile.readAll()).trimmed();
    // utime and stime (fields 14 and 15, in clock ticks) count every thread,
    // also those that ended; the name in field 2 has no spaces here.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        die(QStringLiteral("the server's CPU time cannot be read"));
    }
    const QStringList fields = QString::fromLatin1(stat.readAll()).split(QLatin1Char(' '));
    if (fields.size() < 15) {
        die(QStringLiteral("the server's CPU time cannot be read"));
    }
    // At 100 ticks per second, 250 ticks give 2500 ms.
    const double ticks = fields[13].toDouble() + fields[14].toDouble();
    return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ownCpuMs() {
    timespec now{};
    // This clock counts the CPU time of every thread of this process.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double childrenCpuMs() {
    rusage usage{};
    // Only children that have ended and been waited for count here.
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace quorvane::bench
