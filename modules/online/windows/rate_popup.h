// The rating pop-up: a small panel inside the main window, beside the
// selected order, with 好评 / 中评 / 差评, the rating text (the shop's own,
// editable), send and cancel. Sending rates the buyer on the marketplace and
// stamps the order as rated; a refusal is said in the panel itself and
// changes nothing. The panel is a child of the main window, so working in it
// never takes the focus away from the main window (which closes it).
#pragma once

#include <QFrame>

#include "core/shipping/ship_rules.h"
#include "online_context.h"
#include "services/marketplace_actions.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quorvane::online {

struct RateOrder {
    QString orderId;
    services::MarketplaceShop shop;
    QString tradeNumber;
    QString ratingText;
    int status = 0;
};

class RatePopup : public QFrame {
    Q_OBJECT

  public:
    RatePopup(const OnlineContext& context, RateOrder order, QWidget* mainWindow);

    // Places the panel's top right corner at (x, y) of the main window, kept
    // inside the window.
    void placeAt(int x, int y);
    // Closes the panel, or, while a rating is being sent, as soon as it is done.
    void closeSoon();
    bool busy() const { return busy_; }

    void send();
    core::shipping::RatingGrade grade() const;

  private:
    OnlineContext context_;
    RateOrder order_;
    bool busy_ = false;
    bool closeWhenDone_ = false;
    QRadioButton* good_ = nullptr;
    QRadioButton* neutral_ = nullptr;
    QRadioButton* bad_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace quorvane::online
