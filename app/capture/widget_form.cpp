#include "capture/widget_form.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorvane::capture {
namespace {

QString fieldSuffix(FormField field) {
    switch (field) {
        case FormField::BuyerAccount:
            return QStringLiteral("昵称框");
        case FormField::OrderNumber:
            return QStringLiteral("编号框");
        case FormField::Name:
            return QStringLiteral("姓名框");
        case FormField::Telephone:
            return QStringLiteral("电话框");
        case FormField::Mobile:
            return QStringLiteral("手机框");
        case FormField::Postcode:
            return QStringLiteral("邮编框");
        case FormField::Address:
            return QStringLiteral("地址框");
        case FormField::Notes:
            return QStringLiteral("备注框");
    }
    return {};
}

}  // namespace

WidgetForm::WidgetForm(QWidget& window, WindowKind kind, services::Prompts& prompts, WindowHooks hooks)
    : window_(&window), kind_(kind), prompts_(prompts), hooks_(std::move(hooks)) {}

QString WidgetForm::controlName(WindowKind kind, const QString& suffix) {
    return (kind == WindowKind::Entry ? QStringLiteral("添加订单") : QStringLiteral("修改订单")) + suffix;
}

template <typename Control>
Control* WidgetForm::control(const QString& suffix) const {
    return window_ ? window_->findChild<Control*>(controlName(kind_, suffix)) : nullptr;
}

QWidget* WidgetForm::textBox(FormField field) const {
    return control<QWidget>(fieldSuffix(field));
}

int WidgetForm::accountCount() const {
    const auto* source = control<QComboBox>(QStringLiteral("来源组合框"));
    return source ? source->count() : 0;
}

ShopAccount WidgetForm::account(int index) const {
    ShopAccount account;
    if (const auto* source = control<QComboBox>(QStringLiteral("来源组合框"))) {
        account.loginId = source->itemText(index);
    }
    if (const auto* types = control<QComboBox>(QStringLiteral("类型组合框"))) {
        account.type = types->itemText(index).trimmed().toInt();
    }
    if (hooks_.encipheredPassword) {
        account.encipheredPassword = hooks_.encipheredPassword(index);
    }
    return account;
}

int WidgetForm::selectedAccount() const {
    const auto* source = control<QComboBox>(QStringLiteral("来源组合框"));
    return source ? source->currentIndex() : -1;
}

void WidgetForm::selectAccount(int index) {
    if (auto* source = control<QComboBox>(QStringLiteral("来源组合框"))) {
        source->setCurrentIndex(index);
    }
    // The companion box stays at the same index.
    if (auto* types = control<QComboBox>(QStringLiteral("类型组合框"))) {
        types->setCurrentIndex(index);
    }
}

QStringList WidgetForm::orderTypeEntries() const {
    QStringList entries;
    if (const auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        for (int i = 0; i < box->count(); ++i) {
            entries.append(box->itemText(i));
        }
    }
    return entries;
}

int WidgetForm::orderTypeIndex() const {
    const auto* box = control<QComboBox>(QStringLiteral("临时组合框"));
    return box ? box->currentIndex() : -1;
}

void WidgetForm::setOrderTypeIndex(int index) {
    if (auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        box->setCurrentIndex(index);
    }
}

void WidgetForm::setOrderTypeColour(const QColor& colour) {
    if (hooks_.paintOrderType) {
        hooks_.paintOrderType(colour);
        return;
    }
    if (auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Button, colour);
        palette.setColor(QPalette::Base, colour);
        box->setPalette(palette);
    }
}

QDateTime WidgetForm::date() const {
    const auto* box = control<QDateTimeEdit>(QStringLiteral("日期框"));
    return box ? box->dateTime() : QDateTime();
}

void WidgetForm::setDate(const QDateTime& dateTime) {
    if (auto* box = control<QDateTimeEdit>(QStringLiteral("日期框"))) {
        box->setDateTime(dateTime);
    }
}

QString WidgetForm::text(FormField field) const {
    QWidget* box = textBox(field);
    if (const auto* line = qobject_cast<QLineEdit*>(box)) {
        return line->text();
    }
    if (const auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        return plain->toPlainText();
    }
    if (const auto* rich = qobject_cast<QTextEdit*>(box)) {
        return rich->toPlainText();
    }
    return {};
}

void WidgetForm::setText(FormField field, const QString& text) {
    QWidget* box = textBox(field);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        // The edit keeps lines apart by itself: CR LF becomes one line break.
        plain->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
}

int WidgetForm::lineCount() const {
    return hooks_.lineCount ? hooks_.lineCount() : 0;
}

void WidgetForm::appendLine(const LineCells& cells, const QString& productId, const QString& variantId) {
    if (hooks_.appendLine) {
        hooks_.appendLine(cells, productId, variantId);
    }
}

void WidgetForm::setPictureSources(const QStringList& sources) {
    if (hooks_.setPictureSources) {
        hooks_.setPictureSources(sources);
    }
}

void WidgetForm::hideProductPicker() {
    if (hooks_.hideProductPicker) {
        hooks_.hideProductPicker();
    }
}

void WidgetForm::setWindowEnabled(bool enabled) {
    if (window_) {
        window_->setEnabled(enabled);
    }
}

void WidgetForm::bringToFront() {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
}

void WidgetForm::closeWindow() {
    if (window_) {
        window_->close();
    }
}

}  // namespace quorvane::capture
