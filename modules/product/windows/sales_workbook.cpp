/*
 * Writes the sales statistics to an xlsx file with libxlsxwriter. One sheet holds the full table
 * and a second holds the best-seller ranking, with a bar chart that reads its data from the
 * ranking cells. writeSalesWorkbook creates the book and builds the shared Formats once, then
 * fills the table sheet and after it the ranking sheet. Only workbook_close writes the file, so
 * most write failures surface there. Column widths are estimated from the text, with CJK
 * characters counted double.
 */
#include "sales_workbook.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace quorvane::product {
namespace {

using core::products::SalesColumn;
using core::products::SalesRowLevel;
using core::products::SalesValueKind;

// The formats of one workbook: plain and bold, for texts, counts, money and
// rates.
struct Formats {
    // Each array holds the plain format at index 0 and the bold one at index 1, so a bool selects
    // it directly.
    lxw_format* header = nullptr;
    lxw_format* text[2] = {};
    lxw_format* count[2] = {};
    lxw_format* money[2] = {};
    lxw_format* rate[2] = {};

    explicit Formats(lxw_workbook* book) {
        header = workbook_add_format(book);
        format_set_bold(header);
        format_set_bg_color(header, 0xDDEBF7);
        format_set_bottom(header, LXW_BORDER_THIN);
        for (int bold = 0; bold < 2; ++bold) {
            text[bold] = workbook_add_format(book);
            count[bold] = workbook_add_format(book);
            format_set_num_format(count[bold], "0");
            money[bold] = workbook_add_format(book);
            format_set_num_format(money[bold], "#,##0.00");
            rate[bold] = workbook_add_format(book);
            format_set_num_format(rate[bold], "0.0%");
            // Bold is added only on the second pass, so the formats at index 0 stay plain.
            if (bold) {
                for (lxw_format* f : {text[1], count[1], money[1], rate[1]}) {
                    format_set_bold(f);
                }
            }
        }
    }

    // Text gets the text format; counts, money and rates get their number formats.
    lxw_format* of(SalesValueKind kind, bool bold) const {
        switch (kind) {
            case SalesValueKind::Count:
                return count[bold];
            case SalesValueKind::Money:
                return money[bold];
            case SalesValueKind::Rate:
                return rate[bold];
            case SalesValueKind::Text:
                break;
        }
        return text[bold];
    }
};

// A rough width in Excel's character units: CJK characters count twice.
double displayWidth(const QString& text) {
    double width = 0;
    for (const QChar c : text) {
        // Each UTF-16 unit from U+2E80 upwards counts 2 and any other counts 1: 销售额 gives 6 and
        // Code gives 4.
        width += c.unicode() >= 0x2E80 ? 2.0 : 1.0;
    }
    return width;
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format) {
    // libxlsxwriter takes UTF-8 C strings; utf8 stays alive until the call returns.
    const QByteArray utf8 = text.toUtf8();
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           utf8.constData(), format);
}

void writeTable(lxw_worksheet* sheet, const SalesWorkbook& workbook, const Formats& formats) {
    using core::products::kSalesColumnCount;
    // Every column starts at a width of 8 and grows to fit its widest header or cell. Headers add
    // 2, texts add 2 with a cap of 60, and numbers add 3.
    QList<double> widths(kSalesColumnCount, 8.0);
    for (int c = 0; c < kSalesColumnCount; ++c) {
        const QString header =
            core::products::salesColumnHeader(static_cast<SalesColumn>(c), workbook.classLabel);
        writeText(sheet, 0, c, header, formats.header);
        widths[c] = std::max(widths[c], displayWidth(header) + 2);
    }
    int r = 1;
    for (const auto& row : workbook.rows) {
        const bool bold = row.level == SalesRowLevel::Group || row.level == SalesRowLevel::Total;
        for (int c = 0; c < kSalesColumnCount; ++c) {
            const auto column = static_cast<SalesColumn>(c);
            const SalesValueKind kind = core::products::salesColumnKind(column);
            if (kind == SalesValueKind::Text) {
                const QString text = row.text(column);
                writeText(sheet, r, c, text, formats.of(kind, bold));
                widths[c] = std::max(widths[c], std::min(displayWidth(text) + 2, 60.0));
            } else if (const auto number = row.number(column)) {
                worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), *number,
                                       formats.of(kind, bold));
                widths[c] = std::max(widths[c], displayWidth(row.text(column)) + 3);
            } else {
                // A missing number is written as a formatted blank, so group and total rows stay
                // bold across the empty cell.
                worksheet_write_blank(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                      formats.of(kind, bold));
            }
        }
        ++r;
    }
    for (int c = 0; c < kSalesColumnCount; ++c) {
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    }
    // Freezes only the header row, so it stays visible while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
}

