/*
 * Builds the sales statistics window: a date row with quick-range buttons, a tree of class,
 * product and colour rows shown through a sort proxy, a best-seller bar chart with a measure
 * choice, a summary line and export buttons. refresh reads the statistics for the date boxes
 * through the repository into statistics_. fillTree and fillChart then rebuild both views from
 * that one copy, while setMeasure rebuilds only the chart. Both exports write from statistics_,
 * the result of the last successful read. The constructor calls refresh once, so the window opens
 * on this month's figures.
 */
#include "sales_statistics_window.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "core/orders/order_numbers.h"
#include "db/sales_statistics_repository.h"
#include "sales_workbook.h"
#include "ui/window_frame.h"

namespace quorvane::product {
namespace {

using core::products::SalesColumn;
using core::products::SalesFigures;
using core::products::SalesMeasure;
using core::products::SalesRowLevel;
using core::products::SalesTableRow;

// The roles of the tree's items: the number a figure column sorts by, and
// the mark of the total row, which stays at the bottom however it is sorted.
constexpr int kSortRole = Qt::UserRole + 1;
// kTotalRole is set only on the name column's item. lessThan looks it up there whichever column is
// being sorted.
constexpr int kTotalRole = Qt::UserRole + 2;

// The figure columns of the tree, in order.
constexpr SalesColumn kFigureColumns[] = {
    SalesColumn::Orders,   SalesColumn::Quantity,   SalesColumn::Sales,
    SalesColumn::Discount, SalesColumn::NetSales,   SalesColumn::Cost,
    SalesColumn::Margin,   SalesColumn::MarginRate, SalesColumn::Uncosted,
};

// Sorts figure columns by the number stored under kSortRole and text columns by locale-aware
// comparison, while keeping the total row last in both sort directions.
class StatisticsSortModel : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const bool leftTotal = left.siblingAtColumn(0).data(kTotalRole).toBool();
        const bool rightTotal = right.siblingAtColumn(0).data(kTotalRole).toBool();
        // Example: sorting ascending with left a group row and right the total returns true, so
        // the total comes after. Sorting descending, the view puts larger items first, so
        // returning leftTotal makes the total the smallest and again places it last.
        if (leftTotal != rightTotal) {
            // The total is the largest going up and the smallest going down.
            return sortOrder() == Qt::AscendingOrder ? rightTotal : leftTotal;
        }
        const QVariant a = left.data(kSortRole);
        const QVariant b = right.data(kSortRole);
        // Only figure items carry kSortRole, so the name and code columns fall through to the text
        // comparison below.
        if (a.isValid() && b.isValid()) {
            return a.toDouble() < b.toDouble();
        }
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }
};

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Builds one tree row: the name, the code (blank on group and total rows), then one item per
// kFigureColumns entry in header order. Group and total rows are bold, and the total row is also
// tinted.
QList<QStandardItem*> itemsOf(const SalesTableRow& row, const QString& name) {
    QList<QStandardItem*> items;
    auto* nameItem = new QStandardItem(name);
    items << nameItem
          << new QStandardItem(
                 row.level == SalesRowLevel::Group || row.level == SalesRowLevel::Total ? QString() : row.sn);
    for (const SalesColumn column : kFigureColumns) {
        auto* item = new QStandardItem(row.text(column));
        // A figure the row lacks sorts as -1e300, below every real value. Empty cells therefore
        // gather at the top when sorting ascending and at the bottom when sorting descending.
        item->setData(row.number(column).value_or(-1e300), kSortRole);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    const bool bold = row.level == SalesRowLevel::Group || row.level == SalesRowLevel::Total;
    for (QStandardItem* item : items) {
        item->setEditable(false);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        if (row.level == SalesRowLevel::Total) {
            item->setBackground(QColor(0xEE, 0xF3, 0xFA));
        }
    }
    // Marks only the first item; lessThan reads the mark through siblingAtColumn(0).
    nameItem->setData(row.level == SalesRowLevel::Total, kTotalRole);
    return items;
}

}  // namespace

