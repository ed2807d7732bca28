// The online module's windows driven directly on the offscreen platform: a
// scratch database with a shop, two carriers (one with a waybill roll and a
// COD id, one without either) and the fake marketplace on 127.0.0.1 as the
// login, trade and rating host. The windows get scripted prompts and record
// the orders they report as changed.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "db/carrier_repository.h"
#include "db/database.h"
#include "online_context.h"
#include "support/fake_web_server.h"
#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/qt_printers.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"

namespace quorvane::testing {

class OnlineWindowsTest : public ::testing::Test {
  protected:
    static inline const QString kShop = QStringLiteral("小熊服饰店");
    static inline const QString kPassword = QStringLiteral("p@ss 密码&1");

    void SetUp() override {
        ASSERT_TRUE(server_.isListening());
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        ASSERT_TRUE(scratch_.connect(check_)) << check_.lastError().toStdString();
        server_.serveMarketplace(core::text::toGbk(kShop), core::text::toGbk(kPassword));
        const QString cipher = sysutil_.encryption(kPassword);
        ASSERT_FALSE(cipher.isEmpty());
        ASSERT_TRUE(check_.run("insert into `account` values (NULL, ?, ?, 0)", {kShop, cipher}).ok());
        db::CarrierRepository carriers(check_);
        db::CarrierRow yunda;
        yunda.name = QStringLiteral("韵达快运");
        yunda.http = QStringLiteral("http://track.example.com/go.php?wen=单号");
        yunda.code = QStringLiteral("YUNDA");
        yunda.codid = QStringLiteral("102");
        yunda.endNo = QStringLiteral("000123");
        yunda.enabled = true;
        db::CarrierRow zto;
        zto.name = QStringLiteral("中通速递");
        zto.http = QStringLiteral("http://zto.example.com/bill.aspx?id=单号");
        zto.code = QStringLiteral("ZTO");
        zto.enabled = true;
        db::CarrierRow hidden = zto;
        hidden.name = QStringLiteral("停用物流");
        hidden.enabled = false;
        ASSERT_TRUE(carriers.insert(yunda) && carriers.insert(zto) && carriers.insert(hidden));
        const QList<db::CarrierRow> stored = carriers.all().value();
        yundaId_ = stored[0].id;
        ztoId_ = stored[1].id;
    }

    online::OnlineContext context() {
        return online::OnlineContext{db_, sysutil_, prompts_, [this](const QString& id) { changed_ << id; },
                                     nullptr};
    }
    QString order(int status, const QString& trade = QStringLiteral("2001"), const QString& plat = "0") {
        OrderSpec spec;
        spec.status = status;
        spec.tOrder = trade;
        spec.plat = plat;
        spec.account = kShop;
        return insertOrder(check_, spec);
    }
    QString value(const QString& sql, const QVariantList& values = {}) { return scalar(check_, sql, values); }
    QString status(const QString& id) {
        return value("select cast(status as char) as v from `order` where id=?", {id});
    }
    int shipments(const QString& id) {
        return value("select count(*) as v from order_express where oid=?", {id}).toInt();
    }
    // The fields of every action the marketplace took, "path field=value&...".
    QStringList actions() { return server_.marketplaceActionTexts(); }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    ScratchDatabase scratch_{"online"};
    db::Database db_;     // the program's connection, handed to the windows
    db::Database check_;  // the test's own, for setting up and checking
    ProgramFolder folder_;
    core::library::ModuleLibrary sysutilFile_{folder_.path(), QStringLiteral("sysutil.so")};
    core::library::SysutilLibrary sysutil_{sysutilFile_};
    ScriptedPrompts prompts_;
    QStringList changed_;
    QString yundaId_;
    QString ztoId_;
    FakeWebServer server_;
    ScopedEnv login_{"QUORVANE_HOST_LOGIN", server_.httpHost()};
    ScopedEnv trade_{"QUORVANE_HOST_TRADE", server_.httpHost()};
    ScopedEnv rate_{"QUORVANE_HOST_RATE", server_.httpHost()};
};

}  // namespace quorvane::testing
