/*
 * Reads and writes the "|"-joined settings texts. SystemSettings keeps a fixed list of twelve
 * fields, while UserConfig keeps a list that grows as fields are set. leadingNumber turns field
 * texts into the integers used by the typed getters and closeBehaviourOf.
 */
#include "core/settings/settings_text.h"

namespace quorvane::core::settings {

int leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    // Only ASCII digits count, since isDigit also accepts other scripts' digits. The value is
    // capped at 2147483647 after each digit, so "99999999999" gives that cap, and "-5x" gives -5.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 0x7FFFFFFF) {
            value = 0x7FFFFFFF;
        }
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

SystemSettings::SystemSettings() : fields_(kFieldCount) {
    // Indices 6 and 7 hold fields 7 and 8, the size and colour labels.
    fields_[6] = kBuiltInSizeLabel;
    fields_[7] = kBuiltInColourLabel;
}

void SystemSettings::applyStored(const QString& value) {
    const QStringList stored = value.split(QLatin1Char('|'));
    // Fields past the twelfth are dropped. An empty text still splits into one empty field, so it
    // clears field 1.
    for (qsizetype i = 0; i < stored.size() && i < kFieldCount; ++i) {
        fields_[i] = stored[i];
    }
}

QString SystemSettings::toStored() const {
    return fields_.join(QLatin1Char('|'));
}

QString SystemSettings::field(int n) const {
    return n >= 1 && n <= kFieldCount ? fields_[n - 1] : QString();
}

void SystemSettings::setField(int n, const QString& value) {
    if (n >= 1 && n <= kFieldCount) {
        fields_[n - 1] = value;
    }
}

void UserConfig::applyStored(const QString& value) {
    fields_ = value.split(QLatin1Char('|'));
}

QString UserConfig::field(int n) const {
    return n >= 1 && n <= fields_.size() ? fields_[n - 1] : QString();
}

void UserConfig::setField(int n, const QString& value) {
    if (n < 1) {
        return;
    }
    // Pads with empty fields, so setting field 4 of the list "0|1" to v stores "0|1||v".
    while (fields_.size() < n) {
        fields_.append(QString());
    }
    fields_[n - 1] = value;
}

CloseBehaviour closeBehaviourOf(const UserConfig& config) {
    if (config.fieldCount() < 4) {
        return CloseBehaviour::HideToTray;
    }
    switch (leadingNumber(config.field(4))) {
        case 1:
            return CloseBehaviour::Exit;
        case 2:
            return CloseBehaviour::Ask;
        default:
            return CloseBehaviour::HideToTray;
    }
}

QStringList parseDepartments(const QString& value) {
    if (!value.contains(QLatin1Char('|'))) {
        return {value};
    }
    return value.split(QLatin1Char('|'));
}

QString storedDepartments(const QStringList& departments) {
    return departments.join(QLatin1Char('|'));
}

}  // namespace quorvane::core::settings
