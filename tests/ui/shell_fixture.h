// The real shell against the test database: a program context with scripted
// prompts and a config.ini of its own, and helpers to drive modal windows.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "db/database.h"
#include "shell/shell.h"
#include "support/qt_printers.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"
#include "ui/app_context.h"

namespace quorvane::testing {

class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString configPath() const { return dir_.filePath("config.ini"); }
    AppContext& context() { return *context_; }
    shell::Shell& shell() { return *shell_; }
    // A context and shell on config.ini of this test (created on first use).
    void makeShell();

    // config.ini naming the scratch database (written as the first-run window would).
    void writeServerConfig(const db::ServerParams& params);
    // The 'system' settings row as a full initialisation stores it.
    void storeSystemRow();
    void rememberLogin(const QString& login, const QString& password, bool autoLogin);

    // Adds an operator with an Argon2id digest and a config row; returns the id.
    QString addOperator(const QString& login, const QString& password, const QString& name, bool admin,
                        const QString& config = QStringLiteral("0|1|1|2"));
    // A value of one operator's row.
    QString userValue(const QString& id, const QString& column);

    // Runs action on the first modal window of type T that comes up (polled
    // while the code under test waits in that window's event loop).
    template <typename T>
    void whenModal(std::function<void(T*)> action) {
        auto* timer = new QTimer(&timers_);
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
            if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                action(window);
            } else if (++*tries > 500) {
                timer->stop();
                ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " came up";
            }
        });
        timer->start(10);
    }

    // Starts the shell and logs in through the login window as typed.
    void startAndLogIn(const QString& login, const QString& password);
    // Lets pending events run (deferred deletions, queued calls).
    static void settle();

    QTemporaryDir dir_;
    // The user's configuration folder (and so the shop key file) of this test.
    std::unique_ptr<ScopedEnv> configHome_;
    // The program folder of the shell; the build's own when empty (set before
    // the shell is made).
    QString programFolder_;
    std::unique_ptr<ScratchDatabase> scratch_;
    db::Database db_;  // the test's own connection to the scratch database
    ScriptedPrompts prompts_;
    QList<int> endCodes_;
    QObject timers_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<shell::Shell> shell_;
};

}  // namespace quorvane::testing
