// What a recognition run reads and writes in an order window: the window's
// shop accounts and order-type entries, and its order as a draft. The order
// entry and the order modification windows give it over their controls, so
// the run works without knowing the windows, and tests drive it with a form
// of plain values.
#pragma once

#include <QList>
#include <QStringList>

#include "core/orders/order_draft.h"
#include "services/recognition.h"

class QWidget;

namespace quorvane::services {
class Prompts;
}

namespace quorvane::capture {

using core::orders::LineCells;
using core::orders::WindowKind;
using services::draftAccountIndex;
using services::kCopiedText;
using services::kFirstMarketplace;
using services::kHtmlSource;
using services::kNow;
using services::kSecondMarketplace;
using services::RecognisedOrder;
using services::selectDraftAccount;
using services::ShopAccount;

class RecognitionForm {
  public:
    RecognitionForm() = default;
    RecognitionForm(const RecognitionForm&) = delete;
    RecognitionForm& operator=(const RecognitionForm&) = delete;
    // Forgets every callback that still points at this form.
    virtual ~RecognitionForm();

    virtual WindowKind windowKind() const = 0;

    // The shop accounts, in the order of the source box 添加订单来源组合框.
    virtual QList<ShopAccount> shopAccounts() const = 0;
    // The entries of the order-type box 添加订单临时组合框.
    virtual QStringList orderTypeEntries() const = 0;

    // The order as the form holds it now, and the form showing a draft (the
    // order-type box painted for its entry).
    virtual core::orders::OrderDraft draft() const = 0;
    virtual void showDraft(const core::orders::OrderDraft& draft) = 0;

    // Hides the product picker 列表框1.
    virtual void hideProductPicker() = 0;

    // The window itself, for the browser callback: enabled state, front,
    // close. widget() is null for a form without a window; otherwise recognition
    // stops touching the form once the widget is gone.
    virtual QWidget* widget() = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void bringToFront() = 0;
    virtual void closeWindow() = 0;

    virtual services::Prompts& prompts() = 0;
};

}  // namespace quorvane::capture
