/*
 * Drives CompanionModules against a recording module that sits under every companion file name,
 * and checks what each export receives, which callbacks come back and what a missing file does.
 * Each test builds its CompanionModules with modulesIn. That function opens each file once per
 * folder and collects load failures in errors_. After each call, taken() reads the recorder's text
 * for the calls made since the last read. The last test swaps in the plain C module, to show the
 * loader reaching a module built only from the header.
 */
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "core/library/companion_modules.h"
#include "core/text/gbk_text.h"
#include "support/qt_printers.h"

namespace quorvane::core::library {
namespace {

// Handed to CompanionModules as the connection handle. The expected lines show it as the first
// argument of most exports, and the C module's kept connection must equal it.
constexpr intptr_t kConnection = 987654321;

// A program folder whose companion modules are all the recording stand-in.
class CompanionModulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Each companion name is a link to the one recorder file, so every export the loader
        // resolves lands in the recorder.
        for (const char* name :
             {"print.so", "product.so", "online.so", "ppsync.so", "about.so", "browser.so", "Skin.so"}) {
            ASSERT_TRUE(QFile::link(QStringLiteral(RECORDER_MODULE_PATH), folder_.filePath(name))) << name;
        }
        recorder_.setFileName(QStringLiteral(RECORDER_MODULE_PATH));
        ASSERT_TRUE(recorder_.load()) << recorder_.errorString().toStdString();
        take_ = reinterpret_cast<const char* (*)()>(recorder_.resolve("recorder_take"));
        ASSERT_NE(take_, nullptr);
        // Takes and drops whatever the recorder already holds, so that a test's first expectation
        // sees only that test's calls.
        take_();
    }

    // The resolver keys loaded_ by folder plus file name, so later exports of the same file reuse
    // one ModuleLibrary, and the returned reference lives as long as the fixture. Failures are
    // recorded as file/export, with the export left empty when the file itself failed to load.
    CompanionModules modulesIn(const QString& folder) {
        return CompanionModules(
            [this, folder](const QString& fileName) -> ModuleLibrary& {
                auto& slot = loaded_[folder + fileName];
                if (!slot) {
                    slot = std::make_unique<ModuleLibrary>(folder, fileName);
                    slot->setErrorHandler([this](const QString& file, const QString& exportName) {
                        errors_ << file + QLatin1Char('/') + exportName;
                    });
                }
                return *slot;
            },
            kConnection);
    }

    // The recorder answers in GBK bytes; a null answer decodes to an empty string.
    QString taken() { return core::text::fromGbkResult(take_()); }

    QTemporaryDir folder_;
    QLibrary recorder_;
    const char* (*take_)() = nullptr;
    std::map<QString, std::unique_ptr<ModuleLibrary>> loaded_;
    QStringList errors_;
};

// The modules take plain function pointers, so the callbacks report through globals, which keep
// their values from one test to the next.
QString lastOnlineSpotPage;
void onlineSpotCallback(int form, const char* page) {
    lastOnlineSpotPage = QString::number(form) + QLatin1Char(':') + core::text::fromGbkResult(page);
}
QString lastBrowserOrder;
void browserCallback(const char* orderNumber) {
    lastBrowserOrder = core::text::fromGbkResult(orderNumber);
}

