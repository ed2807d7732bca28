/*
 * Shows one order and ships it, or, with again set, corrects its latest shipment. The constructor
 * reads the stored order (and, for again, the latest shipment) and builds the order part from the
 * line amounts. It then builds the shipping part with carrier, number, freight, date and note, and
 * fills the carriers. A failed read ends the constructor early, and loaded_ then keeps confirm
 * from doing anything. carrierChosen offers each carrier's number from the order's printed waybill
 * or from the carrier's roll. confirm hands the inputs to OnlineShipping::ship or shipAgain. On
 * success it closes and reports; otherwise it warns and focuses the field the result names.
 */
#include "ship_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/orders/amounts.h"
#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"
#include "core/settings/settings_text.h"
#include "db/order_repository.h"
#include "db/settings_repository.h"
#include "services/online_shipping.h"
#include "services/prompts.h"

namespace quorvane::online {
namespace {

using core::shipping::ShipMode;

// A read-only, selectable and wrapping label; the object name is set only when one is given.
QLabel* valueLabel(const QString& text, const QString& name = QString()) {
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

// Each part is trimmed, blank ones are dropped, and the rest are joined by two spaces: {"a ", "",
// " b"} gives "a  b".
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty()) {
            kept << part.trimmed();
        }
    }
    return kept.join(QStringLiteral("  "));
}

}  // namespace

