// The sales statistics as an Excel workbook: a sheet with the table (bold
// header row frozen at the top, money and rate formats, fitted column widths,
// groups and the total in bold) and a sheet with the best sellers and their
// bar chart.
#pragma once

#include <QList>
#include <QString>

#include "core/products/sales_statistics.h"

namespace quorvane::product {

struct SalesWorkbook {
    QList<core::products::SalesTableRow> rows;
    QList<core::products::BestSeller> bestSellers;
    core::products::SalesMeasure measure = core::products::SalesMeasure::Quantity;
    QString classLabel = QStringLiteral("分类");
    QString period;  // "2024-03-01 至 2024-03-31", written above the best sellers
};

// Writes the workbook to path; on failure returns false and sets problem.
bool writeSalesWorkbook(const QString& path, const SalesWorkbook& workbook, QString* problem);

}  // namespace quorvane::product
