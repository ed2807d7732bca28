// The log of failed statements and connections: what a record holds, what it
// must never hold, and the size limit of the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/database.h"
#include "db/diagnostics.h"
#include "support/scratch_database.h"

namespace quorvane::db {
namespace {

// Reads the whole file as UTF-8 and returns an empty string when it cannot be opened, so a log
// that was never written simply fails the `contains` checks.
QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One scratch database with its schema serves the whole suite, while each test gets a new
// temporary folder, its own log path and its own connection.
class DiagnosticsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new testing::ScratchDatabase("diagnostics");
        scratch_->createSchema();
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        logFile_ = folder_.filePath(QStringLiteral("logs/quorvane.log"));
        // The log path is handed over through QUORVANE_LOG_FILE, the same variable `logFilePath`
        // honours in the last test.
        qputenv("QUORVANE_LOG_FILE", logFile_.toUtf8());
        ASSERT_TRUE(scratch_->connect(db_)) << db_.lastError().toStdString();
    }
    // Unsetting it keeps the next test from writing into a folder that has already been removed.
    void TearDown() override { qunsetenv("QUORVANE_LOG_FILE"); }

    static testing::ScratchDatabase* scratch_;
    QTemporaryDir folder_;
    QString logFile_;
    Database db_;
};

testing::ScratchDatabase* DiagnosticsTest::scratch_ = nullptr;

TEST_F(DiagnosticsTest, FailedStatementLogsServerErrorAndTextButNoBoundValue) {
    // Installed after SetUp, so the records go to this test's own log file with the default size
    // limit.
    installDiagnostics();
    const QString secret = QStringLiteral("S3cr3t-Kennwort");
    // The server quotes the refused value in its error: the log must not.
    const QString insert =
        QStringLiteral("insert into `user` (`loginid`,`pass`,`name`,`admin`) values (?,?,?,?)");
    const Query failed =
        db_.run(insert, {QStringLiteral("kf"), QStringLiteral("digest"), QStringLiteral("n"), secret});
    ASSERT_FALSE(failed.ok());
    // Precondition: the server really quotes the refused value, otherwise the check that the log
    // lacks it would pass for nothing.
    ASSERT_TRUE(failed.error().contains(secret)) << failed.error().toStdString();

    // A connection refused for a wrong password names server and user only.
    const QString password = QStringLiteral("Verbindungs-Geheimnis");
    ServerParams wrong = scratch_->params();
    wrong.password = password;
    Database other;
    ASSERT_FALSE(other.open(wrong));

    // Messages of other categories stay out of the file.
    qWarning("an unrelated warning");

    const QString log = contents(logFile_);
    // The quoted value appears as '?', the redaction the last-but-one test pins down.
    EXPECT_TRUE(log.contains(QStringLiteral("quorvane.db: statement failed: Incorrect integer value: '?'")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(insert)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("connecting to ")) && log.contains(wrong.user))
        << log.toStdString();
    EXPECT_FALSE(log.contains(secret)) << log.toStdString();
    EXPECT_FALSE(log.contains(password)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("unrelated"))) << log.toStdString();
    // The log must not be readable by the group or by others.
    EXPECT_EQ(QFile(logFile_).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(DiagnosticsTest, FileMovesAsideAtItsLimit) {
    // With only 2000 bytes allowed, forty failed statements, each logged with its text, overflow
    // the file at least once.
    constexpr qint64 kLimit = 2000;
    installDiagnostics(kLimit);
    for (int i = 0; i < 40; ++i) {
        db_.run(QStringLiteral("select * from `no_such_table_%1`").arg(i));
    }
    installDiagnostics();  // back to the program's limit for any later test

    const QString rotated = logFile_ + QStringLiteral(".1");
    ASSERT_TRUE(QFile::exists(rotated));
    EXPECT_LE(QFile(logFile_).size(), kLimit);
    EXPECT_LE(QFile(rotated).size(), kLimit);
    // Only one older generation is kept, so a second rotation replaces ".1" instead of adding
    // ".2".
    EXPECT_FALSE(QFile::exists(logFile_ + QStringLiteral(".2")));
    // The newest record is in the current file, an older one in the moved file.
    EXPECT_TRUE(contents(logFile_).contains(QStringLiteral("no_such_table_39")));
    EXPECT_FALSE(contents(rotated).contains(QStringLiteral("no_such_table_39")));
    // The trailing backtick ties the match to the first statement's table name; that oldest record
    // is no longer in the current file.
    EXPECT_FALSE(contents(logFile_).contains(QStringLiteral("no_such_table_0`")));
}

// A single-quoted value is replaced by '?', and a doubled quote inside it counts as part of the
// value; quoted key and table names are kept.
TEST(Diagnostics, ServerErrorsLoseTheValuesTheyQuote) {
    const struct {
        const char* error;
        const char* redacted;
    } cases[] = {
        {"Duplicate entry 'pa''ss' for key 'loginid'", "Duplicate entry '?' for key 'loginid'"},
        {"Incorrect integer value: 'x y' for column `q`.`user`.`admin` at row 1",
         "Incorrect integer value: '?' for column `q`.`user`.`admin` at row 1"},
        {"Truncated incorrect DOUBLE value: 'abc'", "Truncated incorrect DOUBLE value: '?'"},
        {"Table 'q.order' doesn't exist", "Table 'q.order' doesn't exist"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redactedServerError(QString::fromUtf8(c.error)), QString::fromUtf8(c.redacted)) << c.error;
    }
}

// The test environment must set XDG_DATA_HOME; when QUORVANE_LOG_FILE is set, its value replaces
// the default path as it stands.
TEST(Diagnostics, LogFileLiesInTheUsersDataFolderUnlessNamed) {
    qunsetenv("QUORVANE_LOG_FILE");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ASSERT_FALSE(dataHome.isEmpty());
    EXPECT_EQ(logFilePath(), QString::fromUtf8(dataHome) + QStringLiteral("/quorvane/quorvane.log"));
    qputenv("QUORVANE_LOG_FILE", "/tmp/elsewhere.log");
    EXPECT_EQ(logFilePath(), QStringLiteral("/tmp/elsewhere.log"));
    qunsetenv("QUORVANE_LOG_FILE");
}

}  // namespace
}  // namespace quorvane::db
