/*
 * Builds the waybill preview window: it reads the enabled carriers, picks the default one,
 * resolves the order ids (the named ones, or every order waiting for shipping when none are
 * named), loads a WaybillJob, and opens nothing when any of these fails or the job's template is
 * refused. One shared WaybillState is captured by every lambda the window keeps (the preview
 * callback, prepareOutput, and the carrier and range boxes), so a change of carrier or range
 * changes the job they all render from. When a new choice fails, the box goes back to its previous
 * entry with its signals blocked, so the boxes always match the state. The printer offset boxes
 * are added last, from the window's printer name.
 */
#include "waybill_preview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSignalBlocker>

#include <memory>

#include "core/config/program_config.h"
#include "core/print/printer_offsets.h"
#include "db/database.h"
#include "db/order_shipping_repository.h"

namespace quorvane::print {
namespace {

// What the preview works on: the job of the orders shown, which can change
// between the orders the call named and every order waiting for shipping.
struct WaybillState {
    // Replaced as a whole when the range box loads another set of orders; the preview and output
    // lambdas read it through the state each time.
    std::shared_ptr<WaybillJob> job;
    QList<WaybillCarrier> carriers;
    // Index into carriers; stays 0 when the default carrier id is not among them. It is also the
    // entry the carrier box falls back to when a choice is refused.
    int carrier = 0;
    int range = 0;  // the entry of the order range box shown
};

// The ids of every order waiting for shipping; nullopt with problem set.
std::optional<QStringList> waitingOrderIds(db::Database& db, QString& problem) {
    // A nullopt means the read failed. An empty list is a separate case with its own message, so
    // neither case returns an empty id list.
    const auto waiting = db::OrderShippingRepository(db).ordersToShip();
    if (!waiting) {
        problem = QStringLiteral("读取待发货订单失败：") + db.lastError();
        return std::nullopt;
    }
    if (waiting->isEmpty()) {
        problem = QStringLiteral("没有等待发货的订单。");
        return std::nullopt;
    }
    QStringList ids;
    for (const db::ShippableOrder& order : *waiting) {
        ids << order.id;
    }
    return ids;
}

// Applies the carrier the state shows to the new job, so a change of range keeps the chosen
// carrier. With no carriers, index 0 is out of range and the job keeps the carrier
// WaybillJob::load gave it.
std::shared_ptr<WaybillJob> loadJob(db::Database& db, const QStringList& orderIds, const WaybillState& state,
                                    QString& problem) {
    std::optional<WaybillJob> loaded = WaybillJob::load(db, orderIds, problem);
    if (!loaded) {
        return nullptr;
    }
    auto job = std::make_shared<WaybillJob>(std::move(*loaded));
    if (state.carrier >= 0 && state.carrier < state.carriers.size()) {
        job->setCarrier(state.carriers[state.carrier]);
    }
    return job;
}

QDoubleSpinBox* offsetBox(const char* name, const QString& tip) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromUtf8(name));
    // The range is symmetric, so a negative value moves the print left or up.
    box->setRange(-core::print::kLargestPrinterOffsetMm, core::print::kLargestPrinterOffsetMm);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setToolTip(tip);
    return box;
}

// The calibration of the chosen printer: how far its waybills move right and
// down, kept for this desk's printer in config.ini.
void addPrinterOffset(DocumentPreviewWindow* window) {
    // Held by shared_ptr so that the printerOffset callback and the save lambda can still use it
    // after this function returns.
    auto offsets = std::make_shared<core::print::PrinterOffsets>(
        core::config::programConfigPath(QCoreApplication::applicationDirPath()));
    // Set before the empty-printer return, so the window has the callback even when only PDF
    // output is offered.
    window->printerOffset = [offsets](const QString& printer) { return offsets->offsetOf(printer); };
    const QString printer = window->printerName();
    if (printer.isEmpty()) {
        return;  // only the PDF, which is never moved
    }
    const QPointF stored = offsets->offsetOf(printer);
    auto* right =
        offsetBox("打印偏移右框", QStringLiteral("打印到“%1”时整体向右移动（负数向左）").arg(printer));
    auto* down =
        offsetBox("打印偏移下框", QStringLiteral("打印到“%1”时整体向下移动（负数向上）").arg(printer));
    right->setValue(stored.x());
    down->setValue(stored.y());
    window->addControl(QStringLiteral("打印偏移 右"), right);
    window->addControl(QStringLiteral("下"), down);
    // Each change stores both values together, under the printer name captured when the window
    // opened.
    auto save = [offsets, printer, right, down] {
        offsets->store(printer, QPointF(right->value(), down->value()));
    };
    QObject::connect(right, &QDoubleSpinBox::valueChanged, window, save);
    QObject::connect(down, &QDoubleSpinBox::valueChanged, window, save);
}

}  // namespace

