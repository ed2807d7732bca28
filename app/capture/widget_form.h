// RecognitionForm over the controls of an order window, found by their object
// names: the entry window's 添加订单来源组合框, 添加订单类型组合框,
// 添加订单临时组合框, 添加订单日期框 and the text boxes (添加订单昵称框,
// 添加订单编号框, 添加订单姓名框, 添加订单电话框, 添加订单手机框, 添加订单邮编框,
// 添加订单地址框, 添加订单备注框), or the same names with 修改订单 for the
// modification window. Text boxes may be line edits or (plain) text edits; the
// date box any date or date-time edit.
//
// The form's draft holds what these controls show; the lines, which the
// window keeps beside its controls, and the enciphered passwords are reached
// through the hooks the window hands over.
#pragma once

#include <QPointer>
#include <QWidget>

#include <QColor>

#include <functional>

#include "capture/recognition_form.h"

namespace quorvane::capture {

struct WindowHooks {
    // The enciphered login_pass of each shop account, in the order of the
    // source box.
    std::function<QString(int index)> encipheredPassword;
    // The window's lines, and the lines replaced.
    std::function<QList<core::orders::DraftLine>()> lines;
    std::function<void(const QList<core::orders::DraftLine>& lines)> setLines;
    // Hides the product picker 列表框1 (optional).
    std::function<void()> hideProductPicker;
    // Paints the order type box (optional; by default its background colour).
    std::function<void(const QColor& colour)> paintOrderType;
};

class WidgetForm : public RecognitionForm {
  public:
    WidgetForm(QWidget& window, WindowKind kind, services::Prompts& prompts, WindowHooks hooks);

    // The control names of a window kind: the prefix 添加订单 or 修改订单.
    static QString controlName(WindowKind kind, const QString& suffix);

    WindowKind windowKind() const override { return kind_; }
    QList<ShopAccount> shopAccounts() const override;
    QStringList orderTypeEntries() const override;
    core::orders::OrderDraft draft() const override;
    void showDraft(const core::orders::OrderDraft& draft) override;
    void hideProductPicker() override;
    QWidget* widget() override { return window_; }
    void setWindowEnabled(bool enabled) override;
    void bringToFront() override;
    void closeWindow() override;
    services::Prompts& prompts() override { return prompts_; }

  private:
    template <typename Control>
    Control* control(const QString& suffix) const;
    QString text(const char* suffix) const;
    // Paints the order-type box in a colour value (blue-green-red).
    void setOrderTypeColour(int value);
    void setText(const char* suffix, const QString& text);

    QPointer<QWidget> window_;
    WindowKind kind_;
    services::Prompts& prompts_;
    WindowHooks hooks_;
};

}  // namespace quorvane::capture
