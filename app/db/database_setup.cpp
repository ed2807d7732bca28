/*
 * Prepares a MariaDB server for the program and fills a new database with its first rows.
 * prepareDatabase connects without a database, creates it and each missing table from
 * schemaTables(), calls ensureProgramTables once the order and product tables exist, then adds the
 * indexes. Tables that already exist or fail to be created turn the outcome to AlreadySetUp, while
 * program-table and index failures only land in indexError. initialiseDatabase works on an
 * existing database and adds the operator and the default settings rows inside one transaction,
 * rolling it back when a checked step fails.
 */
#include "db/database_setup.h"

#include "db/any_colour_repository.h"
#include "db/catalogue_repository.h"
#include "db/commit_check.h"
#include "db/login_token_repository.h"
#include "db/operator_repository.h"
#include "db/order_history_repository.h"
#include "db/order_number_repository.h"
#include "db/order_shipping_repository.h"
#include "db/password_digest.h"
#include "db/schema.h"

namespace quorvane::db {
namespace {

// The value of the 'system' settings row that initialiseDatabase stores when the database has
// none; its fields are separated by '|'.
const QString kSystemSettingsDefault = QStringLiteral(
    "0|0|0|||产品分类|产品规格|产品颜色|很好的买家哦，感谢您的光临！|请设置公司名称||请设置公司网址");
const QString kDepartmentsDefault = QStringLiteral("综合部|销售部");

// True when a `setup` row with this projet exists; a failed query also reads as missing, since
// next() is false for it.
bool settingsRowExists(Database& db, const QString& projet) {
    Query q = db.run(QStringLiteral("select `id` from `setup` where `projet` = ?"), {projet});
    return q.next();
}

}  // namespace

QString ensureProgramTables(Database& db) {
    QStringList present;
    // One query tells which of the seven program tables exist, so each one below is created only
    // when it is absent from this list.
    Query tables = db.run(QStringLiteral(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN "
        "('order_history', 'order_number', 'order_waybill', 'commit_token', 'product_code', "
        "'order_line_any_colour', 'login_token')"));
    // When even this lookup fails, nothing is created and its error is returned as the first
    // error.
    if (!tables.ok()) {
        return tables.error();
    }
    while (tables.next()) {
        present << tables.text(QStringLiteral("TABLE_NAME"));
    }
    QString firstError;
    // Keeps only the first failure, with a fixed text when the connection holds no error message.
    const auto note = [&](bool ok) {
        if (!ok && firstError.isEmpty()) {
            firstError =
                db.lastError().isEmpty() ? QStringLiteral("creating a table failed") : db.lastError();
        }
    };
    if (!present.contains(QStringLiteral("order_history"))) {
        note(ensureOrderHistoryTable(db));
    } else {
        // A table made before the new-order notice gets the index its look
        // reads.
        Query index = db.run(
            QStringLiteral("SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                           "TABLE_NAME = 'order_history' AND INDEX_NAME = 'idx_order_history_action'"));
        // Only a lookup that succeeded and found no row calls ensureOrderHistoryTable again; a
        // failed lookup leaves the table as it is.
        if (index.ok() && !index.next()) {
            note(ensureOrderHistoryTable(db));
        }
    }
    if (!present.contains(QStringLiteral("order_number"))) {
        note(ensureOrderNumberTable(db));
    }
    if (!present.contains(QStringLiteral("order_waybill"))) {
        // The waybill and token tables are made straight from their create statements, without a
        // helper.
        note(db.run(printedWaybillCreateStatement()).ok());
    }
    if (!present.contains(QStringLiteral("commit_token"))) {
        note(db.run(commitTokenCreateStatement()).ok());
    } else {
        // A token only matters for the minutes after its commit.
        db.run(QStringLiteral("DELETE FROM `commit_token` WHERE `made` < NOW() - INTERVAL 7 DAY"));
    }
    if (!present.contains(QStringLiteral("product_code"))) {
        note(ensureProductCodeTable(db));
    }
    // The lines whose colour was left open ("无要求"), and the desks'
    // remembered logins.
    if (!present.contains(QStringLiteral("order_line_any_colour"))) {
        note(ensureAnyColourTable(db));
    }
    if (!present.contains(QStringLiteral("login_token"))) {
        note(ensureLoginTokenTable(db));
    }
    // Empty when every create step succeeded; the result of the token cleanup is not checked.
    return firstError;
}

PrepareResult prepareDatabase(const ServerParams& server, const QString& databaseName, bool configureOnly) {
    PrepareResult result;
    // The server is reached without a database because the named one may not exist yet.
    ServerParams withoutDatabase = server;
    withoutDatabase.database.clear();
    Database db;
    if (!db.open(withoutDatabase)) {
        result.outcome = PrepareOutcome::ConnectFailed;
        result.error = db.lastError();
        return result;
    }

    // Set by any table that exists or any creation that fails; it alone picks AlreadySetUp over
    // Fresh.
    bool alreadySetUp = false;
    if (!db.databaseExists(databaseName)) {
        // With configureOnly a missing database is reported and never created.
        if (configureOnly) {
            result.outcome = PrepareOutcome::DatabaseMissing;
            return result;
        }
        if (db.createDatabase(databaseName)) {
            result.createdDatabase = true;
        } else {
            // A failed creation still goes on to USE, which then decides whether anything more can
            // be done.
            alreadySetUp = true;
            result.error = db.lastError();
        }
    }
    if (!db.useDatabase(databaseName)) {
        // Neither created nor reachable: nothing more can be checked.
        result.outcome = PrepareOutcome::AlreadySetUp;
        result.error = db.lastError();
        return result;
    }
    // Tables are taken in the order schemaTables() gives; a failed one is noted and the loop goes
    // on, so result.error holds the last failure.
    for (const TableDefinition& table : schemaTables()) {
        if (db.tableExists(table.name)) {
            alreadySetUp = true;
            continue;
        }
        if (db.run(table.createStatement).ok()) {
            result.createdTables << table.name;
        } else {
            alreadySetUp = true;
            result.error = db.lastError();
        }
    }
    // The program's own tables are not among the thirteen: a database
    // without them counts as set up all the same, and gets them now.
    if (db.tableExists(QStringLiteral("order")) && db.tableExists(QStringLiteral("product"))) {
        // Runs only when the order and product tables exist; its first error is kept in indexError
        // unless that is already set.
        const QString error = ensureProgramTables(db);
        if (!error.isEmpty() && result.indexError.isEmpty()) {
            result.indexError = error;
        }
    }
    // Each index is tried only on a table that exists; a failure never changes the outcome, and
    // only the first is kept.
    for (const IndexDefinition& index : schemaIndexes()) {
        if (!db.tableExists(index.table)) {
            continue;
        }
        Query created = db.run(index.createStatement);
        if (!created.ok() && result.indexError.isEmpty()) {
            result.indexError = created.error();
        }
    }
    db.close();
    result.outcome = alreadySetUp ? PrepareOutcome::AlreadySetUp : PrepareOutcome::Fresh;
    return result;
}

bool loginExists(Database& db, const QString& login) {
    Query q = db.run(QStringLiteral("select * from `user` where `loginid`=?"), {login});
    return q.next();
}

InitialiseResult initialiseDatabase(const ServerParams& server, const NewOperator& newOperator) {
    InitialiseResult result;
    Database db;
    if (!db.open(server)) {
        result.outcome = InitialiseOutcome::ConnectFailed;
        result.error = db.lastError();
        return result;
    }
    // An existing login stops the work before any write; the destructor closes the connection.
    if (loginExists(db, newOperator.login)) {
        result.outcome = InitialiseOutcome::LoginExists;
        return result;
    }
    // The new operator becomes an administrator only when no row with `admin` = 1 is read; a
    // failed query also counts as none.
    Query admins = db.run(QStringLiteral("select * from `user` where `admin`= 1 "));
    result.administrator = !admins.next();

    // The digest is computed before the transaction begins, so its failure leaves nothing to roll
    // back.
    const QString digest = passwordDigest(newOperator.password);
    if (digest.isEmpty()) {
        result.outcome = InitialiseOutcome::InsertFailed;
        result.error = QStringLiteral("the password digest could not be computed");
        return result;
    }

    // Each failure from here on goes through this: the transaction is rolled back and a copy of
    // result is returned with InsertFailed and the error.
    auto fail = [&](const QString& error) {
        db.rollback();
        result.outcome = InitialiseOutcome::InsertFailed;
        result.error = error;
        return result;
    };

    if (!db.begin()) {
        return fail(db.lastError());
    }
    // The first operator gets the administrator department and admin flag 1, later ones the
    // operator department and 0.
    const OperatorInsert added = insertOperatorWithSettings(
        db, newOperator.login, digest, newOperator.displayName,
        result.administrator ? kAdministratorDepartment : kOperatorDepartment, result.administrator ? 1 : 0);
    if (!added.ok) {
        return fail(added.error);
    }
    // The default settings rows are added only where they are missing, so a
    // database never holds two 'system' or 'bumen' rows.
    if (!settingsRowExists(db, QStringLiteral("system"))) {
        // Inserted only after the check above, within the same transaction.
        Query system =
            db.run(QStringLiteral("insert into `setup` (`id` ,`projet` ,`value` ) VALUE (NULL ,'system' ,?)"),
                   {kSystemSettingsDefault});
        if (!system.ok()) {
            return fail(system.error());
        }
        result.addedSettingsRows = true;
    }
    if (!settingsRowExists(db, QStringLiteral("bumen"))) {
        // As for the first-run window, the outcome of this last insert does not
        // decide over the initialisation.
        db.run(QStringLiteral("insert into `setup` (`id` ,`projet` ,`value` ) VALUE (NULL ,'bumen' ,?)"),
               {kDepartmentsDefault});
        result.addedSettingsRows = true;
    }
    // A failed commit also goes through fail, so the outcome is InsertFailed with the commit's
    // error.
    if (!db.commit()) {
        return fail(db.lastError());
    }
    result.outcome = InitialiseOutcome::Initialised;
    return result;
}

}  // namespace quorvane::db
