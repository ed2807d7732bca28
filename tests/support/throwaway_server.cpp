/*
 * Drives a private MariaDB server for tests through the scripts/db helper. start runs the helper
 * with the data folder, port, user and password, then reads the port back from the last line of
 * its output. stop asks the helper to stop the folder's server, and signal reads mysqld.pid from
 * that folder and signals the process directly. stopped_ records whether the last signal froze the
 * server, so the destructor can resume it before stopping. params hands the port found by start,
 * with the fixed user and password, to the connection code.
 */
#include "support/throwaway_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <csignal>

#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

const QString kUser = QStringLiteral("quorvane_throwaway");
const QString kPassword = QStringLiteral("throwaway");

QString scriptsDb() {
    return QDir(sourceDir()).filePath(QStringLiteral("scripts/db"));
}

}  // namespace

ThrowawayServer::ThrowawayServer(const QString& name) {
    // The data folder sits beside the shared test folder: with QUORVANE_TEST_DB_DIR set to
    // /x/shared and name n, datadir_ becomes /x/n.
    QDir shared(qEnvironmentVariable("QUORVANE_TEST_DB_DIR"));
    shared.cdUp();
    datadir_ = shared.filePath(name);
}

ThrowawayServer::~ThrowawayServer() {
    if (stopped_) {
        // Never leave a frozen server behind.
        signal(SIGCONT);
    }
    stop();
}

bool ThrowawayServer::start() {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The port of the previous start is passed along, 0 before the first one.
    process.start(scriptsDb(), {QStringLiteral("start"), datadir_, QString::number(port_), kUser, kPassword});
    // Waits up to two minutes. A timeout and a nonzero exit both fail the test, and the merged
    // output goes into the failure message.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "the throwaway server did not start: " << process.readAll().toStdString();
        return false;
    }
    const QStringList lines = QString::fromLocal8Bit(process.readAll()).trimmed().split(u'\n');
    // Only the last output line is read as the port; if it is not a number, toInt gives 0 and
    // start returns false.
    port_ = lines.last().trimmed().toInt();
    stopped_ = false;
    return port_ > 0;
}

void ThrowawayServer::stop() {
    QProcess::execute(scriptsDb(), {QStringLiteral("stop"), datadir_});
}

namespace {

// Whether every thread of the process is stopped (state T in its stat line).
bool allThreadsStopped(pid_t pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No task entries means the process is gone or unreadable, which counts as not stopped.
    if (threads.isEmpty()) {
        return false;
    }
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;  // the thread has ended meanwhile
        }
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        // The command name in parentheses may hold spaces, so the state is found from the last
        // ')': in "123 (mysqld) T 1 ..." the character two past ')' is 'T'.
        if (close < 0 || close + 2 >= line.size() || line[close + 2] != 'T') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ThrowawayServer::signal(int signalNumber) {
    QFile pidFile(QDir(datadir_).filePath(QStringLiteral("mysqld.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no pid file in " << datadir_.toStdString();
        return false;
    }
    const pid_t pid = static_cast<pid_t>(QString::fromLatin1(pidFile.readAll()).trimmed().toInt());
    // An empty or unreadable pid file yields 0, which is refused before kill, since kill with pid
    // 0 would signal the whole process group.
    if (pid <= 0 || ::kill(pid, signalNumber) != 0) {
        ADD_FAILURE() << "cannot signal the throwaway server";
        return false;
    }
    if (signalNumber == SIGKILL) {
        // Gone once the process has ended (or only waits to be reaped).
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        // Polls at most 100 times, 50 ms apart, about five seconds; a missing stat file or state Z
        // ends the wait early, and running out still returns true.
        for (int i = 0; i < 100; ++i) {
            QFile file(stat);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().contains(") Z ")) {
                break;
            }
            QThread::msleep(50);
        }
    }
    if (signalNumber == SIGSTOP) {
        // A stop reaches each thread of the server on its own: wait until
        // every one of them is stopped, or a statement sent at once may still
        // be answered.
        for (int i = 0; i < 100 && !allThreadsStopped(pid); ++i) {
            QThread::msleep(20);
        }
        // Set even when the wait runs out, so the destructor still sends SIGCONT.
        stopped_ = true;
    } else if (signalNumber == SIGCONT || signalNumber == SIGKILL) {
        stopped_ = false;
    }
    return true;
}

// Meaningful only after a successful start; before that the port is 0.
db::ServerParams ThrowawayServer::params() const {
    db::ServerParams params;
    params.host = QStringLiteral("127.0.0.1");
    params.port = port_;
    params.user = kUser;
    params.password = kPassword;
    return params;
}

}  // namespace quorvane::testing
