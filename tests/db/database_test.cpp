#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "core/text/gbk_text.h"
#include "db/database.h"
#include "db/native_statement.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

class DatabaseTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new testing::ScratchDatabase("database");
        scratch_->createSchema();
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(scratch_->connect(db_)) << db_.lastError().toStdString(); }

    static testing::ScratchDatabase* scratch_;
    Database db_;
};

testing::ScratchDatabase* DatabaseTest::scratch_ = nullptr;

TEST_F(DatabaseTest, StoresTypedTextExactly) {
    const QString tricky[] = {QStringLiteral("O'Brien"),
                              QStringLiteral("back\\slash"),
                              QStringLiteral("收货人 \"张三\" ' OR '1'='1"),
                              QStringLiteral("镕"),
                              QStringLiteral("%_"),
                              QStringLiteral("尾巴\\")};
    for (const QString& value : tricky) {
        Query insert = db_.run("insert into `setup` (`projet`, `value`) values ('t', ?)", {value});
        ASSERT_TRUE(insert.ok()) << insert.error().toStdString();
        Query read = db_.run("select `value` from `setup` where `id` = ?", {insert.lastInsertId()});
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.text("value"), value);
    }
    // The server stores GBK: "镕" takes two bytes.
    Query len = db_.run("select LENGTH(`value`) as n from `setup` where `value` = ?", {QStringLiteral("镕")});
    ASSERT_TRUE(len.next());
    EXPECT_EQ(len.integer("n"), 2);
}

TEST_F(DatabaseTest, ReadsFieldsByNameAsTextDateAndBytes) {
    QByteArray picture(70000, '\0');
    for (int i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<char>(i * 7);
    }
    Query insert = db_.run(
        "insert into `order_product` (`oid`,`pid`,`psid`,`product_price`,`product_amount`,`product_total`,"
        "`product_images`) values (1, 0, 0, '10', '3', '30', ?)",
        {picture});
    ASSERT_TRUE(insert.ok()) << insert.error().toStdString();
    ASSERT_TRUE(db_.run("insert into `order` (`pay_date`,`name`,`address`,`service`) values "
                        "('2009-03-05 14:07:09', ?, 'x', 'y')",
                        {QStringLiteral("张三")})
                    .ok());

    Query lines = db_.run("select * from `order_product`");
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.bytes("product_images"), picture);
    EXPECT_EQ(lines.text("product_total"), "30");
    EXPECT_TRUE(lines.isNull("cheap"));
    EXPECT_EQ(lines.text("no_such_field"), QString());
    EXPECT_FALSE(lines.next());

    Query order = db_.run("select * from `order`");
    ASSERT_TRUE(order.next());
    EXPECT_EQ(order.dateTime("pay_date"), QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(order.text("name"), QStringLiteral("张三"));
    EXPECT_EQ(order.integer("status"), 1) << "the column default";
}

TEST_F(DatabaseTest, ReportsFailuresAsValues) {
    Query bad = db_.run("select * from `no_such_table`");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.next());
    EXPECT_TRUE(bad.error().contains("no_such_table")) << bad.error().toStdString();

    // Strict mode refuses text that does not fit its column.
    Query tooLong = db_.run("insert into `order` (`name`,`address`,`service`,`zip`) values ('a','b','c',?)",
                            {QStringLiteral("1234567")});
    EXPECT_FALSE(tooLong.ok());

    Database closed;
    EXPECT_FALSE(closed.run("select 1").ok());
    Database unreachable;
    ServerParams params = scratch_->params();
    params.password = "wrong password";
    EXPECT_FALSE(unreachable.open(params));
    EXPECT_FALSE(unreachable.lastError().isEmpty());
}

