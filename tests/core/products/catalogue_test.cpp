// The catalogue's rules without a database: the spec list, the lenient numbers
// and what a product must hold before it is stored.
#include <gtest/gtest.h>

#include "core/orders/order_numbers.h"
#include "core/products/catalogue.h"
#include "support/qt_printers.h"

namespace quorvane::core::products {
namespace {

// specsFromLines breaks the text at line breaks and at "|", trims each piece and drops the blank
// ones, so " S \r\n\nM|L\n  \nXL" gives the four specs S, M, L and XL. joinSpecs stores them
// joined by "|", and splitSpecs reads that back to the same list. An empty stored text gives no
// specs at all, and a single spec with no separator stays one entry.
TEST(CatalogueRules, SpecListTypedOnePerLineIsStoredJoinedAndReadBack) {
    const QStringList specs = specsFromLines(QStringLiteral(" S \r\n\nM|L\n  \nXL"));
    EXPECT_EQ(specs, (QStringList{"S", "M", "L", "XL"}));
    EXPECT_EQ(joinSpecs(specs), "S|M|L|XL");
    EXPECT_EQ(splitSpecs(joinSpecs(specs)), specs);
    EXPECT_EQ(splitSpecs(QString()), QStringList());
    EXPECT_EQ(splitSpecs(QStringLiteral("均码")), QStringList{"均码"});
}

// Traced cases: "12.50元" drops the trailing text, giving amount 12.5 and stock 12. Stock cuts
// toward zero, so "-3.7" gives -3 and ".5" gives 0. Text with no number ("abc") becomes "0", while
// empty input stays empty. "-0", "+4", "007" and "5." lose their sign, leading zeros or bare
// point.
TEST(CatalogueRules, AmountsAndStockAreReadLenientlyAndWrittenPlain) {
    const struct {
        const char* typed;
        const char* amount;
        const char* stock;
    } cases[] = {
        {"12.50元", "12.5", "12"}, {" 30 ", "30", "30"}, {"", "", ""},          {"abc", "0", "0"},
        {"-3.7", "-3.7", "-3"},    {".5", "0.5", "0"},   {"007", "7", "7"},     {"20.50", "20.5", "20"},
        {"-0", "0", "0"},          {"5.", "5", "5"},     {"0.25", "0.25", "0"}, {"+4", "4", "4"},
    };
    for (const auto& c : cases) {
        // The typed text is streamed into the failure message so a failing row can be found in the
        // table.
        EXPECT_EQ(amountText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.amount)) << c.typed;
        EXPECT_EQ(stockText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stock)) << c.typed;
    }
    // Text already written plain comes back as the round trip through a
    // number writes it, whatever its length and digits.
    for (const char* typed : {"0", "-12", "99.99", "0.001", "123456789012345", "1234567890123456",
                              "12345678901234.5", "1.234567890123456", "-0.5", "100", "3.14159"}) {
        const QString text = QString::fromLatin1(typed);
        // The expected text comes from the order helpers, so the catalogue writes an amount with
        // the same digits as orders do, including the 15- and 16-digit values.
        EXPECT_EQ(amountText(text), orders::decimalText(orders::parseAmount(text))) << typed;
        // Stock is expected to be whatever parseQuantity makes of the text, printed with
        // QString::number, so "99.99" is held to that helper's result.
        EXPECT_EQ(stockText(text), QString::number(orders::parseQuantity(text))) << typed;
    }
}

