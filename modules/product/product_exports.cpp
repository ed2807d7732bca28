// The exports of product.so. The program calls them on its interface thread;
// each opens a non-modal window owned by the main window that works on the
// program's connection.
#include "class_window.h"
#include "db/database.h"
#include "import_window.h"
#include "module_kit.h"
#include "product_manager_window.h"
#include "product_window.h"
#include "quorvane_modules.h"
#include "sales_statistics_window.h"
#include "ui/widget_prompts.h"

// C linkage and default visibility, so the program finds each entry point by its unmangled name
// even if the library hides other symbols.
#define PRODUCT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::product {
namespace {

// A label as passed, or the built-in one when the call passes none.
QString label(const char* value, const QString& builtIn) {
    // An empty string is treated the same as a missing label, so the built-in text is used.
    const QString passed = modules::callText(value);
    return passed.isEmpty() ? builtIn : passed;
}

// Each of the three labels falls back on its own. Passing only one label keeps the built-in text
// for the other two.
ProductLabels labels(const char* classLabel, const char* sizeLabel, const char* colourLabel) {
    const ProductLabels builtIn;
    return {label(classLabel, builtIn.classLabel), label(sizeLabel, builtIn.sizeLabel),
            label(colourLabel, builtIn.colourLabel)};
}

}  // namespace
}  // namespace quorvane::product

using namespace quorvane::product;
using quorvane::modules::callText;
using quorvane::modules::modulePrompts;
using quorvane::modules::presentWindow;
using quorvane::modules::programMainWindow;

PRODUCT_EXPORT void QUORVANE_CALL LoadAddProduct(QuorvaneConnection conn, int productId, const char* variant,
                                                 const char* classLabel, const char* sizeLabel,
                                                 const char* colourLabel) {
    // The program always asks for a new product (id 0, variant "0").
    (void)productId;
    (void)variant;
    // When no database can be had for the connection, the call returns without opening anything
    // and reports nothing.
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    presentWindow(new ProductWindow(*db, modulePrompts(), labels(classLabel, sizeLabel, colourLabel),
                                    programMainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadViewProduct(QuorvaneConnection conn, const char* classLabel,
                                                  const char* sizeLabel, const char* colourLabel) {
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    presentWindow(new ProductManagerWindow(*db, modulePrompts(), labels(classLabel, sizeLabel, colourLabel),
                                           programMainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadClass(QuorvaneConnection conn, const char* classLabel) {
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    // This window takes only the class label, with the built-in one as its fallback.
    presentWindow(new ClassWindow(*db, modulePrompts(), label(classLabel, ProductLabels().classLabel),
                                  programMainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadImport(QuorvaneConnection conn, const char* sizeLabel,
                                             const char* colourLabel) {
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    // nullptr for the class label gives the built-in class label, because this call passes no
    // class label.
    presentWindow(
        new ImportWindow(*db, modulePrompts(), labels(nullptr, sizeLabel, colourLabel), programMainWindow()));
}

PRODUCT_EXPORT void QUORVANE_CALL LoadProductTotal(QuorvaneConnection conn, const char* classLabel) {
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    // The statistics window, like the class window, takes only the class label.
    presentWindow(new SalesStatisticsWindow(
        *db, modulePrompts(), label(classLabel, ProductLabels().classLabel), programMainWindow()));
}
