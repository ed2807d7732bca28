// The exports of print.so. The program calls them on its interface thread;
// each reads what it needs through the program's connection and opens a
// non-modal window owned by the main window.
#include <QMessageBox>

#include "address_window.h"
#include "db/database.h"
#include "document_preview_window.h"
#include "module_kit.h"
#include "order_print_source.h"
#include "quorvane_modules.h"
#include "template_designer.h"
#include "ui/widget_prompts.h"
#include "waybill_preview.h"

// Gives each export C linkage, so its name stays unmangled, and default visibility, so it stays
// exported from the shared library even when symbols are hidden by default.
#define PRINT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::print {
namespace {

// Declared here because openPreview, defined above it, reports a failed load through it.
void warn(const QString& caption, const QString& problem);

// Opens the preview of an order's document; the order is read once, the
// document rebuilt for each paper.
void openPreview(db::Database& db, const QString& orderId, const QString& caption,
                 std::function<Document(const OrderPrintData&, Paper)> build, QList<Paper> papers,
                 const QString& printer) {
    QString problem;
    // On failure this returns nullopt and fills problem, which becomes the warning text.
    const std::optional<OrderPrintData> order = loadOrderPrintData(db, orderId, problem);
    if (!order) {
        // Not modal: the export returns to the program at once.
        warn(caption, problem);
        return;
    }
    // The order data and build are captured by value, so the window can rebuild its document for
    // each paper after this export returns. The main window is the parent, so Qt deletes the
    // preview with it.
    auto* window = new DocumentPreviewWindow(
        caption, [data = *order, build](Paper paper) { return build(data, paper); }, std::move(papers),
        printer, modules::programMainWindow());
    modules::presentWindow(window);
}

// Shows a problem without blocking the program.
void warn(const QString& caption, const QString& problem) {
    // WA_DeleteOnClose frees the box once it is dismissed. Parenting it to the main window ties it
    // to that window's lifetime.
    auto* box = new QMessageBox(QMessageBox::Warning, caption, problem, QMessageBox::Ok,
                                modules::programMainWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    modules::presentWindow(box);
}

void openWaybills(db::Database& db, const QStringList& orderIds, const QString& defaultCarrier,
                  const QString& printer) {
    QString problem;
    // openWaybillPreview returns null and sets problem when it cannot build a preview. Either the
    // window or the warning is shown, never both.
    if (DocumentPreviewWindow* window = openWaybillPreview(db, orderIds, defaultCarrier, printer,
                                                           modules::programMainWindow(), problem)) {
        modules::presentWindow(window);
    } else {
        warn(QStringLiteral("快递单打印"), problem);
    }
}

}  // namespace
}  // namespace quorvane::print

using namespace quorvane::print;
namespace modules = quorvane::modules;

// Like every export here, it first turns the program's connection into a Database and quietly does
// nothing if that fails. The sales slip offers A5 landscape first, then A4.
PRINT_EXPORT void QUORVANE_CALL LoadShipPrint(QuorvaneConnection conn, const char* orderId,
                                              const char* company, const char* name, const char* tel,
                                              const char* mobile, const char* address, const char* shop,
                                              const char* afterSalesPhone, const char* website,
                                              const char* service, const char* deliveryNotePrinter) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    // The call texts are captured by value in the builder, so every rebuild for another paper uses
    // the same values.
    const SalesSlipCall call{
        modules::callText(company),         modules::callText(name),    modules::callText(tel),
        modules::callText(mobile),          modules::callText(address), modules::callText(shop),
        modules::callText(afterSalesPhone), modules::callText(website), modules::callText(service)};
    openPreview(
        *db, modules::callText(orderId), QStringLiteral("销售单打印"),
        [call](const OrderPrintData& order, Paper paper) { return salesSlip(order, call, paper); },
        {Paper::A5Landscape, Paper::A4}, modules::callText(deliveryNotePrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadOrderPrint(QuorvaneConnection conn, const char* orderId,
                                               const char* sizeLabel, const char* colourLabel,
                                               const char* company, const char* payDate, const char* service,
                                               const char* deliveryNotePrinter) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    // The delivery note offers A4 first, then A5, and prints on the delivery note printer.
    const DeliveryNoteCall call{modules::callText(sizeLabel), modules::callText(colourLabel),
                                modules::callText(company), modules::callText(payDate),
                                modules::callText(service)};
    openPreview(
        *db, modules::callText(orderId), QStringLiteral("发货单打印"),
        [call](const OrderPrintData& order, Paper paper) { return deliveryNote(order, call, paper); },
        {Paper::A4, Paper::A5}, modules::callText(deliveryNotePrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadOrderStatus(QuorvaneConnection conn, const char* orderId) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    // The status sheet takes no printer argument, so an empty printer name is passed.
    openPreview(
        *db, modules::callText(orderId), QStringLiteral("订单状态"),
        [](const OrderPrintData& order, Paper paper) { return statusSheet(order, paper); },
        {Paper::A4, Paper::A5}, QString());
}

PRINT_EXPORT void QUORVANE_CALL Loadaddress(QuorvaneConnection conn) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    // Needs no order. The window is created with the module's prompts and shown like the previews.
    modules::presentWindow(new AddressWindow(*db, modules::modulePrompts(), modules::programMainWindow()));
}

PRINT_EXPORT void QUORVANE_CALL Loadprint(QuorvaneConnection conn, const char* orderId,
                                          const char* defaultCarrier, const char* waybillPrinter) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    // After trimming, an empty id or "0" opens the template designer instead of printing, so " 0 "
    // counts as well.
    const QString id = modules::callText(orderId).trimmed();
    if (id.isEmpty() || id == QLatin1String("0")) {
        modules::presentWindow(
            new TemplateDesigner(*db, modules::modulePrompts(), modules::callText(defaultCarrier),
                                 modules::callText(waybillPrinter), modules::programMainWindow()));
        return;
    }
    // A single order takes the same waybill path as a batch, as a one-item list.
    openWaybills(*db, {id}, modules::callText(defaultCarrier), modules::callText(waybillPrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadBatchPrint(QuorvaneConnection conn, const char* orderIds,
                                               const char* defaultCarrier, const char* waybillPrinter) {
    quorvane::db::Database* db = modules::openConnection(conn);
    if (!db) {
        return;
    }
    QStringList ids;
    // Empty parts from "||" or a trailing '|' are dropped, and each kept id is trimmed.
    for (const QString& id : modules::callText(orderIds).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        ids << id.trimmed();
    }
    // No ids: the waybills of every order waiting for shipping.
    openWaybills(*db, ids, modules::callText(defaultCarrier), modules::callText(waybillPrinter));
}
