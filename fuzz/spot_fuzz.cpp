// The recognition library's sixteen exports on arbitrary page bytes, each
// export that takes a form over forms 0, 1 and 2. Now and then (an input that
// starts with "Z") the rest of the input is repeated into a page of 1 to 2 MB,
// the size at which a page's layout can make the searches run out of time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "consume.h"
#include "spot/spot.h"

namespace {

// "Z", a byte for the size (1 MB and a multiple of 128 KB; its top bit puts
// the repeated unit inside the item section of a page), then the unit.
std::string largePage(const uint8_t* data, size_t size) {
    const size_t target = (size_t{1} << 20) + static_cast<size_t>((data[1] & 0x7F) % 9) * (size_t{128} << 10);
    const bool items = (data[1] & 0x80) != 0;
    const std::string unit(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string page = items ? "<tr class=\"order-item\">" : "";
    page.reserve(target + unit.size() + 64);
    while (page.size() < target) {
        page += unit;
    }
    if (items) {
        page += "<tbody class=\"misc-info\">";
    }
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exports take a terminated GBK text: the bytes up to the first zero.
    const std::string page = size > 2 && data[0] == 'Z'
                                 ? largePage(data, size)
                                 : std::string(reinterpret_cast<const char*>(data), size);
    const char* text = page.c_str();
    for (int form = 0; form <= 2; ++form) {
        consume(s_TBuser(form, text));
        consume(s_TBorder(form, text));
        consume(s_TBaddress(form, text));
        volatile double date = s_TBdate(form, text);
        consume(s_TBnotes(form, text));
        consume(s_PPuser(form, text));
        consume(s_PPorder(form, text));
        consume(s_PPaddress(form, text));
        date = s_PPdate(form, text);
        (void)date;
    }
    consume(s_TBproduct(text));
    consume(s_TBsize(text));
    consume(s_TBcolor(text));
    consume(s_TBprice(text));
    consume(s_TBamount(text));
    consume(s_TBcheap(text));
    consume(s_TBimages(text));
    volatile int incomplete = spot_lastSearchIncomplete();
    (void)incomplete;
    return 0;
}
