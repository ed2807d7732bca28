// Sales statistics of the catalogue over a range of payment days: per class,
// product and colour variant the number of orders, the quantity, the sales
// (line totals before discounts), the discounts, the cost and the margin.
//
// The database sums each variant's lines and counts the distinct orders at
// every level (an order with two variants of one product counts once for the
// product); the rules here sum the figures up the tree, derive the margin and
// its rate, rank the best sellers, and lay the statistics out as the rows and
// columns that the window and both exports show.
//
// Cost is the variant's cost times the quantity. A line whose variant has no
// cost (no variant, an empty cost, or a free-text line) adds no cost: its
// quantity is counted as "uncosted" instead, so the reader sees how much of
// the margin rests on missing costs.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvane::core::products {

// What a product group is: a class of the catalogue, the products without a
// class, or the order lines that are not linked to the catalogue.
enum class SalesGroupKind { Class = 0, Unclassified = 1, FreeText = 2 };

struct SalesFigures {
    int orders = 0;
    long long quantity = 0;
    double sales = 0;     // line totals (price × quantity), before discounts
    double discount = 0;  // the lines' discounts
    double cost = 0;      // known variant costs × quantity
    long long uncostedQuantity = 0;

    // Sales less discounts: what the buyers paid.
    double netSales() const { return sales - discount; }
    double margin() const { return netSales() - cost; }
    // Margin over net sales; nullopt without net sales.
    std::optional<double> marginRate() const;
    // Adds another's sums; the orders are not summed (see distinctOrders).
    void addSums(const SalesFigures& other);
};

// One variant's sums as the database reads them. A free-text line's product
// key is its name and its variant key is empty.
struct VariantSalesRow {
    SalesGroupKind kind = SalesGroupKind::Class;
    QString className;   // empty outside SalesGroupKind::Class
    QString productKey;  // the product id, or a free-text line's name
    QString sn;
    QString productName;
    QString variantKey;  // the variant id ("0" for lines without one), empty for free text
    QString colour;
    SalesFigures figures;  // orders: the distinct orders of this variant
};

// The distinct orders counted at each level above the variants.
struct OrderCount {
    SalesGroupKind kind = SalesGroupKind::Class;
    QString className;
    QString productKey;
    int orders = 0;
    bool wholeGroup = false;  // the count of the whole group, not of one product
};

struct DistinctOrders {
    QList<OrderCount> counts;
    int total = 0;
};

struct VariantSales {
    QString key;
    QString colour;
    SalesFigures figures;
};

struct ProductSales {
    QString key;
    QString sn;
    QString name;
    SalesFigures figures;
    QList<VariantSales> variants;
};

struct GroupSales {
    SalesGroupKind kind = SalesGroupKind::Class;
    QString className;
    SalesFigures figures;
    QList<ProductSales> products;
};

struct SalesStatistics {
    QList<GroupSales> groups;
    SalesFigures total;
    // The lines with a text that is no valid amount, counted as 0
    // (core/orders/amounts.h).
    int wrongLines = 0;
};

// One order line as the statistics read it: its order, its group, product
// and variant keys and captions as in VariantSalesRow, its stored amount
// texts and its variant's cost text (empty when it has none).
struct SalesLine {
    qint64 orderId = 0;
    SalesGroupKind kind = SalesGroupKind::Class;
    QString className;
    QString productKey;
    QString sn;
    QString productName;
    QString variantKey;
    QString colour;
    QString price;
    QString quantity;
    QString total;
    QString discount;
    QString cost;
};

// The statistics of lines handed over one at a time (a range of a large
// shop holds millions: none of them is kept): every amount read through the
// order rule (core::orders::lineAmounts) that the detail pane and the
// documents use, so the net sales of an order are its amount due there; a
// cost that is no valid amount leaves the line uncosted. Orders are counted
// once at every level.
class SalesTally {
  public:
    void add(const SalesLine& line);
    SalesStatistics result() const;