ShipWindow::ShipWindow(const OnlineContext& context, ShipOrder order, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context), order_(std::move(order)) {
    setObjectName(QStringLiteral("订单发货"));
    setWindowTitle(order_.again ? QStringLiteral("重新发货") : QStringLiteral("订单发货"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Without the stored order the window stays empty, and confirm returns at once because loaded_
    // stays false.
    const std::optional<db::ShippableOrder> stored =
        db::OrderShippingRepository(context_.db).order(order_.orderId);
    if (!stored) {
        context_.prompts.warning(QStringLiteral("没有找到该订单，可能已被其他客服删除，请刷新订单列表。"));
        return;
    }
    stored_ = *stored;
    // An empty outer optional means the read failed; a present but empty value means no shipment
    // and does not stop the window.
    if (order_.again && !db::OrderShippingRepository(context_.db).latestShipment(order_.orderId)) {
        context_.prompts.warning(QStringLiteral("读取订单的发货记录失败，请检查数据库连接后重试。"));
        return;
    }

    core::settings::SystemSettings system;
    // Settings are applied only when the read worked and a value is stored; otherwise the defaults
    // give the size and colour captions.
    if (const auto value = db::SettingsRepository(context_.db).systemValue(); value && *value) {
        system.applyStored(**value);
    }
    QList<QStringList> lines;
    core::orders::OrderAmounts sums;
    // A failed read of the lines leaves only the caption row, so the grid gets no rows and the
    // sums stay empty.
    if (const auto read = db::OrderRepository(context_.db).lines(order_.orderId)) {
        for (const db::OrderLineRecord& line : *read) {
            // The amounts as the detail pane and the documents read them.
            const core::orders::LineAmounts amounts =
                core::orders::lineAmounts({line.price, line.amount, line.total, line.cheap});
            sums.add(amounts);
            lines << QStringList{
                line.name,
                line.size,
                line.colour,
                core::orders::shownMoney(line.price, amounts.price),
                amounts.quantity.wrong ? core::orders::shownQuantity(line.amount, amounts.quantity)
                                       : line.amount,
                core::orders::moneyText(amounts.due) +
                    (amounts.wrong() ? QString::fromUtf8(core::orders::kWrongMark) : QString())};
        }
    }
    // The column captions follow the shop's own labels.
    lines.prepend({QStringLiteral("商品名称"), system.sizeLabel(), system.colourLabel(),
                   QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")});

    // lines[0] must be the caption row, which buildOrderPart uses as headers. The due text gets
    // the wrong-amount note in brackets when any line was wrong.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildOrderPart(
        lines,
        sums.dueText() + (sums.wrongLines > 0
                              ? QStringLiteral("（") + core::orders::wrongAmountNote() + QStringLiteral("）")
                              : QString())));
    layout->addWidget(buildShipPart());
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("发货进度标签"));
    progressLabel_->hide();
    layout->addWidget(progressLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    confirmButton_ =
        new QPushButton(order_.again ? QStringLiteral("确认修改(&O)") : QStringLiteral("确认发货(&O)"));
    confirmButton_->setObjectName(QStringLiteral("确认发货按钮"));
    confirmButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("取消(&C)"));
    cancelButton_->setObjectName(QStringLiteral("取消发货按钮"));
    buttons->addWidget(confirmButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(confirmButton_, &QPushButton::clicked, this, &ShipWindow::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    fillCarriers();
    // The carrier is matched by name and stays at the default when it is no longer listed.
    // Freight, date and note are locked because shipAgain takes only the carrier and the number.
    if (order_.again) {
        // The latest shipment's carrier and number, to be corrected.
        if (const auto latest = db::OrderShippingRepository(context_.db).latestShipment(order_.orderId);
            latest && *latest) {
            const int index = carrierBox_->findText((*latest)->carrier);
            if (index >= 0) {
                carrierBox_->setCurrentIndex(index);
            }
            numberBox_->setText((*latest)->number);
            freightBox_->setText((*latest)->freight);
        }
        freightBox_->setEnabled(false);
        dateBox_->setEnabled(false);
        noteBox_->setEnabled(false);
    }
    // Set last, after every widget exists, so confirm works only on a fully built window.
    loaded_ = true;
    numberBox_->setFocus();
    numberBox_->selectAll();
}

QWidget* ShipWindow::buildOrderPart(const QList<QStringList>& lines, const QString& due) {
    auto* group = new QGroupBox(QStringLiteral("订单信息"));
    auto* form = new QFormLayout(group);
    QString number = stored_.id;
    if (!stored_.tOrder.isEmpty()) {
        number += QStringLiteral("（交易号 %1）").arg(stored_.tOrder);
    }
    form->addRow(QStringLiteral("订单编号："), valueLabel(number, QStringLiteral("发货订单编号")));
    form->addRow(QStringLiteral("所属网店："), valueLabel(stored_.account));
    form->addRow(QStringLiteral("买家帐号："), valueLabel(stored_.user, QStringLiteral("发货买家帐号")));
    form->addRow(QStringLiteral("收 货 人："), valueLabel(joined({stored_.name, stored_.mobile, stored_.tel}),
                                                          QStringLiteral("发货收货人")));
    form->addRow(QStringLiteral("收货地址："),
                 valueLabel(joined({stored_.address, stored_.zip}), QStringLiteral("发货收货地址")));
    form->addRow(QStringLiteral("订单状态："),
                 valueLabel(core::orders::trimmedStatusText(stored_.status), QStringLiteral("发货订单状态")));

    // One row fewer than lines, because lines[0] holds the captions.
    auto* grid = new QTableWidget(static_cast<int>(lines.size()) - 1, 6);
    grid->setObjectName(QStringLiteral("发货商品表格"));
    grid->setHorizontalHeaderLabels(lines.first());
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    for (int row = 1; row < lines.size(); ++row) {
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(lines[row].value(column));
            if (column >= 3) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grid->setItem(row - 1, column, item);
        }
    }
    // Column 0 stretches over the free width; the other columns fit their contents.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The grid is 1 to 4 rows tall: 7 product lines show 4 rows with a scroll bar, and none still
    // leaves room for 1. The height is the header plus the rows plus 4 pixels.
    const int visibleRows = qBound(1, static_cast<int>(lines.size()) - 1, 4);
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() +
                         visibleRows * grid->verticalHeader()->defaultSectionSize() + 4);
    form->addRow(grid);
    auto* dueLabel = valueLabel(due, QStringLiteral("发货订单应付"));
    dueLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(QStringLiteral("订单应付："), dueLabel);
    return group;
}

QWidget* ShipWindow::buildShipPart() {
    auto* group = new QGroupBox(QStringLiteral("发货信息"));
    auto* form = new QFormLayout(group);
    auto* mode = valueLabel(core::shipping::shipModeText(order_.mode), QStringLiteral("发货方式标签"));
    form->addRow(QStringLiteral("发货方式："), mode);

    carrierBox_ = new QComboBox;
    carrierBox_->setObjectName(QStringLiteral("物流公司框"));
    form->addRow(QStringLiteral("物流公司："), carrierBox_);

    numberBox_ = new QLineEdit;
    numberBox_->setObjectName(QStringLiteral("物流单号框"));
    numberBox_->setMaxLength(50);
    rollHint_ = new QLabel;
    rollHint_->setObjectName(QStringLiteral("单号段提示"));
    rollHint_->setStyleSheet(QStringLiteral("color: #606060;"));
    auto* numberRow = new QVBoxLayout;
    numberRow->setSpacing(2);
    numberRow->addWidget(numberBox_);
    numberRow->addWidget(rollHint_);
    form->addRow(QStringLiteral("物流单号："), numberRow);
    // For a first marketplace-carrier shipment the box is disabled, and carrierChosen then offers
    // no number because it checks isEnabled.
    if (order_.mode == ShipMode::MarketplaceCarrier && !order_.again) {
        numberBox_->setEnabled(false);
        numberBox_->setPlaceholderText(QStringLiteral("网店在线下单后自动返回"));
    } else {
        numberBox_->setPlaceholderText(QStringLiteral("输入或扫描物流单号，回车确认"));
    }
    // A scanner types the number and Enter: Enter confirms.
    connect(numberBox_, &QLineEdit::returnPressed, this, &ShipWindow::confirm);

    freightBox_ = new QLineEdit;
    freightBox_->setObjectName(QStringLiteral("物流运费框"));
    freightBox_->setMaxLength(10);
    freightBox_->setPlaceholderText(QStringLiteral("0"));
    auto* freightRow = new QHBoxLayout;
    freightRow->addWidget(freightBox_);
    freightRow->addWidget(new QLabel(QStringLiteral("元")));
    freightRow->addStretch();
    form->addRow(QStringLiteral("物流运费："), freightRow);

    dateBox_ = new QDateTimeEdit(QDateTime::currentDateTime());
    dateBox_->setObjectName(QStringLiteral("发货日期框"));
    dateBox_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    dateBox_->setCalendarPopup(true);
    form->addRow(QStringLiteral("发货日期："), dateBox_);

    noteBox_ = new QLineEdit;
    noteBox_->setObjectName(QStringLiteral("发货备注框"));
    form->addRow(QStringLiteral("备　　注："), noteBox_);
    // Connected last, because carrierChosen reads numberBox_ and rollHint_.
    connect(carrierBox_, &QComboBox::currentIndexChanged, this, &ShipWindow::carrierChosen);
    return group;
}

// A failed read warns and leaves the list empty. Disabled carriers are always dropped; a first
// cash-on-delivery shipment keeps only carriers with a codid.
void ShipWindow::fillCarriers() {
    const auto all = db::CarrierRepository(context_.db).all();
    if (!all) {
        context_.prompts.warning(QStringLiteral("读取物流公司失败，请检查数据库连接。"));
    }
    const bool cod = order_.mode == ShipMode::CashOnDelivery && !order_.again;
    for (const db::CarrierRow& carrier : all.value_or(QList<db::CarrierRow>{})) {
        if (!carrier.enabled || (cod && carrier.codid.trimmed().isEmpty())) {
            continue;
        }
        carriers_ << carrier;
    }
    // Signals are blocked while items are added, so carrierChosen runs once at the end and not
    // once per item.
    const QSignalBlocker quiet(carrierBox_);
    int chosen = -1;
    for (int i = 0; i < carriers_.size(); ++i) {
        carrierBox_->addItem(carriers_[i].name);
        if (carriers_[i].id == order_.defaultCarrier) {
            chosen = i;
        }
    }
    // With no carrier left, the hint gives the reason and carrierChosen is not called, so no
    // number is offered.
    if (carriers_.isEmpty()) {
        rollHint_->setText(cod ? QStringLiteral("没有设置了CODID的启用物流，请先在“常用物流管理”中设置。")
                               : QStringLiteral("没有启用的物流公司，请先在“常用物流管理”中添加。"));
        return;
    }
    // The default carrier is matched by id; when it is missing, the first one is chosen.
    carrierBox_->setCurrentIndex(chosen < 0 ? 0 : chosen);
    carrierChosen();
}

// With an empty box the index is -1, which gives nullptr.
const db::CarrierRow* ShipWindow::currentCarrier() const {
    const int index = carrierBox_->currentIndex();
    return index >= 0 && index < carriers_.size() ? &carriers_[index] : nullptr;
}

// The offered number replaces the box only when the box is empty or still holds the previous
// offer. If carrier X offered "A1" and the box was left alone, choosing Y with offer "B7" puts in
// "B7", but a typed "Z9" stays. For again, the box is never touched here. A failed lookup counts
// as no offer.
void ShipWindow::carrierChosen() {
    const db::CarrierRow* carrier = currentCarrier();
    const QString previousOffer = offeredNumber_;
    rollNumber_.clear();
    offeredNumber_.clear();
    bool printed = false;
    if (carrier && !order_.again && numberBox_->isEnabled()) {
        // The order's printed waybill, else the roll as it stands now (another
        // desk may have moved it).
        const db::WaybillOffer offer = db::OrderShippingRepository(context_.db)
                                           .offeredWaybill(stored_.id, carrier->id)
                                           .value_or(db::WaybillOffer{});
        offeredNumber_ = offer.number;
        printed = offer.printed;
        if (offer.fromRoll) {
            rollNumber_ = offer.number;
        }
    }
    const QString typed = numberBox_->text().trimmed();
    if (!order_.again && (typed.isEmpty() || typed == previousOffer)) {
        numberBox_->setText(offeredNumber_);
        numberBox_->selectAll();
    }
    // The printed waybill's hint takes precedence over the roll hint, and the hint is hidden when
    // neither applies.
    if (printed) {
        rollHint_->setText(QStringLiteral("单号取自为该订单打印的快递单"));
    } else {
        rollHint_->setText(rollNumber_.isEmpty()
                               ? QString()
                               : QStringLiteral("单号取自该物流的运单号段，确认发货后自动换成下一个单号"));
    }
    rollHint_->setVisible(!rollHint_->text().isEmpty());
}

// Only "carrier" and "freight" are named here; any other field, empty included, focuses the number
// box. A disabled target gets no focus.
void ShipWindow::focusField(const QString& field) {
    QWidget* target = numberBox_;
    if (field == QStringLiteral("carrier")) {
        target = carrierBox_;
    } else if (field == QStringLiteral("freight")) {
        target = freightBox_;
    }
    if (target->isEnabled()) {
        target->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            edit->selectAll();
        }
    }
}

