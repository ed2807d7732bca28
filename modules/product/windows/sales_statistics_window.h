// The sales statistics ("产品统计"): for a range of payment days, the sales of
// every class, product and colour variant in a sortable tree with the total
// at the bottom, a bar chart of the best sellers by quantity or by sales, and
// export of the table to CSV or to an Excel workbook. Not modal; it deletes
// itself when closed.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

#include "core/products/sales_statistics.h"
#include "db/database.h"
#include "services/prompts.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace quorvane::product {

class SalesStatisticsWindow : public QWidget {
    Q_OBJECT

  public:
    // The tree's columns: the name (group, product or colour), the code, and
    // the figures from the orders to the uncosted quantity.
    static constexpr int NameColumn = 0;
    static constexpr int CodeColumn = 1;
    static constexpr int FirstFigureColumn = 2;

    // Asks where an export goes: title, file filter, suggested name; empty
    // when cancelled.
    using SavePathAsker = std::function<QString(const QString&, const QString&, const QString&)>;

    SalesStatisticsWindow(db::Database& db, services::Prompts& prompts, const QString& classLabel,
                          QWidget* owner, const QDate& today = QDate::currentDate());

    // Sets the range and reads the statistics again.
    void setRange(const QDate& from, const QDate& to);
    void applyQuickRange(core::products::QuickRange choice);
    // Reads the statistics of the range in the date boxes; false (with a
    // message) when the statement fails.
    bool refresh();
    void setMeasure(core::products::SalesMeasure measure);

    // Write the table (and for the workbook the best sellers) to path; false
    // with a message when the file cannot be written.
    bool exportCsv(const QString& path);
    bool exportWorkbook(const QString& path);
    // The export buttons ask through this; the file dialog by default.
    void setSavePathAsker(SavePathAsker asker) { askSavePath_ = std::move(asker); }

    const core::products::SalesStatistics& statistics() const { return statistics_; }
    QList<core::products::BestSeller> currentBestSellers() const;

  private:
    void fillTree();
    void fillChart();
    void askAndExport(bool workbook);
    QString period() const;

    db::Database& db_;
    services::Prompts& prompts_;
    QString classLabel_;
    QDate today_;
    core::products::SalesStatistics statistics_;
    core::products::SalesMeasure measure_ = core::products::SalesMeasure::Quantity;
    SavePathAsker askSavePath_;

    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* measureBox_ = nullptr;
    QTreeView* tree_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QChartView* chart_ = nullptr;
    QLabel* summary_ = nullptr;
};

}  // namespace quorvane::product
