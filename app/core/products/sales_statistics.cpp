/*
 * Sums order lines into a tree of groups, products and colour variants, and counts distinct orders
 * at each level. SalesTally::add collects one row per variant and sets of order ids per variant,
 * product, group and overall. result() turns those sets into counts and hands everything to
 * assembleStatistics, which builds groups and products in first-appearance order, adds figures
 * upward and then sorts each level. salesTableRows flattens the tree into display rows, and
 * salesCsv writes them out. Keys join the parts with the control character 0x1f.
 */
#include "core/products/sales_statistics.h"

#include "core/text/spreadsheet_cell.h"

#include <QHash>

#include <algorithm>

#include "core/orders/amounts.h"
#include "core/orders/order_numbers.h"

#include <QSet>

namespace quorvane::core::products {
namespace {

// The key is the kind's number, 0x1f, then the class name; a kind numbered 1 with class "鞋" gives
// "1\x1f鞋". productKey, and the variant key in SalesTally::add, append further parts the same way,
// so each key begins with its parent's key.
QString groupKey(SalesGroupKind kind, const QString& className) {
    return QString::number(static_cast<int>(kind)) + QLatin1Char('\x1f') + className;
}

QString productKey(SalesGroupKind kind, const QString& className, const QString& product) {
    return groupKey(kind, className) + QLatin1Char('\x1f') + product;
}

// Groups sort by the kind's number first, so all groups of one kind stay together. Within a kind
// they sort by class name in the locale's order.
bool groupBefore(const GroupSales& a, const GroupSales& b) {
    if (a.kind != b.kind) {
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    }
    return QString::localeAwareCompare(a.className, b.className) < 0;
}

// Equal names are ordered by code with a plain comparison, so products that share a name get a
// fixed order.
bool productBefore(const ProductSales& a, const ProductSales& b) {
    const int byName = QString::localeAwareCompare(a.name, b.name);
    if (byName != 0) {
        return byName < 0;
    }
    return a.sn < b.sn;
}

// Equal colours fall back to the variant key, as products fall back to their code.
bool variantBefore(const VariantSales& a, const VariantSales& b) {
    const int byColour = QString::localeAwareCompare(a.colour, b.colour);
    return byColour != 0 ? byColour < 0 : a.key < b.key;
}

SalesTableRow rowOf(SalesRowLevel level, const QString& className, const SalesFigures& figures) {
    SalesTableRow row;
    row.level = level;
    row.className = className;
    row.figures = figures;
    return row;
}

}  // namespace

// Gives nullopt when net sales are zero rather than dividing by zero. For example, a margin of 30
// on net sales of 120 gives 0.25.
std::optional<double> SalesFigures::marginRate() const {
    const double net = netSales();
    if (net == 0) {
        return std::nullopt;
    }
    return margin() / net;
}

// Orders are not summed. One order can hold several products or colours, so its count would be
// added twice; each level takes its distinct count from the order id sets instead.
void SalesFigures::addSums(const SalesFigures& other) {
    quantity += other.quantity;
    sales += other.sales;
    discount += other.discount;
    cost += other.cost;
    uncostedQuantity += other.uncostedQuantity;
}

// A value outside the three kinds falls back to the class name.
QString groupCaption(SalesGroupKind kind, const QString& className) {
    switch (kind) {
        case SalesGroupKind::Class:
            return className;
        case SalesGroupKind::Unclassified:
            return QStringLiteral("未分类");
        case SalesGroupKind::FreeText:
            return QStringLiteral("非目录商品");
    }
    return className;
}

// A colour that is blank or only spaces is shown as "（无颜色）".
QString variantCaption(const QString& colour) {
    return colour.trimmed().isEmpty() ? QStringLiteral("（无颜色）") : colour;
}

// Counts marked wholeGroup are keyed like groups and the others like products, so the same lookup
// below serves both levels.
SalesStatistics assembleStatistics(const std::vector<VariantSalesRow>& rows, const DistinctOrders& orders) {
    QHash<QString, int> ordersOf;
    for (const OrderCount& count : orders.counts) {
        ordersOf.insert(count.wholeGroup ? groupKey(count.kind, count.className)
                                         : productKey(count.kind, count.className, count.productKey),
                        count.orders);
    }

    SalesStatistics statistics;
    QHash<QString, qsizetype> groupIndex;
    QHash<QString, qsizetype> productIndex;
    for (const VariantSalesRow& row : rows) {
        // Only Class rows keep their class name. All Unclassified rows, and likewise all FreeText
        // rows, fall into one group per kind whatever class text they carry.
        const QString className = row.kind == SalesGroupKind::Class ? row.className : QString();
        const QString gKey = groupKey(row.kind, className);
        auto g = groupIndex.constFind(gKey);
        if (g == groupIndex.cend()) {
            GroupSales group;
            group.kind = row.kind;
            group.className = className;
            // value() gives 0 when no count was handed in for this key.
            group.figures.orders = ordersOf.value(gKey);
            statistics.groups.append(group);
            // The stored index is the group's position in statistics.groups. It stays valid
            // because sorting waits until every row has been placed.
            g = groupIndex.insert(gKey, statistics.groups.size() - 1);
        }
        // The reference is taken again for each row because appending groups may move the list's
        // items.
        GroupSales& group = statistics.groups[*g];

        // The product key contains the group key, so one product key under two groups becomes two
        // separate products.
        const QString pKey = productKey(row.kind, className, row.productKey);
        auto p = productIndex.constFind(pKey);
        if (p == productIndex.cend()) {
            ProductSales product;
            product.key = row.productKey;
            product.sn = row.sn;
            product.name = row.productName;
            product.figures.orders = ordersOf.value(pKey);
            group.products.append(product);
            p = productIndex.insert(pKey, group.products.size() - 1);
        }
        ProductSales& product = group.products[*p];
        // Each row becomes its own variant with no merging here. SalesTally hands over one row per
        // variant key.
        product.variants.append({row.variantKey, row.colour, row.figures});
        product.figures.addSums(row.figures);
        group.figures.addSums(row.figures);
        statistics.total.addSums(row.figures);
    }
    // The total's orders come from the overall distinct count, not from the groups, because one
    // order can span several groups.
    statistics.total.orders = orders.total;

    std::sort(statistics.groups.begin(), statistics.groups.end(), groupBefore);
    for (GroupSales& group : statistics.groups) {
        std::sort(group.products.begin(), group.products.end(), productBefore);
        for (ProductSales& product : group.products) {
            std::sort(product.variants.begin(), product.variants.end(), variantBefore);
        }
    }
    return statistics;
}

// Called once per order line. The first line of a variant creates its row and registers the
// product and group for order counting.
void SalesTally::add(const SalesLine& line) {
    const QString className = line.kind == SalesGroupKind::Class ? line.className : QString();
    const QString gKey = groupKey(line.kind, className);
    const QString pKey = productKey(line.kind, className, line.productKey);
    const QString vKey = pKey + QLatin1Char('\x1f') + line.variantKey;
    auto found = rowOfVariant_.constFind(vKey);
    if (found == rowOfVariant_.cend()) {
        VariantSalesRow row;
        row.kind = line.kind;
        row.className = className;
        row.productKey = line.productKey;
        row.sn = line.sn;
        row.productName = line.productName;
        row.variantKey = line.variantKey;
        row.colour = line.colour;
        rows_.push_back(row);
        found = rowOfVariant_.insert(vKey, rows_.size() - 1);
        // Inserting again for a later new variant of the same product or group replaces the entry
        // with identical content, so each key keeps one entry.
        countOfProduct_.insert(pKey, {line.kind, className, line.productKey, 0, false});
        countOfGroup_.insert(gKey, {line.kind, className, QString(), 0, true});
    }
    SalesFigures& figures = rows_[*found].figures;
    const orders::LineAmounts amounts =
        orders::lineAmounts({line.price, line.quantity, line.total, line.discount});
    if (amounts.wrong()) {
        ++wrongLines_;
    }
    // The quantity is cast to a whole number, so any fraction is cut off.
    const auto quantity = static_cast<long long>(amounts.quantity.value);
    figures.quantity += quantity;
    figures.sales += amounts.total.value;
    figures.discount += amounts.discount.value;
    const orders::StoredNumber cost = orders::storedMoney(line.cost);
    // A line with an empty or unreadable cost adds its quantity to uncostedQuantity and nothing to
    // cost. For example, 3 pieces at a cost of 12.5 add 37.5.
    if (line.cost.trimmed().isEmpty() || cost.wrong) {
        figures.uncostedQuantity += quantity;
    } else {
        figures.cost += static_cast<double>(quantity) * cost.value;
    }
    // Order id sets make an order with several lines of the same variant count once at every
    // level.
    ordersOfVariant_[vKey].insert(line.orderId);
    ordersOfProduct_[pKey].insert(line.orderId);
    ordersOfGroup_[gKey].insert(line.orderId);
    allOrders_.insert(line.orderId);
}

SalesStatistics SalesTally::result() const {
    // result is const and works on a copy of the rows. Their order counts come from the sizes of
    // the id sets.
    std::vector<VariantSalesRow> rows = rows_;
    for (auto it = rowOfVariant_.cbegin(); it != rowOfVariant_.cend(); ++it) {
        rows[it.value()].figures.orders = static_cast<int>(ordersOfVariant_.value(it.key()).size());
    }
    DistinctOrders orders;
    for (auto it = countOfProduct_.cbegin(); it != countOfProduct_.cend(); ++it) {
        OrderCount count = *it;
        count.orders = static_cast<int>(ordersOfProduct_.value(it.key()).size());
        orders.counts.append(count);
    }
    for (auto it = countOfGroup_.cbegin(); it != countOfGroup_.cend(); ++it) {
        OrderCount count = *it;
        count.orders = static_cast<int>(ordersOfGroup_.value(it.key()).size());
        orders.counts.append(count);
    }
    orders.total = static_cast<int>(allOrders_.size());
    SalesStatistics statistics = assembleStatistics(rows, orders);
    statistics.wrongLines = wrongLines_;
    return statistics;
}

// Ranks products across all groups by quantity or by sales, from high to low, with equal values
// ordered by name. A negative limit keeps every product. The name is the code, a space and the
// product name, or the name alone when the code is blank.
QList<BestSeller> bestSellers(const SalesStatistics& statistics, SalesMeasure measure, int limit) {
    QList<BestSeller> ranked;
    for (const GroupSales& group : statistics.groups) {
        for (const ProductSales& product : group.products) {
            const double value = measure == SalesMeasure::Quantity
                                     ? static_cast<double>(product.figures.quantity)
                                     : product.figures.sales;
            const QString name =
                product.sn.trimmed().isEmpty() ? product.name : product.sn + QLatin1Char(' ') + product.name;
            ranked.append({name, value});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const BestSeller& a, const BestSeller& b) {
        if (a.value != b.value) {
            return a.value > b.value;
        }
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    if (limit >= 0 && ranked.size() > limit) {
        ranked.resize(limit);
    }
    return ranked;
}

DayRange quickRange(QuickRange choice, const QDate& today) {
    switch (choice) {
        case QuickRange::Today:
            return {today, today};
        case QuickRange::ThisWeek: {
            // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back 2
            // days. The range runs Monday to Sunday.
            const QDate monday = today.addDays(1 - today.dayOfWeek());
            return {monday, monday.addDays(6)};
        }
        case QuickRange::ThisMonth: {
            const QDate first(today.year(), today.month(), 1);
            // The last day is the first of the next month minus one day, which handles 28-, 29-,
            // 30- and 31-day months.
            return {first, first.addMonths(1).addDays(-1)};
        }
        case QuickRange::LastMonth: {
            // addMonths(-1) from 1 January gives 1 December of the year before.
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
            return {first, first.addMonths(1).addDays(-1)};
        }
        case QuickRange::ThisYear:
            return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    return {today, today};
}

QString quickRangeCaption(QuickRange choice) {
    switch (choice) {
        case QuickRange::Today:
            return QStringLiteral("今天");
        case QuickRange::ThisWeek:
            return QStringLiteral("本周");
        case QuickRange::ThisMonth:
            return QStringLiteral("本月");
        case QuickRange::LastMonth:
            return QStringLiteral("上月");
        case QuickRange::ThisYear:
            return QStringLiteral("今年");
    }
    return {};
}

QString salesColumnHeader(SalesColumn column, const QString& classLabel) {
    switch (column) {
        case SalesColumn::Class:
            return classLabel;
        case SalesColumn::Code:
            return QStringLiteral("编号");
        case SalesColumn::Product:
            return QStringLiteral("产品");
        case SalesColumn::Colour:
            return QStringLiteral("颜色");
        case SalesColumn::Orders:
            return QStringLiteral("订单数");
        case SalesColumn::Quantity:
            return QStringLiteral("数量");
        case SalesColumn::Sales:
            return QStringLiteral("销售额");
        case SalesColumn::Discount:
            return QStringLiteral("优惠");
        case SalesColumn::NetSales:
            return QStringLiteral("实收");
        case SalesColumn::Cost:
            return QStringLiteral("成本");
        case SalesColumn::Margin:
            return QStringLiteral("毛利");
        case SalesColumn::MarginRate:
            return QStringLiteral("毛利率");
        case SalesColumn::Uncosted:
            return QStringLiteral("无成本数量");
    }
    return {};
}

// The kind decides how text() formats a column's number.
SalesValueKind salesColumnKind(SalesColumn column) {
    switch (column) {
        case SalesColumn::Class:
        case SalesColumn::Code:
        case SalesColumn::Product:
        case SalesColumn::Colour:
            return SalesValueKind::Text;
        case SalesColumn::Orders:
        case SalesColumn::Quantity:
        case SalesColumn::Uncosted:
            return SalesValueKind::Count;
        case SalesColumn::Sales:
        case SalesColumn::Discount:
        case SalesColumn::NetSales:
        case SalesColumn::Cost:
        case SalesColumn::Margin:
            return SalesValueKind::Money;
        case SalesColumn::MarginRate:
            return SalesValueKind::Rate;
    }
    return SalesValueKind::Text;
}

// The four text columns have no number and give nullopt. MarginRate also gives nullopt when net
// sales are zero.
std::optional<double> SalesTableRow::number(SalesColumn column) const {
    switch (column) {
        case SalesColumn::Orders:
            return figures.orders;
        case SalesColumn::Quantity:
            return static_cast<double>(figures.quantity);
        case SalesColumn::Sales:
            return figures.sales;
        case SalesColumn::Discount:
            return figures.discount;
        case SalesColumn::NetSales:
            return figures.netSales();
        case SalesColumn::Cost:
            return figures.cost;
        case SalesColumn::Margin:
            return figures.margin();
        case SalesColumn::MarginRate:
            return figures.marginRate();
        case SalesColumn::Uncosted:
            return static_cast<double>(figures.uncostedQuantity);
        default:
            return std::nullopt;
    }
}

QString SalesTableRow::text(SalesColumn column) const {
    switch (column) {
        case SalesColumn::Class:
            return className;
        case SalesColumn::Code:
            return sn;
        case SalesColumn::Product:
            return product;
        case SalesColumn::Colour:
            return colour;
        default:
            break;
    }
    // A column with no number, such as a margin rate over zero net sales, gives an empty cell.
    const std::optional<double> value = number(column);
    if (!value) {
        return {};
    }
    switch (salesColumnKind(column)) {
        case SalesValueKind::Count:
            return QString::number(static_cast<long long>(*value));
        case SalesValueKind::Money:
            return orders::moneyText(*value);
        case SalesValueKind::Rate:
            // Rates are shown as percentages with one decimal: 0.256 gives "25.6%".
            return QString::number(*value * 100.0, 'f', 1) + QLatin1Char('%');
        case SalesValueKind::Text:
            break;
    }
    return {};
}

// Each group row is followed by its product rows, and each product row by its variant rows, with
// one 合计 row at the end. Variant rows are left out for FreeText groups, and for a product whose
// only variant has an empty colour.
QList<SalesTableRow> salesTableRows(const SalesStatistics& statistics) {
    QList<SalesTableRow> rows;
    for (const GroupSales& group : statistics.groups) {
        const QString caption = groupCaption(group.kind, group.className);
        rows.append(rowOf(SalesRowLevel::Group, caption, group.figures));
        for (const ProductSales& product : group.products) {
            SalesTableRow productRow = rowOf(SalesRowLevel::Product, caption, product.figures);
            productRow.sn = product.sn;
            productRow.product = product.name;
            rows.append(productRow);
            const bool onlyBare = product.variants.size() == 1 && product.variants.first().colour.isEmpty();
            if (group.kind == SalesGroupKind::FreeText || onlyBare) {
                continue;
            }
            for (const VariantSales& variant : product.variants) {
                SalesTableRow variantRow = rowOf(SalesRowLevel::Variant, caption, variant.figures);
                variantRow.sn = product.sn;
                variantRow.product = product.name;
                variantRow.colour = variantCaption(variant.colour);
                rows.append(variantRow);
            }
        }
    }
    rows.append(rowOf(SalesRowLevel::Total, QStringLiteral("合计"), statistics.total));
    return rows;
}

QString csvField(const QString& cell) {
    // A name that a spreadsheet would run as a formula is written as text.
    const QString field = text::guardedCell(cell);
    // A field is quoted when it holds a comma, a quote or a line break, or when it starts or ends
    // with whitespace. Quotes inside are doubled, so 'a "b"' is written as '"a ""b"""'.
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')) ||
                       (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote) {
        return field;
    }
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray salesCsv(const QList<SalesTableRow>& rows, const QString& classLabel) {
    QString text;
    const auto line = [&text](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields) {
            quoted << csvField(field);
        }
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QStringList header;
    // Headers and cells are taken for column numbers 0 up to kSalesColumnCount − 1, cast to
    // SalesColumn. The header and every row therefore list the same columns in the same order.
    for (int c = 0; c < kSalesColumnCount; ++c) {
        header << salesColumnHeader(static_cast<SalesColumn>(c), classLabel);
    }
    line(header);
    for (const SalesTableRow& row : rows) {
        QStringList fields;
        for (int c = 0; c < kSalesColumnCount; ++c) {
            fields << row.text(static_cast<SalesColumn>(c));
        }
        line(fields);
    }
    // The UTF-8 byte order mark is put before the text, and every line ends in CRLF.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace quorvane::core::products
