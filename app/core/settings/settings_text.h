// The settings texts kept in the database: the system-wide settings (setup row
// 'system'), the operator's own settings (config row) and the department list
// (setup row 'bumen'). Each is a list of fields joined with "|", without
// escaping.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::core::settings {

// The leading decimal number of a text, as the settings are read: optional
// blanks and sign, then digits; anything else gives 0 ("12abc" is 12).
int leadingNumber(const QString& text);

// System-wide settings: twelve fields, counted from 1.
class SystemSettings {
  public:
    SystemSettings();

    // Replaces the fields with those of a stored text. Fields missing at the end
    // keep their earlier values (the built-in labels until a longer text is read).
    void applyStored(const QString& value);
    // The stored form of the current fields ("|"-joined, twelve fields).
    QString toStored() const;

    // Field n (1..12), empty when never set.
    QString field(int n) const;
    void setField(int n, const QString& value);

    // 1: plain operators may enter orders for other operators.
    int orderPermission() const { return leadingNumber(field(1)); }
    // Default shipping option: 0 contact the carrier yourself, 1 order online.
    int shippingMode() const { return leadingNumber(field(2)); }
    // The express.id of the default carrier, "0" when none.
    QString defaultCarrier() const { return field(3); }
    QString waybillPrinter() const { return field(4); }
    QString deliveryNotePrinter() const { return field(5); }
    QString classLabel() const { return field(6); }
    QString sizeLabel() const { return field(7); }
    QString colourLabel() const { return field(8); }
    QString ratingText() const { return field(9); }
    QString company() const { return field(10); }
    QString afterSalesPhone() const { return field(11); }
    QString website() const { return field(12); }

    static constexpr int kFieldCount = 12;
    // The built-in size and colour labels, valid before the row is read.
    static inline const QString kBuiltInSizeLabel = QStringLiteral("产品规格");
    static inline const QString kBuiltInColourLabel = QStringLiteral("产品颜色");

  private:
    QStringList fields_;
};

// The operator's own settings: style, skin, Aero effect, close behaviour.
class UserConfig {
  public:
    // Replaces the list with the fields of a stored text.
    void applyStored(const QString& value);
    // No fields (an operator without a config row).
    void clear() { fields_.clear(); }
    QString toStored() const { return fields_.join(QLatin1Char('|')); }

    const QStringList& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // Field n (1..), empty when the list is shorter.
    QString field(int n) const;
    void setField(int n, const QString& value);

    // "0" none, "1" the classic style.
    QString style() const { return field(1); }
    // "1" no skin, else a skin file name.
    QString skin() const { return field(2); }
    // "0" off, "1" on.
    QString aero() const { return field(3); }

    static inline const QString kNewOperatorDefault = QStringLiteral("0|1|1|2");

  private:
    QStringList fields_;
};

// What the main window does when it is closed.
enum class CloseBehaviour { HideToTray = 0, Exit = 1, Ask = 2 };
// The close behaviour of field 4 of a loaded config; HideToTray (0) until a
// list of four fields has been loaded.
CloseBehaviour closeBehaviourOf(const UserConfig& config);

// The department list: a text without "|" is one department.
QStringList parseDepartments(const QString& value);
QString storedDepartments(const QStringList& departments);

}  // namespace quorvane::core::settings
