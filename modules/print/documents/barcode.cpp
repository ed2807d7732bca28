/*
 * Encodes text as Code 128 with libzint and copies the rectangles of zint's vector output into
 * BarcodeBars. Empty data or any zint failure gives an empty result.
 */
#include "barcode.h"

#include <zint.h>

#include <memory>

namespace quorvane::print {

BarcodeBars code128Bars(const QString& data) {
    BarcodeBars result;
    if (data.isEmpty()) {
        return result;
    }
    // The deleter frees the symbol on every return below.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        return result;
    }
    symbol->symbology = BARCODE_CODE128;
    // Unicode mode matches the UTF-8 bytes passed to the encoder.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;  // the renderer writes the text itself, as text
    const QByteArray bytes = data.toUtf8();
    // Codes below ZINT_ERROR are warnings, so encoding still counts as done.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<int>(bytes.size())) >= ZINT_ERROR) {
        return result;
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        return result;
    }
    result.size = QSizeF(symbol->vector->width, symbol->vector->height);
    // zint's rectangles form a linked list, and each one is copied as a bar.
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next) {
        result.bars << QRectF(rect->x, rect->y, rect->width, rect->height);
    }
    return result;
}

}  // namespace quorvane::print
