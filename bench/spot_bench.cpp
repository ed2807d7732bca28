// The recognition library over a whole first-marketplace trade page in HTML
// (about 50 KB, three items): every first-marketplace export, against one plain
// memmem scan of the same page as the yardstick (the exports together should
// cost at most 25 scans). Then pages written on one line of growing length
// (50 KB to 1.6 MB): the time must grow linearly with the length, both where
// the patterns complete (item rows repeated) and where they run into their
// budget (icons without an address after the rows). Last, hostile page
// shapes of 1 to 2 MB (BM_HostilePage/<shape>): one long cell for each field
// kind, many short blocks, one huge line. Each iteration runs all sixteen
// exports over the page (the field exports with forms 0 and 1); the time of
// one iteration must stay under a second for every shape, and the counter
// incomplete_exports says how many exports reported a cut result
// (cut_unreported must stay 0: an export that ran past its budget without
// saying so).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

// The trade page with the content of the first element that starts with
// `open` (up to the following `close`) replaced by `content`.
std::string replacedCell(const std::string& open, const std::string& close, const std::string& content) {
    const std::string& page = tradePage();
    const size_t begin = page.find(open);
    const size_t end = page.find(close, begin);
    return page.substr(0, begin + open.size()) + content + page.substr(end);
}

std::string repeated(const std::string& unit, size_t bytes) {
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes) {
        out += unit;
    }
    return out;
}

constexpr size_t kMiB = 1024 * 1024;

struct HostileShape {
    const char* name;
    std::function<std::string()> page;
};

// GBK bytes of 尺码: and 颜色: and 买家留言：.
const std::string kSizeLabel = "\263\337\302\353:";
const std::string kColourLabel = "\321\325\311\253:";
const std::string kMessageHeader = "<th>\302\362\274\322\301\364\321\324\243\272</th>";
const std::string kAddressHeader = "<th>\312\325\273\365\265\330\326\267\243\272</th>";

const std::vector<HostileShape>& hostileShapes() {
    static const std::vector<HostileShape> shapes = {
        // One long cell per field kind.
        {"discount_digits",
         [] {
             return replacedCell("<td class=\"discount\">", "</td>",
                                 "<ul><li>" + std::string(kMiB, '7') + "xy</li></ul>");
         }},
        {"discount_many_items",
         [] {
             return replacedCell("<td class=\"discount\">", "</td>",
                                 repeated("<li>" + std::string(3000, '8') + "x", kMiB) + "</li>");
         }},
        {"price_digits",
         [] { return replacedCell("<td class=\"price\">", "</td>", std::string(kMiB, '1') + "xy"); }},
        {"amount_digits",
         [] { return replacedCell("<td class=\"num\">", "</td>", std::string(kMiB, '2') + "x"); }},
        {"size_span",
         [] {
             return replacedCell("<div class=\"props\">", "</div>",
                                 "<span>" + kSizeLabel + repeated("M<span>", kMiB));
         }},
        {"colour_span",
         [] {
             return replacedCell("<div class=\"props\">", "</div>",
                                 "<span>" + kColourLabel + repeated("red</span>", kMiB));
         }},
        {"image_alt",
         [] {
             return replacedCell("<div class=\"pic\">", "</div>",
                                 "<img alt=" + repeated(" alt= src=x ", kMiB));
         }},
        {"product_title",
         [] {
             return replacedCell("<div class=\"desc\">", "</div>",
                                 "<a href=\"x\" " + repeated("title target ", kMiB) + "</a");
         }},
        {"address_tags",
         [] { return replacedCell(kAddressHeader, "</td>", "\r\n<td>" + repeated("<b>x</b>\t\r\n", kMiB)); }},
        {"message_cell",
         [] { return replacedCell(kMessageHeader, "</td>", "\r\n<td>" + repeated("m", kMiB)); }},
        // Many short blocks: 100,000 discount cells.
        {"many_discount_blocks",
         [] {
             return replacedCell("<td class=\"discount\">", "</td>",
                                 repeated("<li>1.00</li></td><td class=\"discount\">", 2 * kMiB));
         }},
        {"many_props_blocks",
         [] {
             return replacedCell(
                 "<div class=\"props\">", "</div>",
                 repeated("<span>" + kSizeLabel + "M</span></div><div class=\"props\">", 2 * kMiB));
         }},
        // One huge line: the item rows repeated to 2 MB, all on one line.
        {"one_line_rows", [] { return longLinePage(2 * kMiB, std::string()); }},
        {"one_line_icons", [] { return longLinePage(2 * kMiB, "<img alt=\"icon\" />"); }},
    };
    return shapes;
}

// Every export over the page, as the program and quorvane-admin call them.
void allExports(const char* page, int& incomplete, int& unreported, double& slowestMs) {
    using Clock = std::chrono::steady_clock;
    incomplete = 0;
    unreported = 0;
    slowestMs = 0;
    size_t total = 0;
    const auto timed = [&](const std::function<void()>& call) {
        const auto start = Clock::now();
        call();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        slowestMs = ms > slowestMs ? ms : slowestMs;
        if (spot_lastSearchIncomplete() != 0) {
            ++incomplete;
        } else if (ms > 250) {
            ++unreported;
        }
    };
    for (int form : {0, 1}) {
        timed([&] { total += std::strlen(s_TBuser(form, page)); });
        timed([&] { total += std::strlen(s_TBorder(form, page)); });
        timed([&] { total += std::strlen(s_TBaddress(form, page)); });
        timed([&] { total += static_cast<size_t>(s_TBdate(form, page)); });
        timed([&] { total += std::strlen(s_TBnotes(form, page)); });
        timed([&] { total += std::strlen(s_PPuser(form, page)); });
        timed([&] { total += std::strlen(s_PPorder(form, page)); });
        timed([&] { total += std::strlen(s_PPaddress(form, page)); });
        timed([&] { total += static_cast<size_t>(s_PPdate(form, page)); });
    }
    for (auto fn : {s_TBproduct, s_TBsize, s_TBcolor, s_TBprice, s_TBamount, s_TBcheap, s_TBimages}) {
        timed([&] { total += std::strlen(fn(page)); });
    }
    benchmark::DoNotOptimize(total);
}

void runHostile(benchmark::State& state, const HostileShape& shape) {
    const std::string page = shape.page();
    int incomplete = 0;
    int unreported = 0;
    double slowest = 0;
    double worstMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        allExports(page.c_str(), incomplete, unreported, slowest);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstMs = ms > worstMs ? ms : worstMs;
    }
    state.counters["page_bytes"] = static_cast<double>(page.size());
    state.counters["incomplete_exports"] = incomplete;
    state.counters["cut_unreported"] = unreported;
    state.counters["slowest_export_ms"] = slowest;
    state.counters["worst_all_exports_ms"] = worstMs;
}

}  // namespace

int main(int argc, char** argv) {
    for (const HostileShape& shape : hostileShapes()) {
        benchmark::RegisterBenchmark((std::string("BM_HostilePage/") + shape.name).c_str(),
                                     [&shape](benchmark::State& state) { runHostile(state, shape); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
