/*
 * Builds the shared state of the capture tests. CaptureTest makes an AppContext on a program
 * folder and on a config file in a temporary directory, and records each missing-module report
 * into missing_. It then builds the Recogniser from that context's sysutil library, its spot.so
 * module and its companions. FakeMarketplaceTest also loads the fake server with the shop account
 * and one trade page, and clears the clipboard. ProgramFolder links every build file except
 * ppsync.so into a temporary directory, then links the fake ppsync under that name.
 */
#include "capture_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/text/gbk_text.h"
#include "support/partial_program_folder.h"
#include "support/test_environment.h"

namespace quorvane::testing {

const QString kShopLogin = QStringLiteral("小熊服饰店");
const QString kShopPassword = QStringLiteral("p@ss 密码&1");

// A failed open is recorded as a non-fatal test failure naming the path; readAll on the unopened
// file then gives empty bytes, so callers go on with an empty page instead of stopping.
QByteArray tradePageBytes(const QString& relativePath) {
    QFile file(dataFile(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return file.readAll();
}

// Pages are stored as GBK; decoding them lets tests edit them as QString and encode them again
// with toGbk before serving.
QString tradePage(const QString& relativePath) {
    return core::text::fromGbk(tradePageBytes(relativePath));
}

CaptureTest::CaptureTest(const QString& programFolder) {
    // Without a folder of its own: the build's, less ppsync.so (the number of
    // a second-marketplace order then goes to a module that is missing).
    context_ = std::make_unique<AppContext>(
        programFolder.isEmpty() ? binDirWithout({QStringLiteral("ppsync.so")}) : programFolder,
        configDir_.filePath(QStringLiteral("config.ini")), prompts_);
    // Each report becomes "file" or "file:export", the form the tests compare missing_ against,
    // such as {"ppsync.so"}.
    context_->setModuleErrorHandler([this](const QString& file, const QString& exportName) {
        missing_.append(exportName.isEmpty() ? file : file + u':' + exportName);
    });
    // recogniser_ is declared after context_, so it is destroyed first, while the libraries it was
    // given still exist.
    recogniser_ = std::make_unique<capture::Recogniser>(context_->sysutil(), context_->module("spot.so"),
                                                        context_->companions());
}

std::unique_ptr<TestForm> CaptureTest::makeForm(capture::WindowKind kind) {
    auto form = std::make_unique<TestForm>(kind, prompts_);
    core::library::SysutilLibrary& sysutil = context_->sysutil();
    // Tests address these accounts by index, so the order matters: index 2 is the shop the fake
    // marketplace accepts.
    form->accounts = {
        {QStringLiteral("87654321"), capture::kSecondMarketplace, sysutil.encryption(QStringLiteral("qq"))},
        {QStringLiteral("大象旗舰店"), capture::kFirstMarketplace,
         sysutil.encryption(QStringLiteral("elephant"))},
        {kShopLogin, capture::kFirstMarketplace, sysutil.encryption(kShopPassword)},
        {QStringLiteral("12345678"), capture::kSecondMarketplace, sysutil.encryption(QStringLiteral("qq2"))},
    };
    // Account 2 is checked because it is the one the marketplace tests log in with.
    EXPECT_FALSE(form->accounts[2].encipheredPassword.isEmpty()) << "the cipher works";
    return form;
}

FakeMarketplaceTest::FakeMarketplaceTest()
    : login_("QUORVANE_HOST_LOGIN", server_.httpHost()), trade_("QUORVANE_HOST_TRADE", server_.httpHost()) {
    // The server compares raw GBK bytes, so the login and password are encoded the same way the
    // client sends them.
    server_.serveMarketplace(core::text::toGbk(kShopLogin), core::text::toGbk(kShopPassword));
    server_.addTradePage("123456789012",
                         tradePageBytes(QStringLiteral("capture/tb_fetched_three_items.html")));
    // Cleared so that recogniseButton never reads text left on the clipboard by an earlier test.
    QGuiApplication::clipboard()->clear();
}

ProgramFolder::ProgramFolder() {
    const QDir bin(binDir());
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Files)) {
        if (entry.fileName() != QLatin1String("ppsync.so")) {
            QFile::link(entry.absoluteFilePath(), dir_.filePath(entry.fileName()));
        }
    }
    QFile::link(QStringLiteral(QUORVANE_FAKE_PPSYNC), dir_.filePath(QStringLiteral("ppsync.so")));
}

}  // namespace quorvane::testing
