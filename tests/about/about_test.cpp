// The program information window against the test server: the database
// figures it reads, what it shows and copies, the library versions it asks
// for, and the export that opens it modal.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <curl/curlver.h>

#include "about_window.h"
#include "db/program_info_repository.h"
#include "program_facts.h"
#include "quorvane_modules.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// Each test gets a fresh scratch schema and two connections to it: db_ for the code under test and
// check_ for the test's own setup and cross-checks.
class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        ASSERT_TRUE(scratch_.connect(check_)) << check_.lastError().toStdString();
    }
    // Reads a single value through check_, so the expected values never come from the connection
    // being tested.
    QString value(const QString& sql) { return scalar(check_, sql); }
    // The value of one "label：value" line of the information text.
    static QString shown(const QString& text, const QString& label) {
        for (const QString& line : text.split('\n')) {
            if (line.startsWith(label + QStringLiteral("："))) {
                return line.mid(label.size() + 1);
            }
        }
        // A missing label yields a marker text instead of an empty string, so a failed comparison
        // names the absent line.
        return QStringLiteral("(no line %1)").arg(label);
    }

    ScratchDatabase scratch_{"about"};
    db::Database db_;     // the module's connection
    db::Database check_;  // the test's own
};

TEST_F(AboutTest, TheFiguresAreThoseOfTheShopsDatabase) {
    db::ProgramInfoRepository info(db_);
    // Right after createSchema there are no orders, so the count is zero while the version and
    // size still read.
    db::DatabaseFigures empty = info.figures();
    EXPECT_EQ(empty.orderCount, 0);
    ASSERT_TRUE(empty.serverVersion.has_value());
    EXPECT_TRUE(empty.serverVersion->contains("MariaDB")) << empty.serverVersion->toStdString();
    EXPECT_EQ(*empty.serverVersion, value("select version() as v"));
    // Every table of this database and no other (the test server holds many).
    ASSERT_TRUE(empty.sizeBytes.has_value());
    EXPECT_GT(*empty.sizeBytes, 0);
    // The size must equal this schema's data plus index bytes exactly and stay below the
    // server-wide sum, which shows that other schemas are left out.
    EXPECT_EQ(QString::number(*empty.sizeBytes),
              value("select sum(data_length + index_length) as v from information_schema.tables "
                    "where table_schema = '" +
                    scratch_.name() + "'"));
    EXPECT_LT(
        *empty.sizeBytes,
        value("select sum(data_length + index_length) as v from information_schema.tables").toLongLong());

    for (int i = 0; i < 3; ++i) {
        insertOrder(check_, {});
    }
    // The same repository object reports the new count, so the figures are read again on each
    // call.
    EXPECT_EQ(info.figures().orderCount, 3);

    // A lost table reads as unknown, not as zero.
    ASSERT_TRUE(check_.run("drop table `order`").ok());
    const db::DatabaseFigures broken = info.figures();
    // The version query does not depend on the dropped table, so it still answers.
    EXPECT_EQ(broken.orderCount, std::nullopt);
    EXPECT_TRUE(broken.serverVersion.has_value());
}

