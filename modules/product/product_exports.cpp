// The exports of product.so. The program calls them on its interface thread;
// each opens a non-modal window owned by the main window that works on the
// program's connection. The batch import (LoadImport) and the statistics
// (LoadProductTotal) are not part of this module yet, so the program reports
// them as missing.
#include <QApplication>
#include <QMainWindow>

#include "class_window.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "product_manager_window.h"
#include "product_window.h"
#include "quorvane_modules.h"
#include "ui/widget_prompts.h"

#define PRODUCT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::product {
namespace {

QString text(const char* value) {
    return value ? core::text::fromGbk(QByteArray(value)) : QString();
}

// A label as passed, or the built-in one when the call passes none.
QString label(const char* value, const QString& builtIn) {
    const QString passed = text(value);
    return passed.isEmpty() ? builtIn : passed;
}

ProductLabels labels(const char* classLabel, const char* sizeLabel, const char* colourLabel) {
    const ProductLabels builtIn;
    return {label(classLabel, builtIn.classLabel), label(sizeLabel, builtIn.sizeLabel),
            label(colourLabel, builtIn.colourLabel)};
}

ui::WidgetPrompts& prompts() {
    static auto* shared = new ui::WidgetPrompts;  // lives as long as the process
    return *shared;
}

// The program's main window: the owner of the module's windows.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) {
            return widget;
        }
    }
    return QApplication::activeWindow();
}

db::Database* usable(QuorvaneConnection conn) {
    db::Database* db = quorvane_module_database(conn);
    return db && db->isOpen() ? db : nullptr;
}

void present(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace
}  // namespace quorvane::product

using namespace quorvane::product;

PRODUCT_EXPORT void QUORVANE_CALL LoadAddProduct(QuorvaneConnection conn, int productId, const char* variant,
                                                 const char* classLabel, const char* sizeLabel,
                                                 const char* colourLabel) {
    // The program always asks for a new product (id 0, variant "0").
    (void)productId;
    (void)variant;
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    present(new ProductWindow(*db, prompts(), labels(classLabel, sizeLabel, colourLabel), mainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadViewProduct(QuorvaneConnection conn, const char* classLabel,
                                                  const char* sizeLabel, const char* colourLabel) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    present(
        new ProductManagerWindow(*db, prompts(), labels(classLabel, sizeLabel, colourLabel), mainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadClass(QuorvaneConnection conn, const char* classLabel) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    present(new ClassWindow(*db, prompts(), label(classLabel, ProductLabels().classLabel), mainWindow()));
}
