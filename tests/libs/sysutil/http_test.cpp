// The HTTP client of sysutil, observed at a server of ours on 127.0.0.1.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gbk_fixture.h"
#include "http_fixture.h"
#include "support/fake_web_server.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

// Expected header values, compared byte for byte against what the server receives on every request
// of the parameterised test below.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* kAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// One row of the table of request cases: what the caller passes to httpPostText and what the
// server should then see.
struct RequestCase {
    const char* name;
    const char* url;  // "PORT" stands for the server's port
    // May be nullptr; the cases below expect every value other than an exact case-insensitive
    // "post" to end up as a GET.
    const char* method;
    // May be nullptr or empty; either one makes even a POST go out without payload or form
    // headers.
    const char* body;
    const char* verb;    // the verb the server receives
    const char* target;  // the request target the server receives
    const char* host;    // the Host header the server receives
    bool form;           // the form headers and the body are sent
};

class RequestLine : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestLine, ReachesTheServerAsSplit) {
    const RequestCase& c = GetParam();
    FakeWebServer server;
    ASSERT_TRUE(server.isListening());
    // Each route echoes the request target, so the answer text proves which path the server
    // parsed.
    server.route("/", [](const HttpRequest& r) { return HttpResponse::page("answer to " + r.target); });
    server.route("/Tools/Find.php",
                 [](const HttpRequest& r) { return HttpResponse::page("answer to " + r.target); });
    server.route("/x/y", [](const HttpRequest& r) { return HttpResponse::page("answer to " + r.target); });
    const QByteArray port = QByteArray::number(server.port());
    const QByteArray url = QByteArray(c.url).replace("PORT", port);

    const std::string answer = result(httpPostText(url.constData(), c.method, c.body));

    // Exactly one request: the client neither retries nor sends a second request for these cases.
    ASSERT_EQ(server.requestCount(), 1);
    const HttpRequest r = server.lastRequest();
    EXPECT_EQ(answer, "answer to " + std::string(c.target));
    EXPECT_EQ(r.method, c.verb);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.version, "HTTP/1.1");
    // Host keeps the explicit port and is lower-cased, as in the "localhost:PORT" case.
    EXPECT_EQ(r.header("Host"), QByteArray(c.host).replace("PORT", port));
    EXPECT_EQ(r.header("User-Agent"), kUserAgent);
    EXPECT_EQ(r.header("Accept"), kAccept);
    EXPECT_EQ(r.header("Referer"), url) << "the URL exactly as passed";
    EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
    EXPECT_FALSE(r.hasHeader("Expect"));
    const QList<QByteArray> names = r.headerNames();
    // Header order matters here: Accept, then Referer, then Accept-Language, and any form headers
    // after those.
    EXPECT_LT(names.indexOf("Accept"), names.indexOf("Referer"));
    EXPECT_LT(names.indexOf("Referer"), names.indexOf("Accept-Language"));
    if (c.form) {
        EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
        // Content-Length is the byte length of the body, e.g. "k=v&w=2" gives 7.
        EXPECT_EQ(r.header("Content-Length"), QByteArray::number(qstrlen(c.body)));
        EXPECT_LT(names.indexOf("Accept-Language"), names.indexOf("Content-Type"));
        EXPECT_LT(names.indexOf("Content-Type"), names.indexOf("Content-Length"));
        EXPECT_EQ(r.body, c.body);
    } else {
        EXPECT_FALSE(r.hasHeader("Content-Type"));
        EXPECT_FALSE(r.hasHeader("Content-Length"));
        EXPECT_TRUE(r.body.isEmpty());
    }
}

