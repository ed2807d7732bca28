// A companion module in C++ reaches the program's own connection through the
// connection handle: it sees a row that the program has written inside a
// transaction it has not committed, which no other connection could see, and
// leaves the connection open and in the program's hands.
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/library/companion_modules.h"
#include "db/carrier_repository.h"
#include "db/database.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

TEST(ModuleConnection, AModuleWorksOnTheProgramsOwnConnectionThroughTheHandle) {
    testing::ScratchDatabase scratch(QStringLiteral("module"));
    scratch.createSchema();
    Database db;
    ASSERT_TRUE(scratch.connect(db)) << db.lastError().toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(QStringLiteral(DB_MODULE_PATH), folder.filePath(QStringLiteral("print.so"))));
    QLibrary module(QStringLiteral(DB_MODULE_PATH));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto* seen = reinterpret_cast<const char* (*)()>(module.resolve("db_module_seen"));
    ASSERT_NE(seen, nullptr);

    core::library::ModuleLibrary print(folder.path(), QStringLiteral("print.so"));
    QStringList errors;
    print.setErrorHandler(
        [&errors](const QString& file, const QString& name) { errors << file + '/' + name; });
    core::library::CompanionModules modules(
        [&print](const QString&) -> core::library::ModuleLibrary& { return print; },
        reinterpret_cast<intptr_t>(&db));

    const QString name = QStringLiteral("韵达 O'Brien \\ 快递");
    CarrierRepository carriers(db);
    ASSERT_TRUE(db.begin());
    CarrierRow carrier;
    carrier.name = name;
    carrier.enabled = true;
    ASSERT_TRUE(carriers.insert(carrier));
    const auto stored = carriers.withNamePrefix(name);
    ASSERT_TRUE(stored && stored->size() == 1);
    const QString id = stored->first().id;

    modules.loadPrint(QStringLiteral("0"), id, QStringLiteral("打印机"));
    EXPECT_EQ(QString::fromUtf8(seen()), name);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();

    // The program's transaction is still its own: rolling it back takes the
    // row away for the module as well, and the connection stays open.
    ASSERT_TRUE(db.rollback());
    modules.loadPrint(QStringLiteral("0"), id, QStringLiteral("打印机"));
    EXPECT_EQ(QString::fromUtf8(seen()), QStringLiteral("none"));
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(db.run(QStringLiteral("select 1")).ok());
}

}  // namespace
}  // namespace quorvane::db
