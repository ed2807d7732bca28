// The program's typed calls of the HTTP and lookup exports: GBK at the
// boundary, raw page bytes, the event pump and the shared host settings.
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "core/net/service_hosts.h"
#include "gbk_fixture.h"
#include "http_fixture.h"
#include "support/fake_web_server.h"

namespace quorvane::testing {
namespace {

using core::library::ModuleLibrary;
using core::library::SysutilLibrary;

// Each test gets its own library binding and fake server: the library is loaded as sysutil.so from
// the directory named by QUORVANE_BIN_DIR, and the typed calls are made through sysutil_.
class SysutilCalls : public ::testing::Test {
  protected:
    ModuleLibrary module_{qEnvironmentVariable("QUORVANE_BIN_DIR"), "sysutil.so"};
    // sysutil_ is built from module_, so module_ must stay declared above it: members are
    // constructed in declaration order.
    SysutilLibrary sysutil_{module_};
    FakeWebServer server_;
};

TEST_F(SysutilCalls, RequestsTakeTextAndReturnRawPageBytes) {
    server_.route("/echo", [](const HttpRequest& r) {
        // The NUL and "tail" appended to the echo show the two result kinds: the text call's
        // result ends at the NUL, while the byte call keeps all five extra bytes.
        return HttpResponse::page(r.method + " " + r.target + " " + r.body + QByteArray("\0tail", 5));
    });
    // The URL's "店" and the body's "中文" reach the server as GBK bytes, so the echo holds GBK where
    // the caller passed Unicode text.
    const QString url = QString::fromLatin1(server_.url("/echo?q=")) + QStringLiteral("店");
    const QByteArray expected = "POST /echo?q=" + QByteArray::fromStdString(gbk("店")) +
                                " b=" + QByteArray::fromStdString(gbk("中文"));
    EXPECT_EQ(sysutil_.httpPostText(url, "POST", QStringLiteral("b=中文")), expected);
    EXPECT_EQ(sysutil_.httpPostByte(url, "POST", QStringLiteral("b=中文")),
              expected + QByteArray("\0tail", 5));
    // A port where nothing listens gives an empty byte array, not an error.
    EXPECT_EQ(sysutil_.httpPostByte("http://127.0.0.1:" + QString::number(closedPort()) + "/", "GET", {}),
              QByteArray());
}

TEST_F(SysutilCalls, LookupsAndShopSearchConvertFromGbk) {
    // The address page is served in GBK and must come back as the same Chinese text, line break
    // included.
    server_.servePage("/tools/GetMyadd.php", QByteArray::fromStdString(gbk("广东省深圳市\r\n")));
    server_.servePage("/browse/shop_search.htm",
                      "<a class=\"score\" href=\"http://rate.example.test/user-rate-77.htm\">x</a>");
    // The lookup and shop search are pointed at the fake server; the rate host is never contacted
    // and is only the host named in the served link.
    ScopedEnv lookup("QUORVANE_HOST_LOOKUP", server_.hostPort());
    ScopedEnv search("QUORVANE_HOST_SHOPSEARCH", server_.hostPort());
    ScopedEnv rate("QUORVANE_HOST_RATE", "rate.example.test");
    EXPECT_EQ(sysutil_.getAddress(), QStringLiteral("广东省深圳市\r\n"));
    // No route answers GetMyIP.php, so the fake server's 404 page is returned whole: the lookup
    // passes on whatever body it gets.
    EXPECT_EQ(sysutil_.getIP(),
              QStringLiteral("<html><body>404 Not Found: /tools/GetMyIP.php</body></html>"));
    EXPECT_EQ(sysutil_.getTaobaoHttp(QStringLiteral("小店"), 1), "http://rate.example.test/user-rate-77.htm");
    // The first 40 bytes are the 26 of "/browse/shop_search.htm?q=", the 4 GBK bytes of "小店" and
    // the 10 of "&title=tit", so the shop name is sent as raw GBK.
    EXPECT_EQ(server_.lastRequest().target.left(40).toStdString(),
              "/browse/shop_search.htm?q=" + gbk("小店") + "&title=tit");
}

TEST_F(SysutilCalls, QtEventPumpKeepsTimersRunning) {
    // Three parts with 150 ms pauses keep the request busy for about 300 ms, in which a 20 ms
    // timer can fire many times.
    HttpResponse slow = HttpResponse::page(QByteArray(3000, 'p'));
    slow.parts = 3;
    slow.pauseMs = 150;
    server_.route("/slow", [slow](const HttpRequest&) { return slow; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    // With the pump set, the library runs Qt events while it waits, so the timer keeps ticking.
    // clearEventPump removes the pump again so later calls do not run it.
    sysutil_.useQtEventPump();
    EXPECT_EQ(sysutil_.httpPostText(QString::fromLatin1(server_.url("/slow")), "GET", {}).size(), 3000);
    sysutil_.clearEventPump();
    EXPECT_GE(ticks, 5);
}

TEST(ServiceHosts, HttpsUnlessTheSettingAsksForPlainHttp) {
    struct Case {
        const char* setting;
        const char* host;
        const char* url;
    };
    // The setting is trimmed, a trailing slash is dropped, and only an explicit http scheme, in
    // any case, gives plain http; no scheme, or https, gives https.
    const Case cases[] = {
        {" 127.0.0.1:8080 ", "127.0.0.1:8080", "https://127.0.0.1:8080/member/login.jhtml"},
        {"login.example.test", "login.example.test", "https://login.example.test/member/login.jhtml"},
        {"https://login.example.test/", "login.example.test",
         "https://login.example.test/member/login.jhtml"},
        {"http://127.0.0.1:8080", "127.0.0.1:8080", "http://127.0.0.1:8080/member/login.jhtml"},
        {"HTTP://127.0.0.1:8080", "127.0.0.1:8080", "http://127.0.0.1:8080/member/login.jhtml"},
    };
    for (const Case& c : cases) {
        ScopedEnv login("QUORVANE_HOST_LOGIN", c.setting);
        EXPECT_EQ(core::net::serviceHost(core::net::ServiceRole::Login), c.host) << c.setting;
        EXPECT_EQ(core::net::serviceUrl(core::net::ServiceRole::Login, "/member/login.jhtml"), c.url)
            << c.setting;
    }
    // The default hosts, named without a scheme, are reached over https.
    qunsetenv("QUORVANE_HOST_LOGIN");
    EXPECT_TRUE(
        core::net::serviceUrl(core::net::ServiceRole::Login, "/member/login.jhtml").startsWith("https://"));
}

TEST(ServiceHosts, ProgramAndLibraryReadTheSameSettings) {
    {
        ScopedEnv lookup("QUORVANE_HOST_LOOKUP", "");
        // A setting that is present but empty gives an empty URL rather than falling back to the
        // default.
        EXPECT_EQ(core::net::serviceUrl(core::net::ServiceRole::Lookup, "/tools/GetMyIP.php"), QString());
    }
    qunsetenv("QUORVANE_HOST_TRADE");
    // The program's default Trade host equals the default in the library's own host table.
    EXPECT_EQ(core::net::serviceHost(core::net::ServiceRole::Trade),
              QString::fromLatin1(hosts::serviceHostSetting(hosts::ServiceRole::Trade).defaultHost.data()));
    // The library builds its result addresses from the same defaults.
    qunsetenv("QUORVANE_HOST_SHOP");
    FakeWebServer server;
    server.servePage("/browse/shop_search.htm",
                     "<a class=\"score\" href=\"http://rate.example.test/user-rate-9.htm\">x</a>");
    ScopedEnv search("QUORVANE_HOST_SHOPSEARCH", server.hostPort());
    ScopedEnv rate("QUORVANE_HOST_RATE", "rate.example.test");
    ModuleLibrary module(qEnvironmentVariable("QUORVANE_BIN_DIR"), "sysutil.so");
    SysutilLibrary sysutil(module);
    // The number in the rate link "user-rate-9.htm" becomes "/shop/view_shop-9.htm" on the Shop
    // host.
    EXPECT_EQ(sysutil.getTaobaoHttp("nick", 0),
              "http://" + core::net::serviceHost(core::net::ServiceRole::Shop) + "/shop/view_shop-9.htm");
    // A scheme in a setting does not reach the library's own addresses.
    ScopedEnv schemedRate("QUORVANE_HOST_RATE", "https://rate.example.test");
    ScopedEnv schemedShop("QUORVANE_HOST_SHOP", "http://shop.example.test");
    // Whatever scheme the settings carry, the library strips it and builds its shop address with
    // http.
    EXPECT_EQ(sysutil.getTaobaoHttp("nick", 0), "http://shop.example.test/shop/view_shop-9.htm");
}

}  // namespace
}  // namespace quorvane::testing
