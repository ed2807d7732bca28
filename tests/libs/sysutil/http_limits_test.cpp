// What the HTTP client refuses: redirects that would lower https to http or
// carry a login form (or a cookie) to a place it was not meant for, bodies
// over the response cap, and transfers past their total time. Real servers of
// ours on 127.0.0.1, the https ones with a certificate this test makes.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gbk_fixture.h"
#include "http_fixture.h"
#include "support/fake_web_server.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

constexpr int kNoFailure = 0;
constexpr int kTimedOut = 2;
constexpr int kTooLarge = 3;
constexpr int kRedirectRefused = 4;

// A self-signed certificate for 127.0.0.1 and localhost, made with openssl in
// a folder of its own, and trusted by the client through QUORVANE_CA_FILE for
// the whole test process (set before the first https request).
const std::optional<TlsIdentity>& testIdentity() {
    static QTemporaryDir folder;
    static const std::optional<TlsIdentity> identity = []() -> std::optional<TlsIdentity> {
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const QString cert = folder.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            return std::nullopt;
        }
        QFile certFile(cert);
        QFile keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        qputenv("QUORVANE_CA_FILE", cert.toLocal8Bit());
        return TlsIdentity{certFile.readAll(), keyFile.readAll()};
    }();
    return identity;
}

// The page a redirect leads to: what arrived there.
HttpResponse arrival(const HttpRequest& r) {
    return HttpResponse::page("arrived " + r.method + " cookie=" + r.header("Cookie") + " body=" + r.body);
}

enum class Target { SameScheme, Downgrade, OtherHost };

struct RedirectCase {
    int status;
    Target target;
    bool followed;   // the target page is asked for and returned
    bool keepsBody;  // it is asked for with the login form again
    bool cookie;     // the login's cookie goes with it
};

std::string caseName(const ::testing::TestParamInfo<RedirectCase>& info) {
    const char* where = info.param.target == Target::SameScheme  ? "SameScheme"
                        : info.param.target == Target::Downgrade ? "HttpsToHttp"
                                                                 : "OtherHost";
    return std::to_string(info.param.status) + where;
}

class LoginRedirect : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(LoginRedirect, GoesOnlyWhereTheFormAndCookieBelong) {
    const RedirectCase& c = GetParam();
    const std::optional<TlsIdentity>& identity = testIdentity();
    ASSERT_TRUE(identity) << "openssl could not make the test certificate";
    FakeWebServer login(*identity);  // https://127.0.0.1:port
    FakeWebServer plain;             // http://127.0.0.1:port
    FakeWebServer other(*identity);  // reached as https://localhost:port
    ASSERT_TRUE(login.isListening() && plain.isListening() && other.isListening());
    for (FakeWebServer* server : {&login, &plain, &other}) {
        server->route("/next", arrival);
    }
    const QByteArray location = c.target == Target::SameScheme ? login.url("/next")
                                : c.target == Target::Downgrade
                                    ? plain.url("/next")
                                    : "https://localhost:" + QByteArray::number(other.port()) + "/next";
    const int status = c.status;
    login.route("POST", "/member/login.jhtml", [location, status](const HttpRequest&) {
        return HttpResponse::redirect(location, status).withHeader("Set-Cookie", "tls=s3cr3t-tls; Path=/");
    });
    FakeWebServer& target = c.target == Target::SameScheme  ? login
                            : c.target == Target::Downgrade ? plain
                                                            : other;
    const QByteArray form = "TPL_username=shop&TPL_password=secret";

    const std::string page =
        result(httpPostText(login.url("/member/login.jhtml").constData(), "POST", form.constData()));

