/*
 * Converts a carrier's waybill template between its stored text columns and a WaybillTemplate,
 * checks it against the bounds declared in the header, and builds a starting layout for each
 * carrier. Field boxes, the hidden list and the `set` column each have a parse and format pair.
 * Parsing starts from a fallback and changes only what reads cleanly, and formatting rounds
 * numbers to one decimal. templateFromColumns runs those parsers over the columns that are present
 * and can list unreadable numbers, and templateProblems then bounds-checks the result. Field order
 * comes from kGeneric through waybillFieldNames.
 */
#include "waybill_template.h"

#include <cmath>
#include <optional>

namespace quorvane::print {
namespace {

// One field of the generic layout: its column name, designer caption, box in millimetres on the
// 230 × 127 mm paper, font size in points, and weight. builtInTemplate scales x and w by the width
// ratio and y and h by the height ratio, and uses size and bold unchanged.
struct GenericField {
    const char* name;
    const char* caption;
    double x, y, w, h, size;
    bool bold;
};

// The generic layout on a 230 × 127 mm waybill: the sender on the left, the
// receiver on the right, goods and date under the sender, notes and the
// tracking barcode under the receiver.
constexpr GenericField kGeneric[] = {
    {"s_name", "寄件人姓名", 22, 18, 36, 7, 11, true},
    {"s_city", "寄件城市", 22, 32, 30, 7, 10, false},
    {"s_address", "寄件地址", 22, 39, 86, 13, 10, false},
    {"s_account", "寄件人账号", 22, 53, 40, 7, 10, false},
    {"s_company", "寄件单位", 22, 25, 44, 7, 10, false},
    {"s_tel", "寄件人电话", 68, 25, 40, 7, 10, false},
    {"s_mobile", "寄件人手机", 68, 18, 40, 7, 10, false},
    {"s_zip", "寄件邮编", 86, 53, 22, 7, 10, false},
    {"u_sign", "寄件人签名", 22, 104, 36, 8, 11, false},
    {"month", "月", 66, 104, 10, 8, 11, false},
    {"day", "日", 80, 104, 10, 8, 11, false},
    {"c_name", "收件人姓名", 128, 18, 36, 7, 12, true},
    {"c_city", "收件城市", 128, 32, 30, 7, 10, false},
    {"c_address", "收件地址", 128, 39, 92, 13, 11, false},
    {"c_company", "收件单位", 128, 25, 46, 7, 10, false},
    {"c_tel", "收件人电话", 176, 25, 44, 7, 10, false},
    {"c_mobile", "收件人手机", 176, 18, 44, 7, 11, true},
    {"c_zip", "收件邮编", 198, 53, 22, 7, 10, false},
    {"explain", "物品说明", 22, 64, 86, 34, 9, false},
    {"notes", "备注", 128, 64, 92, 12, 9, false},
    {"notes2", "备注2", 128, 77, 92, 8, 9, false},
    {"code", "运单号条码", 138, 90, 72, 22, 9, false},
};
// The paper that the kGeneric coordinates are measured on. builtInTemplate divides by it to get
// its scale factors, so it must match the layout above.
constexpr QSizeF kGenericPaper{230, 127};

// A carrier's usual paper size. builtInTemplate picks it when the carrier name contains namePart,
// ignoring case.
struct CarrierPaper {
    const char* namePart;
    double width, height;
};

// The usual waybill sizes of the carriers a shop starts with.
constexpr CarrierPaper kCarrierPapers[] = {
    {"顺丰", 216, 140}, {"EMS", 220, 110},  {"韵达", 230, 127}, {"圆通", 230, 127},
    {"中通", 230, 127}, {"申通", 230, 127}, {"汇通", 230, 127}, {"宅急送", 230, 127},
};

// Splits "k=v;k=v" into a map whose keys are trimmed and lower-cased and whose values are trimmed.
// A part without '=', or one that starts with '=', is dropped. A repeated key keeps its last value
// because insert replaces it. Only the first '=' splits a part, so "x = 20.5 ; ;=3;Size=11" gives
// {x: "20.5", size: "11"}. A value cannot hold ';', which is why the background path is cut off
// before this runs.
QMap<QString, QString> keyValues(const QString& text) {
    QMap<QString, QString> values;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) {
            values.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
        }
    }
    return values;
}

