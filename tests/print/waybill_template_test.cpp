// The waybill template's stored texts: field boxes, the hidden list and the
// paper settings read leniently and written back unchanged.
#include <gtest/gtest.h>

#include "waybill_template.h"

namespace quorvane::testing {
namespace {

using print::FieldAlign;
using print::FieldBox;

// Fallback box: parsing overrides only the keys it reads validly, and every other value comes from
// here.
const FieldBox kFallback{QRectF(1, 2, 30, 7), 10, false, FieldAlign::Left};

// parseFieldBox splits on ';' and '=', trims blanks, ignores key case and unknown keys. A value
// that cannot be used keeps the fallback's value, such as a non-number, a negative width, a zero
// size or an unknown align. In the second case only align, h and x change.
TEST(WaybillTemplateText, FieldBoxesReadLenientlyOverTheFieldsDefault) {
    struct Case {
        const char* text;
        FieldBox expected;
    };
    const Case cases[] = {
        {"x=20.5;y=35;w=60;h=8;size=11;bold=1;align=right",
         {QRectF(20.5, 35, 60, 8), 11, true, FieldAlign::Right}},
        // Any order, blanks and case; unknown keys ignored.
        {" ALIGN = center ; colour=red; h=9 ;x=3", {QRectF(3, 2, 30, 9), 10, false, FieldAlign::Center}},
        // Bad numbers, a negative width and a zero size keep the defaults.
        {"x=abc;y=;w=-5;size=0;bold=yes;align=diagonal", kFallback},
        {"", kFallback},
        {"garbage without keys", kFallback},
        // Negative positions are allowed (a box moved beyond the paper's edge).
        {"x=-2;y=-1.5", {QRectF(-2, -1.5, 30, 7), 10, false, FieldAlign::Left}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print::parseFieldBox(QString::fromUtf8(c.text), kFallback), c.expected) << c.text;
    }
    const FieldBox box{QRectF(12.3, 45.6, 78.9, 10), 10.5, true, FieldAlign::Center};
    // formatFieldBox writes every key in a fixed order in shortest decimal form (10, not 10.0).
    // Parsing that text gives back the same box.
    EXPECT_EQ(print::formatFieldBox(box), "x=12.3;y=45.6;w=78.9;h=10;size=10.5;bold=1;align=center");
    EXPECT_EQ(print::parseFieldBox(print::formatFieldBox(box), kFallback), box);
}

TEST(WaybillTemplateText, HiddenListAndSettingsRoundTrip) {
    // parseHidden splits on '|', trims, and drops empty parts and names that are not waybill
    // fields. formatHidden writes in the field table's order, not the order given.
    EXPECT_EQ(print::parseHidden("c_tel| s_zip |nonsense||code"), (QSet<QString>{"c_tel", "s_zip", "code"}));
    EXPECT_EQ(print::formatHidden({"code", "s_name", "c_tel"}), "s_name|c_tel|code") << "table order";

    print::WaybillTemplate waybill;
    // The background value runs to the end of the text, so ';' and '=' inside the path survive.
    // formatSettings therefore writes background last.
    print::parseSettings(QStringLiteral("offset=-1.5,2;paper=216x140;background=/扫描/顺丰;面单=1.png"),
                         waybill);
    EXPECT_EQ(waybill.paperMm, QSizeF(216, 140));
    EXPECT_EQ(waybill.offsetMm, QPointF(-1.5, 2));
    EXPECT_EQ(waybill.background, QStringLiteral("/扫描/顺丰;面单=1.png"))
        << "the path is the rest of the text";
    EXPECT_EQ(print::formatSettings(waybill),
              QStringLiteral("paper=216x140;offset=-1.5,2;background=/扫描/顺丰;面单=1.png"));

    // A zero paper width and a non-numeric offset are rejected, so the template passed in keeps
    // its earlier paper and offset.
    print::WaybillTemplate kept = waybill;
    print::parseSettings(QStringLiteral("paper=0x100;offset=a,b"), kept);
    EXPECT_EQ(kept.paperMm, QSizeF(216, 140));
    EXPECT_EQ(kept.offsetMm, QPointF(-1.5, 2));
}

// Each carrier gets its own paper size, and a carrier with no built-in layout gets 230 × 127.
// Every field name has a box lying wholly on the paper.
TEST(WaybillTemplateText, BuiltInTemplatesFillEveryFieldOnTheCarriersPaper) {
    struct Case {
        const char* carrier;
        QSizeF paper;
    };
    for (const Case& c : {Case{"顺丰速运", {216, 140}}, Case{"韵达快运", {230, 127}}, Case{"EMS", {220, 110}},
                          Case{"某某物流", {230, 127}}}) {
        const print::WaybillTemplate waybill = print::builtInTemplate(QString::fromUtf8(c.carrier));
        EXPECT_EQ(waybill.paperMm, c.paper) << c.carrier;
        ASSERT_EQ(waybill.fields.size(), print::waybillFieldNames().size()) << c.carrier;
        for (const QString& field : print::waybillFieldNames()) {
            const QRectF box = waybill.fields.value(field).rect;
            EXPECT_TRUE(QRectF(QPointF(0, 0), c.paper).contains(box))
                << c.carrier << " " << field.toStdString();
        }
        // What is stored reads back as the same template.
        const print::WaybillTemplate back = print::templateFromColumns(print::templateColumns(waybill), {});
        EXPECT_EQ(back.paperMm, waybill.paperMm);
        EXPECT_EQ(back.hidden, waybill.hidden);
        EXPECT_EQ(back.fields, waybill.fields) << c.carrier;
    }
}

}  // namespace
}  // namespace quorvane::testing