// Each call pushes or pops the override cursor, so true and false must alternate.
void ShipWindow::setBusy(bool busy) {
    busy_ = busy;
    confirmButton_->setEnabled(!busy);
    cancelButton_->setEnabled(!busy);
    carrierBox_->setEnabled(!busy);
    progressLabel_->setText(busy ? QStringLiteral("正在提交，请稍候……") : QString());
    progressLabel_->setVisible(busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// Without a carrier, an empty CarrierRow is passed on.
void ShipWindow::confirm() {
    if (busy_ || !loaded_) {
        return;
    }
    db::CarrierRow carrier;
    if (const db::CarrierRow* chosen = currentCarrier()) {
        carrier = *chosen;
    }
    services::OnlineShipping shipping(context_.db, context_.sysutil);
    services::OnlineResult result;
    setBusy(true);
    if (order_.again) {
        result = shipping.shipAgain(stored_, order_.shop, carrier, numberBox_->text());
    } else {
        services::ShipInput input;
        input.order = stored_;
        input.mode = order_.mode;
        input.shop = order_.shop;
        input.carrier = carrier;
        input.number = numberBox_->text();
        // The number counts as taken from the roll only while the box, trimmed, still holds the
        // roll number; a replaced number counts as typed.
        input.numberFromRoll = !rollNumber_.isEmpty() && input.number.trimmed() == rollNumber_;
        input.freight = freightBox_->text();
        input.date = dateBox_->dateTime();
        input.note = noteBox_->text();
        result = shipping.ship(input);
    }
    setBusy(false);
    if (result.done()) {
        context_.changed(stored_.id);
        const QString text = order_.again
                                 ? QStringLiteral("发货信息修改成功！物流单号：%1").arg(result.number)
                                 : QStringLiteral("发货成功！物流单号：%1\n订单状态：%2")
                                       .arg(result.number, core::orders::trimmedStatusText(result.status));
        // The window closes before the success message is shown.
        close();
        context_.prompts.information(text);
        return;
    }
    // The next roll number becomes both the offer and the roll number, so a retry counts as taken
    // from the roll and a later carrier change may replace it.
    if (result.kind == services::OnlineResult::Kind::NumberTaken) {
        rollNumber_ = offeredNumber_ = result.nextRollNumber;
        numberBox_->setText(rollNumber_);
    }
    if (result.kind == services::OnlineResult::Kind::OrderChanged) {
        // Another desk has shipped, changed or deleted it: the list should show that.
        context_.changed(stored_.id);
    }
    context_.prompts.warning(result.message);
    focusField(result.field);
}

}  // namespace quorvane::online