DocumentPreviewWindow* openWaybillPreview(db::Database& db, const QStringList& orderIds,
                                          const QString& defaultCarrier, const QString& waybillPrinter,
                                          QWidget* owner, QString& problem,
                                          std::optional<QStringList> installedPrinters,
                                          const QString& defaultPrinter) {
    auto state = std::make_shared<WaybillState>();
    const std::optional<QList<WaybillCarrier>> carriers = enabledCarriers(db);
    if (!carriers) {
        problem = QStringLiteral("读取物流公司失败：") + db.lastError();
        return nullptr;
    }
    state->carriers = *carriers;
    // The loop does not stop at a match, so with duplicate ids the last one wins.
    for (qsizetype i = 0; i < carriers->size(); ++i) {
        if ((*carriers)[i].id == defaultCarrier) {
            state->carrier = static_cast<int>(i);
        }
    }
    // No orders named: every order waiting for shipping.
    const bool allWaiting = orderIds.isEmpty();
    // On failure, waitingOrderIds has already filled problem, so returning is enough.
    const std::optional<QStringList> ids = allWaiting ? waitingOrderIds(db, problem) : orderIds;
    if (!ids) {
        return nullptr;
    }
    state->job = loadJob(db, *ids, *state, problem);
    if (!state->job) {
        return nullptr;
    }
    if (!state->job->templateProblem().isEmpty()) {
        // A template with values out of bounds is never rendered.
        problem = state->job->templateProblem();
        return nullptr;
    }

    // The single-order caption is used only when exactly one order was named; "all waiting" with
    // one order still gets the batch caption.
    const QString caption =
        ids->size() == 1 && !allWaiting ? QStringLiteral("快递单打印") : QStringLiteral("批量打印快递单");
    // The preview ignores the Paper argument; A4 is the only paper offered.
    auto* window = new DocumentPreviewWindow(
        caption, [state](Paper) { return state->job->preview(); }, {Paper::A4}, waybillPrinter, owner,
        std::move(installedPrinters), defaultPrinter);
    // Output claims the roll numbers, and the numbers used go first in the note, joined by 、,
    // before the job's own notes joined by ；.
    window->prepareOutput = [state](QString& note) {
        QStringList notes;
        QStringList claimed;
        Document document = state->job->claimForOutput(notes, &claimed);
        if (!claimed.isEmpty()) {
            notes.prepend(QStringLiteral("快递单号：") + claimed.join(QStringLiteral("、")));
        }
        note = notes.join(QStringLiteral("；"));
        return document;
    };

    auto* carrierBox = new QComboBox;
    carrierBox->setObjectName(QStringLiteral("物流框"));
    for (const WaybillCarrier& carrier : state->carriers) {
        carrierBox->addItem(carrier.name, carrier.id);
    }
    // Set before the connect, so choosing the initial carrier triggers no handler.
    carrierBox->setCurrentIndex(state->carrier);
    window->addControl(QStringLiteral("物流公司"), carrierBox);
    QObject::connect(carrierBox, &QComboBox::currentIndexChanged, window,
                     [state, window, carrierBox](int index) {
                         if (index < 0 || index >= state->carriers.size()) {
                             return;
                         }
                         state->job->setCarrier(state->carriers[index]);
                         // The new carrier is tried on the job first and kept only when its
                         // template is accepted. Otherwise the old carrier is put back on the job.
                         if (const QString refused = state->job->templateProblem(); !refused.isEmpty()) {
                             // The preview keeps the carrier it shows, and says why.
                             state->job->setCarrier(state->carriers[state->carrier]);
                             // Blocks the box's signals so that resetting the index does not run
                             // this handler again.
                             const QSignalBlocker quiet(carrierBox);
                             carrierBox->setCurrentIndex(state->carrier);
                             window->showProblem(refused);
                             return;
                         }
                         state->carrier = index;
                         window->refresh();
                     });

    // The orders: those the call named, or every order waiting for shipping.
    auto* rangeBox = new QComboBox;
    rangeBox->setObjectName(QStringLiteral("订单范围框"));
    // Only named orders get their own entry. When every waiting order is shown, the single entry
    // is index 0, which matches the initial range 0.
    if (!allWaiting) {
        rangeBox->addItem(QStringLiteral("所选订单（%1 单）").arg(ids->size()), *ids);
    }
    rangeBox->addItem(QStringLiteral("全部待发货订单"), QStringList());
    window->addControl(QStringLiteral("订单"), rangeBox);
    // db is captured by reference, so the Database must outlive the window.
    QObject::connect(rangeBox, &QComboBox::currentIndexChanged, window, [&db, state, window, rangeBox](int) {
        QString reason;
        QStringList chosen = rangeBox->currentData().toStringList();
        // Empty data marks "all waiting orders". The list is read again on each choice, so orders
        // that have become waiting since the window opened are included.
        if (chosen.isEmpty()) {
            const std::optional<QStringList> waiting = waitingOrderIds(db, reason);
            chosen = waiting.value_or(QStringList());
        }
        // An empty list here means the read failed or nothing is waiting. In both cases reason is
        // already set by waitingOrderIds.
        std::shared_ptr<WaybillJob> job = chosen.isEmpty() ? nullptr : loadJob(db, chosen, *state, reason);
        if (!job) {
            // The preview keeps the orders it shows, and the box says which.
            const QSignalBlocker quiet(rangeBox);
            rangeBox->setCurrentIndex(state->range);
            window->showProblem(reason);
            return;
        }
        // Both the range and the job are updated only after the job has loaded.
        state->range = rangeBox->currentIndex();
        state->job = std::move(job);
        window->refresh();
    });

    addPrinterOffset(window);
    return window;
}

}  // namespace quorvane::print