// A finite number, or nullopt.
std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Rounds to one decimal for storage: 20.54 × 10 = 205.4, which rounds to 205 and gives 20.5. The
// 'g' format with 6 digits drops trailing zeros, so 35.0 is written as "35".
QString mm(double value) {
    return QString::number(std::round(value * 10) / 10, 'g', 6);
}

}  // namespace

// Built once, on the first call, from kGeneric and then kept. Its order is the table's column
// order, which formatHidden, templateColumns and templateProblems follow.
const QStringList& waybillFieldNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const GenericField& field : kGeneric) {
            list << QLatin1String(field.name);
        }
        return list;
    }();
    return names;
}

// A linear search over kGeneric. An unknown name comes back unchanged, so a message still shows
// something.
QString waybillFieldCaption(const QString& field) {
    for (const GenericField& generic : kGeneric) {
        if (field == QLatin1String(generic.name)) {
            return QString::fromUtf8(generic.caption);
        }
    }
    return field;
}

// Starts from fallback and overwrites only keys that read cleanly. x and y take any finite number;
// w, h and size take only a positive one. bold takes only "1" or "0", and align only left, center
// or right in any case. For example, "w=-5;size=abc;align=CENTER" with a fallback of w=60 and
// size=11 keeps w=60 and size=11 and sets Center.
FieldBox parseFieldBox(const QString& text, const FieldBox& fallback) {
    FieldBox box = fallback;
    const QMap<QString, QString> values = keyValues(text);
    // Writes into `into` only when the key is present, finite and, if positive is set, above zero.
    // A missing key yields an empty string, which number rejects.
    auto take = [&values](const char* key, double& into, bool positive) {
        if (const std::optional<double> value = number(values.value(QLatin1String(key)))) {
            if (!positive || *value > 0) {
                into = *value;
            }
        }
    };
    // take needs a double& to write into, but QRectF gives its parts only by value. So they are
    // copied out, updated and then put back together.
    double x = box.rect.x(), y = box.rect.y(), w = box.rect.width(), h = box.rect.height();
    take("x", x, false);
    take("y", y, false);
    take("w", w, true);
    take("h", h, true);
    box.rect = QRectF(x, y, w, h);
    take("size", box.pointSize, true);
    // Any other bold value, such as "true" or an empty one, keeps the fallback's weight.
    const QString bold = values.value(QStringLiteral("bold"));
    if (bold == QLatin1String("1")) {
        box.bold = true;
    } else if (bold == QLatin1String("0")) {
        box.bold = false;
    }
    const QString align = values.value(QStringLiteral("align")).toLower();
    if (align == QLatin1String("left")) {
        box.align = FieldAlign::Left;
    } else if (align == QLatin1String("center")) {
        box.align = FieldAlign::Center;
    } else if (align == QLatin1String("right")) {
        box.align = FieldAlign::Right;
    }
    return box;
}

// Writes every key, each number through mm, so the stored text is complete. For example, a box at
// (20.54, 35) of 60 × 8 mm, 11 pt, not bold and left-aligned gives
// "x=20.5;y=35;w=60;h=8;size=11;bold=0;align=left".
QString formatFieldBox(const FieldBox& box) {
    const char* align = box.align == FieldAlign::Center  ? "center"
                        : box.align == FieldAlign::Right ? "right"
                                                         : "left";
    return QStringLiteral("x=%1;y=%2;w=%3;h=%4;size=%5;bold=%6;align=%7")
        .arg(mm(box.rect.x()), mm(box.rect.y()), mm(box.rect.width()), mm(box.rect.height()),
             mm(box.pointSize), box.bold ? QStringLiteral("1") : QStringLiteral("0"), QLatin1String(align));
}

// Keeps only trimmed names that are fields, so blanks, unknown names and the empty parts from "||"
// vanish. Duplicates collapse in the set.
QSet<QString> parseHidden(const QString& text) {
    QSet<QString> hidden;
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const QString name = part.trimmed();
        if (waybillFieldNames().contains(name)) {
            hidden.insert(name);
        }
    }
    return hidden;
}

