// Shared set-up of the capture tests: an application context on a program
// folder, a recogniser, shop accounts and the trade pages of tests/data.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "capture/recogniser.h"
#include "support/fake_web_server.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"
#include "test_form.h"
#include "ui/app_context.h"

namespace quorvane::testing {

// The marketplace shop of the fake marketplace: its login and password.
extern const QString kShopLogin;
extern const QString kShopPassword;

// A trade page of tests/data (GBK bytes) as text, and as its bytes.
QString tradePage(const QString& relativePath);
QByteArray tradePageBytes(const QString& relativePath);

class CaptureTest : public ::testing::Test {
  protected:
    // programFolder: the folder of the libraries and modules (the build's
    // program folder when empty).
    explicit CaptureTest(const QString& programFolder = QString());

    // An order form with four shop accounts: 0 "87654321" (second
    // marketplace), 1 "大象旗舰店", 2 the fake marketplace's shop (first
    // marketplace), 3 "12345678" (second marketplace); account 0 selected.
    std::unique_ptr<TestForm> makeForm(capture::WindowKind kind);

    QTemporaryDir configDir_;
    ScriptedPrompts prompts_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<capture::Recogniser> recogniser_;
    // Module files and exports reported missing, as "file" or "file:export".
    QStringList missing_;
};

// A fake marketplace on 127.0.0.1 that accepts the shop kShopLogin with
// kShopPassword and serves the trade page of order 123456789012 (three items);
// the login and trade hosts point at it and the clipboard starts empty.
class FakeMarketplaceTest : public CaptureTest {
  protected:
    FakeMarketplaceTest();

    FakeWebServer server_;
    ScopedEnv login_;
    ScopedEnv trade_;
};

// A program folder of its own: the build's libraries linked in, plus the
// stand-in ppsync module.
class ProgramFolder {
  public:
    ProgramFolder();
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

}  // namespace quorvane::testing
