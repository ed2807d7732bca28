// Code 128 through libzint: the bars of a symbol as rectangles in the
// symbol's own units (one unit is the narrowest bar).
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace quorvane::print {

struct BarcodeBars {
    QSizeF size;         // the symbol's width and bar height
    QList<QRectF> bars;  // empty when the data cannot be encoded
};

BarcodeBars code128Bars(const QString& data);

}  // namespace quorvane::print
