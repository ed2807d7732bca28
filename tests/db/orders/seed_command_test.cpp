// quorvane-admin seed against the test server: what it adds, and that the same
// seed gives the same orders.
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "db/database.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"
#include "support/test_environment.h"

namespace quorvane::db {
namespace {

// Runs quorvane-admin seed from the bin directory against the scratch database and returns its
// exit code. Host, port, user and database name go on the command line, with the extra options
// after them; the password is passed only in the QUORVANE_DB_PASSWORD environment variable. A run
// longer than two minutes records a failure.
int runSeed(const testing::ScratchDatabase& scratch, const QStringList& extra, QString* errors = nullptr) {
    const ServerParams server = scratch.serverParams();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVANE_DB_PASSWORD", server.password);
    process.setProcessEnvironment(env);
    process.start(QDir(testing::binDir()).filePath("quorvane-admin"),
                  QStringList{"seed", "--host", server.host, "--port", QString::number(server.port), "--user",
                              server.user, "--database", scratch.name()} +
                      extra);
    EXPECT_TRUE(process.waitForFinished(120000));
    // When errors is given, it is overwritten with this run's standard error, so callers can reuse
    // one string across runs.
    if (errors) {
        *errors = QString::fromUtf8(process.readAllStandardError());
    }
    return process.exitCode();
}

// Joins the CHECKSUM TABLE results of five order and product tables in a fixed order, so two
// databases give equal strings only when all five checksums agree.
QString checksums(Database& db) {
    QStringList sums;
    for (const char* table : {"order", "order_product", "order_express", "product", "product_s"}) {
        Query q = db.run(QStringLiteral("checksum table `%1`").arg(QLatin1String(table)));
        EXPECT_TRUE(q.next()) << q.error().toStdString();
        sums << q.text("Checksum");
    }
    return sums.join(',');
}

TEST(SeedCommand, FillsAReproducibleShop) {
    testing::ScratchDatabase first("orders_seed_a", false);
    testing::ScratchDatabase second("orders_seed_b", false);
    testing::ScratchDatabase other("orders_seed_c", false);
    const QStringList options{"--orders", "1000", "--seed", "42", "--today", "2024-03-15"};
    QString errors;
    ASSERT_EQ(runSeed(first, options, &errors), 0) << errors.toStdString();
    ASSERT_EQ(runSeed(second, options, &errors), 0) << errors.toStdString();
    // Same order count and day as the first two runs, with only the seed changed, so any checksum
    // difference comes from the seed.
    ASSERT_EQ(runSeed(other, {"--orders", "1000", "--seed", "43", "--today", "2024-03-15"}, &errors), 0)
        << errors.toStdString();

    Database a;
    Database b;
    Database c;
    ASSERT_TRUE(first.connect(a));
    ASSERT_TRUE(second.connect(b));
    ASSERT_TRUE(other.connect(c));
    EXPECT_EQ(checksums(a), checksums(b)) << "the same seed gives the same data";
    EXPECT_NE(checksums(a), checksums(c)) << "another seed gives other data";

    using testing::scalar;
    EXPECT_EQ(scalar(a, "select count(*) as v from `order`"), "1000");
    // The 1000 seeded orders must cover nine distinct statuses.
    EXPECT_EQ(scalar(a, "select count(distinct `status`) as v from `order`"), "9");
    // Payment dates reach the day given by --today, but none falls on the day after it.
    EXPECT_NE(scalar(a, "select count(*) as v from `order` where `pay_date` >= '2024-03-15 00:00:00'"), "0");
    EXPECT_EQ(scalar(a, "select count(*) as v from `order` where `pay_date` >= '2024-03-16 00:00:00'"), "0");
    EXPECT_EQ(scalar(a,
                     "select count(*) as v from `order` o where not exists "
                     "(select 1 from `order_product` l where l.oid = o.id)"),
              "0")
        << "every order has lines";
    // Both kinds of order line must appear, pid 0 lines and catalogue lines; only the catalogue
    // lines are checked against product_s below.
    EXPECT_NE(scalar(a, "select count(*) as v from `order_product` where `pid` = 0"), "0");
    EXPECT_NE(scalar(a, "select count(*) as v from `order_product` where `pid` <> 0"), "0");
    EXPECT_EQ(scalar(a,
                     "select count(*) as v from `order_product` l where `pid` <> 0 and not exists "
                     "(select 1 from `product_s` v where v.id = l.psid and v.pid = l.pid)"),
              "0")
        << "catalogue lines name an existing variant";
    EXPECT_EQ(scalar(a,
                     "select count(*) as v from `order` o where `status` >= 3 and not exists "
                     "(select 1 from `order_express` e where e.oid = o.id)"),
              "0")
        << "shipped orders have a shipment";
    // plat is compared as text with the smallest account type for the order's login_id; an order
    // whose account has no row yields null there and is not counted.
    EXPECT_EQ(scalar(a,
                     "select count(*) as v from `order` o where o.plat <> "
                     "(select cast(min(`type`) as char) from `account` a where a.login_id = o.account)"),
              "0")
        << "plat is the type of the order's shop";
    EXPECT_EQ(scalar(a,
                     "select count(*) as v from `order` o where not exists "
                     "(select 1 from `user` u where u.name = o.service)"),
              "0");

    // The shop passwords are stored enciphered.
    core::library::ModuleLibrary module(testing::binDir(), "sysutil.so");
    // The cipher comes from sysutil.so in the bin directory; each seeded shop password must
    // decrypt to text starting with pw, and exactly six shops are expected.
    core::library::SysutilLibrary sysutil(module);
    Query accounts = a.run("select `login_pass` from `account`");
    int count = 0;
    while (accounts.next()) {
        ++count;
        EXPECT_TRUE(sysutil.decrypt(accounts.text("login_pass")).startsWith("pw"));
    }
    EXPECT_EQ(count, 6);

    // A second run adds orders and reuses operators, shops and products.
    ASSERT_EQ(runSeed(first, {"--orders", "10", "--seed", "5"}, &errors), 0) << errors.toStdString();
    EXPECT_EQ(scalar(a, "select count(*) as v from `order`"), "1010");
    EXPECT_EQ(scalar(a, "select count(*) as v from `account`"), "6");
    EXPECT_EQ(scalar(a, "select count(*) as v from `product` where `sn` = 'A1001'"), "1");
    EXPECT_EQ(scalar(a, "select count(*) as v from `order` where `pay_date` > now()"), "0");
}

// Each malformed option makes the command exit with 2: a non-numeric order count, whose message
// names --orders, a day not in the expected form, and an unknown option.
TEST(SeedCommand, RefusesBadOptions) {
    testing::ScratchDatabase scratch("orders_seed_bad", false);
    QString errors;
    EXPECT_EQ(runSeed(scratch, {"--orders", "many"}, &errors), 2);
    EXPECT_TRUE(errors.contains("--orders")) << errors.toStdString();
    EXPECT_EQ(runSeed(scratch, {"--orders", "5", "--today", "15.03.2024"}, &errors), 2);
    EXPECT_EQ(runSeed(scratch, {"--orders", "5", "--colour", "red"}, &errors), 2);
}

}  // namespace
}  // namespace quorvane::db
