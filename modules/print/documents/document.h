// A printable document: a page size in millimetres and, for each page, items
// placed in millimetres from the page's top-left corner. Builders fill it from
// data; document_renderer.h draws it on a PDF or a printer. Waybill templates
// and the order documents share this one model.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <variant>

namespace quorvane::print {

// Text in a box. The box clips the text; with wrap the text breaks into lines
// at the box's width.
struct TextItem {
    QRectF box;
    QString text;
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
};

// A straight line (a rule or a box edge).
struct LineItem {
    QPointF from;
    QPointF to;
    double widthMm = 0.2;
};

struct TableColumn {
    QString title;
    double widthMm = 20;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A table with a shaded header row and ruled cells. Cell texts wrap inside
// their column; rowHeightsMm holds the height of each row (the layout
// measures them), headerHeightMm that of the header.
struct TableItem {
    QPointF topLeft;
    QList<TableColumn> columns;
    QList<QStringList> rows;
    QList<double> rowHeightsMm;
    double headerHeightMm = 7;
    double pointSize = 9;

    double widthMm() const;
    double heightMm() const;
};

// A Code 128 barcode of data filling the box, with its human-readable text
// under the bars when showText is set.
struct BarcodeItem {
    QRectF box;
    QString data;
    bool showText = true;
    double textPointSize = 8;
};

using Item = std::variant<TextItem, LineItem, TableItem, BarcodeItem>;

struct Page {
    QList<Item> items;
};

struct Document {
    QString title;  // the PDF's title and the print job's name
    QSizeF pageSizeMm;
    QList<Page> pages;
    // What the operator should know before printing: texts that had to be
    // made smaller or cut to fit their boxes. The preview shows them.
    QStringList warnings;
};

}  // namespace quorvane::print
