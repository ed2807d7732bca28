// One batch of waybills written as one PDF: 100 orders on a carrier's built-in
// template, each page with its receiver, goods, notes and Code 128 barcode.
// The counter per_page is the time of one waybill; the whole batch of 100
// must take under 10 s. No database: the orders are built in memory, so the
// figure is the rendering alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "document_renderer.h"
#include "waybill_document.h"
#include "waybill_template.h"

namespace {

QList<quorvane::print::WaybillData> batch(int count) {
    QList<quorvane::print::WaybillData> waybills;
    for (int i = 0; i < count; ++i) {
        quorvane::print::WaybillData data = quorvane::print::sampleWaybill();
        data.orderId = QString::number(1000 + i);
        data.name = QStringLiteral("收件人%1").arg(i);
        data.address = QStringLiteral("浙江省杭州市西湖区文三路%1号%2室").arg(i + 1).arg(100 + i);
        data.number = QStringLiteral("1200%1").arg(i, 6, 10, QLatin1Char('0'));
        waybills << data;
    }
    return waybills;
}

void BM_WaybillBatchPdf(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const quorvane::print::WaybillTemplate layout =
        quorvane::print::builtInTemplate(QStringLiteral("韵达快运"));
    const QList<quorvane::print::WaybillData> waybills = batch(pages);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("waybills.pdf"));
    for (auto _ : state) {
        const quorvane::print::Document document = quorvane::print::waybillDocument(layout, waybills);
        if (!quorvane::print::writePdf(document, path)) {
            state.SkipWithError("cannot write the PDF");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * pages);
    // The time of one page (shown with its unit, e.g. "4.2ms").
    state.counters["per_page"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pages),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaybillBatchPdf)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
