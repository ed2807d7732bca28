// The web lookups, the shop search, the clock synchronisation and the desktop
// opener, against a server of ours on 127.0.0.1.
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

#include "gbk_fixture.h"
#include "http_fixture.h"
#include "support/fake_web_server.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

// Both lookup pages are read with a plain GET, and their bodies come back byte for byte.
TEST(Lookups, ReturnTheWholeBodyOfTheLookupPages) {
    FakeWebServer server;
    // The trailing CRLF must survive: the result is not trimmed.
    server.servePage("/tools/GetMyIP.php", "203.0.113.7\r\n", "text/plain");
    const std::string place = gbk("浙江省杭州市 电信\n");
    // The GBK bytes come back unconverted, whatever charset the page declares.
    server.servePage("/tools/GetMyadd.php", QByteArray::fromStdString(place), "text/plain; charset=gbk");
    // The lookup host comes from QUORVANE_HOST_LOOKUP, pointed here at our server for this scope.
    ScopedEnv lookup("QUORVANE_HOST_LOOKUP", server.hostPort());

    EXPECT_EQ(result(GetIP()), "203.0.113.7\r\n");
    EXPECT_EQ(result(GetAddress()), place);
    const QList<HttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/tools/GetMyIP.php");
    EXPECT_EQ(requests[1].target, "/tools/GetMyadd.php");
    // A plain page read, not the browser-like request of the HTTP client.
    EXPECT_FALSE(requests[0].hasHeader("Referer"));
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
}

// Three ways the lookup host can fail: no answer, refused, or not configured; each gives empty
// text.
TEST(Lookups, AnUnreachableLookupHostAnswersEmptyWithinASecond) {
    SilentPort silent;
    // Port 0 would mean the silent listener could not be set up.
    ASSERT_NE(silent.port(), 0);
    {
        ScopedEnv lookup("QUORVANE_HOST_LOOKUP", silent.hostPort());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(result(GetIP()), "");
        // The reachability test gives up after 1000 ms, long before the 18 s
        // connect time-out of a page request.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_EQ(result(GetAddress()), "");
    }
    {
        ScopedEnv lookup("QUORVANE_HOST_LOOKUP", "127.0.0.1:" + QByteArray::number(closedPort()));
        EXPECT_EQ(result(GetIP()), "");
    }
    {
        // No lookup host configured.
        ScopedEnv lookup("QUORVANE_HOST_LOOKUP", "");
        EXPECT_EQ(result(GetIP()), "");
    }
}

// Fixed query tail the search appends after the nick, compared verbatim.
constexpr const char* kSearchTail =
    "&title=title&nick=nick&loc=&cat=&catName=&ratesum=&Submit=++%CB%D1+%CB%F7++";

class ShopSearch : public ::testing::Test {
  protected:
    // server_ is declared before the ScopedEnv members, so it is built first and hostPort() is
    // valid in search_'s initialiser.
    ShopSearch()
        : search_("QUORVANE_HOST_SHOPSEARCH", server_.hostPort()),
          shop_("QUORVANE_HOST_SHOP", "shop.example.test"),
          rate_("QUORVANE_HOST_RATE", "rate.example.test:8080"),
          list_("QUORVANE_HOST_ITEMLIST", "list.example.test") {}

    // The page is served as it is given; callers pass GBK bytes.
    void serveResults(const std::string& pageGbk) {
        server_.servePage("/browse/shop_search.htm", QByteArray::fromStdString(pageGbk));
    }

    FakeWebServer server_;
    ScopedEnv search_;
    ScopedEnv shop_;
    ScopedEnv rate_;
    ScopedEnv list_;
};

// Two result links with the same layout; the class attribute differs in case, so only a
// case-insensitive match finds both.
const std::string kResultsPage = gbk(
    "<html><body><ul>\n"
    "<li><a class=\"score\" href=\"http://rate.example.test:8080/user-rate-a1B2c3.htm\">好评率 99%</a></li>\n"
    "<li><a class=\"SCORE\" href=\"http://rate.example.test:8080/user-rate-zz9.htm\">店铺二</a></li>\n"
    "</ul></body></html>\n");

