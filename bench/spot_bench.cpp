// The recognition library over a whole first-marketplace trade page in HTML
// (about 50 KB, three items): every first-marketplace export, against one plain
// memmem scan of the same page as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "spot/spot.h"

namespace {

const std::string& tradePage() {
    static const std::string page = [] {
        std::ifstream file(QUORVANE_SPOT_TRADE_PAGE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return page;
}

void fieldExports(const char* page, size_t& total) {
    total += std::strlen(s_TBuser(1, page));
    total += std::strlen(s_TBorder(1, page));
    total += std::strlen(s_TBaddress(1, page));
    total += static_cast<size_t>(s_TBdate(1, page));
    total += std::strlen(s_TBnotes(1, page));
}

void productLineExports(const char* page, size_t& total) {
    total += std::strlen(s_TBproduct(page));
    total += std::strlen(s_TBsize(page));
    total += std::strlen(s_TBcolor(page));
    total += std::strlen(s_TBprice(page));
    total += std::strlen(s_TBamount(page));
    total += std::strlen(s_TBcheap(page));
    total += std::strlen(s_TBimages(page));
}

void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));  // pages
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tradePage().size()));
    state.counters["page_bytes"] = static_cast<double>(tradePage().size());
}

// What one recognition of a fetched page costs: all twelve exports.
void BM_AllFirstMarketplaceExports(benchmark::State& state) {
    const char* page = tradePage().c_str();
    for (auto _ : state) {
        size_t total = 0;
        fieldExports(page, total);
        productLineExports(page, total);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}
BENCHMARK(BM_AllFirstMarketplaceExports)->Unit(benchmark::kMicrosecond);

void BM_FieldExports(benchmark::State& state) {
    const char* page = tradePage().c_str();
    for (auto _ : state) {
        size_t total = 0;
        fieldExports(page, total);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}
BENCHMARK(BM_FieldExports)->Unit(benchmark::kMicrosecond);

void BM_ProductLineExports(benchmark::State& state) {
    const char* page = tradePage().c_str();
    for (auto _ : state) {
        size_t total = 0;
        productLineExports(page, total);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}
BENCHMARK(BM_ProductLineExports)->Unit(benchmark::kMicrosecond);

// The yardstick: one scan of the whole page for a marker it does not hold.
void BM_MemmemScan(benchmark::State& state) {
    const std::string& page = tradePage();
    static const char kMarker[] = "<tbody class=\"not-on-this-page\">";
    for (auto _ : state) {
        const void* hit = memmem(page.data(), page.size(), kMarker, sizeof kMarker - 1);
        benchmark::DoNotOptimize(hit);
    }
    setCounters(state);
}
BENCHMARK(BM_MemmemScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
