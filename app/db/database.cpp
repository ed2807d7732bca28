#include "db/database.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <atomic>

#include "db/diagnostics.h"
#include "db/native_statement.h"

namespace quorvane::db {
namespace {

// The statement of a log record: its text with the "?" placeholders (the
// values are never logged), cut short after a screenful.
QString loggedStatement(const QString& sql) {
    constexpr int kShown = 1000;
    return sql.size() > kShown ? sql.left(kShown) + QStringLiteral("…") : sql;
}

// Logs a failed step of the connection with the server's error.
void logFailure(const char* step, const QString& error) {
    qCWarning(lcDatabase).noquote().nospace() << step << " failed: " << redactedServerError(error);
}

QString errorText(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.driverText();
    }
    return text.isEmpty() ? error.text() : text;
}

// Client errors of a connection that is gone or a server that did not answer
// in time: server gone away, lost during a query, lost while connecting, the
// connection killed, and the server's own idle timeout.
// The server's error number, 0 when the error carries none.
int errorNumber(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

bool isLostConnection(const QSqlError& error) {
    static const QStringList kLost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                   QStringLiteral("1927"), QStringLiteral("4031")};
    return kLost.contains(error.nativeErrorCode());
}

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvane-%1").arg(++counter);
}

}  // namespace

bool Query::next() {
    return ok_ && query_ && query_->next();
}

int Query::column(const QString& field) const {
    auto it = columns_.constFind(field);
    if (it != columns_.constEnd()) {
        return *it;
    }
    int index = query_ ? query_->record().indexOf(field) : -1;
    columns_.insert(field, index);
    return index;
}

QVariant Query::value(const QString& field) const {
    int index = column(field);
    return index < 0 ? QVariant() : query_->value(index);
}

QString Query::text(const QString& field) const {
    return value(field).toString();
}

int Query::integer(const QString& field, int fallback) const {
    bool ok = false;
    int v = value(field).toInt(&ok);
    return ok ? v : fallback;
}

QDateTime Query::dateTime(const QString& field) const {
    return value(field).toDateTime();
}

QByteArray Query::bytes(const QString& field) const {
    return value(field).toByteArray();
}

bool Query::isNull(const QString& field) const {
    int index = column(field);
    return index < 0 || query_->isNull(index);
}

int Query::affectedRows() const {
    return query_ ? query_->numRowsAffected() : 0;
}

QVariant Query::lastInsertId() const {
    return query_ ? query_->lastInsertId() : QVariant();
}

int statementTimeoutSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QUORVANE_DB_TIMEOUT", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

Database::Database() : connectionName_(nextConnectionName()) {}

Database::~Database() {
    close();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool Database::open(const ServerParams& params) {
    close();
    params_ = params;
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase("QMARIADB", connectionName_);
    if (!db.isValid()) {
        lastError_ = QStringLiteral("the MariaDB driver of Qt SQL is not available");
        return false;
    }
    db.setHostName(params.host);
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setDatabaseName(params.database);
    if (params.port > 0) {
        db.setPort(params.port);
    } else {
        db.setPort(-1);
    }
    // The driver negotiates utf8mb4 on its own; the server converts to the
    // character sets of the columns. The client never reconnects by itself: a
    // transaction cut by a lost connection must not go on, half of it
    // forgotten, on a new one.
    const int timeout = statementTimeoutSeconds();
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2;MYSQL_OPT_RECONNECT=0")
                             .arg(qMin(timeout, 10))
                             .arg(timeout));
    inTransaction_ = false;
    bool opened = db.open();
    if (opened) {
        QSqlQuery mode(db);
        if (!mode.exec(QStringLiteral("SET SESSION sql_mode = '") + QLatin1String(kSessionSqlMode) +
                       QLatin1Char('\''))) {
            opened = false;
            db.close();
            lastError_ = errorText(mode.lastError());
        }
    } else {
        lastError_ = errorText(db.lastError());
    }
    if (!opened) {
        // Where and as whom, never with the password.
        qCWarning(lcDatabase).noquote().nospace()
            << "connecting to " << params.host << ':' << params.port << " as " << params.user << " (database "
            << params.database << ") failed: " << redactedServerError(lastError_);
        return false;
    }
    refuseLocalFiles(*this);
    {
        // On a node of a Galera cluster every read of this connection waits
        // until the node has applied what the cluster committed before it
        // (wsrep_sync_wait), so a decision read here (a duplicate check, the
        // waybill roll, the status before shipping) sees the writes other
        // desks made through other servers. A server without the cluster, or
        // with it turned off, reads as before.
        QSqlQuery cluster(db);
        if (cluster.exec(QStringLiteral("SELECT @@wsrep_on AS `on`")) && cluster.next() &&
            cluster.value(0).toInt() == 1) {
            QSqlQuery causal(db);
            causal.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
        }
    }
    lastError_.clear();
    connectionLost_ = false;
    return true;
}

