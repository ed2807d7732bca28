// An order form of plain values for the recognition tests: it records what
// recognition writes, without a window.
#pragma once

#include <QColor>
#include <QList>
#include <QMap>

#include "capture/recognition_form.h"
#include "services/prompts.h"

namespace quorvane::testing {

// The text boxes recognition fills.
enum class FormField { BuyerAccount, OrderNumber, Name, Telephone, Mobile, Postcode, Address, Notes };

// A RecognitionForm whose window state lives in public fields: draft() builds an OrderDraft from
// them and showDraft() writes one back. A test sets fields, runs recognition, then reads them. The
// flag fields and `selections` are only ever set or incremented, never reset.
class TestForm : public capture::RecognitionForm {
  public:
    // The Prompts object is held by reference, so it must outlive the form.
    TestForm(capture::WindowKind kind, services::Prompts& prompts) : kind_(kind), prompts_(prompts) {}

    // The window's state, open to the test. Only the boxes recognition
    // changed are in `texts`.
    QList<capture::ShopAccount> accounts;
    // Index into `accounts`; an index out of range gives a draft with no account selected.
    int selected = 0;
    QStringList typeEntries{QStringLiteral("临时订单"), QStringLiteral("买家付款"),
                            QStringLiteral("货到付款")};
    // Starts on the second of `typeEntries` and goes into the draft's typeEntry. showDraft
    // overwrites it.
    int typeIndex = 1;
    // Stays an invalid QColor until showDraft runs.
    QColor typeColour;
    // Starts invalid. showDraft keeps the earlier value when the draft's payDate is invalid.
    QDateTime dateTime;
    QMap<FormField, QString> texts;
    // `lines`, `productIds`, `variantIds` and `pictureSources` are parallel by index. showDraft
    // always rebuilds them to the same length.
    QList<capture::LineCells> lines;
    QStringList productIds;
    QStringList variantIds;
    QStringList pictureSources;
    bool pickerHidden = false;
    bool enabled = true;
    bool inFront = false;
    bool closed = false;
    int selections = 0;         // changes of the selected account
    QWidget* window = nullptr;  // a window standing for the form's, if any

    capture::WindowKind windowKind() const override { return kind_; }
    QList<capture::ShopAccount> shopAccounts() const override { return accounts; }
    QStringList orderTypeEntries() const override { return typeEntries; }

    // Every text field is read from `texts`, so a box recognition never changed reads as an empty
    // string.
    core::orders::OrderDraft draft() const override {
        core::orders::OrderDraft d;
        if (selected >= 0 && selected < accounts.size()) {
            capture::selectDraftAccount(d, accounts[selected]);
        }
        d.typeEntry = typeIndex;
        d.payDate = dateTime;
        // fields(d) yields pointers into `d`, so each assignment lands in the draft being built.
        for (auto [field, value] : fields(d)) {
            *value = texts.value(field);
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            core::orders::DraftLine line;
            line.cells = lines[i];
            // A line without a stored id gets "0", and one without a picture source gets an empty
            // string.
            line.productId = productIds.value(i, QStringLiteral("0"));
            line.variantId = variantIds.value(i, QStringLiteral("0"));
            line.pictureSource = pictureSources.value(i);
            d.lines.append(line);
        }
        return d;
    }
    void showDraft(const core::orders::OrderDraft& d) override {
        // A negative index leaves the selection alone, and showing the account already selected
        // does not count as a selection.
        const int account = capture::draftAccountIndex(accounts, d);
        if (account >= 0 && account != selected) {
            selected = account;
            ++selections;
        }
        typeIndex = d.typeEntry;
        // The window paints its type box for the entry shown.
        const int colour = core::orders::orderTypeColour(typeIndex);
        // The int packs red in its low byte, green in the next and blue in the third. For example,
        // 0x00FF00 gives QColor(0, 255, 0).
        typeColour = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        if (d.payDate.isValid()) {
            dateTime = d.payDate;
        }
        // A copy, because fields() needs a draft it can point into.
        core::orders::OrderDraft shown = d;
        for (auto [field, value] : fields(shown)) {
            // Only changed values are stored, so an empty value for a box absent from `texts` is
            // never recorded.
            if (*value != texts.value(field)) {
                texts[field] = *value;
            }
        }
        // All four lists are cleared before refilling, so lines from an earlier draft cannot
        // linger.
        lines.clear();
        productIds.clear();
        variantIds.clear();
        pictureSources.clear();
        for (const core::orders::DraftLine& line : d.lines) {
            lines.append(line.cells);
            productIds.append(line.productId);
            variantIds.append(line.variantId);
            pictureSources.append(line.pictureSource);
        }
    }
    void hideProductPicker() override { pickerHidden = true; }
    // Returns null unless a test set `window`.
    QWidget* widget() override { return window; }
    void setWindowEnabled(bool value) override { enabled = value; }
    void bringToFront() override { inFront = true; }
    void closeWindow() override { closed = true; }
    services::Prompts& prompts() override { return prompts_; }

  private:
    // Maps each of the eight FormField values to its QString in `d`. The pointers stay valid only
    // while `d` lives.
    static QList<std::pair<FormField, QString*>> fields(core::orders::OrderDraft& d) {
        return {{FormField::BuyerAccount, &d.user}, {FormField::OrderNumber, &d.tOrder},
                {FormField::Name, &d.name},         {FormField::Telephone, &d.tel},
                {FormField::Mobile, &d.mobile},     {FormField::Postcode, &d.zip},
                {FormField::Address, &d.address},   {FormField::Notes, &d.notes}};
    }

    capture::WindowKind kind_;
    services::Prompts& prompts_;
};

}  // namespace quorvane::testing
