// A session without any window over a scratch database, with scripted prompts
// and a fake marketplace on 127.0.0.1 that is both the login and the trade
// host. Its shop is stored as a first-marketplace account with the password
// enciphered by the session's sysutil.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/text/gbk_text.h"
#include "services/session.h"
#include "support/fake_web_server.h"
#include "support/marketplace_pages.h"
#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"

namespace quorvane::testing {

class ServicesTest : public ::testing::Test {
  protected:
    static inline const QString kShop = QStringLiteral("小熊服饰店");
    static inline const QString kPassword = QStringLiteral("p@ss 密码&1");

    void SetUp() override {
        ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"))
            << "the services run without a window system";
        ASSERT_TRUE(server_.isListening());
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        session_ =
            std::make_unique<services::Session>(folder_.path(), configDir_.filePath("config.ini"), prompts_);
        ASSERT_TRUE(session_->db().open(scratch_.params())) << session_->db().lastError().toStdString();
        server_.serveMarketplace(core::text::toGbk(kShop), core::text::toGbk(kPassword));
        addShop(kShop, kPassword);
    }

    // A shop account of the given marketplace type, its password enciphered
    // as the settings window stores it.
    void addShop(const QString& login, const QString& password, int type = 0) {
        const QString cipher = session_->sysutil().encryption(password);
        ASSERT_FALSE(cipher.isEmpty()) << "the credential cipher works";
        db::Query q = db_.run("insert into `account` values (NULL, ?, ?, ?)", {login, cipher, type});
        ASSERT_TRUE(q.ok()) << q.error().toStdString();
    }
    QString orderField(const QString& id, const QString& field) {
        return scalar(db_, "select cast(`" + field + "` as char) as v from `order` where `id` = ?", {id});
    }
    // The shop's sold-items list with these numbers after its search label,
    // and the trade page of each of them.
    void listOrders(const QString& shop, const QList<QByteArray>& numbers) {
        server_.setSoldItems(core::text::toGbk(shop), FakeWebServer::soldItemsPage(numbers));
        for (const QByteArray& number : numbers) {
            server_.addTradePage(number, tradePage(QString::fromLatin1(number), shop),
                                 core::text::toGbk(shop));
        }
    }
    // The trade page of an order of a shop, as the fake marketplace serves it.
    QByteArray tradePage(const QString& number, const QString& shop = kShop,
                         const std::function<void(QString&)>& change = {}) {
        return marketplaceTradePage(server_.hostPort(), number, shop, change);
    }

    ScratchDatabase scratch_{"services"};
    db::Database db_;  // a second connection for setting up and checking
    ScriptedPrompts prompts_;
    ProgramFolder folder_;  // sysutil.so alone; a test may add modules
    QTemporaryDir configDir_;
    std::unique_ptr<services::Session> session_;
    FakeWebServer server_;
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
};

}  // namespace quorvane::testing
