/*
 * Implements the catalogue rules that need no window or database: spec lists joined and split on
 * "|", cost, price and stock turned into stored text, and the checks and messages around storing
 * products and classes. The usual path is normalised, which trims a product's texts and rewrites
 * each variant number through variantNumberEntry. productProblem then reports the first thing that
 * still cannot be stored. Number texts already in stored form skip the parse through
 * isWrittenBack.
 */
#include "core/products/catalogue.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "core/orders/amounts.h"
#include "core/orders/order_numbers.h"

namespace quorvane::core::products {
namespace {

// Builds the message for a field that is over its column width, with the width given in
// characters.
QString tooLong(const QString& what, int width) {
    return what + QStringLiteral("不能超过") + QString::number(width) + QStringLiteral("个字");
}

}  // namespace

QString joinSpecs(const QStringList& specs) {
    return specs.join(QLatin1Char('|'));
}

QStringList splitSpecs(const QString& size) {
    if (size.isEmpty()) {
        return {};
    }
    // Splitting keeps empty parts, so "a||b" gives three specs with an empty one in the middle.
    // Only a wholly empty text gives none.
    return size.split(QLatin1Char('|'));
}

QStringList specsFromLines(const QString& lines) {
    QStringList specs;
    // Splits on CR, LF and "|" alike. A CRLF line end yields an empty part, which is then dropped.
    for (const QString& part : lines.split(QRegularExpression(QStringLiteral("[\\r\\n|]")))) {
        const QString spec = part.trimmed();
        if (!spec.isEmpty()) {
            specs << spec;
        }
    }
    return specs;
}

// Whether text is a number already written as the rules write it back: an
// optional minus, an integer part without leading zeros, and a fraction
// without trailing zeros (none when fraction is false), at most 15 digits in
// all, so the round trip through a double gives the same text. The common
// case of an import skips that round trip.
bool isWrittenBack(const QString& text, bool fraction) {
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype integerStart = i;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        ++i;
    }
    const qsizetype integerDigits = i - integerStart;
    // An integer part is required, and a leading zero is allowed only for a lone 0: "012" and ".5"
    // fail.
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == QLatin1Char('0'))) {
        return false;
    }
    qsizetype digits = integerDigits;
    if (i < n && fraction && text[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            ++i;
        }
        // A point must be followed by digits that end in a non-zero one: "1." and "1.50" fail,
        // while "1.05" passes.
        if (i == fractionStart || text[i - 1] == QLatin1Char('0')) {
            return false;
        }
        digits += i - fractionStart;
    }
    // Any text left over fails, such as "1.5" when fraction is false, or "12元".
    if (i != n || digits > 15) {
        return false;
    }
    // "-0" is written back as "0".
    return !(integerStart == 1 && n == 2 && text[1] == QLatin1Char('0'));
}

QString amountText(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || isWrittenBack(text, true)) {
        // Text already in stored form comes back unchanged, and an empty text comes back as a null
        // QString. "12.50元" fails the test and goes through parseAmount instead.
        return text.isEmpty() ? QString() : text;
    }
    return orders::decimalText(orders::parseAmount(text));
}

QString stockText(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || isWrittenBack(text, false)) {
        return text.isEmpty() ? QString() : text;
    }
    // "007" fails the leading-zero test, so it is parsed by parseQuantity and written with
    // QString::number.
    return QString::number(orders::parseQuantity(text));
}

QString variantNumberCaption(VariantNumber number) {
    switch (number) {
        case VariantNumber::Cost:
            return QStringLiteral("成本");
        case VariantNumber::Price:
            return QStringLiteral("价格");
        case VariantNumber::Stock:
            return QStringLiteral("库存");
    }
    return {};
}

VariantNumberEntry variantNumberEntry(VariantNumber number, const QString& typed) {
    // Blank text is neither a number nor a problem, so both fields come back empty.
    if (typed.trimmed().isEmpty()) {
        return {};
    }
    // Text already written as stored skips the rule's copies (the import
    // hands over thousands of them).
    if (isWrittenBack(typed, number != VariantNumber::Stock) && !typed.startsWith(QLatin1Char('-'))) {
        // The fast path only covers non-negative text already in stored form with at most two
        // decimals: "12.5" is returned as is. "12.345", "-3" or " 12" (whose blank fails
        // isWrittenBack) go to enteredNumber, which gives either the stored text or the problem.
        const qsizetype point = typed.indexOf(QLatin1Char('.'));
        if (point < 0 || typed.size() - point - 1 <= 2) {
            return {typed, {}};
        }
    }
    const orders::NumberEntry entry = orders::enteredNumber(
        number == VariantNumber::Stock ? orders::NumberKind::Stock : orders::NumberKind::Money, typed);
    return {entry.stored, entry.problem};
}

std::optional<VariantNumberProblem> variantNumberProblem(const CatalogueVariant& variant) {
    const std::pair<VariantNumber, const QString*> numbers[] = {{VariantNumber::Cost, &variant.cost},
                                                                {VariantNumber::Price, &variant.price},
                                                                {VariantNumber::Stock, &variant.stock}};
    // Checked in the order cost, price, stock, and only the first refused number is reported.
    for (const auto& [number, text] : numbers) {
        const VariantNumberEntry entry = variantNumberEntry(number, *text);
        if (!entry.problem.isEmpty()) {
            return VariantNumberProblem{number, QStringLiteral("颜色“") + variant.colour.trimmed() +
                                                    QStringLiteral("”的") + variantNumberCaption(number) +
                                                    QStringLiteral("：") + entry.problem};
        }
    }
    return std::nullopt;
}