void writeBestSellers(lxw_workbook* book, lxw_worksheet* sheet, const QByteArray& sheetName,
                      const SalesWorkbook& workbook, const Formats& formats) {
    const bool byQuantity = workbook.measure == core::products::SalesMeasure::Quantity;
    const QString measure = byQuantity ? QStringLiteral("数量") : QStringLiteral("销售额");
    writeText(sheet, 0, 0, QStringLiteral("排名"), formats.header);
    writeText(sheet, 0, 1, QStringLiteral("产品"), formats.header);
    writeText(sheet, 0, 2, measure, formats.header);
    double nameWidth = 12;
    int r = 1;
    for (const auto& seller : workbook.bestSellers) {
        // The rank equals the sheet row: the first seller is on row 1 and ranked 1.
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), 0, r, formats.count[0]);
        writeText(sheet, r, 1, seller.name, formats.text[0]);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), 2, seller.value,
                               byQuantity ? formats.count[0] : formats.money[0]);
        nameWidth = std::max(nameWidth, std::min(displayWidth(seller.name) + 2, 60.0));
        ++r;
    }
    worksheet_set_column(sheet, 0, 0, 6, nullptr);
    worksheet_set_column(sheet, 1, 1, nameWidth, nullptr);
    worksheet_set_column(sheet, 2, 2, 12, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    // With no sellers the sheet keeps its header row and no chart is added.
    if (workbook.bestSellers.isEmpty()) {
        return;
    }

    lxw_chart* chart = workbook_add_chart(book, LXW_CHART_BAR);
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    // Example: ten sellers give last = 10, so the series reads names from B2:B11 and values from
    // C2:C11, counting from 0. sheetName must match the name given to workbook_add_worksheet, or
    // the chart refers to a different sheet.
    const auto last = static_cast<lxw_row_t>(workbook.bestSellers.size());
    chart_series_set_categories(series, sheetName.constData(), 1, 1, last, 1);
    chart_series_set_values(series, sheetName.constData(), 1, 2, last, 2);
    const QByteArray measureName = measure.toUtf8();
    chart_series_set_name(series, measureName.constData());
    const QByteArray title = (QStringLiteral("畅销产品（按") + measure + QStringLiteral("）") +
                              (workbook.period.isEmpty() ? QString() : QLatin1Char(' ') + workbook.period))
                                 .toUtf8();
    chart_title_set_name(chart, title.constData());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    // The best seller at the top.
    chart_axis_set_reverse(chart->y_axis);
    lxw_chart_options options = {};
    options.x_scale = 1.6;
    options.y_scale = 1.5;
    // Places the chart beside the ranking, starting at column E of the first row, scaled 1.6 wide
    // by 1.5 high.
    worksheet_insert_chart_opt(sheet, 0, 4, chart, &options);
}

}  // namespace

bool writeSalesWorkbook(const QString& path, const SalesWorkbook& workbook, QString* problem) {
    // encodeName gives the path in the local 8-bit file system encoding that the C library
    // expects.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (problem) {
            *problem = QStringLiteral("无法创建文件：") + path;
        }
        return false;
    }
    const Formats formats(book);
    const QByteArray tableName = QStringLiteral("销售统计").toUtf8();
    const QByteArray bestName = QStringLiteral("畅销排行").toUtf8();
    writeTable(workbook_add_worksheet(book, tableName.constData()), workbook, formats);
    writeBestSellers(book, workbook_add_worksheet(book, bestName.constData()), bestName, workbook, formats);
    // workbook_close writes the file and frees book, so book must not be used afterwards; only its
    // error code remains.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        if (problem) {
            *problem = QStringLiteral("写入文件失败：") + QString::fromUtf8(lxw_strerror(error));
        }
        return false;
    }
    return true;
}

}  // namespace quorvane::product