// Walks waybillFieldNames rather than the set, so the output is in table order and does not depend
// on QSet's iteration order.
QString formatHidden(const QSet<QString>& hidden) {
    QStringList names;
    for (const QString& name : waybillFieldNames()) {
        if (hidden.contains(name)) {
            names << name;
        }
    }
    return names.join(QLatin1Char('|'));
}

// Searches for "background=" without regard to case, anywhere in the text. Everything after those
// 11 characters is the path, ';' included, and only the part before it goes to keyValues. If it is
// absent, background stays as it was. paper must be two positive finite numbers around 'x'
// ("216X140" works after lowering), and offset two finite numbers around ','. Otherwise the
// template's values stay.
void parseSettings(const QString& text, WaybillTemplate& into) {
    QString head = text;
    const qsizetype background = text.indexOf(QLatin1String("background="), 0, Qt::CaseInsensitive);
    if (background >= 0) {
        into.background = text.mid(background + 11).trimmed();
        head = text.left(background);
    }
    const QMap<QString, QString> values = keyValues(head);
    const QStringList paper = values.value(QStringLiteral("paper")).toLower().split(QLatin1Char('x'));
    if (paper.size() == 2) {
        const std::optional<double> w = number(paper[0]);
        const std::optional<double> h = number(paper[1]);
        if (w && h && *w > 0 && *h > 0) {
            into.paperMm = QSizeF(*w, *h);
        }
    }
    const QStringList offset = values.value(QStringLiteral("offset")).split(QLatin1Char(','));
    if (offset.size() == 2) {
        const std::optional<double> x = number(offset[0]);
        const std::optional<double> y = number(offset[1]);
        if (x && y) {
            into.offsetMm = QPointF(*x, *y);
        }
    }
}

// background goes last so that parseSettings reads the path whole even when it contains ';'. Paper
// and offset pass through mm, so a width of 215.96 is stored as "216".
QString formatSettings(const WaybillTemplate& waybill) {
    return QStringLiteral("paper=%1x%2;offset=%3,%4;background=%5")
        .arg(mm(waybill.paperMm.width()), mm(waybill.paperMm.height()), mm(waybill.offsetMm.x()),
             mm(waybill.offsetMm.y()), waybill.background);
}

