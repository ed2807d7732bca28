// The recognition library's sixteen exports on arbitrary page bytes, each
// export that takes a form over forms 0, 1 and 2.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "consume.h"
#include "spot/spot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exports take a terminated GBK text: the bytes up to the first zero.
    const std::string page(reinterpret_cast<const char*>(data), size);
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
