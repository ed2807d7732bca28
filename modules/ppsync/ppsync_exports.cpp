// The exports of ppsync.so. The program calls them on its interface thread;
// the pages are read with the shop browser's profile of the shop, the orders
// stored through the program's connection, and the progress written to the
// message part of the main window's status bar.
#include <QLabel>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "module_kit.h"
#include "quorvane_modules.h"
#include "second_marketplace_capture.h"
#include "shop_profile.h"
#include "ui/widget_prompts.h"

#define PPSYNC_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::ppsync {
namespace {

struct ModuleState {
    ModuleState()
        : folder(modules::folderOf(reinterpret_cast<const void*>(&modules::callText))),
          sysutilFile(folder, QStringLiteral("sysutil.so")),
          sysutil(sysutilFile),
          spot(folder, QStringLiteral("spot.so")),
          capture(modules::modulePrompts()) {}

    QString folder;
    core::library::ModuleLibrary sysutilFile;
    core::library::SysutilLibrary sysutil;
    core::library::ModuleLibrary spot;
    SecondMarketplaceCapture capture;
    bool downloading = false;
};

ModuleState& state() {
    static ModuleState* module = new ModuleState;  // lives as long as the process
    return *module;
}

// The message part (the last) of the program's status bar.
void showStatus(const QString& text) {
    if (QWidget* window = modules::programMainWindow()) {
        if (auto* part = window->findChild<QLabel*>(QStringLiteral("状态条1部分7"))) {
            part->setText(text);
        }
    }
}

}  // namespace
}  // namespace quorvane::ppsync

using namespace quorvane;

PPSYNC_EXPORT void QUORVANE_CALL LoadOnlineSpot(const char* orderNumber, intptr_t callback) {
    auto* deliver = reinterpret_cast<QuorvanePageCallback>(callback);
    if (!deliver) {
        return;
    }
    shopweb::prepareWebEngine();
    ppsync::state().capture.captureTrade(
        modules::callText(orderNumber),
        [deliver](int form, const QString& page) { deliver(form, core::text::toGbk(page).constData()); });
}

PPSYNC_EXPORT void QUORVANE_CALL LoadOrderSpot(QuorvaneConnection conn, const char* operatorName) {
    db::Database* db = modules::openConnection(conn);
    ppsync::ModuleState& module = ppsync::state();
    if (!db || module.downloading) {
        return;
    }
    shopweb::prepareWebEngine();
    module.downloading = true;
    module.capture.downloadPaidOrders(*db, module.sysutil, module.spot, modules::callText(operatorName),
                                      ppsync::showStatus);
    module.downloading = false;
}
