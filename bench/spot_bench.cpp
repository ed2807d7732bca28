// The recognition library over a whole first-marketplace trade page in HTML
// (about 50 KB, three items): every first-marketplace export, against one plain
// memmem scan of the same page as the yardstick (the exports together should
// cost at most 25 scans). Then pages written on one line of growing length
// (50 KB to 1.6 MB): the time must grow linearly with the length, both where
// the patterns complete (item rows repeated) and where they run into their
// budget (icons without an address after the rows).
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

std::string oneLine(const std::string& page) {
    std::string out;
    out.reserve(page.size());
    for (char c : page) {
        if (c != '\r' && c != '\n') {
            out.push_back(c);
        }
    }
    return out;
}

// The trade page on one line whose item section is filled up to `bytes` with
// copies of the filler (the item rows themselves when the filler is empty).
std::string longLinePage(size_t bytes, const std::string& filler) {
    const std::string page = oneLine(tradePage());
    const size_t begin = page.find("<tr class=\"order-item\">");
    const size_t end = page.find("<tbody class=\"misc-info\">");
    const std::string rows = page.substr(begin, end - begin);
    const std::string& unit = filler.empty() ? rows : filler;
    std::string section = rows;
    while (section.size() + (page.size() - rows.size()) < bytes) {
        section += unit;
    }
    return page.substr(0, begin) + section + page.substr(end);
}

void runLongLine(benchmark::State& state, const std::string& filler) {
    const std::string page = longLinePage(static_cast<size_t>(state.range(0)) * 1024, filler);
    int incomplete = 0;
    for (auto _ : state) {
        size_t total = 0;
        fieldExports(page.c_str(), total);
        incomplete = 0;
        for (auto fn : {s_TBproduct, s_TBsize, s_TBcolor, s_TBprice, s_TBamount, s_TBcheap, s_TBimages}) {
            total += std::strlen(fn(page.c_str()));
            incomplete += spot_lastSearchIncomplete();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.counters["incomplete_exports"] = incomplete;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// Every first-marketplace export over one line of item rows.
void BM_OneLineItemRows(benchmark::State& state) {
    runLongLine(state, std::string());
}
BENCHMARK(BM_OneLineItemRows)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);

// The same with icons after the rows: the picture pattern runs into its budget.
void BM_OneLineWithIcons(benchmark::State& state) {
    runLongLine(state, "<img alt=\"icon\" />");
}
BENCHMARK(BM_OneLineWithIcons)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
