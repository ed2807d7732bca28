// The statements that read the lines of an order. Each has two halves joined by
// UNION ALL: the free-text lines (pid 0) with their own columns, then the
// catalogue lines with code, name and class from the linked product and colour
// (and picture) from the linked variant, so a catalogue line always shows the
// catalogue's current values.
#pragma once

#include <QString>
#include <QVariant>

#include "core/orders/order_search.h"

namespace quorvane::orders {

// An id held as decimal text, as a value to bind: a number when the text is
// one, else the text itself.
QVariant idValue(const QString& id);

// The lines shown in the main window's detail pane: id, code, name, class,
// spec, colour, price, quantity, total and discount; free-text lines first.
Statement detailLinesStatement(const QString& orderId);
// The lines loaded by the modification window: as above with pid and psid.
Statement modificationLinesStatement(const QString& orderId);
// The picture of one line: product_images of a free-text line, the variant's
// pic of a catalogue line, both as "product_images".
Statement linePictureStatement(const QString& lineId);

}  // namespace quorvane::orders
