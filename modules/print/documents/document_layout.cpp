#include "document_layout.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace quorvane::print {
namespace {

constexpr double kMeasureDpi = 1200;
constexpr double kCellPaddingMm = 1.2;

QString fontFamily() {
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
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32);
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

double textHeightMm(const QString& text, double pointSize, bool bold, double widthMm) {
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, documentFont(pointSize, bold), measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double widthPx = widthMm / 25.4 * kMeasureDpi;
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        height += line.height();
    }
    layout.endLayout();
    return std::max(height, 1.0) / kMeasureDpi * 25.4;
}

double lineHeightMm(double pointSize) {
    return textHeightMm(QStringLiteral("国"), pointSize, false, 100);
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

PageFlow::PageFlow(Document& document, Margins margins) : document_(document), margins_(margins) {
    if (document_.pages.isEmpty()) {
        document_.pages.append(Page{});
    }
    y_ = margins_.top;
}

void PageFlow::ensureRoom(double heightMm) {
    if (y_ + heightMm > bottom() && y_ > margins_.top) {
        newPage();
    }
}

void PageFlow::newPage() {
    document_.pages.append(Page{});
    y_ = margins_.top;
}

void PageFlow::addText(const QString& text, double pointSize, bool bold, Qt::Alignment alignment) {
    const double height = textHeightMm(text, pointSize, bold, width());
    ensureRoom(height);
    page().items.append(
        TextItem{QRectF(left(), y_, width(), height), text, pointSize, bold, alignment, true});
    y_ += height;
}

void PageFlow::addRule(double widthMm) {
    page().items.append(LineItem{QPointF(left(), y_), QPointF(right(), y_), widthMm});
}

void PageFlow::addTable(const QList<TableColumn>& columns, const QList<QStringList>& rows, double pointSize) {
    TableItem header;
    header.columns = columns;
    header.pointSize = pointSize;
    for (const TableColumn& column : columns) {
        header.headerHeightMm =
            std::max(header.headerHeightMm,
                     textHeightMm(column.title, pointSize, true, column.widthMm - 2 * kCellPaddingMm) +
                         2 * kCellPaddingMm);
    }
    QList<double> heights;
    for (const QStringList& row : rows) {
        double height = lineHeightMm(pointSize) + 2 * kCellPaddingMm;
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            height = std::max(
                height, textHeightMm(row[c], pointSize, false, columns[c].widthMm - 2 * kCellPaddingMm) +
                            2 * kCellPaddingMm);
        }
        heights << height;
    }
    // The header never stands alone at the foot of a page.
    ensureRoom(header.headerHeightMm + (heights.isEmpty() ? 0 : heights.first()));
    TableItem part = header;
    part.topLeft = QPointF(left(), y_);
    double used = header.headerHeightMm;
    for (int r = 0; r < rows.size(); ++r) {
        if (part.topLeft.y() + used + heights[r] > bottom() && !part.rows.isEmpty()) {
            page().items.append(part);
            newPage();
            part = header;
            part.topLeft = QPointF(left(), y_);
            used = header.headerHeightMm;
        }
        part.rows << rows[r];
        part.rowHeightsMm << heights[r];
        used += heights[r];
    }
    page().items.append(part);
    y_ = part.topLeft.y() + used;
}

void PageFlow::numberPages() {
    const int count = static_cast<int>(document_.pages.size());
    if (count < 2) {
        return;
    }
    const double footTop = document_.pageSizeMm.height() - margins_.bottom + 3;
    for (int n = 0; n < count; ++n) {
        document_.pages[n].items.append(TextItem{QRectF(left(), footTop, width(), lineHeightMm(8)),
                                                 QStringLiteral("第 %1/%2 页").arg(n + 1).arg(count), 8,
                                                 false, Qt::AlignHCenter | Qt::AlignTop, false});
    }
}

}  // namespace quorvane::print