void Database::close() {
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            db.close();
        }
    }
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

void Database::reconnectIfLost() {
    if (!connectionLost_ || inTransaction_) {
        return;
    }
    qCInfo(lcDatabase) << "reconnecting after a lost connection";
    const ServerParams params = params_;
    open(params);
}

void Database::noteFailure(bool lost) {
    if (!lost) {
        return;
    }
    connectionLost_ = true;
    if (!lossReported_) {
        lossReported_ = true;
        if (connectionLostHandler_) {
            connectionLostHandler_();
        }
    }
}

Query Database::run(const QString& sql, const QVariantList& values) {
    Query result;
    reconnectIfLost();
    if (!isOpen()) {
        result.error_ = lastError_ = QStringLiteral("not connected to the database");
        lastErrorCode_ = 0;
        result.connectionLost_ = connectionLost_;
        qCWarning(lcDatabase).noquote().nospace()
            << "statement not run: " << lastError_ << " -- " << loggedStatement(sql);
        return result;
    }
    if (inTransaction_ && transactionLost_) {
        // The server already rolled this transaction back: running more of
        // its statements would store them on their own, outside it.
        result.error_ = lastError_ = transactionLostError_;
        result.errorCode_ = lastErrorCode_ = kDeadlockError;
        qCWarning(lcDatabase).noquote().nospace()
            << "statement not run, its transaction was rolled back -- " << loggedStatement(sql);
        return result;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    result.query_ = std::make_shared<QSqlQuery>(db);
    QSqlQuery& q = *result.query_;
    q.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& v : values) {
            q.addBindValue(v);
        }
        ok = q.exec();
    }
    result.ok_ = ok;
    if (!ok) {
        result.error_ = lastError_ = errorText(q.lastError());
        result.errorCode_ = lastErrorCode_ = errorNumber(q.lastError());
        result.connectionLost_ = isLostConnection(q.lastError());
        qCWarning(lcDatabase).noquote().nospace()
            << "statement failed: " << redactedServerError(lastError_) << " -- " << loggedStatement(sql);
        noteFailure(result.connectionLost_);
        noteTransactionError(lastErrorCode_, lastError_);
    } else {
        connectionLost_ = false;
        lossReported_ = false;
    }
    return result;
}

bool Database::begin() {
    reconnectIfLost();
    transactionLost_ = false;
    // The error number read after the transaction is its own (a write that
    // was aborted for another writer is made again, see write_retry.h).
    lastErrorCode_ = 0;
    inTransaction_ = transactionStep("begin", &QSqlDatabase::transaction);
    return inTransaction_;
}

bool Database::commit() {
    inTransaction_ = false;
    if (transactionLost_) {
        // Nothing of the transaction is left to commit: the caller learns
        // that it failed, with the deadlock's number, and may try again.
        transactionLost_ = false;
        transactionStep("rollback", &QSqlDatabase::rollback);
        lastError_ = transactionLostError_;
        lastErrorCode_ = kDeadlockError;
        logFailure("commit", lastError_);
        return false;
    }
    return transactionStep("commit", &QSqlDatabase::commit);
}

bool Database::rollback() {
    inTransaction_ = false;
    transactionLost_ = false;
    return transactionStep("rollback", &QSqlDatabase::rollback);
}

void Database::noteTransactionError(int code, const QString& error) {
    if (code != 0) {
        lastErrorCode_ = code;
    }
    // A deadlock (on a cluster also another server's conflicting commit)
    // ends the whole transaction on the server, unlike most errors, which
    // undo only their own statement.
    if (inTransaction_ && code == kDeadlockError && !transactionLost_) {
        transactionLost_ = true;
        transactionLostError_ = error;
    }
}

bool Database::transactionStep(const char* step, bool (QSqlDatabase::*action)()) {
    if (!isOpen()) {
        lastErrorCode_ = 0;
        logFailure(step, QStringLiteral("not connected to the database"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!(db.*action)()) {
        lastErrorCode_ = errorNumber(db.lastError());
        logFailure(step, errorText(db.lastError()));
        noteFailure(isLostConnection(db.lastError()));
        return false;
    }
    return true;
}

bool Database::databaseExists(const QString& name) {
    Query q = run(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                  {name});
    return q.next();
}

bool Database::tableExists(const QString& table) {
    Query q = run(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                  {table});
    return q.next();
}

bool Database::createDatabase(const QString& name) {
    return run(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(name)).ok();
}

bool Database::dropDatabase(const QString& name) {
    return run(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedIdentifier(name)).ok();
}

bool Database::useDatabase(const QString& name) {
    if (!run(QStringLiteral("USE ") + quotedIdentifier(name)).ok()) {
        return false;
    }
    params_.database = name;
    return true;
}

QString quotedIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

}  // namespace quorvane::db
