/*
 * Checks how the stored settings rows are read and written: SystemSettings and UserConfig take a
 * "|"-separated row through applyStored and give it back through toStored. Fields missing from a
 * short row keep their built-in values. It also checks how the department list is split and how
 * leadingNumber reads an integer from the start of a text.
 */
#include <gtest/gtest.h>

#include "core/settings/settings_text.h"
#include "support/qt_printers.h"

namespace quorvane::core::settings {
namespace {

TEST(SystemSettings, ShortRowsKeepTheBuiltInLabels) {
    SystemSettings settings;
    EXPECT_EQ(settings.sizeLabel(), QStringLiteral("产品规格"));
    EXPECT_EQ(settings.colourLabel(), QStringLiteral("产品颜色"));
    EXPECT_EQ(settings.classLabel(), QString());

    // A row of three fields sets only permission, shipping mode and carrier, so the labels keep
    // their built-in texts. The carrier is kept as text.
    settings.applyStored("0|0|0");
    EXPECT_EQ(settings.orderPermission(), 0);
    EXPECT_EQ(settings.shippingMode(), 0);
    EXPECT_EQ(settings.defaultCarrier(), "0");
    EXPECT_EQ(settings.sizeLabel(), QStringLiteral("产品规格"));
    EXPECT_EQ(settings.colourLabel(), QStringLiteral("产品颜色"));
}

TEST(SystemSettings, ReadsAndWritesTwelveFields) {
    SystemSettings settings;
    const QString stored = QStringLiteral(
        "1|1|7|HP 1|HP 2|类别|尺码|颜色|很好的买家哦，感谢您的光临！|某某公司|0571-1234|http://shop");
    // All twelve fields are taken in order, and toStored writes back exactly the row that was
    // read.
    settings.applyStored(stored);
    EXPECT_EQ(settings.orderPermission(), 1);
    EXPECT_EQ(settings.shippingMode(), 1);
    EXPECT_EQ(settings.defaultCarrier(), "7");
    EXPECT_EQ(settings.waybillPrinter(), "HP 1");
    EXPECT_EQ(settings.deliveryNotePrinter(), "HP 2");
    EXPECT_EQ(settings.classLabel(), QStringLiteral("类别"));
    EXPECT_EQ(settings.sizeLabel(), QStringLiteral("尺码"));
    EXPECT_EQ(settings.colourLabel(), QStringLiteral("颜色"));
    EXPECT_EQ(settings.company(), QStringLiteral("某某公司"));
    EXPECT_EQ(settings.afterSalesPhone(), "0571-1234");
    EXPECT_EQ(settings.website(), "http://shop");
    EXPECT_EQ(settings.toStored(), stored);
}

TEST(UserConfig, NewOperatorDefaults) {
    UserConfig config;
    EXPECT_EQ(closeBehaviourOf(config), CloseBehaviour::HideToTray) << "0 until four fields are loaded";
    // kNewOperatorDefault sets style 0, skin 1 and aero 1, and behaviour Ask. setField counts
    // fields from 1, so field 4 is the last of the four in "0|1|1|1". A row with only two fields
    // brings closeBehaviourOf back to HideToTray.
    config.applyStored(UserConfig::kNewOperatorDefault);
    EXPECT_EQ(config.style(), "0");
    EXPECT_EQ(config.skin(), "1");
    EXPECT_EQ(config.aero(), "1");
    EXPECT_EQ(closeBehaviourOf(config), CloseBehaviour::Ask);
    config.setField(4, "1");
    EXPECT_EQ(config.toStored(), "0|1|1|1");
    config.applyStored("1|blue.she");
    EXPECT_EQ(closeBehaviourOf(config), CloseBehaviour::HideToTray);
}

TEST(Departments, OneItemWithoutSeparator) {
    EXPECT_EQ(parseDepartments(QStringLiteral("综合部")), QStringList{QStringLiteral("综合部")});
    EXPECT_EQ(parseDepartments(QStringLiteral("综合部|销售部")),
              (QStringList{QStringLiteral("综合部"), QStringLiteral("销售部")}));
    // leadingNumber skips leading spaces and reads an optional sign and the digits that follow.
    // Text that starts with no digit gives 0.
    EXPECT_EQ(leadingNumber(" 12abc"), 12);
    EXPECT_EQ(leadingNumber("x1"), 0);
    EXPECT_EQ(leadingNumber("-3"), -3);
}

}  // namespace
}  // namespace quorvane::core::settings
