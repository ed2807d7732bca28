// The window-free rules of the catalogue lookup.
#include <gtest/gtest.h>

#include "core/products/product_lookup_rules.h"
#include "support/qt_printers.h"

namespace quorvane::core::products {
namespace {

// Every column's picker place must map back to that column through its top-left point, and the
// point (0,0) hits no column. Heights stay at 54 up to four items and then grow by 14 per item: 5
// gives 68 and 9 gives 54 + 5 × 14 = 124.
TEST(ProductLookupRules, PickerPlacesAndHeight) {
    for (ProductColumn column : kProductColumns) {
        const PickerPlace place = pickerPlace(column);
        EXPECT_EQ(columnAtPicker(place.left, place.top), column);
    }
    EXPECT_EQ(pickerPlace(ProductColumn::Name).width, 200);
    EXPECT_FALSE(columnAtPicker(0, 0).has_value());
    EXPECT_EQ(pickerHeight(1), 54);
    EXPECT_EQ(pickerHeight(4), 54);
    EXPECT_EQ(pickerHeight(5), 68);
    EXPECT_EQ(pickerHeight(9), 124);
}

TEST(ProductLookupRules, SpecEntriesAndMessages) {
    // specEntries splits at every "|" and keeps empty pieces. So "" gives one empty entry and
    // "S||L|" keeps both gaps, unlike splitSpecs in the catalogue.
    EXPECT_EQ(specEntries("S|M|L"), (QStringList{"S", "M", "L"}));
    EXPECT_EQ(specEntries(""), QStringList{""});
    EXPECT_EQ(specEntries("均码"), QStringList{"均码"});
    EXPECT_EQ(specEntries("S||L|"), (QStringList{"S", "", "L", ""}));
    EXPECT_EQ(duplicateNameMessage(2), "共有2个重复的产品名称，请从下拉框中选择或使用产品编号查询");
}

}  // namespace
}  // namespace quorvane::core::products