TEST_F(ShopSearch, BuildsTheShopRatingAndItemListAddresses) {
    serveResults(kResultsPage);
    // Kind 0 builds the shop page, 1 the rating page and 2 the item list, all from the first id
    // "a1B2c3" and the host variables set in the fixture.
    EXPECT_EQ(result(GetTaobaoHttp("shopnick", 0)), "http://shop.example.test/shop/view_shop-a1B2c3.htm");
    EXPECT_EQ(result(GetTaobaoHttp("shopnick", 1)), "http://rate.example.test:8080/user-rate-a1B2c3.htm");
    EXPECT_EQ(result(GetTaobaoHttp("shopnick", 2)),
              "http://list.example.test/browse/search_auction.htm?user=a1B2c3&commend=all");
    // Any other kind: the search still runs, the result is empty.
    server_.clearRequests();
    // Kind 3 still costs one request to the search page, but builds no address.
    EXPECT_EQ(result(GetTaobaoHttp("shopnick", 3)), "");
    EXPECT_EQ(server_.requestCount(), 1);
    // The search used the shared expression, case-insensitive and global.
    EXPECT_EQ(regular_number(), 2);
    EXPECT_EQ(result(regular_subText(2, 1)), "zz9");

    const HttpRequest r = server_.lastRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/browse/shop_search.htm?q=shopnick" + QByteArray(kSearchTail));
    EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
    // Referer is the full search URL, not just the path.
    EXPECT_EQ(r.header("Referer"), server_.url(r.target));
}

TEST_F(ShopSearch, PutsTheNickIntoTheAddressAsRawGbk) {
    serveResults(kResultsPage);
    const std::string nick = gbk("小小的店");
    GetTaobaoHttp(nick.c_str(), 0);
    // Raw GBK bytes of the nick go straight after "q=", with the fixed tail after them.
    EXPECT_EQ(server_.lastRequest().target.toStdString(), "/browse/shop_search.htm?q=" + nick + kSearchTail);
}

