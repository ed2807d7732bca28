/*
 * Builds the rating panel and sends one rating. The constructor lays out the title, three grade
 * buttons with 好评 checked, the text prefilled with the order's rating text, a hidden result label
 * and the send and cancel buttons. send re-reads the stored order, calls OnlineShipping::rate with
 * the chosen grade and text, then either closes the panel or shows the refusal in red. busy_ and
 * closeWhenDone_ make a cancel during a send hide the panel, which then closes once the send
 * returns.
 */
#include "rate_popup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "db/order_shipping_repository.h"
#include "services/online_shipping.h"

namespace quorvane::online {

RatePopup::RatePopup(const OnlineContext& context, RateOrder order, QWidget* mainWindow)
    : QFrame(mainWindow), context_(context), order_(std::move(order)) {
    setObjectName(QStringLiteral("评价窗口"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("#评价窗口 { border: 1px solid #7a9cc6; background: #f6f9fd; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    // The title shows the trade number, or the order id when there is no trade number.
    const QString trade = order_.tradeNumber.isEmpty() ? order_.orderId : order_.tradeNumber;
    auto* title = new QLabel(QStringLiteral("评价买家（交易号 %1）").arg(trade));
    title->setObjectName(QStringLiteral("评价标题"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);

    auto* grades = new QHBoxLayout;
    good_ = new QRadioButton(QStringLiteral("好评"));
    good_->setObjectName(QStringLiteral("好评"));
    good_->setChecked(true);
    neutral_ = new QRadioButton(QStringLiteral("中评"));
    neutral_->setObjectName(QStringLiteral("中评"));
    bad_ = new QRadioButton(QStringLiteral("差评"));
    bad_->setObjectName(QStringLiteral("差评"));
    // Once laid out, the three buttons share this panel as their parent, so only one of them can
    // be checked at a time.
    for (QRadioButton* button : {good_, neutral_, bad_}) {
        grades->addWidget(button);
    }
    grades->addStretch();
    layout->addLayout(grades);

    text_ = new QPlainTextEdit(order_.ratingText);
    text_->setObjectName(QStringLiteral("评价内容框"));
    text_->setTabChangesFocus(true);
    text_->setFixedHeight(64);
    layout->addWidget(text_);

    result_ = new QLabel;
    result_->setObjectName(QStringLiteral("评价结果标签"));
    result_->setWordWrap(true);
    result_->setStyleSheet(QStringLiteral("color: #c00000;"));
    result_->hide();
    layout->addWidget(result_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    sendButton_ = new QPushButton(QStringLiteral("发送评价(&S)"));
    sendButton_->setObjectName(QStringLiteral("发送评价按钮"));
    cancelButton_ = new QPushButton(QStringLiteral("取消"));
    cancelButton_->setObjectName(QStringLiteral("取消评价按钮"));
    buttons->addWidget(sendButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(sendButton_, &QPushButton::clicked, this, &RatePopup::send);
    connect(cancelButton_, &QPushButton::clicked, this, &RatePopup::closeSoon);

    setFixedWidth(300);
    adjustSize();
}

// x is the panel's right edge. With a window 800 wide, a panel 300 wide and x = 1000, left is 700
// and is clamped to 500. qMax(0, …) keeps the bound from going negative when the window is
// narrower than the panel, so left ends at 0.
void RatePopup::placeAt(int x, int y) {
    adjustSize();
    const QWidget* window = parentWidget();
    int left = x - width();
    int top = y;
    if (window) {
        left = qBound(0, left, qMax(0, window->width() - width()));
        top = qBound(0, top, qMax(0, window->height() - height()));
    }
    move(left, top);
    raise();
}

// Good is the fallback whenever neither of the other two buttons is checked.
core::shipping::RatingGrade RatePopup::grade() const {
    if (neutral_->isChecked()) {
        return core::shipping::RatingGrade::Neutral;
    }
    if (bad_->isChecked()) {
        return core::shipping::RatingGrade::Bad;
    }
    return core::shipping::RatingGrade::Good;
}

// While a send is running, the panel is only hidden; send closes it after the marketplace call
// returns.
void RatePopup::closeSoon() {
    if (busy_) {
        closeWhenDone_ = true;
        hide();
        return;
    }
    close();
}

// A second click during a send is ignored. The order is read again from the database; if it is
// gone, the panel says so and nothing is sent.
void RatePopup::send() {
    if (busy_) {
        return;
    }
    db::ShippableOrder order;
    if (const auto stored = db::OrderShippingRepository(context_.db).order(order_.orderId)) {
        order = *stored;
        // The rating starts from the status the list showed when the pop-up opened.
        order.status = order_.status;
    } else {
        result_->setText(QStringLiteral("没有找到该订单，可能已被其他客服删除。"));
        result_->show();
        adjustSize();
        return;
    }
    // The marketplace call runs in place, so the buttons stay off and the busy cursor is shown
    // until it returns.
    busy_ = true;
    sendButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    // Grey for the progress text; the refusal below sets red again.
    result_->setStyleSheet(QStringLiteral("color: #404040;"));
    result_->setText(QStringLiteral("正在发送评价……"));
    result_->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const services::OnlineResult outcome = services::OnlineShipping(context_.db, context_.sysutil)
                                               .rate(order, order_.shop, grade(), text_->toPlainText());
    QApplication::restoreOverrideCursor();
    busy_ = false;
    sendButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    // The program is told about a success and about OrderChanged, so its list shows the order's
    // current state.
    if (outcome.done() || outcome.kind == services::OnlineResult::Kind::OrderChanged) {
        context_.changed(order_.orderId);
    }
    // A refusal keeps the panel open, unless a cancel came during the send. The message appears in
    // red, and the text box gets the focus when the refusal names the "text" field.
    if (outcome.done() || closeWhenDone_) {
        close();
        return;
    }
    result_->setStyleSheet(QStringLiteral("color: #c00000;"));
    result_->setText(outcome.message);
    adjustSize();
    if (outcome.field == QStringLiteral("text")) {
        text_->setFocus();
    }
}

}  // namespace quorvane::online
