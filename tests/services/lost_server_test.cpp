// A server that dies or freezes under the desk, on a server of this test's
// own (the shared test server is never stopped): a save cut by SIGKILL leaves
// nothing half-stored after the restart, a frozen server is reported with one
// message within the timeout, and the next command reconnects, but never in
// the middle of a transaction.
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "core/orders/order_entry.h"
#include "db/database_setup.h"
#include "db/order_entry_repository.h"
#include "services/session.h"
#include "support/order_fixture.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"
#include "support/throwaway_server.h"

namespace quorvane::testing {
namespace {

using core::orders::LineWrite;
using core::orders::OrderFields;

const QString kDatabase = QStringLiteral("lost_server");

OrderFields order(const QString& number) {
    return enteredOrderFields(QStringLiteral("张三"), number);
}

LineWrite line(const QString& name) {
    LineWrite l;
    l.productId = QStringLiteral("0");
    l.variantId = QStringLiteral("0");
    l.cells = {"1", name, "", "", "10", "1", "0", "10"};
    return l;
}

class LostServer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new ThrowawayServer(QStringLiteral("lost-server-db"));
        ASSERT_TRUE(server_->start());
        db::Database admin;
        ASSERT_TRUE(admin.open(server_->params())) << admin.lastError().toStdString();
        admin.dropDatabase(kDatabase);
        const db::PrepareResult prepared = db::prepareDatabase(server_->params(), kDatabase, false);
        ASSERT_TRUE(prepared.error.isEmpty()) << prepared.error.toStdString();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(server_, nullptr);
        db::ServerParams params = server_->params();
        params.database = kDatabase;
        ASSERT_TRUE(session_.db().open(params)) << session_.db().lastError().toStdString();
        ASSERT_TRUE(session_.db().run(QStringLiteral("DELETE FROM `order_product`")).ok());
        ASSERT_TRUE(session_.db().run(QStringLiteral("DELETE FROM `order`")).ok());
    }

    QString count(const QString& table) {
        return scalar(session_.db(), "select count(*) as v from `" + table + "`");
    }

    static ThrowawayServer* server_;
    // Two seconds for a statement: the freeze is noticed quickly.
    ScopedEnv timeout_{"QUORVANE_DB_TIMEOUT", "2"};
    QTemporaryDir dir_;
    ScriptedPrompts prompts_;
    services::Session session_{binDir(), dir_.filePath(QStringLiteral("config.ini")), prompts_};
};

ThrowawayServer* LostServer::server_ = nullptr;

TEST_F(LostServer, KilledDuringASaveStoresNothingAndTheNextCommandReconnects) {
    // The second line's insert waits on the server; the server dies meanwhile,
    // with the order row and the first line already written in the transaction.
    ASSERT_TRUE(
        session_.db()
            .run(QStringLiteral("CREATE OR REPLACE TRIGGER slow_line BEFORE INSERT ON `order_product` "
                                "FOR EACH ROW IF NEW.product_name = '慢' THEN SET @s = SLEEP(1.5); "
                                "END IF"))
            .ok());
    std::thread killer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        server_->signal(SIGKILL);
    });
    db::OrderEntryRepository repo(session_.db());
    const db::InsertResult result = repo.insertOrder(order("K-1"), {line("好"), line("慢"), line("好")});
    killer.join();
    EXPECT_EQ(result.outcome, db::SaveOutcome::Failed);
    EXPECT_TRUE(session_.db().connectionLost());
    EXPECT_EQ(prompts_.texts(), QStringList{services::kLostServerMessage.toString()});

    ASSERT_TRUE(server_->start());
    // No reopening by the test: the next statement reconnects by itself.
    EXPECT_EQ(count(QStringLiteral("order")), "0");
    EXPECT_EQ(count(QStringLiteral("order_product")), "0");
    EXPECT_FALSE(session_.db().connectionLost());
    ASSERT_TRUE(session_.db().run(QStringLiteral("DROP TRIGGER slow_line")).ok());
    // The same save now goes through whole.
    EXPECT_EQ(repo.insertOrder(order("K-1"), {line("好"), line("慢")}).outcome, db::SaveOutcome::Stored);
    EXPECT_EQ(count(QStringLiteral("order_product")), "2");
    EXPECT_EQ(prompts_.texts().size(), 1);
}