// The lambda at the end names each instance after RequestCase::name, so names must be unique and
// contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestLine,
    ::testing::Values(
        // The upper-case host is lower-cased, the explicit port used, the path
        // and query sent unchanged and the verb kept as the caller spelled it.
        RequestCase{"UpperCaseHostPortAndLowerCasePost", "http://LocalHost:PORT/Tools/Find.php?Q=Ab&b=%41+c",
                    "post", "a=1", "post", "/Tools/Find.php?Q=Ab&b=%41+c", "localhost:PORT", true},
        RequestCase{"SchemeInAnyCase", "HTTP://127.0.0.1:PORT/x/y?z=1", "Post", "k=v&w=2", "Post", "/x/y?z=1",
                    "127.0.0.1:PORT", true},
        // Without a scheme the host runs up to the first "/".
        RequestCase{"NoScheme", "127.0.0.1:PORT/x/y?z=1", "POST", "k=v", "POST", "/x/y?z=1", "127.0.0.1:PORT",
                    true},
        RequestCase{"EndsAfterHost", "http://127.0.0.1:PORT", "POST", "k=v", "POST", "/", "127.0.0.1:PORT",
                    true},
        RequestCase{"EndsAfterHostWithoutScheme", "127.0.0.1:PORT", "GET", "", "GET", "/", "127.0.0.1:PORT",
                    false},
        // Anything but POST is a GET without payload or form headers.
        RequestCase{"Get", "http://127.0.0.1:PORT/x/y", "GET", "a=1", "GET", "/x/y", "127.0.0.1:PORT", false},
        RequestCase{"LowerCaseGet", "http://127.0.0.1:PORT/x/y", "get", "a=1", "GET", "/x/y",
                    "127.0.0.1:PORT", false},
        RequestCase{"EmptyMethod", "http://127.0.0.1:PORT/x/y", "", "a=1", "GET", "/x/y", "127.0.0.1:PORT",
                    false},
        RequestCase{"NullMethod", "http://127.0.0.1:PORT/x/y", nullptr, "a=1", "GET", "/x/y",
                    "127.0.0.1:PORT", false},
        RequestCase{"OtherVerb", "http://127.0.0.1:PORT/x/y", "PUT", "a=1", "GET", "/x/y", "127.0.0.1:PORT",
                    false},
        RequestCase{"PostWithBlank", "http://127.0.0.1:PORT/x/y", "POST ", "a=1", "GET", "/x/y",
                    "127.0.0.1:PORT", false},
        // POST with an empty body: the verb, but no payload or form headers.
        RequestCase{"PostWithoutBody", "http://127.0.0.1:PORT/x/y", "POST", "", "POST", "/x/y",
                    "127.0.0.1:PORT", false},
        RequestCase{"PostWithNullBody", "http://127.0.0.1:PORT/x/y", "POST", nullptr, "POST", "/x/y",
                    "127.0.0.1:PORT", false}),
    [](const ::testing::TestParamInfo<RequestCase>& param) { return std::string(param.param.name); });

// The GBK nick and the apostrophe must reach the server unescaped; only the blank is
// percent-encoded.
TEST(HttpClient, RawBytesOfThePathAreSentAsTheyAre) {
    FakeWebServer server;
    const std::string nick = gbk("小店");
    // The raw multi-byte GBK bytes are appended after url() so they are not encoded on the test
    // side either.
    const std::string url = server.url("/s?q=").toStdString() + nick + "&a=b'c";
    httpPostText(url.c_str(), "GET", nullptr);
    EXPECT_EQ(server.lastRequest().target.toStdString(), "/s?q=" + nick + "&a=b'c");
    // A blank cannot stand in a request line: it is escaped, nothing else is.
    httpPostText(server.url("/s?q=a b").constData(), "GET", nullptr);
    EXPECT_EQ(server.lastRequest().target, "/s?q=a%20b");
}

TEST(HttpClient, BodyIsReturnedWhateverTheStatus) {
    FakeWebServer server;
    // Seven bytes with a zero in the middle, for telling the text export apart from the byte
    // export.
    server.route("/zero", [](const HttpRequest&) { return HttpResponse::page(QByteArray("abc\0def", 7)); });
    server.route("/error", [](const HttpRequest&) {
        HttpResponse response = HttpResponse::page("<html>server trouble</html>");
        response.status = 500;
        return response;
    });

    // A 404 page is a body like any other.
    const std::string missing = result(httpPostText(server.url("/missing").constData(), "GET", ""));
    // The default page the fake server gives for an unrouted path comes back as the result; the
    // status code is not checked by the client.
    EXPECT_EQ(missing, "<html><body>404 Not Found: /missing</body></html>");
    EXPECT_EQ(result(httpPostText(server.url("/error").constData(), "POST", "a=1")),
              "<html>server trouble</html>");

    // Text ends at the first zero byte; bytes keep everything with its length.
    EXPECT_EQ(result(httpPostText(server.url("/zero").constData(), "GET", "")), "abc");
    // The byte export gives a marker, a length and then the bytes; the length counts the zero byte
    // and the bytes after it.
    const ByteResult bytes = readByteResult(httpPostByte(server.url("/zero").constData(), "GET", ""));
    EXPECT_EQ(bytes.marker, 1u);
    EXPECT_EQ(bytes.length, 7u);
    EXPECT_EQ(bytes.bytes, std::string("abc\0def", 7));
}