SalesStatisticsWindow::SalesStatisticsWindow(db::Database& db, services::Prompts& prompts,
                                             const QString& classLabel, QWidget* owner, const QDate& today)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts), classLabel_(classLabel), today_(today) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("产品统计窗口"));
    setWindowTitle(QStringLiteral("产品统计 — 按") + classLabel_ + QStringLiteral("汇总"));

    // The default asker opens the save dialog; setSavePathAsker can replace it so that
    // askAndExport runs without a dialog.
    askSavePath_ = [this](const QString& title, const QString& filter, const QString& suggested) {
        return QFileDialog::getSaveFileName(this, title, suggested, filter);
    };

    from_ = new QDateEdit;
    from_->setObjectName(QStringLiteral("开始日期框"));
    to_ = new QDateEdit;
    to_->setObjectName(QStringLiteral("结束日期框"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // The boxes start on this month as quickRange computes it from today_, which the caller may
    // pass in place of the current date.
    const auto month = core::products::quickRange(core::products::QuickRange::ThisMonth, today_);
    from_->setDate(month.from);
    to_->setDate(month.to);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("付款日期从")));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("到")));
    top->addWidget(to_);
    const std::pair<core::products::QuickRange, const char*> quick[] = {
        {core::products::QuickRange::Today, "今天按钮"},
        {core::products::QuickRange::ThisWeek, "本周按钮"},
        {core::products::QuickRange::ThisMonth, "本月按钮"},
        {core::products::QuickRange::LastMonth, "上月按钮"},
        {core::products::QuickRange::ThisYear, "今年按钮"},
    };
    for (const auto& [choice, name] : quick) {
        auto* b = button(QString::fromUtf8(name), core::products::quickRangeCaption(choice));
        // choice is copied by init-capture because a structured binding cannot be captured
        // directly before C++20. Each button keeps its own range.
        connect(b, &QPushButton::clicked, this, [this, choice = choice] { applyQuickRange(choice); });
        top->addWidget(b);
    }
    auto* run = button(QStringLiteral("统计按钮"), QStringLiteral("统计(&S)"));
    run->setDefault(true);
    connect(run, &QPushButton::clicked, this, &SalesStatisticsWindow::refresh);
    top->addWidget(run);
    top->addStretch();

    model_ = new QStandardItemModel(this);
    QStringList headers{classLabel_ + QStringLiteral(" / 产品 / 颜色"),
                        core::products::salesColumnHeader(SalesColumn::Code)};
    for (const SalesColumn column : kFigureColumns) {
        headers << core::products::salesColumnHeader(column);
    }
    model_->setHorizontalHeaderLabels(headers);
    // The tree shows the proxy, not model_, so indices used with the view must come from sorted_.
    sorted_ = new StatisticsSortModel(this);
    sorted_->setSourceModel(model_);
    tree_ = new QTreeView;
    tree_->setObjectName(QStringLiteral("统计表格"));
    tree_->setModel(sorted_);
    tree_->setSortingEnabled(true);
    // Column -1 leaves the rows in source order (groups with their products and variants, total
    // last) until a header is clicked.
    tree_->sortByColumn(-1, Qt::AscendingOrder);
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(false);

    chart_ = new QChartView;
    chart_->setObjectName(QStringLiteral("畅销图表"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(260);

    measureBox_ = new QComboBox;
    measureBox_->setObjectName(QStringLiteral("排行依据框"));
    measureBox_->addItem(QStringLiteral("按数量排行"));
    measureBox_->addItem(QStringLiteral("按销售额排行"));
    // Index 1 is the sales item and any other index means quantity, matching the order of the two
    // addItem calls.
    connect(measureBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setMeasure(index == 1 ? SalesMeasure::Sales : SalesMeasure::Quantity); });

    auto* csv = button(QStringLiteral("导出CSV按钮"), QStringLiteral("导出CSV(&V)..."));
    auto* excel = button(QStringLiteral("导出Excel按钮"), QStringLiteral("导出Excel(&X)..."));
    auto* close = button(QStringLiteral("关闭按钮"), QStringLiteral("关闭(&C)"));
    connect(csv, &QPushButton::clicked, this, [this] { askAndExport(false); });
    connect(excel, &QPushButton::clicked, this, [this] { askAndExport(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("统计说明"));
    summary_->setWordWrap(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("畅销排行：")));
    bottom->addWidget(measureBox_);
    bottom->addStretch();
    bottom->addWidget(csv);
    bottom->addWidget(excel);
    bottom->addWidget(close);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(tree_);
    split->addWidget(chart_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(summary_);
    layout->addLayout(bottom);
    ui::sizeToContents(this, QSize(980, 680));

    // Fills the views before the window is shown. A failed read shows the error and leaves the
    // tree and chart empty.
    refresh();
}

void SalesStatisticsWindow::setRange(const QDate& from, const QDate& to) {
    from_->setDate(from);
    to_->setDate(to);
    refresh();
}

void SalesStatisticsWindow::applyQuickRange(core::products::QuickRange choice) {
    const auto range = core::products::quickRange(choice, today_);
    setRange(range.from, range.to);
}

bool SalesStatisticsWindow::refresh() {
    QDate from = from_->date();
    QDate to = to_->date();
    // A reversed range is swapped and written back, so the boxes show the range that was actually
    // read.
    if (to < from) {
        std::swap(from, to);
        from_->setDate(from);
        to_->setDate(to);
    }
    // One grouped statement; the wait cursor tells a long range is being read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::SalesStatisticsRepository repository(db_);
    // An empty result means failure, with the reason in problem(). The cursor is restored before
    // the error prompt so the message is not shown under a wait cursor.
    const auto statistics = repository.statistics(from, to);
    QApplication::restoreOverrideCursor();
    if (!statistics) {
        prompts_.error(QStringLiteral("读取销售统计失败：") + repository.problem());
        return false;
    }
    // statistics_ is replaced only on success; after a failure the tree and chart keep the
    // previous figures.
    statistics_ = *statistics;
    fillTree();
    fillChart();
    return true;
}

void SalesStatisticsWindow::setMeasure(SalesMeasure measure) {
    measure_ = measure;
    const int index = measure == SalesMeasure::Sales ? 1 : 0;
    if (measureBox_->currentIndex() != index) {
        // setCurrentIndex emits currentIndexChanged, whose lambda calls setMeasure again with the
        // same measure. The index then matches and fillChart runs there, so returning here avoids
        // drawing the chart twice. A choice made in the box itself arrives with the index already
        // set and goes straight to fillChart.
        measureBox_->setCurrentIndex(index);  // comes back here through the signal
        return;
    }
    fillChart();
}

QList<core::products::BestSeller> SalesStatisticsWindow::currentBestSellers() const {
    // Up to ten best sellers by the chosen measure. The chart and the workbook export both use
    // this list.
    return core::products::bestSellers(statistics_, measure_, 10);
}

QString SalesStatisticsWindow::period() const {
    return from_->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
           to_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void SalesStatisticsWindow::fillTree() {
    // Removing the rows keeps the header labels set in the constructor.
    model_->removeRows(0, model_->rowCount());
    QStandardItem* group = nullptr;
    QStandardItem* product = nullptr;
    // Rows arrive in tree order. group and product remember the last parent, so each product hangs
    // under the group before it and each variant under the product before it. A product row before
    // any group, or a variant row before any product, is dropped.
    for (const SalesTableRow& row : core::products::salesTableRows(statistics_)) {
        switch (row.level) {
            case SalesRowLevel::Group: {
                const auto items = itemsOf(row, row.className);
                model_->appendRow(items);
                group = items.first();
                // A new group resets product, so no variant can attach to a product of the
                // previous group.
                product = nullptr;
                break;
            }
            case SalesRowLevel::Product:
                if (group) {
                    const auto items = itemsOf(row, row.product);
                    group->appendRow(items);
                    product = items.first();
                }
                break;
            case SalesRowLevel::Variant:
                if (product) {
                    product->appendRow(itemsOf(row, row.colour));
                }
                break;
            // The total sits at the top level after the groups, where lessThan keeps it.
            case SalesRowLevel::Total:
                model_->appendRow(itemsOf(row, row.className));
                break;
        }
    }
    // Groups open, products closed: the classes and their products at a glance.
    for (int r = 0; r < sorted_->rowCount(); ++r) {
        // expand takes indices of the view's model, hence sorted_ rather than model_.
        tree_->expand(sorted_->index(r, 0));
    }
    tree_->header()->resizeSections(QHeaderView::ResizeToContents);
    // After sizing to contents, each column from the code onwards gains 14 pixels of room. The
    // name column then gains 40 more, with a minimum of 220, to leave space for the tree
    // indentation.
    for (int c = CodeColumn; c < model_->columnCount(); ++c) {
        tree_->setColumnWidth(c, tree_->columnWidth(c) + 14);
    }
    tree_->setColumnWidth(NameColumn, std::max(tree_->columnWidth(NameColumn) + 40, 220));

    const SalesFigures& total = statistics_.total;
    // Both money texts go into one arg call, so a % inside the first text cannot be taken for a
    // placeholder by the second.
    QString text =
        QStringLiteral("%1：%2 个订单，%3 件，实收 %4 元，毛利 %5 元")
            .arg(period())
            .arg(total.orders)
            .arg(total.quantity)
            .arg(core::orders::moneyText(total.netSales()), core::orders::moneyText(total.margin()));
    if (total.uncostedQuantity > 0) {
        text += QStringLiteral("。其中 %1 件没有填写成本（含非目录商品），未计入成本，毛利偏高。")
                    .arg(total.uncostedQuantity);
    }
    // Lines an older desk stored with texts that are no valid amount count as
    // 0 here as in the detail pane and the documents; say how many.
    if (statistics_.wrongLines > 0) {
        text += QStringLiteral("。有 %1 个产品的金额有误（不是有效的数字），按 0 计算，请在订单中修改。")
                    .arg(statistics_.wrongLines);
    }
    summary_->setText(text);
}

void SalesStatisticsWindow::fillChart() {
    const QList<core::products::BestSeller> best = currentBestSellers();
    const bool byQuantity = measure_ == SalesMeasure::Quantity;
    // A fresh chart is built on each call and swapped in. The old one is deleted after setChart,
    // because QChartView releases ownership of the chart it replaces.
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    QFont titleFont = font();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    QChart* old = chart_->chart();
    if (best.isEmpty()) {
        // Nothing sold: a caption rather than an empty frame of axes.
        chart->setTitle(QStringLiteral("所选日期内没有销售"));
        chart_->setChart(chart);
        delete old;
        return;
    }
    chart->setTitle(QStringLiteral("畅销产品前%1名（按%2）")
                        .arg(best.size())
                        .arg(byQuantity ? QStringLiteral("数量") : QStringLiteral("销售额")));

    auto* set = new QBarSet(byQuantity ? QStringLiteral("数量") : QStringLiteral("销售额"));
    set->setColor(QColor(0x3C, 0x7D, 0xC4));
    QStringList names;
    double highest = 0;
    // The horizontal bars are drawn from the bottom up: the best seller last.
    for (auto it = best.crbegin(); it != best.crend(); ++it) {
        *set << it->value;
        QString name = it->name;
        // Names longer than 24 characters become their first 23 characters plus an ellipsis, 24 in
        // all.
        if (name.size() > 24) {
            name = name.left(23) + QStringLiteral("…");
        }
        names << name;
        // highest starts at 0, so when every value is zero the axis falls back to the range 0 to
        // 1.
        highest = std::max(highest, it->value);
    }
    set->setLabelColor(Qt::black);
    auto* series = new QHorizontalBarSeries;
    series->setObjectName(QStringLiteral("畅销系列"));
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // A precision of 12 keeps large money values from being rounded to a few significant digits in
    // the bar labels.
    series->setLabelsPrecision(12);
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setLabelsFont(font());
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    // Room for the value labels beyond the longest bar, then round ticks.
    values->setRange(0, highest > 0 ? highest * 1.12 : 1);
    values->applyNiceNumbers();
    // Counts show as integers; sales show as whole units on the axis, while the bar labels carry
    // the exact figures.
    values->setLabelFormat(byQuantity ? QStringLiteral("%d") : QStringLiteral("%.0f"));
    values->setLabelsFont(font());
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);

    chart_->setChart(chart);
    delete old;
}

bool SalesStatisticsWindow::exportCsv(const QString& path) {
    // QSaveFile writes to a temporary file and replaces path only on commit. The conditions
    // short-circuit, so a failed open or write never commits and leaves any existing file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(core::products::salesCsv(core::products::salesTableRows(statistics_), classLabel_)) < 0 ||
        !file.commit()) {
        prompts_.error(QStringLiteral("无法写入文件：") + path);
        return false;
    }
    return true;
}

bool SalesStatisticsWindow::exportWorkbook(const QString& path) {
    SalesWorkbook workbook;
    // The workbook takes a fresh row list from the same statistics the tree shows, plus the best
    // sellers for the current measure.
    workbook.rows = core::products::salesTableRows(statistics_);
    workbook.bestSellers = currentBestSellers();
    workbook.measure = measure_;
    workbook.classLabel = classLabel_;
    workbook.period = period();
    // writeSalesWorkbook fills problem on failure, and that text is shown as it stands.
    QString problem;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = writeSalesWorkbook(path, workbook, &problem);
    QApplication::restoreOverrideCursor();
    if (!written) {
        prompts_.error(problem);
    }
    return written;
}

void SalesStatisticsWindow::askAndExport(bool workbook) {
    // The suggested name is 产品统计_, then both box dates as yyyyMMdd joined by an underscore, then
    // .xlsx or .csv.
    const QString suggested = QStringLiteral("产品统计_%1_%2")
                                  .arg(from_->date().toString(QStringLiteral("yyyyMMdd")),
                                       to_->date().toString(QStringLiteral("yyyyMMdd"))) +
                              (workbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv"));
    const QString path = askSavePath_(
        workbook ? QStringLiteral("导出Excel") : QStringLiteral("导出CSV"),
        workbook ? QStringLiteral("Excel 工作簿 (*.xlsx)") : QStringLiteral("CSV 文件 (*.csv)"), suggested);
    // An empty path means the asker was cancelled; nothing is written and no message appears.
    if (path.isEmpty()) {
        return;
    }
    if (workbook ? exportWorkbook(path) : exportCsv(path)) {
        prompts_.information(QStringLiteral("已导出到：") + path);
    }
}

}  // namespace quorvane::product