TEST_F(LostServer, AFrozenServerIsReportedWithinTheTimeoutOnce) {
    db::Database& db = session_.db();
    ASSERT_TRUE(server_->signal(SIGSTOP));
    QElapsedTimer clock;
    clock.start();
    const db::Query frozen = db.run(QStringLiteral("SELECT COUNT(*) AS v FROM `order`"));
    const qint64 waited = clock.elapsed();
    EXPECT_FALSE(frozen.ok());
    EXPECT_TRUE(frozen.connectionLost()) << frozen.error().toStdString();
    EXPECT_GE(waited, 1500);
    EXPECT_LT(waited, 7000);
    EXPECT_EQ(prompts_.texts(), QStringList{services::kLostServerMessage.toString()});
    // Still frozen: the next command tries to reconnect, fails in time, and
    // says nothing more.
    clock.restart();
    EXPECT_FALSE(db.run(QStringLiteral("SELECT 1 AS v")).ok());
    EXPECT_LT(clock.elapsed(), 7000);
    EXPECT_EQ(prompts_.texts().size(), 1);

    ASSERT_TRUE(server_->signal(SIGCONT));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT 1 AS v")), "1");
    EXPECT_EQ(prompts_.texts().size(), 1);
}

TEST_F(LostServer, NoReconnectInsideATransaction) {
    db::Database& db = session_.db();
    ASSERT_TRUE(db.begin());
    ASSERT_FALSE(insertOrder(db, {}).isEmpty());
    ASSERT_TRUE(server_->signal(SIGSTOP));
    EXPECT_TRUE(db.run(QStringLiteral("SELECT 1 AS v")).connectionLost());
    ASSERT_TRUE(server_->signal(SIGCONT));
    // The transaction is gone with its connection: what follows inside it
    // fails instead of running alone on a new connection.
    EXPECT_FALSE(db.run(QStringLiteral("SELECT 1 AS v")).ok());
    EXPECT_TRUE(db.inTransaction());
    db.rollback();
    EXPECT_EQ(count(QStringLiteral("order")), "0");
    EXPECT_EQ(prompts_.texts().size(), 1);
}

// A server whose global mode is not strict would cut a long name or turn a
// character its column cannot hold into "?", and report success: every
// connection sets its own strict mode, so such text is refused instead.
TEST_F(LostServer, ANonStrictServerRefusesTextItWouldChange) {
    db::Database admin;
    ASSERT_TRUE(admin.open(server_->params()));
    ASSERT_TRUE(admin.run(QStringLiteral("SET GLOBAL sql_mode = ''")).ok());
    db::Database db;
    db::ServerParams params = server_->params();
    params.database = kDatabase;
    ASSERT_TRUE(db.open(params));
    EXPECT_TRUE(scalar(db, QStringLiteral("SELECT @@SESSION.sql_mode AS v")).contains("STRICT_ALL_TABLES"));
    struct Case {
        const char* what;
        QString name;
    };
    const Case cases[] = {
        {"longer than the column", QString(51, u'王')},
        {"outside GBK", QStringLiteral("张\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Query q = db.run(
            QStringLiteral("INSERT INTO `order` (name, address, service) VALUES (?, 'a', 'b')"), {c.name});
        EXPECT_FALSE(q.ok());
        EXPECT_FALSE(q.error().isEmpty());
        EXPECT_FALSE(q.connectionLost());
    }
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT COUNT(*) AS v FROM `order`")), "0");
    // Text that fits is stored as given.
    ASSERT_TRUE(db.run(QStringLiteral("INSERT INTO `order` (name, address, service) VALUES (?, 'a', 'b')"),
                       {QString(50, u'王')})
                    .ok());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT name AS v FROM `order`")), QString(50, u'王'));
    admin.run(QStringLiteral("SET GLOBAL sql_mode = DEFAULT"));
}

}  // namespace
}  // namespace quorvane::testing
