// RecognitionForm over the controls of an order window, found by their object
// names: the entry window's 添加订单来源组合框, 添加订单类型组合框,
// 添加订单临时组合框, 添加订单日期框 and the text boxes (添加订单昵称框,
// 添加订单编号框, 添加订单姓名框, 添加订单电话框, 添加订单手机框, 添加订单邮编框,
// 添加订单地址框, 添加订单备注框), or the same names with 修改订单 for the
// modification window. Text boxes may be line edits or (plain) text edits; the
// date box any date or date-time edit.
//
// What the window keeps beside its controls (the enciphered passwords, the
// lines grid with its LineLists, the product picker) is reached through the
// hooks the window hands over.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "capture/recognition_form.h"

namespace quorvane::capture {

struct WindowHooks {
    // The enciphered login_pass of each shop account, in the order of the
    // source box.
    std::function<QString(int index)> encipheredPassword;
    // The number of lines in the grid (the header not counted).
    std::function<int()> lineCount;
    // Appends a grid row with these cells and the row's product id and variant
    // id to LineLists; its picture source is set by setPictureSources.
    std::function<void(const LineCells& cells, const QString& productId, const QString& variantId)>
        appendLine;
    // Replaces the picture-source list of LineLists.
    std::function<void(const QStringList& sources)> setPictureSources;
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
    int accountCount() const override;
    ShopAccount account(int index) const override;
    int selectedAccount() const override;
    void selectAccount(int index) override;
    QStringList orderTypeEntries() const override;
    int orderTypeIndex() const override;
    void setOrderTypeIndex(int index) override;
    void setOrderTypeColour(const QColor& colour) override;
    QDateTime date() const override;
    void setDate(const QDateTime& dateTime) override;
    QString text(FormField field) const override;
    void setText(FormField field, const QString& text) override;
    int lineCount() const override;
    void appendLine(const LineCells& cells, const QString& productId, const QString& variantId) override;
    void setPictureSources(const QStringList& sources) override;
    void hideProductPicker() override;
    QWidget* widget() override { return window_; }
    void setWindowEnabled(bool enabled) override;
    void bringToFront() override;
    void closeWindow() override;
    services::Prompts& prompts() override { return prompts_; }

  private:
    template <typename Control>
    Control* control(const QString& suffix) const;
    QWidget* textBox(FormField field) const;

    QPointer<QWidget> window_;
    WindowKind kind_;
    services::Prompts& prompts_;
    WindowHooks hooks_;
};

}  // namespace quorvane::capture
