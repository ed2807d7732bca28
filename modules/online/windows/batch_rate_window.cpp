/*
 * Builds the batch rating window on top of BatchWindow, adding three grade buttons and one rating
 * text to the shared input row. setOrders reads the chosen orders into orders_, which runs
 * parallel to the table rows, and it marks rows whose status cannot be rated. Each row is rated
 * through OnlineShipping with the shop login of its own account, the chosen grade and the text.
 * Its status cell is then rewritten, and the context's changed callback is told.
 */
#include "batch_rate_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/orders/order_status.h"
#include "db/account_repository.h"
#include "services/online_shipping.h"
#include "services/prompts.h"

namespace quorvane::online {
namespace {

bool canRate(int status) {
    // A status can be rated exactly when ratedStatus gives a value; every other row is listed with
    // a cannot reason.
    return core::shipping::ratedStatus(status).has_value();
}

}  // namespace

BatchRateWindow::BatchRateWindow(const OnlineContext& context, const QString& ratingText, QWidget* owner)
    : BatchWindow(
          context,
          {QStringLiteral("订单批量评价"), QStringLiteral("批量评价表格"), QStringLiteral("批量评价进度"),
           QStringLiteral("开始批量评价按钮"), QStringLiteral("停止批量评价按钮"),
           QStringLiteral("开始评价(&S)"), QStringLiteral("评价"), QStringLiteral("评价成功")},
          owner) {
    auto* grades = new QVBoxLayout;
    good_ = new QRadioButton(QStringLiteral("好评"));
    good_->setObjectName(QStringLiteral("批量好评"));
    // Good starts checked, and grade() also falls back to Good when neither other button is
    // checked.
    good_->setChecked(true);
    neutral_ = new QRadioButton(QStringLiteral("中评"));
    neutral_->setObjectName(QStringLiteral("批量中评"));
    bad_ = new QRadioButton(QStringLiteral("差评"));
    bad_->setObjectName(QStringLiteral("批量差评"));
    for (QRadioButton* button : {good_, neutral_, bad_}) {
        grades->addWidget(button);
    }
    text_ = new QPlainTextEdit(ratingText);
    text_->setObjectName(QStringLiteral("批量评价内容框"));
    // Tab moves focus instead of inserting a tab character into the rating text.
    text_->setTabChangesFocus(true);
    text_->setFixedHeight(72);
    auto* caption = new QLabel(QStringLiteral("评价内容："));
    caption->setAlignment(Qt::AlignTop | Qt::AlignRight);
    inputs_->addLayout(grades);
    inputs_->addSpacing(12);
    inputs_->addWidget(caption);
    inputs_->addWidget(text_, 1);
    resize(760, 420);
}

bool BatchRateWindow::setOrders(const QStringList& orderIds) {
    if (running()) {
        return false;
    }
    // A null result means the read failed, and an empty list means none of the ids still exist. In
    // both cases orders_ and the table keep their previous contents.
    const auto read = db::OrderShippingRepository(context_.db).orders(orderIds);
    if (!read) {
        context_.prompts.warning(QStringLiteral("读取订单失败，请检查数据库连接后重试。"));
        return false;
    }
    if (read->isEmpty()) {
        context_.prompts.information(QStringLiteral("所选订单已不存在，请刷新订单列表。"));
        return false;
    }
    orders_ = *read;
    QList<Row> rows;
    for (const db::ShippableOrder& order : orders_) {
        Row row;
        // The cells follow the header order given to setRows, so the status is column 4, the
        // column runRow rewrites.
        row.cells = QStringList{order.id, order.tOrder, order.user, order.name,
                                core::orders::trimmedStatusText(order.status)};
        if (!canRate(order.status)) {
            row.cannot =
                QStringLiteral("不能评价：订单状态为“%1”").arg(core::orders::trimmedStatusText(order.status));
        }
        rows << row;
    }
    setRows({QStringLiteral("订单编号"), QStringLiteral("交易号"), QStringLiteral("买家帐号"),
             QStringLiteral("收货人"), QStringLiteral("状态")},
            rows);
    // Rating has nothing to type into the table, so every cell stays read-only.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return true;
}

core::shipping::RatingGrade BatchRateWindow::grade() const {
    if (neutral_->isChecked()) {
        return core::shipping::RatingGrade::Neutral;
    }
    if (bad_->isChecked()) {
        return core::shipping::RatingGrade::Bad;
    }
    return core::shipping::RatingGrade::Good;
}

void BatchRateWindow::setInputsEnabled(bool enabled) {
    for (QWidget* input : std::initializer_list<QWidget*>{good_, neutral_, bad_, text_}) {
        input->setEnabled(enabled);
    }
}

bool BatchRateWindow::readyToStart() {
    if (text_->toPlainText().trimmed().isEmpty()) {
        context_.prompts.warning(QStringLiteral("请输入评价内容！"));
        text_->setFocus();
        return false;
    }
    return true;
}

QString BatchRateWindow::runRow(int row) {
    // orders_ and the table rows share indices, because setOrders fills both from the same list in
    // the same order.
    db::ShippableOrder& order = orders_[row];
    services::MarketplaceShop shop;
    // Only marketplace orders need a shop login; other orders are rated with an empty shop.
    if (services::OnlineShipping::onMarketplace(order)) {
        // plat is trimmed text; toInt turns a non-numeric value into platform 0.
        const auto login = accounts::AccountRepository(context_.db, context_.sysutil)
                               .lookup(order.account, order.plat.trimmed().toInt());
        if (!login) {
            return QStringLiteral("读取网店帐号失败，请检查数据库连接。");
        }
        // A null optional means the account read failed, while an empty login means no such
        // account exists.
        if (login->login.isEmpty()) {
            return QStringLiteral("没有找到网店帐号“%1”，请先在网店帐号管理中添加。").arg(order.account);
        }
        shop = {login->login, login->password};
    }
    const services::OnlineResult result = services::OnlineShipping(context_.db, context_.sysutil)
                                              .rate(order, shop, grade(), text_->toPlainText());
    // The local copy of the password is overwritten as soon as the service returns.
    shop.password.fill(QChar(u'\0'));
    if (result.done()) {
        order.status = result.status;
        table_->item(row, 4)->setText(core::orders::trimmedStatusText(result.status));
    }
    // OrderChanged also fires the callback, so an order that changed under the window is reported
    // even though rating it failed.
    if (result.done() || result.kind == services::OnlineResult::Kind::OrderChanged) {
        context_.changed(order.id);
    }
    // An empty string reports success; otherwise the service's message becomes the row's failure
    // reason.
    return result.done() ? QString() : result.message;
}

}  // namespace quorvane::online
