/*
 * Maps each of the three product search boxes to its column name and to the fixed place of its
 * picker, and maps a picker position back to its box. It also sizes the picker from its entry
 * count, splits a size text into spec entries and builds two display texts.
 */
#include "core/products/product_lookup_rules.h"

namespace quorvane::core::products {

QString columnName(ProductColumn column) {
    switch (column) {
        case ProductColumn::Code:
            return QStringLiteral("sn");
        case ProductColumn::Name:
            return QStringLiteral("product");
        case ProductColumn::ArticleNumber:
            return QStringLiteral("osn");
    }
    return {};
}

PickerPlace pickerPlace(ProductColumn column) {
    switch (column) {
        case ProductColumn::Code:
            return {77, 105, 130};
        case ProductColumn::Name:
            return {264, 105, 200};
        case ProductColumn::ArticleNumber:
            return {94, 137, 105};
    }
    return {0, 0, 0};
}

// Compares only left and top, never width. It checks each place that pickerPlace gives, so a
// change to those places is picked up here without further edits.
std::optional<ProductColumn> columnAtPicker(int left, int top) {
    for (ProductColumn column : kProductColumns) {
        const PickerPlace place = pickerPlace(column);
        if (place.left == left && place.top == top) {
            return column;
        }
    }
    return std::nullopt;
}

// Zero to four entries all give 54. For example, seven entries give 54 + 14 × 3 = 96.
int pickerHeight(int entries) {
    return 54 + 14 * std::max(0, entries - 4);
}

// A text without "|", the empty one included, gives a one-item list. "a||b" gives three items with
// an empty middle one.
QStringList specEntries(const QString& size) {
    if (!size.contains(QLatin1Char('|'))) {
        return {size};
    }
    return size.split(QLatin1Char('|'));
}

QString anyColourText(const QString& pickedColour) {
    return QString::fromUtf8(kAnyColour) + QStringLiteral("→") + pickedColour;
}

QString duplicateNameMessage(int count) {
    return QStringLiteral("共有") + QString::number(count) +
           QStringLiteral("个重复的产品名称，请从下拉框中选择或使用产品编号查询");
}

}  // namespace quorvane::core::products
