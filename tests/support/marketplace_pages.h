// Trade pages of the fake marketplace for the download and completion tests:
// the three-item trade page of the data folder for another order number and
// shop, its pictures on the fake server.
#pragma once

#include <QFile>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

#include "core/text/gbk_text.h"
#include "support/test_environment.h"

namespace quorvane::testing {

// UTF-8 text in, GBK bytes out; `change` may rewrite the page text.
inline QByteArray marketplaceTradePage(const QByteArray& serverHostPort, const QString& number,
                                       const QString& shop,
                                       const std::function<void(QString&)>& change = {}) {
    QFile file(dataFile("capture/tb_fetched_three_items.html"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString page = core::text::fromGbk(file.readAll());
    page.replace("http://img.example.com", "http://" + QString::fromLatin1(serverHostPort));
    page.replace("123456789012", number);
    page.replace(QStringLiteral("小熊服饰店"), shop);
    if (change) {
        change(page);
    }
    return core::text::toGbk(page);
}

// The page of a trade the buyer has confirmed.
inline QByteArray completedTradePage(const QByteArray& serverHostPort, const QString& number,
                                     const QString& shop) {
    return marketplaceTradePage(serverHostPort, number, shop, [](QString& page) {
        page.replace(QStringLiteral("买家已付款，等待卖家发货"), QStringLiteral("交易成功"));
    });
}

}  // namespace quorvane::testing