// A not-found page gives empty text even though it holds a score link, and its text is placed on
// the clipboard.
TEST_F(ShopSearch, NotFoundPageGivesEmptyAndLandsOnTheClipboard) {
    const std::string page =
        gbk("<html><p>很抱歉！没有找到与“无名”相关的店铺</p>\n"
            "<a class=\"score\" href=\"http://rate.example.test:8080/user-rate-x.htm\"></a>\n"
            "</html>");
    serveResults(page);
    EXPECT_EQ(result(GetTaobaoHttp("nobody", 0)), "");
    // The clipboard holds the page converted from GBK to UTF-8.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), utf8(page));

    // A page with no shop on it gives the empty text as well.
    serveResults(gbk("<html>其它内容</html>"));
    EXPECT_EQ(result(GetTaobaoHttp("nobody", 1)), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<html>其它内容</html>"));
}

// When no page arrives at all, the clipboard keeps what the user had there.
TEST_F(ShopSearch, AFailedSearchLeavesTheClipboardAlone) {
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    ScopedEnv unreachable("QUORVANE_HOST_SHOPSEARCH", "127.0.0.1:" + QByteArray::number(closedPort()));
    EXPECT_EQ(result(GetTaobaoHttp("shopnick", 0)), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
}

// The time service page as it is laid out: the date and the clock values are
// written by script pieces after the server-time label.
std::string timePage(const QDateTime& t) {
    // Hour unpadded, minutes and seconds as two digits: 9:05:07 is written as hrs = 9, min = 05,
    // sec = 07.
    const QString page =
        QStringLiteral(
            "<html><head><title>标准时间</title></head><body>\n"
            "<div>服务器时间:<script>document.write('<span class=\"d\">');"
            "document.write('%1年%2月%3日')</script>\n"
            "<script>document.write('</span>');document.write('<b>');document.write('<i>');\n"
            "var hrs = %4;var min = %5;var sec = %6;document.write('</i>')</script></div>\n"
            "</body></html>\n")
            .arg(t.date().year())
            .arg(t.date().month())
            .arg(t.date().day())
            .arg(t.time().hour())
            .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
            .arg(t.time().second(), 2, 10, QLatin1Char('0'));
    // The page is served as GBK bytes, like the real time page.
    return gbk(page.toUtf8().constData());
}

// Runs AutoSetTime in the clock probe, where every call that sets the clock is
// caught and refused; returns the probe's report.
QString runClockProbe(const FakeWebServer& server) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVANE_HOST_TIME", QString::fromLatin1(server.hostPort()));
    process.setProcessEnvironment(env);
    // The probe loads the library and runs AutoSetTime while catching any call that sets the
    // clock.
    process.start(QStringLiteral(QUORVANE_CLOCK_PROBE),
                  {qEnvironmentVariable("QUORVANE_BIN_DIR") + "/sysutil.so"});
    EXPECT_TRUE(process.waitForFinished(30000));
    // Exit code 3 from the probe means clock calls cannot be caught on this system; the test then
    // skips.
    if (process.exitCode() == 3) {
        return QStringLiteral("unsupported");
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

TEST(ClockSync, SetsTheClockWhenTheHourIsWrongAndFailsQuietlyWithoutPrivilege) {
    // Stay clear of the turn of an hour while the test runs.
    while (QTime::currentTime().minute() == 59 && QTime::currentTime().second() >= 50) {
        QThread::msleep(500);
    }
    FakeWebServer server;
    const QDateTime now = QDateTime::currentDateTime();

    // One hour ahead: the hour differs, so the probe should report a set.
    server.servePage("/stime.asp", QByteArray::fromStdString(timePage(now.addSecs(3600))));
    const QString report = runClockProbe(server);
    if (report == "unsupported") {
        GTEST_SKIP() << "clock-setting calls cannot be caught here; AutoSetTime is not run";
    }
    ASSERT_TRUE(report.startsWith("set ")) << report.toStdString();
    EXPECT_TRUE(report.endsWith("done\n"));
    // The report reads "set <seconds>\n...done\n"; for "set 12345\ndone\n", indexOf('\n') is 9 and
    // mid(4, 5) gives "12345".
    const qint64 requested = report.mid(4, report.indexOf('\n') - 4).toLongLong();
    // Within 5 s of the served time, allowing for the time the probe takes.
    EXPECT_NEAR(static_cast<double>(requested), static_cast<double>(now.toSecsSinceEpoch() + 3600), 5.0);
    EXPECT_EQ(server.lastRequest().target, "/stime.asp");

    // A different date in the same hour of the day is also set.
    server.servePage("/stime.asp", QByteArray::fromStdString(timePage(now.addDays(-1))));
    EXPECT_TRUE(runClockProbe(server).startsWith("set "));

    // Forty minutes off in the same hour: left alone.
    QDateTime sameHour = now;
    // Same hour, minute shifted by 40 modulo 60: at 14:30 this serves 14:10, so the hour matches.
    sameHour.setTime(QTime(now.time().hour(), (now.time().minute() + 40) % 60, 0));
    server.servePage("/stime.asp", QByteArray::fromStdString(timePage(sameHour)));
    // Only "done": no clock-setting call was made.
    EXPECT_EQ(runClockProbe(server), "done\n");

    // A page without the markers changes nothing.
    server.servePage("/stime.asp", "<html>maintenance</html>");
    EXPECT_EQ(runClockProbe(server), "done\n");
}

// SetUp writes a fake xdg-open into a temporary bin folder; it writes each argument on its own
// line to a temporary file and renames it, so the reader never sees a half-written file.
class OpenWebsite : public ::testing::Test {
  protected:
    // A stand-in for the desktop opener that records its arguments.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QDir(folder_.path()).mkdir("bin");
        QFile script(folder_.filePath("bin/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
            "mv \"$0.args.tmp\" \"$0.args\"\n");
        script.close();
        // Executable by the owner only, enough for PATH lookup in this test.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString argsFile() const { return folder_.filePath("bin/xdg-open.args"); }

    // Polls up to 100 × 50 ms = 5 s for the file; gives empty bytes if it never appears.
    QByteArray waitForArgs() const {
        QFile file(argsFile());
        for (int i = 0; i < 100 && !file.exists(); ++i) {
            QThread::msleep(50);
        }
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
};

TEST_F(OpenWebsite, HandsTheTargetToTheDesktopAsOneArgument) {
    // Prepending the fake bin folder makes its xdg-open the one found first.
    ScopedEnv path("PATH", (folder_.filePath("bin") + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
    // Blank, non-ASCII text, quotes, a semicolon and $(...) must all reach the opener inside one
    // argument.
    const QString target = QStringLiteral("http://127.0.0.1:1/物流 查询?a=1&b='x';touch pwned $(id)");
    const std::string targetGbk = gbk(target.toUtf8().constData());
    // A return value above 32 means success; 32 or less means failure.
    EXPECT_GT(openWebsite(targetGbk.c_str()), 32);
    // One line that equals the target: passed as a single argument and converted back from GBK.
    EXPECT_EQ(QString::fromUtf8(waitForArgs()), target + "\n");
    // No file was created, so no part of the target was run by a shell.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST_F(OpenWebsite, ReportsFailureAtOrBelow32) {
    EXPECT_LE(openWebsite(""), 32);
    EXPECT_LE(openWebsite(nullptr), 32);
    // No opener on the search path.
    ScopedEnv path("PATH", folder_.filePath("empty").toLocal8Bit());
    EXPECT_LE(openWebsite("http://127.0.0.1:1/"), 32);
}

}  // namespace
}  // namespace quorvane::testing