    const QList<HttpRequest> arrived = [&target] {
        QList<HttpRequest> list;
        for (const HttpRequest& r : target.requests()) {
            if (r.path() == "/next") {
                list.append(r);
            }
        }
        return list;
    }();
    if (!c.followed) {
        EXPECT_EQ(page, "");
        EXPECT_EQ(sysutil_httpFailure(), kRedirectRefused);
        EXPECT_TRUE(arrived.isEmpty())
            << "the redirect was followed: " << arrived.value(0).method.toStdString() << " "
            << arrived.value(0).body.toStdString();
        return;
    }
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(sysutil_httpFailure(), kNoFailure);
    const HttpRequest& r = arrived.first();
    EXPECT_EQ(r.method, c.keepsBody ? "POST" : "GET");
    EXPECT_EQ(r.body, c.keepsBody ? form : QByteArray());
    EXPECT_EQ(r.header("Cookie").contains("tls=s3cr3t-tls"), c.cookie) << r.header("Cookie").toStdString();
    EXPECT_EQ(page,
              ("arrived " + r.method + " cookie=" + r.header("Cookie") + " body=" + r.body).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Codes, LoginRedirect,
                         ::testing::Values(
                             // On the same https origin: as browsers do, 301, 302 and 303 continue
                             // as a GET without the form, 307 and 308 repeat the POST; the cookie
                             // goes along.
                             RedirectCase{301, Target::SameScheme, true, false, true},
                             RedirectCase{302, Target::SameScheme, true, false, true},
                             RedirectCase{303, Target::SameScheme, true, false, true},
                             RedirectCase{307, Target::SameScheme, true, true, true},
                             RedirectCase{308, Target::SameScheme, true, true, true},
                             // From https down to http: never, whatever the code.
                             RedirectCase{301, Target::Downgrade, false, false, false},
                             RedirectCase{302, Target::Downgrade, false, false, false},
                             RedirectCase{303, Target::Downgrade, false, false, false},
                             RedirectCase{307, Target::Downgrade, false, false, false},
                             RedirectCase{308, Target::Downgrade, false, false, false},
                             // To another host: a GET without the form and without this host's
                             // cookie; a repeated POST would carry the form there, so it is refused.
                             RedirectCase{301, Target::OtherHost, true, false, false},
                             RedirectCase{302, Target::OtherHost, true, false, false},
                             RedirectCase{303, Target::OtherHost, true, false, false},
                             RedirectCase{307, Target::OtherHost, false, false, false},
                             RedirectCase{308, Target::OtherHost, false, false, false}),
                         caseName);

TEST(HttpLimits, BodiesOverTheCapAreRefusedWholeUnlessTheSettingRaisesIt) {
    FakeWebServer server;
    constexpr qsizetype kMiB = 1024 * 1024;
    QByteArray atCap(16 * kMiB, 'a');
    server.servePage("/at-cap", atCap);
    server.servePage("/over-cap", atCap + 'b');

    struct Case {
        const char* name;
        const char* setting;  // QUORVANE_HTTP_MAX_MB, null: empty
        const char* path;
        qsizetype length;  // of the result, 0: refused
    };
    const Case cases[] = {
        {"16 MiB by default", nullptr, "/at-cap", 16 * kMiB},
        {"one byte more is refused", nullptr, "/over-cap", 0},
        {"a setting that is no number keeps the default", "lots", "/over-cap", 0},
        {"the setting raises the cap", "32", "/over-cap", 16 * kMiB + 1},
        {"and can lower it", "1", "/at-cap", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv setting("QUORVANE_HTTP_MAX_MB", c.setting ? c.setting : "");
        const ByteResult bytes = readByteResult(httpPostByte(server.url(c.path).constData(), "GET", ""));
        EXPECT_EQ(bytes.length, static_cast<uint32_t>(c.length));
        EXPECT_EQ(sysutil_httpFailure(), c.length == 0 ? kTooLarge : kNoFailure);
        EXPECT_EQ(result(httpPostText(server.url(c.path).constData(), "GET", "")).size(),
                  static_cast<size_t>(c.length));
    }
}

TEST(HttpLimits, ATransferThatKeepsTricklingEndsEmptyAtItsTotalTime) {
    FakeWebServer server;
    // Never 18 s without a byte, but 5 s in all.
    HttpResponse trickle = HttpResponse::page(QByteArray(2000, 't'));
    trickle.parts = 20;
    trickle.pauseMs = 250;
    server.route("/trickle", [trickle](const HttpRequest&) { return trickle; });
    ScopedEnv limit("QUORVANE_HTTP_TIME_LIMIT", "2");

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(result(httpPostText(server.url("/trickle").constData(), "GET", "")), "")
        << "a cut transfer is no short page";
    EXPECT_EQ(sysutil_httpFailure(), kTimedOut);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 4500);

    // The same page within the time is read whole.
    ScopedEnv longer("QUORVANE_HTTP_TIME_LIMIT", "30");
    EXPECT_EQ(result(httpPostText(server.url("/trickle").constData(), "GET", "")).size(), 2000u);
    EXPECT_EQ(sysutil_httpFailure(), kNoFailure);
}

}  // namespace
}  // namespace quorvane::testing