  private:
    std::vector<VariantSalesRow> rows_;
    QHash<QString, size_t> rowOfVariant_;
    // The distinct orders of every variant, product, group and overall.
    QHash<QString, QSet<qint64>> ordersOfVariant_;
    QHash<QString, QSet<qint64>> ordersOfProduct_;
    QHash<QString, QSet<qint64>> ordersOfGroup_;
    QHash<QString, OrderCount> countOfProduct_;
    QHash<QString, OrderCount> countOfGroup_;
    QSet<qint64> allOrders_;
    int wrongLines_ = 0;
};

// The caption of a group: the class name, "未分类" or "非目录商品".
QString groupCaption(SalesGroupKind kind, const QString& className);
// The caption of a variant: its colour, or "（无颜色）" when it has none.
QString variantCaption(const QString& colour);

// Builds the tree: classes in name order, then the products without class,
// then the free-text lines; products by name, variants by colour. Sums are
// added up from the variants, the orders taken from the distinct counts.
SalesStatistics assembleStatistics(const std::vector<VariantSalesRow>& rows, const DistinctOrders& orders);

// The measure the best sellers are ranked by.
enum class SalesMeasure { Quantity, Sales };

struct BestSeller {
    QString name;  // "code name", or the name alone without a code
    double value = 0;
};

// The products (free-text lines included) ranked by the measure, highest
// first, ties by name; at most limit of them.
QList<BestSeller> bestSellers(const SalesStatistics& statistics, SalesMeasure measure, int limit = 10);

// The range of days a quick choice stands for, counted from today.
enum class QuickRange { Today, ThisWeek, ThisMonth, LastMonth, ThisYear };
struct DayRange {
    QDate from;
    QDate to;
};
// The week starts on Monday; every period is whole.
DayRange quickRange(QuickRange choice, const QDate& today);
// The caption of a quick choice: 今天, 本周, 本月, 上月, 今年.
QString quickRangeCaption(QuickRange choice);

// ---- The table shown by the window and written by the exports --------------

// The columns of the statistics table.
enum class SalesColumn {
    Class,
    Code,
    Product,
    Colour,
    Orders,
    Quantity,
    Sales,
    Discount,
    NetSales,
    Cost,
    Margin,
    MarginRate,
    Uncosted,
};
inline constexpr int kSalesColumnCount = 13;

// What a column holds: a text, a count or a money amount, or a rate.
enum class SalesValueKind { Text, Count, Money, Rate };

// The header of a column; the class column is headed by the shop's class
// label.
QString salesColumnHeader(SalesColumn column, const QString& classLabel = QStringLiteral("分类"));
SalesValueKind salesColumnKind(SalesColumn column);

// The level of a table row.
enum class SalesRowLevel { Group, Product, Variant, Total };

struct SalesTableRow {
    SalesRowLevel level = SalesRowLevel::Variant;
    QString className;  // the group's caption
    QString sn;
    QString product;
    QString colour;
    SalesFigures figures;

    // The number of a numeric column (the rate as a fraction); nullopt for a
    // text column and for a rate without net sales.
    std::optional<double> number(SalesColumn column) const;
    // A cell as shown and written to CSV: counts whole, money with two
    // decimals, rates as percent with one decimal, "" for no rate.
    QString text(SalesColumn column) const;
};

// The rows in table order: each group, its products, each product's
// variants (a product whose only variant is the line without colour, and a
// free-text line, shows no variant rows), and the total last.
QList<SalesTableRow> salesTableRows(const SalesStatistics& statistics);

// ---- CSV ----------------------------------------------------------------------

// A field quoted as RFC 4180 asks: between double quotes, inner quotes
// doubled, when it holds a comma, a quote, a CR or LF (or starts or ends with
// blanks, which spreadsheets would trim). A text that a spreadsheet would
// run as a formula gets a leading apostrophe (core/text/spreadsheet_cell.h);
// numbers, negative ones included, stay numbers.
QString csvField(const QString& field);
// The file: UTF-8 with a byte order mark (so spreadsheets read the Chinese),
// CRLF line ends, one header line and one line per table row.
QByteArray salesCsv(const QList<SalesTableRow>& rows, const QString& classLabel = QStringLiteral("分类"));

}  // namespace quorvane::core::products
