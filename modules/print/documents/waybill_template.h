// A carrier's waybill template: where each field of a pre-printed waybill is
// printed, which fields are left out, the paper and the print offset. Stored
// in table `template`, one row per carrier (`eid` = the carrier's id), every
// column a text:
//
//  - each field column (s_name ... code) holds one field box:
//        "x=20.5;y=35;w=60;h=8;size=11;bold=0;align=left"
//    x, y: the box's top-left corner in millimetres from the paper's top-left
//    corner; w, h: its width and height in millimetres; size: the font size
//    in points (for `code`, that of the digits under the bars); bold: 1 or 0;
//    align: left, center or right. Keys may come in any order and are matched
//    without regard to case or blanks; unknown keys are ignored; a missing
//    key, a bad number or a negative size keeps the field's default value.
//  - `hide` lists the hidden field names joined by "|" (unknown names are
//    ignored).
//  - `set` holds "paper=230x127;offset=0,0;background=<file path>": the paper
//    width × height in millimetres, the print offset (x,y in millimetres,
//    added to every box when printing, to calibrate a printer) and the path of
//    the background picture (a scan of the carrier's form shown by the
//    designer only; never printed). The background is the last key because a
//    path may contain ";": everything after "background=" is the path.
//
// Every value is checked when a template is read (templateProblems): paper
// 20–500 mm, print offset within ±50 mm, each box at least partly on the
// paper and no larger than it, fonts 4–72 pt, and every number readable. A
// template with a problem is reported, never printed.
//
// The functions here are pure: text in, values out.
#pragma once

#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace quorvane::print {

enum class FieldAlign { Left, Center, Right };

struct FieldBox {
    QRectF rect;  // millimetres on the paper
    double pointSize = 10;
    bool bold = false;
    FieldAlign align = FieldAlign::Left;

    bool operator==(const FieldBox&) const = default;
};

struct WaybillTemplate {
    QSizeF paperMm{230, 127};
    QPointF offsetMm;
    QString background;
    QMap<QString, FieldBox> fields;  // every field of waybillFieldNames()
    QSet<QString> hidden;

    bool isHidden(const QString& field) const { return hidden.contains(field); }
};

// The field columns of `template` in their table order.
const QStringList& waybillFieldNames();
// What the designer calls a field ("寄件人姓名" for s_name, ...).
QString waybillFieldCaption(const QString& field);

FieldBox parseFieldBox(const QString& text, const FieldBox& fallback);
QString formatFieldBox(const FieldBox& box);

QSet<QString> parseHidden(const QString& text);
QString formatHidden(const QSet<QString>& hidden);  // in table order

// Reads `set` into the template's paper, offset and background; what is
// missing or bad keeps the template's value.
void parseSettings(const QString& text, WaybillTemplate& into);
QString formatSettings(const WaybillTemplate& waybill);

inline constexpr double kSmallestPaperMm = 20;
inline constexpr double kLargestPaperMm = 500;
inline constexpr double kLargestOffsetMm = 50;
inline constexpr double kSmallestPointSize = 4;
inline constexpr double kLargestPointSize = 72;

// The template from its stored columns (column name → text); what a column
// lacks comes from the fallback. problems, when given, receives every value
// that is there but cannot be read as a number, with its field.
WaybillTemplate templateFromColumns(const QMap<QString, QString>& columns, const WaybillTemplate& fallback,
                                    QStringList* problems = nullptr);
// Every value of the template outside its bounds, each named with its field
// and value ("寄件人姓名（s_name）x=1e+308 mm：不在纸张上"); empty when the
// template can be printed.
QStringList templateProblems(const WaybillTemplate& waybill);
// The columns to store: `set`, `hide` and every field column.
QMap<QString, QString> templateColumns(const WaybillTemplate& waybill);

// The built-in starting layout for a carrier: the usual paper of the carriers
// the program knows by name (韵达, 顺丰, 圆通, 中通, 申通, EMS ...), a
// generic 230 × 127 mm layout scaled to it, for any other carrier.
WaybillTemplate builtInTemplate(const QString& carrierName);

}  // namespace quorvane::print
