/*
 * Implements RecognitionForm for a live order window by finding its child controls by object name:
 * 添加订单 or 修改订单, chosen by the window kind, followed by a suffix. draft() reads the source, type,
 * order-type, date and service boxes and the text boxes into an OrderDraft, and showDraft() writes
 * one back, so a recognition run can read the form, change the draft and show it. Lines,
 * passwords, the product picker and optionally the order-type colour go through the WindowHooks
 * the window supplies. The window is held through a QPointer, so once it is destroyed every lookup
 * yields null and each method does nothing.
 */
#include "capture/widget_form.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorvane::capture {

WidgetForm::WidgetForm(QWidget& window, WindowKind kind, services::Prompts& prompts, WindowHooks hooks)
    : window_(&window), kind_(kind), prompts_(prompts), hooks_(std::move(hooks)) {}

// Example: Entry with the suffix 姓名框 gives 添加订单姓名框, and any other kind gives the 修改订单 prefix.
QString WidgetForm::controlName(WindowKind kind, const QString& suffix) {
    return (kind == WindowKind::Entry ? QStringLiteral("添加订单") : QStringLiteral("修改订单")) + suffix;
}

template <typename Control>
Control* WidgetForm::control(const QString& suffix) const {
    // findChild searches the whole child tree, so a control may sit inside layouts or group boxes.
    // A wrong name, a control of another type or a destroyed window all yield null.
    return window_ ? window_->findChild<Control*>(controlName(kind_, suffix)) : nullptr;
}

// Reads a text box whatever its widget type. A missing box, or one that is neither a line edit nor
// a text edit, reads as empty.
QString WidgetForm::text(const char* suffix) const {
    QWidget* box = control<QWidget>(QString::fromUtf8(suffix));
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

void WidgetForm::setText(const char* suffix, const QString& text) {
    QWidget* box = control<QWidget>(QString::fromUtf8(suffix));
    // A line edit gets the text as it is, CR LF included, and is written only when the text
    // differs from what it shows.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (line->text() != text) {
            line->setText(text);
        }
        return;
    }
    // The edit keeps lines apart by itself: CR LF becomes one line break.
    const QString plainText = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Plain and rich edits are rewritten only when their plain text differs, so showing the same
    // draft twice leaves them untouched.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        if (plain->toPlainText() != plainText) {
            plain->setPlainText(plainText);
        }
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        if (rich->toPlainText() != plainText) {
            rich->setPlainText(plainText);
        }
    }
}

QList<ShopAccount> WidgetForm::shopAccounts() const {
    QList<ShopAccount> accounts;
    const auto* source = control<QComboBox>(QStringLiteral("来源组合框"));
    const auto* types = control<QComboBox>(QStringLiteral("类型组合框"));
    // Accounts pair by index: the type of account i is item i of the type box. Example: the item
    // text " 1 " trims to 1, and text that is no number gives 0 from toInt. With no type box,
    // every account gets kFirstMarketplace.
    for (int i = 0; source && i < source->count(); ++i) {
        ShopAccount account;
        account.loginId = source->itemText(i);
        account.type = types ? types->itemText(i).trimmed().toInt() : kFirstMarketplace;
        // Without the password hook, the account's enciphered password is left as a
        // default-constructed ShopAccount has it.
        if (hooks_.encipheredPassword) {
            account.encipheredPassword = hooks_.encipheredPassword(i);
        }
        accounts.append(account);
    }
    return accounts;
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

core::orders::OrderDraft WidgetForm::draft() const {
    core::orders::OrderDraft draft;
    const auto* source = control<QComboBox>(QStringLiteral("来源组合框"));
    const auto* types = control<QComboBox>(QStringLiteral("类型组合框"));
    // With nothing selected (index -1), account and plat stay empty. plat is the type box's item
    // at the source box's current index, not the type box's own selection.
    if (source && source->currentIndex() >= 0) {
        draft.account = source->currentText();
        draft.plat = types ? types->itemText(source->currentIndex()) : QString();
    }
    if (const auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        // typeEntry is the order-type box's index, which is -1 when nothing is selected.
        draft.typeEntry = box->currentIndex();
    }
    if (const auto* box = control<QDateTimeEdit>(QStringLiteral("日期框"))) {
        draft.payDate = box->dateTime();
    }
    if (const auto* box = control<QComboBox>(QStringLiteral("客服组合框"))) {
        draft.service = box->currentText();
    }
    draft.user = text("昵称框");
    draft.tOrder = text("编号框");
    draft.name = text("姓名框");
    draft.tel = text("电话框");
    draft.mobile = text("手机框");
    draft.zip = text("邮编框");
    draft.address = text("地址框");
    draft.notes = text("备注框");
    // Lines live outside the controls, so without the hook the draft has no lines.
    if (hooks_.lines) {
        draft.lines = hooks_.lines();
    }
    return draft;
}

void WidgetForm::showDraft(const core::orders::OrderDraft& draft) {
    const QList<ShopAccount> shops = shopAccounts();
    // The account index comes from matching the draft against the accounts the box lists now. A
    // negative index leaves both boxes as they are.
    const int account = draftAccountIndex(shops, draft);
    if (auto* source = control<QComboBox>(QStringLiteral("来源组合框")); source && account >= 0) {
        source->setCurrentIndex(account);
        // The companion box stays at the same index.
        if (auto* types = control<QComboBox>(QStringLiteral("类型组合框"))) {
            types->setCurrentIndex(account);
        }
    }
    if (auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        box->setCurrentIndex(draft.typeEntry);
    }
    // An invalid pay date leaves the date box showing its previous value.
    if (auto* box = control<QDateTimeEdit>(QStringLiteral("日期框")); box && draft.payDate.isValid()) {
        box->setDateTime(draft.payDate);
    }
    setText("昵称框", draft.user);
    setText("编号框", draft.tOrder);
    setText("姓名框", draft.name);
    setText("电话框", draft.tel);
    setText("手机框", draft.mobile);
    setText("邮编框", draft.zip);
    setText("地址框", draft.address);
    setText("备注框", draft.notes);
    if (hooks_.setLines) {
        hooks_.setLines(draft.lines);
    }
    // Painting comes last, so the colour matches the typeEntry just shown.
    setOrderTypeColour(core::orders::orderTypeColour(draft.typeEntry));
}

void WidgetForm::setOrderTypeColour(int value) {
    // The value packs red in the low byte, then green, then blue. For example, 0x0000FF gives
    // (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    const QColor colour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    if (hooks_.paintOrderType) {
        hooks_.paintOrderType(colour);
        return;
    }
    // Without the paint hook, the Button and Base roles both take the colour, so the box's face
    // and its editable area show it.
    if (auto* box = control<QComboBox>(QStringLiteral("临时组合框"))) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Button, colour);
        palette.setColor(QPalette::Base, colour);
        box->setPalette(palette);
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
    // show() comes first, so a hidden window is made visible before it is raised and activated.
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