// Each case makes one call and expects the recorder's line: the export name, then the arguments as
// the module got them. Most exports get the connection first. loadexpress, loadrate and the SkinH_
// exports get none, and LoadAddProduct gets two zeros ahead of its texts.
TEST_F(CompanionModulesTest, PassesEveryExportItsArgumentsInOrderAsGbk) {
    CompanionModules modules = modulesIn(folder_.path());
    const QString conn = QString::number(kConnection);
    struct Case {
        std::function<void(CompanionModules&)> call;
        QString expected;
    };
    const Case cases[] = {
        {[](CompanionModules& m) {
             m.loadShipPrint("17", "某某公司", "张三", "0571-1", "138", "杭州市", "小店", "400", "http://w",
                             "客服甲", "打印机B");
         },
         "LoadShipPrint|" + conn + "|17|某某公司|张三|0571-1|138|杭州市|小店|400|http://w|客服甲|打印机B"},
        {[](CompanionModules& m) {
             m.loadOrderPrint("17", "尺码", "颜色", "公司", "2024-05-01", "客服甲", "打印机B");
         },
         "LoadOrderPrint|" + conn + "|17|尺码|颜色|公司|2024-05-01|客服甲|打印机B"},
        {[](CompanionModules& m) { m.loadPrint("0", "3", "打印机A"); }, "Loadprint|" + conn + "|0|3|打印机A"},
        {[](CompanionModules& m) { m.loadOrderStatus("17"); }, "LoadOrderStatus|" + conn + "|17"},
        {[](CompanionModules& m) { m.loadAddress(); }, "Loadaddress|" + conn},
        {[](CompanionModules& m) { m.loadAddProduct("分类", "规格", "颜色"); },
         "LoadAddProduct|" + conn + "|0|0|分类|规格|颜色"},
        {[](CompanionModules& m) { m.loadViewProduct("分类", "规格", "颜色"); },
         "LoadViewProduct|" + conn + "|分类|规格|颜色"},
        {[](CompanionModules& m) { m.loadImport("规格", "颜色"); }, "LoadImport|" + conn + "|规格|颜色"},
        {[](CompanionModules& m) { m.loadClass("分类"); }, "LoadClass|" + conn + "|分类"},
        {[](CompanionModules& m) { m.loadProductTotal("分类"); }, "LoadProductTotal|" + conn + "|分类"},
        {[](CompanionModules& m) { m.loadExpressVar(-1, "3", "", "", "17", ""); },
         "loadexpressvar|" + conn + "|-1|3|||17|"},
        {[](CompanionModules& m) { m.loadExpress(1); }, "loadexpress|1"},
        {[](CompanionModules& m) { m.loadRateVar("17", "shop", "secret", "T9", "很好的买家", 5); },
         "loadratevar|" + conn + "|17|shop|secret|T9|很好的买家|5"},
        {[](CompanionModules& m) { m.loadRate(0, 0, 0, 0); }, "loadrate|0|0|0|0"},
        {[](CompanionModules& m) { m.loadOrderSpot("客服甲"); }, "LoadOrderSpot|" + conn + "|客服甲"},
        {[](CompanionModules& m) { m.loadAbout(); }, "loadabout|" + conn},
        {[](CompanionModules& m) { EXPECT_EQ(m.skinAttachEx("/p/skin/蓝色.she", ""), 1); },
         "SkinH_AttachEx|/p/skin/蓝色.she|"},
        {[](CompanionModules& m) { m.skinDetach(); }, "SkinH_Detach"},
        {[](CompanionModules& m) { m.skinSetAero(1); }, "SkinH_SetAero|1"},
    };
    for (const Case& c : cases) {
        c.call(modules);
        EXPECT_EQ(taken(), c.expected + "\n");
    }
    // No file or export failed to resolve anywhere in the table.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(", ").toStdString();
}

TEST_F(CompanionModulesTest, HandsCallbacksThatTheModulesCanCall) {
    CompanionModules modules = modulesIn(folder_.path());
    // The recorder calls back with form 0 and the page 页面.
    modules.loadOnlineSpot("P100", &onlineSpotCallback);
    EXPECT_EQ(taken(), "LoadOnlineSpot|P100\n");
    EXPECT_EQ(lastOnlineSpotPage, "0:页面");

    // The recorder returns 4242 and calls back with T123, not with the trade number it was given.
    EXPECT_EQ(modules.loadBrowser("shop", "secret", 1, "T9", &browserCallback), 4242);
    EXPECT_EQ(taken(), "loadbrowser|" + QString::number(kConnection) + "|shop|secret|1|T9|\n");
    EXPECT_EQ(lastBrowserOrder, "T123");
}

TEST_F(CompanionModulesTest, AMissingModuleIsReportedAndTheCallDoesNothing) {
    QTemporaryDir empty;
    CompanionModules modules = modulesIn(empty.path());
    modules.loadAbout();
    EXPECT_EQ(modules.loadBrowser("shop", "secret", 0, "", &browserCallback), 0);
    EXPECT_EQ(modules.skinSetAero(1), 0);
    // Each call reports its file once with an empty export name, the calls that return a value
    // answer 0, and nothing reaches the recorder.
    EXPECT_EQ(errors_, (QStringList{"about.so/", "browser.so/", "Skin.so/"}));
    EXPECT_EQ(taken(), "");
}

TEST_F(CompanionModulesTest, AModuleWrittenInCIsReachedThroughTheHeadersContract) {
    QTemporaryDir cFolder;
    for (const char* name : {"about.so", "browser.so"}) {
        ASSERT_TRUE(QFile::link(QStringLiteral(C_MODULE_PATH), cFolder.filePath(name))) << name;
    }
    QLibrary cModule(QStringLiteral(C_MODULE_PATH));
    ASSERT_TRUE(cModule.load()) << cModule.errorString().toStdString();
    auto* keptConnection = reinterpret_cast<QuorvaneConnection (*)()>(cModule.resolve("c_module_connection"));
    auto* aboutCalls = reinterpret_cast<int (*)()>(cModule.resolve("c_module_about_calls"));
    ASSERT_NE(keptConnection, nullptr);
    ASSERT_NE(aboutCalls, nullptr);

    CompanionModules modules = modulesIn(cFolder.path());
    // Compared with the count before the call, so the check holds whatever the C module's static
    // already counted.
    const int before = aboutCalls();
    modules.loadAbout();
    EXPECT_EQ(aboutCalls(), before + 1);
    EXPECT_EQ(keptConnection(), kConnection);

    lastBrowserOrder.clear();
    // The C module answers login length × 100 + password length × 10 + type: shop 4, secret 6 and
    // type 1 give 461. It also hands T77 back through the callback.
    EXPECT_EQ(modules.loadBrowser("shop", "secret", 1, "T77", &browserCallback), 4 * 100 + 6 * 10 + 1);
    EXPECT_EQ(lastBrowserOrder, "T77");
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(", ").toStdString();
}

}  // namespace
}  // namespace quorvane::core::library