TEST_F(DatabaseTest, RollbackUndoesAStore) {
    ASSERT_TRUE(db_.begin());
    ASSERT_TRUE(db_.run("insert into `account` (`login_id`,`login_pass`,`type`) values ('shop','x',0)").ok());
    ASSERT_TRUE(db_.rollback());
    Query count = db_.run("select count(*) as n from `account`");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer("n"), 0);

    ASSERT_TRUE(db_.begin());
    ASSERT_TRUE(db_.run("insert into `account` (`login_id`,`login_pass`,`type`) values ('shop','x',0)").ok());
    ASSERT_TRUE(db_.commit());
    Query after = db_.run("select count(*) as n from `account`");
    ASSERT_TRUE(after.next());
    EXPECT_EQ(after.integer("n"), 1);
}

// Two desks that lock two rows in opposite order: the server ends one desk's
// transaction (a deadlock). That desk's later statements must not be stored on
// their own, and its commit must fail with the deadlock's number.
TEST_F(DatabaseTest, ATransactionTheServerRolledBackStoresNothingMore) {
    // Two rows locked by their primary key (an update by an unindexed column
    // would lock every row it reads).
    QString ids[2];
    for (int i = 0; i < 2; ++i) {
        const QString login = QStringLiteral("r%1").arg(i + 1);
        ASSERT_TRUE(
            db_.run("insert into `account` (`login_id`,`login_pass`,`type`) values (?,'x',0)", {login}).ok());
        Query id = db_.run("select `id` from `account` where `login_id` = ?", {login});
        ASSERT_TRUE(id.next());
        ids[i] = id.text("id");
    }
    const QString lockRow = QStringLiteral("update `account` set `type` = `type` + 1 where `id` = ?");
    struct Outcome {
        bool victim = false;
        bool committed = false;
        int commitError = 0;
    };
    const auto finish = [](Database& db, Query& second, const char* ghost, Outcome& outcome) {
        outcome.victim = !second.ok() && second.errorCode() == Database::kDeadlockError;
        db.run("insert into `account` (`login_id`,`login_pass`,`type`) values (?,'x',0)", {ghost});
        outcome.committed = db.commit();
        outcome.commitError = db.lastErrorCode();
    };
    std::atomic<int> step{0};
    Outcome first;
    std::thread other([&] {
        Database a;
        if (!scratch_->connect(a) || !a.begin() || !a.run(lockRow, {ids[0]}).ok()) {
            step = -1;
            return;
        }
        step = 1;
        // Waits for this desk's second row to be taken (or for the test to give up).
        for (int waited = 0; step.load() == 1 && waited < 10000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Query second = a.run(lockRow, {ids[1]});
        finish(a, second, "ghost-a", first);
    });
    while (step.load() == 0) {
        std::this_thread::yield();
    }
    Outcome second;
    if (step.load() == 1 && db_.begin() && db_.run(lockRow, {ids[1]}).ok()) {
        step = 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the other desk waits for r2
        Query mine = db_.run(lockRow, {ids[0]});
        finish(db_, mine, "ghost-b", second);
    } else {
        step = 3;
        ADD_FAILURE() << "the rows were not locked: " << db_.lastError().toStdString();
    }
    other.join();

    ASSERT_NE(first.victim, second.victim) << "exactly one desk is the deadlock's victim";
    const Outcome& victim = first.victim ? first : second;
    const Outcome& winner = first.victim ? second : first;
    EXPECT_FALSE(victim.committed);
    EXPECT_EQ(victim.commitError, Database::kDeadlockError);
    EXPECT_TRUE(winner.committed);
    Query ghosts = db_.run(
        "select group_concat(`login_id` order by `login_id`) as v from `account` "
        "where `login_id` like 'ghost%'");
    ASSERT_TRUE(ghosts.next());
    EXPECT_EQ(ghosts.text("v"), first.victim ? QStringLiteral("ghost-b") : QStringLiteral("ghost-a"));
    // The connection works on: a new transaction stores again.
    ASSERT_TRUE(db_.begin());
    EXPECT_TRUE(
        db_.run("delete from `account` where `login_id` in ('r1', 'r2') or `login_id` like 'ghost%'").ok());
    EXPECT_TRUE(db_.commit());
}

// A server may answer a statement by asking the client for a file: the desk
// sends none of its files, only the rows of its own local loads, under their
// own name, and a load whose values the server would change is refused.
TEST_F(DatabaseTest, SendsNoFileOfTheDeskButItsOwnLoadedRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("secret.tsv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret\tvalue\n");
    file.close();
    const QString asksForFile =
        "load data local infile '" + path + "' into table `setup` character set utf8mb4 (`projet`, `value`)";
    EXPECT_FALSE(db_.run(asksForFile).ok());
    EXPECT_FALSE(loadLocalData(db_, asksForFile, "rows", "given\trow\n").ok);
    Query none = db_.run("select count(*) as n from `setup` where `projet` in ('secret', 'given')");
    ASSERT_TRUE(none.next());
    EXPECT_EQ(none.integer("n"), 0);

    const QString load =
        "load data local infile 'rows' into table `setup` character set utf8mb4 (`projet`, `value`)";
    const LocalLoad own =
        loadLocalData(db_, load, "rows", QStringLiteral("loaded\t收货人\\t张三\n").toUtf8());
    ASSERT_TRUE(own.ok) << own.error.toStdString();
    EXPECT_EQ(own.rows, 1u);
    Query read = db_.run("select `value` from `setup` where `projet` = 'loaded'");
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.text("value"), QStringLiteral("收货人\t张三"));

    // The tables store GBK, which has no emoji: the server would store "?".
    const LocalLoad changed = loadLocalData(db_, load, "rows", QStringLiteral("emoji\t表情😀\n").toUtf8());
    EXPECT_FALSE(changed.ok);
    EXPECT_FALSE(changed.error.isEmpty());
}

