/* Loads spot.so by file name, runs one export on a page read from a file and
 * prints the result: a caller that knows nothing of Quorvane but the library's
 * C header, from which it takes the export types.
 *
 *   spot_probe PATH/spot.so EXPORT FORM PAGEFILE
 *
 * Text results are printed as they come (GBK), date-time results as the number.
 * The product-line exports take no form; FORM is then ignored.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "spot/spot.h"

typedef __typeof__(&s_TBuser) FormTextExport;
typedef __typeof__(&s_TBproduct) TextExport;
typedef __typeof__(&s_TBdate) FormDateExport;

static char* readFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        return NULL;
    }
    size_t size = 0;
    size_t capacity = 4096;
    char* text = malloc(capacity);
    size_t got;
    while (text && (got = fread(text + size, 1, capacity - size - 1, file)) > 0) {
        size += got;
        if (capacity - size - 1 == 0) {
            char* larger = realloc(text, capacity * 2);
            if (!larger) {
                free(text);
                text = NULL;
                break;
            }
            text = larger;
            capacity *= 2;
        }
    }
    fclose(file);
    if (text) {
        text[size] = '\0';
    }
    return text;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: spot_probe LIBRARY EXPORT FORM PAGEFILE\n");
        return 2;
    }
    const char* name = argv[2];
    const int form = atoi(argv[3]);
    char* page = readFile(argv[4]);
    if (!page) {
        fprintf(stderr, "cannot read %s\n", argv[4]);
        return 1;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        free(page);
        return 1;
    }
    void* symbol = dlsym(library, name);
    if (!symbol) {
        fprintf(stderr, "no export %s\n", name);
        free(page);
        return 1;
    }
    const int hasForm = strncmp(name, "s_PP", 4) == 0 || strcmp(name, "s_TBuser") == 0 ||
                        strcmp(name, "s_TBorder") == 0 || strcmp(name, "s_TBaddress") == 0 ||
                        strcmp(name, "s_TBdate") == 0 || strcmp(name, "s_TBnotes") == 0;
    if (strcmp(name, "s_TBdate") == 0 || strcmp(name, "s_PPdate") == 0) {
        FormDateExport fn;
        memcpy(&fn, &symbol, sizeof fn);
        printf("%.8f", fn(form, page));
    } else {
        const char* result;
        if (hasForm) {
            FormTextExport fn;
            memcpy(&fn, &symbol, sizeof fn);
            result = fn(form, page);
        } else {
            TextExport fn;
            memcpy(&fn, &symbol, sizeof fn);
            result = fn(page);
        }
        fputs(result ? result : "", stdout);
    }
    free(page);
    /* The library stays loaded until the process ends. */
    return 0;
}
