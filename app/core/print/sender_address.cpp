/*
 * Checks a sender address field by field against a fixed rule table and returns the first problem
 * found as a message for the operator.
 */
#include "core/print/sender_address.h"

#include <QList>

#include "core/text/gbk_text.h"

namespace quorvane::core::print {
namespace {

struct FieldRule {
    const char16_t* caption;
    QString SenderAddress::*field;
    qsizetype limit;
    bool required;
};

}  // namespace

std::optional<QString> senderAddressProblem(const SenderAddress& address) {
    // Table order is the order in which the fields are checked, so it decides which problem is
    // reported when there are several. Within a field, emptiness comes first, then the GBK test,
    // then the length test.
    static const FieldRule kRules[] = {
        {u"名称", &SenderAddress::aName, 255, true},    {u"寄件人", &SenderAddress::name, 10, true},
        {u"公司", &SenderAddress::company, 255, false}, {u"城市", &SenderAddress::city, 10, false},
        {u"电话", &SenderAddress::tel, 15, false},      {u"手机", &SenderAddress::mobile, 12, false},
        {u"网址", &SenderAddress::web, 255, false},     {u"邮编", &SenderAddress::code, 50, false},
        {u"地址", &SenderAddress::address, 255, true},  {u"备注", &SenderAddress::notes, 255, false},
    };
    for (const FieldRule& rule : kRules) {
        const QString caption = QString::fromUtf16(rule.caption);
        const QString& value = address.*rule.field;
        if (rule.required && value.trimmed().isEmpty()) {
            return QStringLiteral("请填写%1").arg(caption);
        }
        if (!text::isGbkRepresentable(value)) {
            return QStringLiteral("%1中有无法保存的字符").arg(caption);
        }
        // The count is in code points, not UTF-16 units, so a character outside the BMP counts
        // once against the limit.
        const qsizetype characters = value.toUcs4().size();
        if (characters > rule.limit) {
            return QStringLiteral("%1最多%2个字符，现在是%3个").arg(caption).arg(rule.limit).arg(characters);
        }
    }
    return std::nullopt;
}

}  // namespace quorvane::core::print
