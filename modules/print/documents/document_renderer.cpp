/*
 * Turns a Document into painter calls on a paged device, either a PDF writer or a printer.
 * documentProblem first runs ItemCheck on every item. writePdf and printDocument refuse a document
 * that fails it, set the device's page layout from pageLayout, then begin the painter and end it
 * around renderDocument. renderDocument walks the pages, starting a device page between them, and
 * hands each item variant to a per-page PageRenderer through std::visit. PageRenderer converts
 * millimetres to device dots at the device's logical DPI divided by 25.4.
 */
#include "document_renderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "barcode.h"
#include "document_layout.h"

namespace quorvane::print {
namespace {

// Inset on every side of a table cell, so a cell's text box is its column width less 2.4 mm.
constexpr double kCellPaddingMm = 1.2;
// The widest narrow bar a barcode is drawn with, in millimetres.
constexpr double kWidestModuleMm = 0.5;

// Visitor for one page's items; every position and size it receives is in millimetres and only
// becomes dots in point() and rect().
class PageRenderer {
  public:
    // Only the horizontal DPI is read, so both axes use one scale; at 1200 dpi that is about 47.24
    // dots per millimetre.
    PageRenderer(QPainter& painter, const QPaintDevice& device)
        : painter_(painter), dotsPerMm_(device.logicalDpiX() / 25.4), device_(device) {}

    void operator()(const TextItem& item) {
        drawText(item.box, item.text, item.pointSize, item.bold, item.alignment, item.wrap);
    }

    void operator()(const LineItem& item) {
        // The pen width is converted like a length: a 0.3 mm rule at 1200 dpi is a pen about 14.2
        // dots wide.
        painter_.setPen(QPen(Qt::black, item.widthMm * dotsPerMm_));
        painter_.drawLine(point(item.from), point(item.to));
    }

    void operator()(const TableItem& item) {
        const double width = item.widthMm();
        // The grey header band is filled before any text or rule, so both draw on top of it.
        const QRectF header(item.topLeft, QSizeF(width, item.headerHeightMm));
        painter_.fillRect(rect(header), QColor(230, 230, 230));
        double y = item.topLeft.y();
        drawRow(item, item.topLeft.x(), y, item.headerHeightMm, titles(item), true);
        y += item.headerHeightMm;
        for (int r = 0; r < item.rows.size(); ++r) {
            // value(r) yields 0 for a row with no stored height, so such a row collapses instead
            // of reading past the list.
            drawRow(item, item.topLeft.x(), y, item.rowHeightsMm.value(r), item.rows[r], false);
            y += item.rowHeightsMm.value(r);
        }
        // The vertical rules over the whole part.
        painter_.setPen(QPen(Qt::black, 0.2 * dotsPerMm_));
        // One rule at the left edge and one after each column: n columns give n+1 rules from the
        // part's top down to the last row's bottom.
        double x = item.topLeft.x();
        painter_.drawLine(point({x, item.topLeft.y()}), point({x, y}));
        for (const TableColumn& column : item.columns) {
            x += column.widthMm;
            painter_.drawLine(point({x, item.topLeft.y()}), point({x, y}));
        }
    }

    void operator()(const BarcodeItem& item) {
        // The bars come in their own units; they are stretched into whatever part of the box the
        // text line does not take.
        const BarcodeBars bars = code128Bars(item.data);
        const double textHeight = item.showText ? lineHeightMm(item.textPointSize) : 0;
        const double barsHeight = item.box.height() - textHeight;
        // When there are no bars, or the text line leaves no height, the bars are skipped, but the
        // text under them is still drawn.
        if (!bars.bars.isEmpty() && bars.size.width() > 0 && bars.size.height() > 0 && barsHeight > 0) {
            // A short code keeps a readable module width and stands centred in its box.
            const double scaleX = std::min(item.box.width() / bars.size.width(), kWidestModuleMm);
            const double left = item.box.x() + (item.box.width() - bars.size.width() * scaleX) / 2;
            // The height is not capped: the bars always fill the box down to the text line.
            const double scaleY = barsHeight / bars.size.height();
            for (const QRectF& bar : bars.bars) {
                painter_.fillRect(rect(QRectF(left + bar.x() * scaleX, item.box.y() + bar.y() * scaleY,
                                              bar.width() * scaleX, bar.height() * scaleY)),
                                  Qt::black);
            }
        }
        // The code's text goes in the strip below the bars, centred and never wrapped.
        if (item.showText) {
            drawText(QRectF(item.box.x(), item.box.y() + barsHeight, item.box.width(), textHeight), item.data,
                     item.textPointSize, false, Qt::AlignHCenter | Qt::AlignTop, false);
        }
    }

