// An order form of plain values for the recognition tests: it records what
// recognition writes, without a window.
#pragma once

#include <QList>
#include <QMap>

#include "capture/recognition_form.h"
#include "services/prompts.h"

namespace quorvane::testing {

class TestForm : public capture::RecognitionForm {
  public:
    TestForm(capture::WindowKind kind, services::Prompts& prompts) : kind_(kind), prompts_(prompts) {}

    // The window's state, open to the test.
    QList<capture::ShopAccount> accounts;
    int selected = 0;
    QStringList typeEntries{QStringLiteral("临时订单"), QStringLiteral("买家付款"),
                            QStringLiteral("货到付款")};
    int typeIndex = 1;
    QColor typeColour;
    QDateTime dateTime;
    QMap<capture::FormField, QString> texts;
    QList<capture::LineCells> lines;
    QStringList productIds;
    QStringList variantIds;
    QStringList pictureSources;
    bool pickerHidden = false;
    bool enabled = true;
    bool inFront = false;
    bool closed = false;
    int selections = 0;         // calls of selectAccount
    QWidget* window = nullptr;  // a window standing for the form's, if any

    capture::WindowKind windowKind() const override { return kind_; }
    int accountCount() const override { return static_cast<int>(accounts.size()); }
    capture::ShopAccount account(int index) const override { return accounts.value(index); }
    int selectedAccount() const override { return selected; }
    void selectAccount(int index) override {
        selected = index;
        ++selections;
    }
    QStringList orderTypeEntries() const override { return typeEntries; }
    int orderTypeIndex() const override { return typeIndex; }
    void setOrderTypeIndex(int index) override { typeIndex = index; }
    void setOrderTypeColour(const QColor& colour) override { typeColour = colour; }
    QDateTime date() const override { return dateTime; }
    void setDate(const QDateTime& value) override { dateTime = value; }
    QString text(capture::FormField field) const override { return texts.value(field); }
    void setText(capture::FormField field, const QString& value) override { texts[field] = value; }
    int lineCount() const override { return static_cast<int>(lines.size()); }
    void appendLine(const capture::LineCells& cells, const QString& productId,
                    const QString& variantId) override {
        lines.append(cells);
        productIds.append(productId);
        variantIds.append(variantId);
    }
    void setPictureSources(const QStringList& sources) override { pictureSources = sources; }
    void hideProductPicker() override { pickerHidden = true; }
    QWidget* widget() override { return window; }
    void setWindowEnabled(bool value) override { enabled = value; }
    void bringToFront() override { inFront = true; }
    void closeWindow() override { closed = true; }
    services::Prompts& prompts() override { return prompts_; }

  private:
    capture::WindowKind kind_;
    services::Prompts& prompts_;
};

}  // namespace quorvane::testing
