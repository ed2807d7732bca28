// The logistics windows on real widgets over a scratch database, with scripted
// prompts and a desktop opener of the test's own on the search path that
// records the addresses it is given.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"
#include "type_text.h"
#include "ui/app_context.h"

namespace quorvane::testing {

// Each test gets a fresh schema, a direct connection db_ for setting up and reading rows, and an
// AppContext with its own connection to the same database, so the test sees the rows the windows
// write.
class ShippingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        // The fake opener appends its first argument as one line to a file next to itself, named
        // after the script with ".args" added; it must be owner-executable for the shell to run
        // it.
        QDir(opener_.path()).mkpath("bin");
        QFile script(opener_.filePath("bin/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder is put ahead of the inherited PATH, so this opener is found before
        // any other xdg-open for as long as the fixture holds path_.
        path_ = std::make_unique<ScopedEnv>(
            "PATH", (opener_.filePath("bin") + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
        context_ = std::make_unique<AppContext>(folder_.path(), configDir_.filePath("config.ini"), prompts_);
        ASSERT_TRUE(context_->db().open(scratch_.params())) << context_->db().lastError().toStdString();
    }

    // The addresses handed to the opener so far, waiting up to two seconds for `count`.
    QStringList opened(int count) {
        QFile file(opener_.filePath("bin/xdg-open.args"));
        // The opener runs as a separate process, so its lines can arrive late; 40 tries at 50 ms
        // give the two seconds. On timeout the lines read so far are returned, possibly fewer than
        // count, or an empty list if the file was never written.
        for (int i = 0; i < 40; ++i) {
            if (file.open(QIODevice::ReadOnly)) {
                const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
                file.close();
                if (lines.size() >= count) {
                    return lines;
                }
            }
            QThread::msleep(50);
        }
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }

    // NULL lets the database assign the id, which is returned as text; the columns between the
    // link and the status are filled with empty strings.
    QString insertCarrier(const QString& name, const QString& http, int status = 1) {
        db::Query q =
            db_.run("INSERT INTO `express` VALUES (NULL, ?, ?, '', '', '', '', '', ?)", {name, http, status});
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        return q.lastInsertId().toString();
    }
    QString insertShipmentRow(const QString& orderId, const QString& date, const QString& carrier,
                              const QString& number, const QString& freight, const QString& url,
                              const QString& note = QStringLiteral("")) {
        db::Query q = db_.run(
            "insert into `order_express` (`oid`,`wdate`,`wname`,`wno`,`wprice`,`whttp`,`wnote`) "
            "values (?,?,?,?,?,?,?)",
            {orderId, date, carrier, number, freight, url, note});
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        return q.lastInsertId().toString();
    }
    // The value is cast to char so numbers and dates compare as text; table and column are spliced
    // into the statement, and only id is bound.
    QString field(const QString& table, const QString& column, const QString& id) {
        return scalar(db_, "select cast(`" + column + "` as char) as v from `" + table + "` where id = ?",
                      {id});
    }

    // Members are destroyed in reverse order, so context_ goes first and scratch_ last.
    ScratchDatabase scratch_{"shipping_ui"};
    db::Database db_;
    ScriptedPrompts prompts_;
    ProgramFolder folder_;
    QTemporaryDir configDir_;
    QTemporaryDir opener_;
    std::unique_ptr<ScopedEnv> path_;
    std::unique_ptr<AppContext> context_;
};

}  // namespace quorvane::testing
