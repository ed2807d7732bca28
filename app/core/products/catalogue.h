// The product catalogue as the product module keeps it: a product with its
// spec list and colour variants, a product class, and the rules that need no
// window or database: the spec list joined and split by "|", cost, price and
// stock read leniently and written as plain decimals, what a product or class
// must hold before it can be stored, and the messages of refused changes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::core::products {

// One colour variant (a `product_s` row).
struct CatalogueVariant {
    QString id;  // empty for a variant not stored yet
    QString colour;
    QString cost;
    QString price;
    QString stock;
    // The picture's image file bytes; nullopt leaves a stored variant's
    // picture as it is (pictures are read only when they are needed).
    std::optional<QByteArray> picture;
};

// One product (a `product` row) with its variants.
struct CatalogueProduct {
    QString id;  // empty for a product not stored yet
    QString sn;
    QString osn;
    QString className;
    QString name;
    QStringList specs;
    QList<CatalogueVariant> variants;
};

// A product class: two levels, parentId "0" for a top class.
struct ProductClass {
    QString id;
    QString parentId;
    QString name;
};

// The widths of the catalogue's columns, in characters.
inline constexpr int kCodeWidth = 20;       // product.sn, product.osn
inline constexpr int kClassNameWidth = 50;  // class.classname, product.class
inline constexpr int kProductNameWidth = 255;
inline constexpr int kColourWidth = 255;
inline constexpr int kNumberWidth = 10;  // product_s.cost, price, stock
// The largest picture the `pic` column (blob) holds.
inline constexpr int kPictureLimit = 65535;

// The stored spec list: the specs joined by "|".
QString joinSpecs(const QStringList& specs);
// The specs of a stored spec list: one per "|"-separated part; none for an
// empty text.
QStringList splitSpecs(const QString& size);
// The specs typed one per line: blanks trimmed, empty lines dropped, and a "|"
// inside a line separating specs as well.
QStringList specsFromLines(const QString& lines);

// Cost and price as stored: the leading decimal number as plain decimal text
// ("12.50元" gives "12.5"); an empty text stays empty.
QString amountText(const QString& typed);
// Stock as stored: the whole number typed; an empty text stays empty.
QString stockText(const QString& typed);
// A product with its numbers written as stored (variantNumberEntry; a number
// that is refused stays as typed, for productProblem to name) and its texts
// trimmed.
CatalogueProduct normalised(CatalogueProduct product);

// The numbers of a variant. Cost and price are money (a decimal ≥ 0 with at
// most two decimals), the stock a whole number ≥ 0, each empty for none: the
// rule of core/orders/amounts.h, for the product window and the import alike.
enum class VariantNumber { Cost, Price, Stock };
// The caption a message names a number by: 成本, 价格, 库存.
QString variantNumberCaption(VariantNumber number);
// A typed number as stored (plain decimal text; empty stays empty), or the
// problem without the field's name ("“xyz”不是有效的金额").
struct VariantNumberEntry {
    QString stored;
    QString problem;
};
VariantNumberEntry variantNumberEntry(VariantNumber number, const QString& typed);
// The first number of a variant that cannot be stored, with its message
// ("颜色“红色”的价格：“xyz”不是有效的金额").
struct VariantNumberProblem {
    VariantNumber number;
    QString message;
};
std::optional<VariantNumberProblem> variantNumberProblem(const CatalogueVariant& variant);

// Why a product cannot be stored as it is (the message for the operator), or
// nullopt when it can.
std::optional<QString> productProblem(const CatalogueProduct& product);
// Why a class name cannot be stored, or nullopt.
std::optional<QString> classNameProblem(const QString& name);

// The messages of refused changes.
QString duplicateCodeMessage(const QString& sn);
QString productInUseMessage(int orders);
QString variantInUseMessage(const QString& colour, int orders);
QString duplicateClassMessage(const QString& name);
QString classInUseMessage(int products, int subclasses);

}  // namespace quorvane::core::products
