// The shared regular expression over a trade page of about 50 KB: the
// order-number pattern that the online download runs over every sold-items page,
// against its yardstick: converting the page with iconv and matching the
// converted text with PCRE2's JIT directly (regular_search should cost at most
// 1.2 times as much).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <pcre2.h>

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

// The yardstick: the order-number pattern compiled once with PCRE2's JIT, and
// the page converted with iconv.
class Yardstick {
  public:
    Yardstick() {
        const std::string pattern = QStringLiteral("订单编号：(\\d*)").toUtf8().toStdString();
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE, &error, &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        cd_ = iconv_open("UTF-8", "GBK");
    }
    ~Yardstick() {
        iconv_close(cd_);
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    Yardstick(const Yardstick&) = delete;
    Yardstick& operator=(const Yardstick&) = delete;

    std::string convert(const std::string& gbk) {
        std::string utf8(gbk.size() * 2, '\0');
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(gbk.data());
        size_t inLeft = gbk.size();
        char* out = utf8.data();
        size_t outLeft = utf8.size();
        iconv(cd_, &in, &inLeft, &out, &outLeft);
        utf8.resize(utf8.size() - outLeft);
        return utf8;
    }

    int matchAll(const std::string& utf8) {
        int matches = 0;
        PCRE2_SIZE start = 0;
        while (pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), start, 0, data_,
                               nullptr) > 0) {
            ++matches;
            start = pcre2_get_ovector_pointer(data_)[1];
        }
        return matches;
    }

  private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    iconv_t cd_;
};

void BM_IconvConvertAndJitMatch(benchmark::State& state) {
    const std::string page = soldItemsPage();
    Yardstick yardstick;
    int matches = 0;
    for (auto _ : state) {
        matches = yardstick.matchAll(yardstick.convert(page));
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_IconvConvertAndJitMatch)->Unit(benchmark::kMicrosecond);

void BM_JitMatchOnly(benchmark::State& state) {
    Yardstick yardstick;
    const std::string utf8 = yardstick.convert(soldItemsPage());
    int matches = 0;
    for (auto _ : state) {
        matches = yardstick.matchAll(utf8);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}
BENCHMARK(BM_JitMatchOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