TEST_F(DatabaseTest, TheGbkCheckAgreesWithTheServerOnEveryCharacter) {
    // Every character of the Basic Multilingual Plane beyond ASCII through
    // the server's conversion: a character it turns into "?" is one a GBK
    // column refuses, and the check must refuse it too (and accept the rest).
    QString all;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            all += QChar(static_cast<char16_t>(c));
        }
    }
    // As text (a prepared statement's result buffer is sized for short
    // texts), in parts.
    QByteArray bytes;
    for (qsizetype start = 0; start < all.size(); start += 2000) {
        Query query = db_.run(QStringLiteral("select hex(convert(cast(x'") +
                              QString::fromLatin1(all.mid(start, 2000).toUtf8().toHex()) +
                              QStringLiteral("' as char character set utf8mb4) using gbk)) as v"));
        ASSERT_TRUE(query.ok() && query.next()) << query.error().toStdString();
        bytes += QByteArray::fromHex(query.text(QStringLiteral("v")).toLatin1());
    }
    qsizetype at = 0;
    QStringList disagree;
    for (const QChar c : all) {
        ASSERT_LT(at, bytes.size());
        const bool stored = static_cast<unsigned char>(bytes[at]) >= 0x80;
        at += stored ? 2 : 1;
        if (stored != core::text::isGbkRepresentable(QString(c))) {
            disagree << QString::number(c.unicode(), 16);
        }
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_TRUE(disagree.isEmpty()) << disagree.mid(0, 20).join(' ').toStdString() << " (" << disagree.size()
                                    << " characters)";
}

TEST_F(DatabaseTest, ChecksDatabasesAndTables) {
    EXPECT_TRUE(db_.databaseExists(scratch_->name()));
    EXPECT_FALSE(db_.databaseExists("no_such_database_at_all"));
    EXPECT_TRUE(db_.tableExists("order"));
    EXPECT_FALSE(db_.tableExists("orders"));
    EXPECT_EQ(quotedIdentifier("a`b"), "`a``b`");
}

}  // namespace
}  // namespace quorvane::db