namespace {

// The values of a stored field box that are there but that reading it
// would pass over: no finite number, or a width, height or size that is not
// positive.
void unreadableValues(const QString& what, const QString& text, QStringList& problems) {
    const QMap<QString, QString> values = keyValues(text);
    for (const char* key : {"x", "y", "w", "h", "size"}) {
        const auto value = values.constFind(QLatin1String(key));
        // Absent or empty values are not reported; parseFieldBox quietly keeps the fallback for
        // them.
        if (value == values.constEnd() || value->isEmpty()) {
            continue;
        }
        const std::optional<double> read = number(*value);
        // x and y may be zero or negative. w, h and size must be above zero, the same rule that
        // take applies.
        const bool positive = qstrcmp(key, "x") != 0 && qstrcmp(key, "y") != 0;
        if (!read) {
            problems << what + QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + *value +
                            QStringLiteral("：不是数字");
        } else if (positive && *read <= 0) {
            problems << what + QLatin1Char(' ') + QLatin1String(key) + QLatin1Char('=') + *value +
                            QStringLiteral("：应大于 0");
        }
    }
}

// Gives, for example, "寄件人姓名（s_name）" with full-width brackets, the form that every problem
// message uses.
QString fieldName(const QString& field) {
    return waybillFieldCaption(field) + QStringLiteral("（") + field + QStringLiteral("）");
}

// Shows up to six significant digits without one-decimal rounding, so an out-of-range 1e308
// appears as "1e+308".
QString shown(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace

// Checks paper and offset first and returns at once if either fails, because every box is then
// measured against paperWidth and paperHeight. Every field is checked, hidden ones included. A
// field missing from fields is checked as a default FieldBox, whose empty rect at (0, 0) fails the
// w, h and x checks.
QStringList templateProblems(const WaybillTemplate& waybill) {
    QStringList problems;
    const double paperWidth = waybill.paperMm.width();
    const double paperHeight = waybill.paperMm.height();
    // Inclusive at both ends: a paper of exactly 20 or 500 mm passes.
    const auto within = [](double value, double low, double high) {
        return std::isfinite(value) && value >= low && value <= high;
    };
    for (const auto& [name, value] :
         {std::pair{QStringLiteral("宽"), paperWidth}, std::pair{QStringLiteral("高"), paperHeight}}) {
        if (!within(value, kSmallestPaperMm, kLargestPaperMm)) {
            problems << QStringLiteral("纸张%1=%2 mm：应在 %3 到 %4 mm 之间")
                            .arg(name, shown(value), shown(kSmallestPaperMm), shown(kLargestPaperMm));
        }
    }
    for (const auto& [name, value] : {std::pair{QStringLiteral("x"), waybill.offsetMm.x()},
                                      std::pair{QStringLiteral("y"), waybill.offsetMm.y()}}) {
        if (!within(value, -kLargestOffsetMm, kLargestOffsetMm)) {
            problems << QStringLiteral("打印偏移 %1=%2 mm：应在 %3 到 %4 mm 之间")
                            .arg(name, shown(value), shown(-kLargestOffsetMm), shown(kLargestOffsetMm));
        }
    }
    if (!problems.isEmpty()) {
        return problems;  // the boxes are measured against the paper
    }
    for (const QString& field : waybillFieldNames()) {
        const FieldBox box = waybill.fields.value(field);
        const QRectF& r = box.rect;
        const QString name = fieldName(field);
        // Width must lie between 0.1 mm and the paper width inclusive. On 230 mm paper, w=230
        // passes and w=0.05 fails.
        if (!within(r.width(), 0.1, paperWidth)) {
            problems << name + QStringLiteral(" w=%1 mm：应大于 0 且不超过纸宽 %2 mm")
                                   .arg(shown(r.width()), shown(paperWidth));
        }
        if (!within(r.height(), 0.1, paperHeight)) {
            problems << name + QStringLiteral(" h=%1 mm：应大于 0 且不超过纸高 %2 mm")
                                   .arg(shown(r.height()), shown(paperHeight));
        }
        // A box needs only to overlap the paper horizontally. x=-10 with w=20 passes because it
        // ends at 10. x=-10 with w=10 fails because it ends at 0, and an x equal to the paper
        // width fails as well.
        if (!std::isfinite(r.x()) || r.x() >= paperWidth || r.x() + r.width() <= 0) {
            problems << name + QStringLiteral(" x=%1 mm：不在纸张上（纸宽 %2 mm）")
                                   .arg(shown(r.x()), shown(paperWidth));
        }
        if (!std::isfinite(r.y()) || r.y() >= paperHeight || r.y() + r.height() <= 0) {
            problems << name + QStringLiteral(" y=%1 mm：不在纸张上（纸高 %2 mm）")
                                   .arg(shown(r.y()), shown(paperHeight));
        }
        if (!within(box.pointSize, kSmallestPointSize, kLargestPointSize)) {
            problems << name + QStringLiteral(" size=%1：字号应在 %2 到 %3 之间")
                                   .arg(shown(box.pointSize), shown(kSmallestPointSize),
                                        shown(kLargestPointSize));
        }
    }
    return problems;
}

// When problems is given, the raw `set` text and each present field column are scanned first,
// because the parsers below keep fallback values without saying so. `set` clears the background
// before parsing, so a `set` without "background=" yields no background rather than the
// fallback's. `hide` replaces the hidden set outright. Each present field column is parsed against
// the fallback's box for that field, and other columns are ignored.
WaybillTemplate templateFromColumns(const QMap<QString, QString>& columns, const WaybillTemplate& fallback,
                                    QStringList* problems) {
    if (problems) {
        if (columns.contains(QStringLiteral("set"))) {
            QString head = columns.value(QStringLiteral("set"));
            const qsizetype background = head.indexOf(QLatin1String("background="), 0, Qt::CaseInsensitive);
            if (background >= 0) {
                head = head.left(background);
            }
            const QMap<QString, QString> values = keyValues(head);
            for (const auto& [key, separator] : {std::pair{QStringLiteral("paper"), QLatin1Char('x')},
                                                 std::pair{QStringLiteral("offset"), QLatin1Char(',')}}) {
                const QString value = values.value(key);
                const QStringList parts = value.toLower().split(separator);
                const bool paper = key == QLatin1String("paper");
                // number is called again for the positivity test only after both parts have read,
                // so the dereference always has a value. "paper=230x0" reads but fails as a paper,
                // "paper=230" fails for having one part, and "offset=-3,2" passes.
                const bool readable = parts.size() == 2 && number(parts[0]) && number(parts[1]) &&
                                      (!paper || (*number(parts[0]) > 0 && *number(parts[1]) > 0));
                if (!value.isEmpty() && !readable) {
                    *problems << (paper ? QStringLiteral("纸张") : QStringLiteral("打印偏移")) +
                                     QLatin1Char(' ') + key + QLatin1Char('=') + value +
                                     QStringLiteral("：不是有效的数值");
                }
            }
        }
        for (const QString& name : waybillFieldNames()) {
            if (columns.contains(name)) {
                unreadableValues(fieldName(name), columns.value(name), *problems);
            }
        }
    }
    WaybillTemplate waybill = fallback;
    if (columns.contains(QStringLiteral("set"))) {
        waybill.background.clear();
        parseSettings(columns.value(QStringLiteral("set")), waybill);
    }
    if (columns.contains(QStringLiteral("hide"))) {
        waybill.hidden = parseHidden(columns.value(QStringLiteral("hide")));
    }
    for (const QString& name : waybillFieldNames()) {
        if (columns.contains(name)) {
            waybill.fields[name] = parseFieldBox(columns.value(name), fallback.fields.value(name));
        }
    }
    return waybill;
}

// Always writes set, hide and all field columns, so a stored row is complete. A field absent from
// fields is written as a default FieldBox.
QMap<QString, QString> templateColumns(const WaybillTemplate& waybill) {
    QMap<QString, QString> columns;
    columns.insert(QStringLiteral("set"), formatSettings(waybill));
    columns.insert(QStringLiteral("hide"), formatHidden(waybill.hidden));
    for (const QString& name : waybillFieldNames()) {
        columns.insert(name, formatFieldBox(waybill.fields.value(name)));
    }
    return columns;
}

// Takes the paper of the first kCarrierPapers entry whose name part appears in carrierName,
// ignoring case, and otherwise the generic paper. Each generic box is scaled and rounded to whole
// millimetres. For 216 × 140 mm, sx ≈ 0.939 and sy ≈ 1.102, so s_name at (22, 18, 36, 7) becomes
// (21, 20, 34, 8). Alignment stays Left, the FieldBox default.
WaybillTemplate builtInTemplate(const QString& carrierName) {
    WaybillTemplate waybill;
    waybill.paperMm = kGenericPaper;
    for (const CarrierPaper& paper : kCarrierPapers) {
        if (carrierName.contains(QString::fromUtf8(paper.namePart), Qt::CaseInsensitive)) {
            waybill.paperMm = QSizeF(paper.width, paper.height);
            break;
        }
    }
    const double sx = waybill.paperMm.width() / kGenericPaper.width();
    const double sy = waybill.paperMm.height() / kGenericPaper.height();
    for (const GenericField& field : kGeneric) {
        FieldBox box;
        box.rect = QRectF(std::round(field.x * sx), std::round(field.y * sy), std::round(field.w * sx),
                          std::round(field.h * sy));
        box.pointSize = field.size;
        box.bold = field.bold;
        waybill.fields.insert(QLatin1String(field.name), box);
    }
    // The account and the second note line are seldom on a form.
    waybill.hidden = {QStringLiteral("s_account"), QStringLiteral("notes2")};
    return waybill;
}

}  // namespace quorvane::print