TEST_F(AboutTest, TheWindowShowsAndCopiesTheFactsForASupportRequest) {
    for (int i = 0; i < 2; ++i) {
        insertOrder(check_, {});
    }
    // The system row's pipe-separated value carries, as the assertions below read it, the company,
    // the after-sales phone and the support site in its last three fields.
    ASSERT_TRUE(check_
                    .run("insert into `setup` (`projet`, `value`) values ('system', "
                         "'1|0|0|||类别|尺码|颜色|好评|小店科技|400-123-4567|https://help.example.cn')")
                    .ok());
    about::AboutWindow window(db_, nullptr);
    EXPECT_EQ(window.windowTitle(), "程序信息");
    EXPECT_TRUE(window.isModal());
    // The text box, found by object name, must hold exactly informationText(), so the shown()
    // checks stand for what the user sees and copies.
    const QString text = window.findChild<QPlainTextEdit*>("信息框")->toPlainText();
    EXPECT_EQ(text, window.informationText());

    EXPECT_EQ(shown(text, "订单数"), "2");
    EXPECT_EQ(shown(text, "数据库服务器"), value("select version() as v"));
    // The expected size is formatted by readableSize from a fresh figures() read, so the test does
    // not depend on a fixed byte count.
    EXPECT_EQ(shown(text, "数据库大小"),
              about::readableSize(*db::ProgramInfoRepository(db_).figures().sizeBytes));
    EXPECT_EQ(shown(text, "程序版本"), "Quorvane " + about::programVersion());
    EXPECT_TRUE(about::programVersion().startsWith(QStringLiteral("0.1.0"))) << "the project version leads";
    EXPECT_EQ(shown(text, "公司名称"), "小店科技");
    EXPECT_EQ(shown(text, "售后电话"), "400-123-4567");
    EXPECT_EQ(shown(text, "技术支持网址"), "https://help.example.cn");
    // The libraries as loaded: Qt's own answer and libcurl's compiled version
    // (the one the build found); every other library gives a version number.
    EXPECT_EQ(shown(text, "Qt"), QString::fromLatin1(qVersion()));
    EXPECT_EQ(shown(text, "libcurl"), LIBCURL_VERSION);
    // For these libraries only a leading major.minor number is required, not a particular version.
    for (const char* library : {"MariaDB Connector/C", "PCRE2", "libsodium"}) {
        EXPECT_TRUE(shown(text, library).contains(QRegularExpression("^\\d+\\.\\d+")))
            << library << ": " << shown(text, library).toStdString();
    }

    const QString licences = window.findChild<QPlainTextEdit*>("许可证框")->toPlainText();
    for (const char* library :
         {"Qt 6", "MariaDB Connector/C", "libcurl", "PCRE2", "libsodium", "libzint", "libxlsxwriter"}) {
        EXPECT_TRUE(licences.contains(QString::fromLatin1(library))) << library;
    }
    EXPECT_TRUE(licences.contains("LGPL-3.0"));

    // Other text goes on the clipboard first, so the check shows that the copy button overwrote
    // it.
    QApplication::clipboard()->setText("something else");
    window.findChild<QPushButton*>("复制按钮")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(AboutTest, AnEmptyShopSaysWhatIsNotSet) {
    // No 'system' row yet: the support lines say so instead of showing nothing.
    about::AboutWindow window(db_, nullptr);
    EXPECT_EQ(shown(window.informationText(), "技术支持网址"), "未设置");
    EXPECT_EQ(shown(window.informationText(), "订单数"), "0");
}

TEST_F(AboutTest, TheExportOpensTheWindowModalUntilItIsClosed) {
    // The module is loaded as a shared library from the build's bin folder, and loadabout is
    // called the way the program calls it.
    QLibrary module(QDir(binDir()).filePath("about.so"));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto* loadAbout = reinterpret_cast<decltype(&::loadabout)>(module.resolve("loadabout"));
    ASSERT_NE(loadAbout, nullptr);

    QString seen;
    bool wasModal = false;
    QTimer poll;
    int tries = 0;
    // loadAbout blocks while the modal window runs its own event loop, so a 10 ms timer inspects
    // and closes the window from inside that loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* window = QApplication::activeModalWidget()) {
            poll.stop();
            wasModal = true;
            seen = window->windowTitle() + "|" + window->findChild<QPlainTextEdit*>("信息框")->toPlainText();
            window->findChild<QPushButton*>("确定按钮")->click();
        } else if (++tries > 500) {
            poll.stop();
            ADD_FAILURE() << "no modal window came up";
        }
    });
    poll.start(10);
    // The Database object's address is passed as the opaque connection handle.
    loadAbout(reinterpret_cast<QuorvaneConnection>(&db_));
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(seen.startsWith("程序信息|程序版本：Quorvane ")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("订单数：0"));

    // A closed connection opens nothing (and does not block).
    db::Database closed;
    // With a connection that was never opened, loadAbout must return without leaving any modal
    // widget active.
    loadAbout(reinterpret_cast<QuorvaneConnection>(&closed));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AboutFacts, SizesAreReadable) {
    // 1536 is 1.5 times 1024. The qint64 cast keeps 3 × 1024³ = 3221225472, above int's range,
    // from overflowing before it is halved to 1.5 GB.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 字节"},    {1023, "1023 字节"},         {1024, "1.0 KB"},
        {1536, "1.5 KB"}, {5 * 1024 * 1024, "5.0 MB"}, {qint64(3) * 1024 * 1024 * 1024 / 2, "1.5 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(about::readableSize(bytes), QString::fromUtf8(text)) << bytes;
    }
}

}  // namespace
}  // namespace quorvane::testing