  private:
    QPointF point(QPointF mm) const { return mm * dotsPerMm_; }
    QRectF rect(const QRectF& mm) const {
        return {mm.x() * dotsPerMm_, mm.y() * dotsPerMm_, mm.width() * dotsPerMm_, mm.height() * dotsPerMm_};
    }

    static QStringList titles(const TableItem& item) {
        QStringList list;
        for (const TableColumn& column : item.columns) {
            list << column.title;
        }
        return list;
    }

    // Draws the row's top and bottom rules, so the edge shared by two rows is drawn twice; a
    // missing cell yields an empty string, which drawText skips.
    void drawRow(const TableItem& item, double x, double y, double height, const QStringList& cells,
                 bool header) {
        painter_.setPen(QPen(Qt::black, 0.2 * dotsPerMm_));
        painter_.drawLine(point({x, y}), point({x + item.widthMm(), y}));
        painter_.drawLine(point({x, y + height}), point({x + item.widthMm(), y + height}));
        for (int c = 0; c < item.columns.size(); ++c) {
            const TableColumn& column = item.columns[c];
            const QRectF cell(x + kCellPaddingMm, y + kCellPaddingMm, column.widthMm - 2 * kCellPaddingMm,
                              height - 2 * kCellPaddingMm);
            // Header cells are centred both ways and bold; body cells take their column's
            // alignment.
            const Qt::Alignment alignment = header ? Qt::AlignHCenter | Qt::AlignVCenter : column.alignment;
            drawText(cell, cells.value(c), item.pointSize, header, alignment, true);
            x += column.widthMm;
        }
    }

    void drawText(const QRectF& box, const QString& text, double pointSize, bool bold,
                  Qt::Alignment alignment, bool wrap) {
        // Empty text sets no font, pen or clip at all.
        if (text.isEmpty()) {
            return;
        }
        // The font is bound to the device, so its point size resolves at the device's resolution
        // and not the screen's.
        painter_.setFont(QFont(documentFont(pointSize, bold), &device_));
        painter_.setPen(Qt::black);
        QTextOption option(alignment);
        // Same wrap rule as the layout's measuring (word boundaries, or inside a word when
        // needed), so the drawn lines match the measured height.
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        QString lines = text;
        // Newlines become line separators, so the painter breaks there as the layout counted them;
        // unwrapped text keeps them as they are.
        if (wrap) {
            lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
        }
        // save/restore keeps the clip from reaching the next item; the clip is 0.5 mm wider than
        // the box on each side.
        painter_.save();
        painter_.setClipRect(rect(box.adjusted(-0.5, -0.5, 0.5, 0.5)));
        painter_.drawText(rect(box), lines, option);
        painter_.restore();
    }

