// The rules of the catalogue lookup in the order windows that need no window:
// the three searchable columns, where the product picker stands under each box
// and how tall it grows, the spec list of a product, and the message of a
// product name stored more than once (the statements are in
// db/product_statements.h).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::core::products {

// The three product boxes of the line editor and the column each searches.
enum class ProductColumn {
    Code,           // 产品编号框: product.sn
    Name,           // 产品名称框: product.product
    ArticleNumber,  // 产品货号框: product.osn
};

inline constexpr ProductColumn kProductColumns[] = {ProductColumn::Code, ProductColumn::Name,
                                                    ProductColumn::ArticleNumber};

// "sn", "product" or "osn".
QString columnName(ProductColumn column);

// Where the picker stands under a box: left, top, width.
struct PickerPlace {
    int left;
    int top;
    int width;
};
PickerPlace pickerPlace(ProductColumn column);
// The box under which a picker at this position stands; nullopt for none.
std::optional<ProductColumn> columnAtPicker(int left, int top);
// 54 pixels for up to four entries, 14 more for every entry beyond the fourth.
int pickerHeight(int entries);

// The spec entries of a product's size text: one per "|"-separated part
// (empty parts included), or the text itself when it holds no "|".
QStringList specEntries(const QString& size);

// The warning for an exact name lookup that finds several products.
QString duplicateNameMessage(int count);

// The colour box's first entry: no colour asked for.
inline constexpr const char* kAnyColour = "无要求";
// A line entered with "无要求" shows the colour picked for it: "无要求→黑色".
QString anyColourText(const QString& pickedColour);

}  // namespace quorvane::core::products
