// The shared regular expression over a trade page of about 50 KB: the
// order-number pattern that the online download runs over every sold-items page.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/gbk_text.h"
#include "sysutil/sysutil.h"

namespace {

// A GBK page of about 50 KB: HTML rows of a sold-items list, each with an
// order number, a buyer, an item title and prices.
std::string soldItemsPage() {
    QString page = QStringLiteral("<html><head><title>已卖出的宝贝</title></head><body>\r\n");
    int row = 0;
    while (quorvane::core::text::gbkLength(page) < 50 * 1024) {
        page += QStringLiteral(
                    "<tr class=\"order-row\"><td>订单编号：%1</td><td>买家：buyer_%2 小店</td>"
                    "<td>宝贝：春季新款女装 连衣裙 修身显瘦 颜色：红色 尺码：M</td>"
                    "<td>单价：128.00 数量：1</td><td>实付款：￥138.00（含快递：10.00）</td></tr>\r\n")
                    .arg(20090305000000LL + row * 7919)
                    .arg(row);
        ++row;
    }
    page += QStringLiteral("</body></html>\r\n");
    return quorvane::core::text::toGbk(page).toStdString();
}

void BM_OrderNumberSearch(benchmark::State& state) {
    const std::string page = soldItemsPage();
    const std::string pattern = quorvane::core::text::toGbk(QStringLiteral("订单编号：(\\d*)")).toStdString();
    Regular_create(pattern.c_str(), 1, 1, 1);
    int matches = 0;
    for (auto _ : state) {
        matches = regular_search(page.c_str());
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_OrderNumberSearch)->Unit(benchmark::kMicrosecond);

// Reading every match as a caller does after the search.
void BM_OrderNumberSearchAndRead(benchmark::State& state) {
    const std::string page = soldItemsPage();
    const std::string pattern = quorvane::core::text::toGbk(QStringLiteral("订单编号：(\\d*)")).toStdString();
    Regular_create(pattern.c_str(), 1, 1, 1);
    for (auto _ : state) {
        int count = regular_search(page.c_str());
        size_t total = 0;
        for (int i = 1; i <= count; ++i) {
            total += std::string(regular_subText(i, 1)).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_OrderNumberSearchAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
