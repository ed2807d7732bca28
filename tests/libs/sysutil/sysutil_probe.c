/* Loads sysutil.so by file name, calls one text export with one argument and
 * prints the result: a caller that knows nothing of Quorvane but the library's
 * C header, from which it takes the type of a text export.
 *
 *   sysutil_probe PATH/sysutil.so EXPORT ARGUMENT
 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "sysutil/sysutil.h"

/* Every one-argument text export has the type of urlCode. */
typedef __typeof__(&urlCode) TextExport;

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: sysutil_probe LIBRARY EXPORT ARGUMENT\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    TextExport fn;
    void* symbol = dlsym(library, argv[2]);
    memcpy(&fn, &symbol, sizeof fn);
    if (!fn) {
        fprintf(stderr, "no export %s\n", argv[2]);
        return 1;
    }
    const char* result = fn(argv[3]);
    fputs(result ? result : "", stdout);
    /* The library stays loaded until the process ends. */
    return 0;
}