// A pointer from httpPostText stays readable while other exports such as urlCode and httpPostByte
// are called in between.
TEST(HttpClient, ResultStaysUntilTheNextCallOfTheSameExport) {
    FakeWebServer server;
    server.servePage("/a", "page a");
    const char* first = httpPostText(server.url("/a").constData(), "GET", "");
    urlCode("another export in between");
    httpPostByte(server.url("/missing").constData(), "GET", "");
    EXPECT_EQ(result(first), "page a");
}

// Every kind of failure below, from a refused connection to a null URL, must give empty text and
// an empty byte result.
TEST(HttpClient, FailuresGiveEmptyResults) {
    FakeWebServer server;
    // closedPort() gives a port with nothing listening, so the connection is refused.
    const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closedPort()) + "/x";
    // 99999 is above the highest TCP port, 65535, so the URL cannot be used.
    const QByteArray tooLargePort = "http://127.0.0.1:99999/x";
    for (const char* url : {refused.constData(), tooLargePort.constData(), "http://bad host/x", "http:///x",
                            "", static_cast<const char*>(nullptr)}) {
        // The null URL cannot be streamed as a C string, hence the "(null)" label in the trace.
        SCOPED_TRACE(url ? url : "(null)");
        EXPECT_EQ(result(httpPostText(url, "POST", "a=1")), "");
        const ByteResult bytes = readByteResult(httpPostByte(url, "GET", nullptr));
        // Even on failure the byte layout keeps marker 1, with length 0.
        EXPECT_EQ(bytes.marker, 1u);
        EXPECT_EQ(bytes.length, 0u);
    }
}

TEST(HttpClient, HttpsGoesOverTlsToTheSameHostAndPort) {
    // Our server speaks plain HTTP: it sees the TLS handshake, and the request
    // fails cleanly.
    FakeWebServer server;
    const QByteArray url = "https://127.0.0.1:" + QByteArray::number(server.port()) + "/secure?x=1";
    EXPECT_EQ(result(httpPostText(url.constData(), "GET", "")), "");
    // One handshake attempt and no parsed request: the client spoke TLS to the given port and did
    // not fall back to plain HTTP.
    EXPECT_EQ(server.tlsHandshakes(), 1);
    EXPECT_EQ(server.requestCount(), 0);
}

// A marketplace-like login: the login form sets a cookie and redirects.
void addLogin(FakeWebServer& server) {
    // This route answers only POST; the redirect carries the cookie the later calls must send
    // back.
    server.route("POST", "/member/login.jhtml", [](const HttpRequest&) {
        return HttpResponse::redirect("/welcome?page=1")
            .withHeader("Set-Cookie", "session=s3cr3t-value; Path=/; HttpOnly");
    });
    // Both pages echo the Cookie header, so the body shows whether the cookie was sent.
    server.route("/welcome",
                 [](const HttpRequest& r) { return HttpResponse::page("welcome " + r.header("Cookie")); });
    server.route("/orders",
                 [](const HttpRequest& r) { return HttpResponse::page("orders " + r.header("Cookie")); });
}

// Runs the probe program with the library path, URL, method and body, waits up to 30 s, expects
// exit code 0 (printing stderr otherwise) and returns its stdout, also as raw bytes in *output
// when given.
std::string runHttpProbe(const QProcessEnvironment& env, const QByteArray& url, const QString& method = "GET",
                         const QString& body = {}, QByteArray* output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral(QUORVANE_HTTP_PROBE),
        {qEnvironmentVariable("QUORVANE_BIN_DIR") + "/sysutil.so", QString::fromLatin1(url), method, body});
    // The server answers on its own thread while this one waits.
    EXPECT_TRUE(process.waitForFinished(30000));
    // Failing here still lets the test go on and report the captured output.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput();
    if (output) {
        *output = out;
    }
    return out.toStdString();
}

