/* Loads sysutil.so by file name, as any outside caller would, performs one
 * request with httpPostByte and prints what the byte result's layout says:
 *
 *   sysutil_http_probe LIBRARY URL METHOD BODY
 *
 * prints "marker=M length=N" on a line of its own, then the N bytes.
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "sysutil/sysutil.h"

typedef __typeof__(&httpPostByte) RequestExport;

static uint32_t wordBefore(const unsigned char* p, int offset) {
    const unsigned char* w = p - offset;
    return (uint32_t)w[0] | ((uint32_t)w[1] << 8) | ((uint32_t)w[2] << 16) | ((uint32_t)w[3] << 24);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: sysutil_http_probe LIBRARY URL METHOD BODY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    RequestExport request;
    void* symbol = dlsym(library, "httpPostByte");
    memcpy(&request, &symbol, sizeof request);
    if (!request) {
        fprintf(stderr, "no export httpPostByte\n");
        return 1;
    }
    const unsigned char* bytes = (const unsigned char*)request(argv[2], argv[3], argv[4]);
    if (!bytes) {
        printf("marker=0 length=0\n");
        return 0;
    }
    uint32_t marker = wordBefore(bytes, 8);
    uint32_t length = wordBefore(bytes, 4);
    printf("marker=%u length=%u\n", (unsigned)marker, (unsigned)length);
    fwrite(bytes, 1, length, stdout);
    return 0;
}
