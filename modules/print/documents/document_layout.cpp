/*
 * Measures and breaks document text on an off-screen 1200 dpi device, so results do not depend on
 * the screen. textHeightMm, splitAtHeight and fitText all go through layOutLines, which breaks
 * lines as the renderer does. PageFlow adds items to the current page at a running y position and
 * starts a new page when an item does not fit. addText and addTable split content that is taller
 * than the room left. numberPages stamps the pages that exist when it is called, so it belongs
 * after everything else.
 */
#include "document_layout.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace quorvane::print {
namespace {

// Millimetres become pixels as mm / 25.4 × 1200, so 10 mm is about 472.4 px.
constexpr double kMeasureDpi = 1200;
constexpr double kCellPaddingMm = 1.2;

QString fontFamily() {
    // The first installed family of the list is found once and cached. When none is installed the
    // family is empty and documentFont keeps Qt's default.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate :
             {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
              QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UMing CN")}) {
            if (installed.contains(candidate)) {
                return candidate;
            }
        }
        return QString();
    }();
    return family;
}

// A device of a fixed resolution for measuring: the measure does not depend
// on the screen.
QPaintDevice* measureDevice() {
    // Only the image's resolution matters, so one pixel is enough. It is kept for the life of the
    // process.
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32);
        // 1200 / 0.0254 is 47244.09, rounded to 47244 dots per metre.
        const int dotsPerMetre = static_cast<int>(kMeasureDpi / 0.0254 + 0.5);
        image->setDotsPerMeterX(dotsPerMetre);
        image->setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

}  // namespace

