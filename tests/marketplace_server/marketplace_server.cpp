// The fake marketplaces of the tests as a program of their own, for looking
// at the shop browser and the order capture by hand on a desk: it serves the
// first marketplace's login, one trade page and the sold items of a shop, and
// the second marketplace's seller centre with one paid trade, on 127.0.0.1,
// until it is stopped. It prints the host settings to give the program.
//
//   marketplace_server SHOP PASSWORD SECOND_SHOP SECOND_PASSWORD
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "core/text/gbk_text.h"
#include "support/fake_web_server.h"

using quorvane::core::text::fromGbk;
using quorvane::core::text::toGbk;
using quorvane::testing::FakeWebServer;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: marketplace_server SHOP PASSWORD SECOND_SHOP SECOND_PASSWORD\n");
        return 2;
    }
    const QString shop = args[1];
    const QString secondShop = args[3];
    FakeWebServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "marketplace_server: cannot listen on 127.0.0.1\n");
        return 1;
    }

    // The first marketplace: the shop's login, its trade page and its list.
    const QString number = QStringLiteral("2010123456789");
    QFile file(QStringLiteral(QUORVANE_TEST_DATA_DIR "/capture/tb_fetched_three_items.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "marketplace_server: cannot read the trade page\n");
        return 1;
    }
    QString page = fromGbk(file.readAll());
    page.replace(QStringLiteral("http://img.example.com"), QString::fromLatin1(server.httpHost()));
    page.replace(QStringLiteral("123456789012"), number);
    page.replace(QStringLiteral("小熊服饰店"), shop);
    server.serveMarketplace(toGbk(shop), toGbk(args[2]));
    server.addTradePage(number.toLatin1(), toGbk(page), toGbk(shop));
    server.setSoldItems(toGbk(shop), FakeWebServer::soldItemsPage({number.toLatin1()}));

    // The second marketplace: one paid trade of the shop, as its page reads.
    const QString second = secondShop + QStringLiteral("-20101214-1234567890");
    server.serveSecondMarketplace(toGbk(secondShop), toGbk(args[4]));
    server.addSecondMarketplaceTrade(
        second.toLatin1(),
        {QStringLiteral("拍拍网 | 我的拍拍 | 卖家中心"), QStringLiteral("订单详情"),
         QStringLiteral("订单编号：") + second + QStringLiteral("  买家昵称：55667788"),
         QStringLiteral("订单状态：买家已付款，等待卖家发货"), QStringLiteral("下单时间：2026-12-14 09:00:00"),
         QStringLiteral("付款时间："), QStringLiteral("2026-12-14 09:12:30"),
         QStringLiteral("付款时间：以财付通到账时间为准"),
         QStringLiteral("收货信息： 王小明，13900139000，0755-88886666，广东省 深圳市 南山区 科技园路1号，518057 "
                        "[复制收货信息]"),
         QStringLiteral("商品：纯棉T恤 白色  单价：59.50元  数量：2")});

    QTextStream out(stdout);
    out << "first-marketplace trade " << number << ", second-marketplace trade " << second << "\n"
        << "QUORVANE_HOST_LOGIN=" << server.httpHost() << " QUORVANE_HOST_TRADE=" << server.httpHost()
        << " QUORVANE_HOST_PAIPAISELLER=" << server.httpHost() << "\n";
    out.flush();
    return app.exec();
}
