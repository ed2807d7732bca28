// The exports of print.so. The program calls them on its interface thread;
// each reads what it needs through the program's connection and opens a
// non-modal window owned by the main window.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "address_window.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "document_preview_window.h"
#include "order_print_source.h"
#include "quorvane_modules.h"
#include "template_designer.h"
#include "ui/widget_prompts.h"
#include "waybill_preview.h"

#define PRINT_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::print {
namespace {

QString text(const char* value) {
    return value ? core::text::fromGbk(QByteArray(value)) : QString();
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

void warn(const QString& caption, const QString& problem);

// Opens the preview of an order's document; the order is read once, the
// document rebuilt for each paper.
void openPreview(db::Database& db, const QString& orderId, const QString& caption,
                 std::function<Document(const OrderPrintData&, Paper)> build, QList<Paper> papers,
                 const QString& printer) {
    QString problem;
    const std::optional<OrderPrintData> order = loadOrderPrintData(db, orderId, problem);
    if (!order) {
        // Not modal: the export returns to the program at once.
        warn(caption, problem);
        return;
    }
    auto* window = new DocumentPreviewWindow(
        caption, [data = *order, build](Paper paper) { return build(data, paper); }, std::move(papers),
        printer, mainWindow());
    present(window);
}

// Shows a problem without blocking the program.
void warn(const QString& caption, const QString& problem) {
    auto* box = new QMessageBox(QMessageBox::Warning, caption, problem, QMessageBox::Ok, mainWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    present(box);
}

void openWaybills(db::Database& db, const QStringList& orderIds, const QString& defaultCarrier,
                  const QString& printer) {
    QString problem;
    if (DocumentPreviewWindow* window =
            openWaybillPreview(db, orderIds, defaultCarrier, printer, mainWindow(), problem)) {
        present(window);
    } else {
        warn(QStringLiteral("快递单打印"), problem);
    }
}

}  // namespace
}  // namespace quorvane::print

using namespace quorvane::print;

PRINT_EXPORT void QUORVANE_CALL LoadShipPrint(QuorvaneConnection conn, const char* orderId,
                                              const char* company, const char* name, const char* tel,
                                              const char* mobile, const char* address, const char* shop,
                                              const char* afterSalesPhone, const char* website,
                                              const char* service, const char* deliveryNotePrinter) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    const SalesSlipCall call{text(company),         text(name),    text(tel),
                             text(mobile),          text(address), text(shop),
                             text(afterSalesPhone), text(website), text(service)};
    openPreview(
        *db, text(orderId), QStringLiteral("销售单打印"),
        [call](const OrderPrintData& order, Paper paper) { return salesSlip(order, call, paper); },
        {Paper::A5Landscape, Paper::A4}, text(deliveryNotePrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadOrderPrint(QuorvaneConnection conn, const char* orderId,
                                               const char* sizeLabel, const char* colourLabel,
                                               const char* company, const char* payDate, const char* service,
                                               const char* deliveryNotePrinter) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    const DeliveryNoteCall call{text(sizeLabel), text(colourLabel), text(company), text(payDate),
                                text(service)};
    openPreview(
        *db, text(orderId), QStringLiteral("发货单打印"),
        [call](const OrderPrintData& order, Paper paper) { return deliveryNote(order, call, paper); },
        {Paper::A4, Paper::A5}, text(deliveryNotePrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadOrderStatus(QuorvaneConnection conn, const char* orderId) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    openPreview(
        *db, text(orderId), QStringLiteral("订单状态"),
        [](const OrderPrintData& order, Paper paper) { return statusSheet(order, paper); },
        {Paper::A4, Paper::A5}, QString());
}

PRINT_EXPORT void QUORVANE_CALL Loadaddress(QuorvaneConnection conn) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    present(new AddressWindow(*db, prompts(), mainWindow()));
}

PRINT_EXPORT void QUORVANE_CALL Loadprint(QuorvaneConnection conn, const char* orderId,
                                          const char* defaultCarrier, const char* waybillPrinter) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    const QString id = text(orderId).trimmed();
    if (id.isEmpty() || id == QLatin1String("0")) {
        present(
            new TemplateDesigner(*db, prompts(), text(defaultCarrier), text(waybillPrinter), mainWindow()));
        return;
    }
    openWaybills(*db, {id}, text(defaultCarrier), text(waybillPrinter));
}

PRINT_EXPORT void QUORVANE_CALL LoadBatchPrint(QuorvaneConnection conn, const char* orderIds,
                                               const char* defaultCarrier, const char* waybillPrinter) {
    quorvane::db::Database* db = usable(conn);
    if (!db) {
        return;
    }
    QStringList ids;
    for (const QString& id : text(orderIds).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        ids << id.trimmed();
    }
    if (ids.isEmpty()) {
        return;
    }
    openWaybills(*db, ids, text(defaultCarrier), text(waybillPrinter));
}
