// What the fuzz targets do with a text result: read it to its end, so a
// result that is not a terminated string the caller can copy is caught.
#pragma once

#include <cstddef>
#include <cstring>

inline void consume(const char* text) {
    if (text) {
        volatile size_t length = std::strlen(text);
        (void)length;
    }
}
