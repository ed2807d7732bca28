/*
 * Gives a test suite its own database on the test server. The constructor drops any leftover
 * database of the same name and, unless create is false, creates it empty; the destructor drops it
 * again. params selects that database and serverParams does not. createSchema builds every table
 * through prepareDatabase, so it must run before code that expects the tables.
 */
#include "support/scratch_database.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "db/database_setup.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// The counter is per process, so two suites in one program get distinct names, e.g.
// t_orders_4321_1 and t_orders_4321_2.
int nextSuffix() {
    static int counter = 0;
    return ++counter;
}

}  // namespace

ScratchDatabase::ScratchDatabase(const QString& prefix, bool create)
    : name_(QStringLiteral("t_%1_%2_%3")
                .arg(prefix)
                .arg(QCoreApplication::applicationPid())
                .arg(nextSuffix())) {
    db::Database server;
    if (!server.open(serverParams())) {
        ADD_FAILURE() << "cannot reach the test database server: " << server.lastError().toStdString();
        // Without a server the name is still set, so params stays usable but the database is never
        // created.
        return;
    }
    server.run("DROP DATABASE IF EXISTS " + db::quotedIdentifier(name_));
    if (create && !server.createDatabase(name_)) {
        ADD_FAILURE() << "cannot create database " << name_.toStdString() << ": "
                      << server.lastError().toStdString();
    }
}

ScratchDatabase::~ScratchDatabase() {
    db::Database server;
    if (server.open(serverParams())) {
        server.run("DROP DATABASE IF EXISTS " + db::quotedIdentifier(name_));
    }
}

db::ServerParams ScratchDatabase::serverParams() const {
    return testServer();
}

db::ServerParams ScratchDatabase::params() const {
    db::ServerParams p = testServer();
    p.database = name_;
    return p;
}

void ScratchDatabase::createSchema() {
    db::PrepareResult result = db::prepareDatabase(serverParams(), name_, false);
    // ASSERT_TRUE returns only from this function, not from the calling test.
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
}

bool ScratchDatabase::connect(db::Database& db) const {
    return db.open(params());
}

}  // namespace quorvane::testing
