// The common ground of the settings, shop-account and operator window tests:
// a scratch database with the schema and a first administrator, a program
// folder of its own, a temporary config.ini, scripted prompts and the
// application context connected to that database.
#pragma once

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "db/database_setup.h"
#include "support/program_folder.h"
#include "support/qt_printers.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "ui/app_context.h"

namespace quorvane::testing {

class SettingsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch.createSchema();
        ASSERT_EQ(addOperator("admin", "secret", "管理员"), db::InitialiseOutcome::Initialised);
        ASSERT_TRUE(scratch.connect(context.db())) << context.db().lastError().toStdString();
        logIn("admin");
    }

    // Adds an operator as the first-run path does: the first one becomes the
    // administrator, later ones plain operators of "销售部".
    db::InitialiseOutcome addOperator(const QString& login, const QString& password, const QString& name) {
        return db::initialiseDatabase(scratch.params(), {login, password, name}).outcome;
    }

    // Makes the operator of that login the current one, with the settings row
    // the login reads.
    void logIn(const QString& login) {
        db::Query user = context.db().run("select * from user where loginid=?", {login});
        ASSERT_TRUE(user.next()) << login.toStdString();
        context.currentOperator() = {user.text("id"), user.text("name"), user.text("admin"),
                                     user.text("bumen")};
        db::Query config = context.db().run("SELECT * FROM `config` WHERE uid=?", {user.text("id")});
        context.userConfig() = {};
        if (config.next()) {
            context.userConfig().applyStored(config.text("value"));
        }
    }

    // Field v of the first row of a statement, "<none>" without a row.
    QString value(const QString& sql, const QVariantList& values = {}) {
        db::Query q = context.db().run(sql, values);
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        return q.next() ? q.text(QStringLiteral("v")) : QStringLiteral("<none>");
    }

    QString operatorId(const QString& login) {
        return value("select id as v from user where loginid=?", {login});
    }

    template <typename T>
    static T* child(QWidget& window, const QString& name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    ScratchDatabase scratch{QStringLiteral("settings")};
    ProgramFolder folder;
    QTemporaryDir configDir;
    ScriptedPrompts prompts;
    AppContext context{folder.path(), configDir.filePath(QStringLiteral("config.ini")), prompts};
};

}  // namespace quorvane::testing