// The valid product's second row has empty cost, price and stock and a 100-byte picture, so empty
// numbers and small pictures raise no problem.
TEST(CatalogueRules, ProductProblems) {
    CatalogueProduct good;
    good.sn = "A1";
    good.name = QStringLiteral("连衣裙");
    // After an empty first member, each row holds colour, cost, price, stock and an optional
    // picture, in that order, as the normalised test below shows.
    good.variants = {{{}, QStringLiteral("红色"), "10", "20", "5", std::nullopt},
                     {{}, QStringLiteral("蓝色"), "", "", "", QByteArray(100, 'x')}};
    EXPECT_EQ(productProblem(good), std::nullopt);

    // Each case breaks one rule. The limits are 20 characters for the code and the article number
    // (21 fails), 10 characters for a number ("12345678901" has 11) and 65536 bytes for a picture.
    // Row problems name the row's colour.
    const struct {
        const char* what;
        std::function<void(CatalogueProduct&)> change;
        const char* message;
    } cases[] = {
        {"no code", [](CatalogueProduct& p) { p.sn.clear(); }, "请输入产品编号"},
        {"no name", [](CatalogueProduct& p) { p.name.clear(); }, "请输入产品名称"},
        {"long code", [](CatalogueProduct& p) { p.sn = QString(21, 'x'); }, "产品编号不能超过20个字"},
        {"long article number", [](CatalogueProduct& p) { p.osn = QString(21, 'x'); },
         "原编号/货号不能超过20个字"},
        {"no colour", [](CatalogueProduct& p) { p.variants[1].colour.clear(); }, "请输入每一行的颜色"},
        {"same colour twice", [](CatalogueProduct& p) { p.variants[1].colour = QStringLiteral("红色"); },
         "颜色“红色”重复了"},
        {"long price", [](CatalogueProduct& p) { p.variants[0].price = "12345678901"; },
         "颜色“红色”的数字不能超过10个字"},
        {"picture over the column",
         [](CatalogueProduct& p) { p.variants[1].picture = QByteArray(65536, 'x'); }, "颜色“蓝色”的图片太大"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the valid product, so exactly one problem is
        // present and its message is the one expected.
        CatalogueProduct product = good;
        c.change(product);
        EXPECT_EQ(productProblem(product), std::optional<QString>(QString::fromUtf8(c.message))) << c.what;
    }
}

// normalised trims the code, name and colour and rewrites each number by the lenient rule: "8.00"
// becomes 8, "19.90元" becomes 19.9 and " 03 " becomes 3.
TEST(CatalogueRules, NormalisedProductTrimsTextsAndWritesNumbersPlain) {
    CatalogueProduct product;
    product.sn = " A1 ";
    product.name = QStringLiteral(" 裙 ");
    product.variants = {{{}, QStringLiteral(" 红色 "), "8.00", "19.90元", " 03 ", std::nullopt}};
    const CatalogueProduct stored = normalised(product);
    EXPECT_EQ(stored.sn, "A1");
    EXPECT_EQ(stored.name, QStringLiteral("裙"));
    EXPECT_EQ(stored.variants[0].colour, QStringLiteral("红色"));
    EXPECT_EQ(stored.variants[0].cost, "8");
    EXPECT_EQ(stored.variants[0].price, "19.9");
    EXPECT_EQ(stored.variants[0].stock, "3");
}

TEST(CatalogueRules, RefusalMessagesCount) {
    // classInUseMessage takes the product count, then the subclass count. It names only the counts
    // that are not zero and joins both when both are present.
    EXPECT_EQ(classInUseMessage(3, 0), QStringLiteral("该分类下还有3个产品，不能删除"));
    EXPECT_EQ(classInUseMessage(0, 2), QStringLiteral("该分类下还有2个子分类，不能删除"));
    EXPECT_EQ(classInUseMessage(1, 1), QStringLiteral("该分类下还有1个产品和1个子分类，不能删除"));
    // A name of spaces only counts as no name; 51 characters is one over the limit of 50.
    EXPECT_EQ(classNameProblem(QStringLiteral("  ")),
              std::optional<QString>(QStringLiteral("请输入分类名称")));
    EXPECT_EQ(classNameProblem(QString(51, 'x')),
              std::optional<QString>(QStringLiteral("分类名称不能超过50个字")));
}

}  // namespace
}  // namespace quorvane::core::products