// Takes the product by value and returns the changed copy. Ids, specs and pictures pass through
// unchanged.
CatalogueProduct normalised(CatalogueProduct product) {
    product.sn = product.sn.trimmed();
    product.osn = product.osn.trimmed();
    product.className = product.className.trimmed();
    product.name = product.name.trimmed();
    for (qsizetype i = 0; i < product.variants.size(); ++i) {
        // Read first, written only when a value changes: a list shared with
        // the caller is then not copied for nothing.
        const CatalogueVariant& read = std::as_const(product.variants)[i];
        QString colour = read.colour.trimmed();
        // A refused number stays as typed: productProblem names it.
        const auto stored = [](VariantNumber number, const QString& typed) {
            const VariantNumberEntry entry = variantNumberEntry(number, typed);
            return entry.problem.isEmpty() ? entry.stored : typed.trimmed();
        };
        QString cost = stored(VariantNumber::Cost, read.cost);
        QString price = stored(VariantNumber::Price, read.price);
        QString stock = stored(VariantNumber::Stock, read.stock);
        if (colour != read.colour || cost != read.cost || price != read.price || stock != read.stock) {
            CatalogueVariant& variant = product.variants[i];
            variant.colour = std::move(colour);
            variant.cost = std::move(cost);
            variant.price = std::move(price);
            variant.stock = std::move(stock);
        }
    }
    return product;
}

// The emptiness and width tests do not trim. normalised trims sn, osn, className, name and each
// colour before this runs.
std::optional<QString> productProblem(const CatalogueProduct& product) {
    if (product.sn.isEmpty()) {
        return QStringLiteral("请输入产品编号");
    }
    if (product.name.isEmpty()) {
        return QStringLiteral("请输入产品名称");
    }
    if (product.sn.size() > kCodeWidth) {
        return tooLong(QStringLiteral("产品编号"), kCodeWidth);
    }
    if (product.osn.size() > kCodeWidth) {
        return tooLong(QStringLiteral("原编号/货号"), kCodeWidth);
    }
    if (product.className.size() > kClassNameWidth) {
        return tooLong(QStringLiteral("分类名称"), kClassNameWidth);
    }
    if (product.name.size() > kProductNameWidth) {
        return tooLong(QStringLiteral("产品名称"), kProductNameWidth);
    }
    for (qsizetype i = 0; i < product.variants.size(); ++i) {
        const CatalogueVariant& variant = product.variants[i];
        if (variant.colour.isEmpty()) {
            return QStringLiteral("请输入每一行的颜色");
        }
        if (variant.colour.size() > kColourWidth) {
            return tooLong(QStringLiteral("颜色"), kColourWidth);
        }
        // A product has a few colours: the earlier ones are compared in turn.
        const auto earlier = product.variants.cbegin() + i;
        // Each colour is compared exactly against the earlier variants only, so the second of two
        // equal colours is the one reported.
        if (std::any_of(product.variants.cbegin(), earlier,
                        [&](const CatalogueVariant& other) { return other.colour == variant.colour; })) {
            return QStringLiteral("颜色“") + variant.colour + QStringLiteral("”重复了");
        }
        if (const std::optional<VariantNumberProblem> problem = variantNumberProblem(variant)) {
            return problem->message;
        }
        // The width test runs after the number test, on the text as it stands: "12345678.5" (10
        // characters) fits, while "123456789.5" does not.
        for (const QString* number : {&variant.cost, &variant.price, &variant.stock}) {
            if (number->size() > kNumberWidth) {
                return QStringLiteral("颜色“") + variant.colour + QStringLiteral("”的") +
                       tooLong(QStringLiteral("数字"), kNumberWidth);
            }
        }
        // A picture left as nullopt is not checked. Only new bytes are measured against the blob
        // limit.
        if (variant.picture && variant.picture->size() > kPictureLimit) {
            return QStringLiteral("颜色“") + variant.colour + QStringLiteral("”的图片太大");
        }
    }
    return std::nullopt;
}

std::optional<QString> classNameProblem(const QString& name) {
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("请输入分类名称");
    }
    // The width counts the trimmed name, so blanks around it do not count against the 50.
    if (name.trimmed().size() > kClassNameWidth) {
        return tooLong(QStringLiteral("分类名称"), kClassNameWidth);
    }
    return std::nullopt;
}

QString duplicateCodeMessage(const QString& sn) {
    return QStringLiteral("产品编号“") + sn + QStringLiteral("”已经存在，请使用其它编号");
}

QString productInUseMessage(int orders) {
    return QStringLiteral("该产品已被") + QString::number(orders) +
           QStringLiteral("个订单使用，不能删除，否则这些订单将找不到它");
}

QString variantInUseMessage(const QString& colour, int orders) {
    return QStringLiteral("颜色“") + colour + QStringLiteral("”已被") + QString::number(orders) +
           QStringLiteral("个订单使用，不能删除");
}

QString duplicateClassMessage(const QString& name) {
    return QStringLiteral("分类“") + name + QStringLiteral("”已经存在");
}

QString classInUseMessage(int products, int subclasses) {
    QString text = QStringLiteral("该分类下还有");
    // Each count appears only when it is above zero, joined by a conjunction when both appear.
    // With both counts zero, the message has only its opening and closing phrases.
    if (products > 0) {
        text += QString::number(products) + QStringLiteral("个产品");
    }
    if (subclasses > 0) {
        text += (products > 0 ? QStringLiteral("和") : QString()) + QString::number(subclasses) +
                QStringLiteral("个子分类");
    }
    return text + QStringLiteral("，不能删除");
}

}  // namespace quorvane::core::products