QFont documentFont(double pointSize, bool bold) {
    QFont font;
    const QString family = fontFamily();
    if (!family.isEmpty()) {
        font.setFamilies({family});
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

namespace {

// Lays the text out in lines of the width, as the renderer breaks it, and
// hands each line's height in pixels of the measuring device and the end of
// its text to onLine; onLine returns false to stop.
template <typename OnLine>
void layOutLines(const QString& text, double pointSize, bool bold, double widthMm, OnLine onLine) {
    QString lines = text;
    // QTextLayout forces a break at LineSeparator, not at '\n'. The swap keeps the length, so line
    // ends stay valid offsets into the caller's text.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, documentFont(pointSize, bold), measureDevice());
    QTextOption option;
    // Words longer than the width, or runs without spaces, still break inside.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double widthPx = widthMm / 25.4 * kMeasureDpi;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        // The line end is the offset just past the line's last character.
        if (!onLine(line.height(), line.textStart() + line.textLength())) {
            break;
        }
    }
    layout.endLayout();
}

}  // namespace

double textHeightMm(const QString& text, double pointSize, bool bold, double widthMm) {
    double height = 0;
    layOutLines(text, pointSize, bold, widthMm, [&](double lineHeight, qsizetype) {
        height += lineHeight;
        return true;
    });
    // Empty text still measures one pixel (about 0.021 mm), never zero.
    return std::max(height, 1.0) / kMeasureDpi * 25.4;
}

double lineHeightMm(double pointSize) {
    // One line is the height of a CJK ideograph at a width wide enough that it cannot wrap.
    return textHeightMm(QStringLiteral("国"), pointSize, false, 100);
}

std::pair<QString, QString> splitAtHeight(const QString& text, double pointSize, bool bold, double widthMm,
                                          double heightMm) {
    const double limitPx = heightMm / 25.4 * kMeasureDpi;
    double height = 0;
    qsizetype end = 0;  // where the lines that fit end
    layOutLines(text, pointSize, bold, widthMm, [&](double lineHeight, qsizetype lineEnd) {
        height += lineHeight;
        // At the first line that would pass the limit, end keeps the previous line's end. If even
        // the first line does not fit, end stays 0 and the head is empty.
        if (height > limitPx) {
            return false;
        }
        end = lineEnd;
        return true;
    });
    // When every line fits, the whole text is returned with an empty rest.
    if (end >= text.size()) {
        return {text, QString()};
    }
    QString head = text.left(end);
    QString rest = text.mid(end);
    // Break characters left at the cut are dropped, so the head ends without spaces or newlines
    // and the rest does not start with a blank line.
    while (head.endsWith(QLatin1Char('\n')) || head.endsWith(QLatin1Char(' '))) {
        head.chop(1);
    }
    if (rest.startsWith(QLatin1Char('\n'))) {
        rest.remove(0, 1);
    }
    return {head, rest};
}

FittedText fitText(const QString& text, double pointSize, double smallestPointSize, bool bold,
                   const QSizeF& boxMm) {
    FittedText fitted{text, pointSize, false, false};
    // Half a point at a time down to the smallest size.
    while (textHeightMm(text, fitted.pointSize, bold, boxMm.width()) > boxMm.height() &&
           fitted.pointSize - 0.5 >= smallestPointSize) {
        fitted.pointSize -= 0.5;
        fitted.shrunk = true;
    }
    // If the text fits at the reduced size, it is returned with shrunk set and no cut.
    if (textHeightMm(text, fitted.pointSize, bold, boxMm.width()) <= boxMm.height()) {
        return fitted;
    }
    // Still too tall: the lines that fit, the last one ending in "…".
    fitted.cut = true;
    const QString ellipsis = QStringLiteral("…");
    // The head is trimmed one character at a time until it fits together with the ellipsis. If
    // nothing fits, the text becomes just "…".
    QString head = splitAtHeight(text, fitted.pointSize, bold, boxMm.width(), boxMm.height()).first;
    while (!head.isEmpty() &&
           textHeightMm(head + ellipsis, fitted.pointSize, bold, boxMm.width()) > boxMm.height()) {
        head.chop(1);
    }
    fitted.text = head + ellipsis;
    return fitted;
}

double TableItem::widthMm() const {
    double width = 0;
    for (const TableColumn& column : columns) {
        width += column.widthMm;
    }
    return width;
}

double TableItem::heightMm() const {
    double height = headerHeightMm;
    for (double row : rowHeightsMm) {
        height += row;
    }
    return height;
}

// There is always at least one page to write on, and writing starts at the top margin.
PageFlow::PageFlow(Document& document, Margins margins) : document_(document), margins_(margins) {
    if (document_.pages.isEmpty()) {
        document_.pages.append(Page{});
    }
    y_ = margins_.top;
}

void PageFlow::ensureRoom(double heightMm) {
    // A new page is started only when something is already on this one. An item taller than the
    // body is placed at the top anyway instead of getting a fresh empty page.
    if (y_ + heightMm > bottom() && y_ > margins_.top) {
        newPage();
    }
}

void PageFlow::newPage() {
    document_.pages.append(Page{});
    y_ = margins_.top;
}

void PageFlow::addText(const QString& text, double pointSize, bool bold, Qt::Alignment alignment,
                       double widthMm) {
    // A width of zero or less means the full body width.
    const double textWidth = widthMm > 0 ? widthMm : width();
    const auto place = [&](const QString& part, double height) {
        page().items.append(
            TextItem{QRectF(left(), y_, textWidth, height), part, pointSize, bold, alignment, true});
        y_ += height;
    };
    QString rest = text;
    double height = textHeightMm(rest, pointSize, bold, textWidth);
    // Text that fits in a page body is never split; if needed it moves whole to the next page.
    if (height <= bodyHeight()) {
        ensureRoom(height);
        place(rest, height);
        return;
    }
    // Longer than a page: the rest of this page first, then page after page.
    while (!rest.isEmpty()) {
        if (height <= bottom() - y_) {
            place(rest, height);
            return;
        }
        auto [head, tail] = splitAtHeight(rest, pointSize, bold, textWidth, bottom() - y_);
        // When not one line fits the remaining room, the text moves to a new page. If the page is
        // already fresh, the text is placed whole, overflowing.
        if (head.isEmpty()) {
            if (y_ <= margins_.top) {
                place(rest, height);  // not one line fits a whole page: nothing better to do
                return;
            }
            newPage();
            continue;
        }
        place(head, textHeightMm(head, pointSize, bold, textWidth));
        newPage();
        rest = tail;
        // The tail is measured again, since it starts on a new page.
        height = textHeightMm(rest, pointSize, bold, textWidth);
    }
}

// The rule does not advance y.
void PageFlow::addRule(double widthMm) {
    page().items.append(LineItem{QPointF(left(), y_), QPointF(right(), y_), widthMm});
}

void PageFlow::addTable(const QList<TableColumn>& columns, const QList<QStringList>& rows, double pointSize) {
    TableItem header;
    header.columns = columns;
    header.pointSize = pointSize;
    for (const TableColumn& column : columns) {
        // The header is at least 7 mm tall and grows to the tallest title wrapped in its column,
        // plus padding.
        header.headerHeightMm =
            std::max(header.headerHeightMm,
                     textHeightMm(column.title, pointSize, true, column.widthMm - 2 * kCellPaddingMm) +
                         2 * kCellPaddingMm);
    }
    const double padding = 2 * kCellPaddingMm;
    const auto measure = [&](const QStringList& row) {
        // Each row is at least one line plus padding, even with empty cells. Cells beyond the
        // columns are ignored.
        double height = lineHeightMm(pointSize) + padding;
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            height = std::max(height,
                              textHeightMm(row[c], pointSize, false, columns[c].widthMm - padding) + padding);
        }
        return height;
    };
    QList<double> heights;
    for (const QStringList& row : rows) {
        heights << measure(row);
    }
    // The header never stands alone at the foot of a page.
    ensureRoom(header.headerHeightMm + (heights.isEmpty() ? 0 : std::min(heights.first(), bodyHeight() / 2)));
    TableItem part = header;
    part.topLeft = QPointF(left(), y_);
    double used = header.headerHeightMm;
    // A part without rows is not emitted. Each new part repeats the header at the top of the new
    // page.
    const auto breakPage = [&] {
        if (!part.rows.isEmpty()) {
            page().items.append(part);
        }
        newPage();
        part = header;
        part.topLeft = QPointF(left(), y_);
        used = header.headerHeightMm;
    };
    // This is the room a row has under the header on a fresh page.
    const double fullRoom = bodyHeight() - header.headerHeightMm;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList row = rows[r];
        double height = heights[r];
        for (;;) {
            const double room = bottom() - (part.topLeft.y() + used);
            if (height <= room) {
                part.rows << row;
                part.rowHeightsMm << height;
                used += height;
                break;
            }
            if (height <= fullRoom) {
                breakPage();  // the row goes whole onto the next page
                continue;
            }
            // A row taller than a page: its cells' lines that fit here, the
            // rest continued on the next page under the repeated header.
            QStringList head;
            QStringList tail;
            bool anything = false;
            // Each cell is split at the room minus padding. Head and tail keep one entry per
            // column, and missing cells count as empty.
            for (int c = 0; c < columns.size(); ++c) {
                auto [fits, rest] = splitAtHeight(row.value(c), pointSize, false,
                                                  columns[c].widthMm - padding, room - padding);
                anything = anything || !fits.isEmpty();
                head << fits;
                tail << rest;
            }
            if (!anything) {
                breakPage();
                continue;
            }
            // The head's height is capped at the room, so the part ends at the bottom margin.
            const double headHeight = std::min(measure(head), room);
            part.rows << head;
            part.rowHeightsMm << headHeight;
            used += headHeight;
            breakPage();
            // The continued row is measured again and goes through the loop on the next page.
            row = tail;
            height = measure(row);
        }
    }
    // The last part is always added, so a table with no rows still shows its header.
    page().items.append(part);
    y_ = part.topLeft.y() + used;
}

void PageFlow::numberPages() {
    const int count = static_cast<int>(document_.pages.size());
    // A document of one page gets no page number.
    if (count < 2) {
        return;
    }
    // The foot starts 3 mm below the bottom margin line: a 297 mm page with a 15 mm bottom margin
    // gives 285 mm.
    const double footTop = document_.pageSizeMm.height() - margins_.bottom + 3;
    for (int n = 0; n < count; ++n) {
        document_.pages[n].items.append(TextItem{QRectF(left(), footTop, width(), lineHeightMm(8)),
                                                 QStringLiteral("第 %1/%2 页").arg(n + 1).arg(count), 8,
                                                 false, Qt::AlignHCenter | Qt::AlignTop, false});
    }
}

}  // namespace quorvane::print