TEST(HttpClient, LoginCookieFollowsTheRedirectTheNextCallsAndLaterRuns) {
    FakeWebServer server;
    addLogin(server);

    // One call covers the POST, the Set-Cookie, the redirect and the second request.
    const std::string welcome =
        result(httpPostText(server.url("/member/login.jhtml").constData(), "POST", "user=a&password=b"));
    EXPECT_EQ(welcome, "welcome session=s3cr3t-value");
    const QList<HttpRequest> requests = server.requests();
    // Two requests: the POST to the login form, then the redirected GET.
    ASSERT_EQ(requests.size(), 2);
    // The redirect after the POST continues as a GET without the form.
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/welcome?page=1");
    EXPECT_TRUE(requests[1].body.isEmpty());
    EXPECT_FALSE(requests[1].hasHeader("Content-Type"));
    EXPECT_FALSE(requests[1].hasHeader("Content-Length"));

    EXPECT_EQ(result(httpPostText(server.url("/orders").constData(), "GET", "")),
              "orders session=s3cr3t-value");
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=s3cr3t-value");

    // The store is saved for the user alone.
    QFile file(testCookieFile());
    ASSERT_TRUE(file.exists());
    // Any permission bit beyond read and write for the owner makes this mask non-empty and fails
    // the check.
    EXPECT_EQ(
        file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
        QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The cookie value is in the saved file even though no expiry was given with it.
    EXPECT_TRUE(file.readAll().contains("s3cr3t-value"));

    // A later run of a program with the same cookie file is still logged in,
    // also with a cookie that was given for the session only.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Pointing the probe at the same cookie file makes a separate process start with the stored
    // cookie.
    env.insert("QUORVANE_COOKIE_FILE", testCookieFile());
    // Length 27 is "orders " (7 bytes) plus the 20-byte cookie pair echoed by the page.
    EXPECT_EQ(runHttpProbe(env, server.url("/orders")), "marker=1 length=27\norders session=s3cr3t-value");
    EXPECT_EQ(server.lastRequest().header("Cookie"), "session=s3cr3t-value");
}

TEST(HttpClient, CookieFileLivesInTheUsersDataFolder) {
    FakeWebServer server;
    addLogin(server);
    QTemporaryDir dataHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this variable the client falls back to its default location under XDG_DATA_HOME, set
    // here to a temporary folder.
    env.remove("QUORVANE_COOKIE_FILE");
    env.insert("XDG_DATA_HOME", dataHome.path());

    EXPECT_EQ(runHttpProbe(env, server.url("/member/login.jhtml"), "POST", "user=a"),
              "marker=1 length=28\nwelcome session=s3cr3t-value");
    const QFileInfo folder(dataHome.filePath("quorvane"));
    const QFileInfo file(dataHome.filePath("quorvane/cookies.txt"));
    ASSERT_TRUE(file.exists());
    // The folder must give group and others neither read nor search access.
    EXPECT_EQ(
        folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
        QFileDevice::Permissions());
    // The file must give group and others neither read nor write access.
    EXPECT_EQ(
        file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFileDevice::Permissions());
}

TEST(HttpClient, ByteLayoutReadsFromAProgramThatIsNotQuorvane) {
    FakeWebServer server;
    // 70000 bytes is more than 16 bits can count, so a truncated length field would show.
    QByteArray page(70000, '\0');
    for (int i = 0; i < page.size(); ++i) {
        // i * 7 % 256 puts every byte value in the page, zeros included; e.g. i = 37 gives 259 %
        // 256 = 3.
        page[i] = static_cast<char>(i * 7 % 256);
    }
    server.servePage("/bytes", page, "application/octet-stream");
    QByteArray output;
    runHttpProbe(QProcessEnvironment::systemEnvironment(), server.url("/bytes"), "GET", {}, &output);
    // The probe prints the marker and length as text, a newline, then the raw bytes.
    const QByteArray head = "marker=1 length=70000\n";
    ASSERT_TRUE(output.startsWith(head)) << output.left(40).toStdString();
    EXPECT_EQ(output.mid(head.size()), page);
}

// The event pump the tests register: counts its runs and runs a hook.
int pumpRuns = 0;
// Optional extra work for testPump; the fixture clears it around each test.
std::function<void()> pumpHook;
// Registered through sysutil_setEventPump; the client calls it during transfers, and the tests
// count those calls.
void QUORVANE_CALL testPump() {
    ++pumpRuns;
    if (pumpHook) {
        pumpHook();
    }
}

// SetUp zeroes the counter and registers testPump; TearDown unregisters it so later tests run with
// no pump and no leftover hook.
class EventPump : public ::testing::Test {
  protected:
    void SetUp() override {
        pumpRuns = 0;
        pumpHook = nullptr;
        sysutil_setEventPump(testPump);
    }
    void TearDown() override {
        sysutil_setEventPump(nullptr);
        pumpHook = nullptr;
    }
};

TEST_F(EventPump, RunsBetweenTheReadsOfALargePage) {
    FakeWebServer server;
    // 1 MiB of 'x', with a different letter every 1000 bytes so chunks out of order or lost would
    // change the compare.
    QByteArray page(1024 * 1024, 'x');
    for (int i = 0; i < page.size(); i += 1000) {
        page[i] = static_cast<char>('a' + i % 26);
    }
    server.servePage("/big", page);
    const ByteResult bytes = readByteResult(httpPostByte(server.url("/big").constData(), "GET", ""));
    EXPECT_EQ(bytes.length, static_cast<uint32_t>(page.size()));
    EXPECT_EQ(QByteArray::fromStdString(bytes.bytes), page);
    // At least once for every 16 KiB read.
    EXPECT_GE(pumpRuns, 64);
}

TEST_F(EventPump, KeepsTheProgramsTimersRunningWhileAPageLoads) {
    FakeWebServer server;
    // 4000 bytes sent in 4 parts with 150 ms pauses, so the transfer lasts several hundred
    // milliseconds.
    HttpResponse slow = HttpResponse::page(QByteArray(4000, 's'));
    slow.parts = 4;
    slow.pauseMs = 150;
    server.route("/slow", [slow](const HttpRequest&) { return slow; });

    int ticks = 0;
    QTimer timer;
    // At 20 ms per tick, 10 ticks need only 200 ms of the transfer to be spent in the event loop.
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    // The pump runs Qt's event loop, which is what lets the QTimer fire inside the blocking call.
    pumpHook = [] { QCoreApplication::processEvents(); };
    EXPECT_EQ(result(httpPostText(server.url("/slow").constData(), "GET", "")).size(), 4000u);
    EXPECT_GE(ticks, 10) << "timers ran during the transfer";

    // Without a pump the call simply blocks.
    sysutil_setEventPump(nullptr);
    ticks = 0;
    EXPECT_EQ(result(httpPostText(server.url("/slow").constData(), "GET", "")).size(), 4000u);
    // No event loop ran during the call, so the timer could not fire.
    EXPECT_EQ(ticks, 0);
}

// A pump hook that makes its own calls to both exports must not overwrite the result the outer
// call returns.
TEST_F(EventPump, NestedCallsDuringATransferKeepBothResults) {
    FakeWebServer server;
    QByteArray slowPage;
    for (int i = 0; i < 500; ++i) {
        slowPage += "slow line " + QByteArray::number(i) + "\n";
    }
    HttpResponse slow = HttpResponse::page(slowPage);
    slow.parts = 3;
    slow.pauseMs = 100;
    server.route("/slow", [slow](const HttpRequest&) { return slow; });
    server.servePage("/quick", "quick page");
    server.servePage("/quickbytes", QByteArray("quick\0bytes", 11));

    std::string innerText;
    ByteResult innerBytes;
    bool nested = false;
    // The nested flag lets the hook run its inner calls once; without it each inner transfer would
    // call the pump again and recurse.
    pumpHook = [&] {
        if (nested) {
            return;
        }
        nested = true;
        innerText = result(httpPostText(server.url("/quick").constData(), "GET", ""));
        innerBytes = readByteResult(httpPostByte(server.url("/quickbytes").constData(), "GET", ""));
    };
    // The outer text export returns after the inner text export has already been called again from
    // inside it.
    const std::string outerText = result(httpPostText(server.url("/slow").constData(), "GET", ""));
    EXPECT_TRUE(nested);
    EXPECT_EQ(outerText, slowPage.toStdString());
    EXPECT_EQ(innerText, "quick page");
    EXPECT_EQ(innerBytes.bytes, std::string("quick\0bytes", 11));

    // Same check for the byte export: reset the flag so the hook runs its inner calls again during
    // this transfer.
    nested = false;
    const ByteResult outerBytes = readByteResult(httpPostByte(server.url("/slow").constData(), "GET", ""));
    EXPECT_TRUE(nested);
    EXPECT_EQ(QByteArray::fromStdString(outerBytes.bytes), slowPage);
    EXPECT_EQ(innerBytes.bytes, std::string("quick\0bytes", 11));
}

TEST_F(EventPump, AStalledTransferEndsEmptyAfterTheReceiveTimeOut) {
    FakeWebServer server;
    // 60 s between the two parts, far longer than the receive time-out the test expects.
    HttpResponse stalled = HttpResponse::page(QByteArray(2000, 'z'));
    stalled.parts = 2;
    stalled.pauseMs = 60000;
    server.route("/stalled", [stalled](const HttpRequest&) { return stalled; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(result(httpPostText(server.url("/stalled").constData(), "GET", "")), "");
    // The call must give up between 17.5 s and 30 s after it starts, not wait out the server's
    // pause.
    EXPECT_GE(clock.elapsed(), 17500);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_GT(pumpRuns, 100) << "the pump kept running while the transfer waited";
}

}  // namespace
}  // namespace quorvane::testing