    QPainter& painter_;
    double dotsPerMm_;
    const QPaintDevice& device_;
};

// The page layout of a document: a landscape sheet is the portrait size
// turned, so that printers take it as the paper they hold.
QPageLayout pageLayout(const Document& document) {
    // Example: 297×210 is landscape, so the size passed is 210×297 with landscape orientation;
    // ExactMatch keeps a custom size instead of snapping to a near standard one.
    const QSizeF size = document.pageSizeMm;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    // With zero margins, page coordinate 0,0 is the paper's corner, which is where the layout's
    // millimetres start.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Items stay within this distance of the page, in millimetres, and fonts
// within these sizes.
constexpr double kReachMm = 2000;
constexpr double kLargestFont = 400;

// isfinite rejects NaN and infinities before the range test; bounds are inclusive, and the default
// range is ±2000 mm.
bool sound(double value, double low = -kReachMm, double high = kReachMm) {
    return std::isfinite(value) && value >= low && value <= high;
}

// A position may be negative within reach, but a width or height must lie between 0 and 2000.
bool soundRect(const QRectF& rect) {
    return sound(rect.x()) && sound(rect.y()) && sound(rect.width(), 0) && sound(rect.height(), 0);
}

// True only when every number of the item is sound; a line may be up to 50 mm thick.
struct ItemCheck {
    bool operator()(const TextItem& item) const {
        return soundRect(item.box) && sound(item.pointSize, 0.5, kLargestFont);
    }
    bool operator()(const LineItem& item) const {
        return sound(item.from.x()) && sound(item.from.y()) && sound(item.to.x()) && sound(item.to.y()) &&
               sound(item.widthMm, 0, 50);
    }
    bool operator()(const TableItem& item) const {
        bool ok = sound(item.topLeft.x()) && sound(item.topLeft.y()) && sound(item.headerHeightMm, 0) &&
                  sound(item.pointSize, 0.5, kLargestFont);
        for (const TableColumn& column : item.columns) {
            ok = ok && sound(column.widthMm, 0);
        }
        for (const double height : item.rowHeightsMm) {
            ok = ok && sound(height, 0);
        }
        // The table's total width and height are checked as well, so columns that each pass but
        // sum past 2000 mm still fail.
        return ok && sound(item.widthMm(), 0) && sound(item.heightMm(), 0);
    }
    bool operator()(const BarcodeItem& item) const {
        return soundRect(item.box) && sound(item.textPointSize, 0.5, kLargestFont);
    }
};

}  // namespace

// Returns the first problem found, checking pages in order; the message names the page counted
// from 1.
std::optional<QString> documentProblem(const Document& document) {
    if (document.pages.isEmpty()) {
        return QStringLiteral("文档没有页面");
    }
    const QSizeF size = document.pageSizeMm;
    // Each side of the page must be between 20 and 1000 mm.
    if (!sound(size.width(), 20, 1000) || !sound(size.height(), 20, 1000)) {
        return QStringLiteral("纸张大小 %1×%2 mm 无效").arg(size.width()).arg(size.height());
    }
    for (int n = 0; n < document.pages.size(); ++n) {
        for (const Item& item : document.pages[n].items) {
            if (!std::visit(ItemCheck{}, item)) {
                return QStringLiteral("第 %1 页有位置或大小无效的内容").arg(n + 1);
            }
        }
    }
    return std::nullopt;
}

void renderDocument(const Document& document, QPainter& painter, QPagedPaintDevice& device,
                    QPointF offsetMm) {
    // The offset is converted to dots once; it is applied to each page inside save/restore, so it
    // never accumulates from page to page.
    const QPointF shift = offsetMm * (device.logicalDpiX() / 25.4);
    bool first = true;
    for (const Page& page : document.pages) {
        // The device already holds one page when painting begins, so only the second and later
        // pages call newPage.
        if (!first) {
            device.newPage();
        }
        first = false;
        painter.save();
        painter.translate(shift);
        // A fresh renderer for each page; it carries no state between items beyond the painter's
        // own.
        PageRenderer renderer(painter, device);
        for (const Item& item : page.items) {
            std::visit(renderer, item);
        }
        painter.restore();
    }
}

bool writePdf(const Document& document, const QString& path) {
    // The check runs before a QPdfWriter exists, so a rejected document leaves no file behind.
    if (documentProblem(document)) {
        return false;
    }
    QPdfWriter writer(path);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Quorvane"));
    // Resolution is set before the painter begins; 1200 dpi fixes the dots-per-millimetre that
    // PageRenderer uses.
    writer.setResolution(1200);
    writer.setPageLayout(pageLayout(document));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    renderDocument(document, painter, writer);
    // Success needs both a clean end of painting and the file being present afterwards.
    return painter.end() && QFile::exists(path);
}

bool printDocument(const Document& document, QPrinter& printer, QPointF offsetMm) {
    // Calibration offsets beyond ±100 mm are refused along with problem documents.
    if (documentProblem(document) || !sound(offsetMm.x(), -100, 100) || !sound(offsetMm.y(), -100, 100)) {
        return false;
    }
    printer.setDocName(document.title);
    // Full-page mode puts the painter's origin at the paper's corner rather than the printable
    // area's, matching the zero margins of the layout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    renderDocument(document, painter, printer, offsetMm);
    return painter.end();
}

}  // namespace quorvane::print
