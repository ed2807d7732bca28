#include "waybill_preview.h"

#include <QComboBox>

#include <memory>

#include "db/database.h"

namespace quorvane::print {

DocumentPreviewWindow* openWaybillPreview(db::Database& db, const QStringList& orderIds,
                                          const QString& defaultCarrier, const QString& waybillPrinter,
                                          QWidget* owner, QString& problem,
                                          std::optional<QStringList> installedPrinters,
                                          const QString& defaultPrinter) {
    std::optional<WaybillJob> loaded = WaybillJob::load(db, orderIds, problem);
    if (!loaded) {
        return nullptr;
    }
    const std::optional<QList<WaybillCarrier>> carriers = enabledCarriers(db);
    if (!carriers) {
        problem = QStringLiteral("读取物流公司失败：") + db.lastError();
        return nullptr;
    }
    auto job = std::make_shared<WaybillJob>(std::move(*loaded));
    int chosen = 0;
    for (qsizetype i = 0; i < carriers->size(); ++i) {
        if ((*carriers)[i].id == defaultCarrier) {
            chosen = static_cast<int>(i);
        }
    }
    if (!carriers->isEmpty()) {
        job->setCarrier((*carriers)[chosen]);
    }
    const QString caption =
        orderIds.size() == 1 ? QStringLiteral("快递单打印") : QStringLiteral("批量打印快递单");
    auto* window = new DocumentPreviewWindow(
        caption, [job](Paper) { return job->preview(); }, {Paper::A4}, waybillPrinter, owner,
        std::move(installedPrinters), defaultPrinter);
    window->prepareOutput = [job](QString& note) {
        QStringList notes;
        QStringList claimed;
        Document document = job->claimForOutput(notes, &claimed);
        if (!claimed.isEmpty()) {
            notes.prepend(QStringLiteral("快递单号：") + claimed.join(QStringLiteral("、")));
        }
        note = notes.join(QStringLiteral("；"));
        return document;
    };
    auto* carrierBox = new QComboBox;
    carrierBox->setObjectName(QStringLiteral("物流框"));
    for (const WaybillCarrier& carrier : *carriers) {
        carrierBox->addItem(carrier.name, carrier.id);
    }
    carrierBox->setCurrentIndex(chosen);
    window->addControl(QStringLiteral("物流公司"), carrierBox);
    QObject::connect(carrierBox, &QComboBox::currentIndexChanged, window,
                     [job, window, carriers = *carriers](int index) {
                         if (index >= 0 && index < carriers.size()) {
                             job->setCarrier(carriers[index]);
                             window->refresh();
                         }
                     });
    return window;
}

}  // namespace quorvane::print
