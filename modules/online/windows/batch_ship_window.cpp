/*
 * Builds the batch shipping window on top of BatchWindow: one carrier, freight and note apply to
 * all rows, plus a waybill number per row. That number can be typed or scanned, taken from a
 * printed waybill record, or filled in sequence from the carrier's waybill roll. entries_ runs
 * parallel to the table rows and holds each order, its ship mode, the printed number and the roll
 * number last placed in its cell. A roll number counts only while the cell still shows it; editing
 * the cell, changing carrier or a failed ship clears it or moves it along. Each row is shipped
 * through OnlineShipping, which then rewrites its status and number cells.
 */
#include "batch_ship_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/orders/order_status.h"
#include "db/account_repository.h"
#include "services/online_shipping.h"
#include "services/prompts.h"

namespace quorvane::online {
namespace {

using core::shipping::ShipMode;

// Background of a number cell whose text was taken from the roll.
const QColor kRollNumber(0xe8, 0xf0, 0xfc);

// Only statuses 0, 1 and 2 can be shipped; other rows are listed with a cannot reason.
bool canShip(int status) {
    return status == 0 || status == 1 || status == 2;
}

}  // namespace

BatchShipWindow::BatchShipWindow(const OnlineContext& context, BatchShipSetup setup, QWidget* owner)
    : BatchWindow(
          context,
          {QStringLiteral("订单批量发货"), QStringLiteral("批量发货表格"), QStringLiteral("批量发货进度"),
           QStringLiteral("开始批量发货按钮"), QStringLiteral("停止批量发货按钮"),
           QStringLiteral("开始发货(&S)"), QStringLiteral("发货"), QStringLiteral("发货成功")},
          owner),
      setup_(std::move(setup)) {
    carrierBox_ = new QComboBox;
    carrierBox_->setObjectName(QStringLiteral("批量物流框"));
    carrierBox_->setMinimumContentsLength(8);
    freightBox_ = new QLineEdit;
    freightBox_->setObjectName(QStringLiteral("批量运费框"));
    freightBox_->setMaxLength(10);
    freightBox_->setPlaceholderText(QStringLiteral("0"));
    freightBox_->setFixedWidth(60);
    noteBox_ = new QLineEdit;
    noteBox_->setObjectName(QStringLiteral("批量备注框"));
    rollButton_ = new QPushButton(QStringLiteral("按单号段填充"));
    rollButton_->setObjectName(QStringLiteral("单号段填充按钮"));
    rollButton_->setToolTip(QStringLiteral("把所选物流运单号段的连续单号填入空的物流单号格"));
    inputs_->addWidget(new QLabel(QStringLiteral("物流公司：")));
    inputs_->addWidget(carrierBox_);
    inputs_->addSpacing(8);
    inputs_->addWidget(new QLabel(QStringLiteral("运费：")));
    inputs_->addWidget(freightBox_);
    inputs_->addWidget(new QLabel(QStringLiteral("元")));
    inputs_->addSpacing(8);
    inputs_->addWidget(new QLabel(QStringLiteral("备注：")));
    inputs_->addWidget(noteBox_, 1);
    inputs_->addSpacing(8);
    inputs_->addWidget(rollButton_);
    connect(rollButton_, &QPushButton::clicked, this, &BatchShipWindow::fillFromRoll);

    // Any key also starts editing, so a scanner's input lands straight in the current cell.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Enter in a number cell jumps to the next row that needs a number, so one scan can follow
    // another.
    table_->onEnter = [this](int row, int column) {
        if (column == NumberColumn) {
            goToNextNumber(row);
        }
    };
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // A number typed over a roll number is the operator's own.
        if (item->column() == NumberColumn && item->row() < entries_.size()) {
            Entry& entry = entries_[item->row()];
            if (!entry.rollNumber.isEmpty() && item->text().trimmed() != entry.rollNumber) {
                entry.rollNumber.clear();
                item->setBackground(QBrush());
                item->setToolTip(QString());
            }
        }
    });
    fillCarriers();
    resize(1080, 480);
}

bool BatchShipWindow::setOrders(const QStringList& orderIds) {
    if (running()) {
        return false;
    }
    db::OrderShippingRepository repository(context_.db);
    // An empty id list reads every order waiting to ship instead of a selection.
    const auto read = orderIds.isEmpty() ? repository.ordersToShip() : repository.orders(orderIds);
    if (!read) {
        context_.prompts.warning(QStringLiteral("读取订单失败，请检查数据库连接后重试。"));
        return false;
    }
    if (read->isEmpty()) {
        context_.prompts.information(orderIds.isEmpty()
                                         ? QStringLiteral("没有等待发货的订单。")
                                         : QStringLiteral("所选订单已不存在，请刷新订单列表。"));
        return false;
    }
    // entries_ is rebuilt only after a successful, non-empty read, so a failed read leaves the
    // earlier list in place.
    entries_.clear();
    QList<Row> rows;
    for (const db::ShippableOrder& order : *read) {
        Entry entry;
        entry.order = order;
        // The mode for each order comes from its platform, status and trade number, together with
        // the mode the export was given.
        entry.mode = core::shipping::batchShipMode(order.plat.trimmed().toInt(), order.status, order.tOrder,
                                                   setup_.shippingMode);
        Row row;
        row.cells = QStringList{order.id,
                                order.tOrder,
                                order.user,
                                order.name,
                                order.address,
                                core::orders::trimmedStatusText(order.status),
                                core::shipping::shipModeText(entry.mode),
                                QString()};
        if (!canShip(order.status)) {
            row.cannot =
                QStringLiteral("不能发货：订单状态为“%1”").arg(core::orders::trimmedStatusText(order.status));
        }
        entries_ << entry;
        rows << row;
    }
    setRows({QStringLiteral("订单编号"), QStringLiteral("交易号"), QStringLiteral("买家帐号"),
             QStringLiteral("收货人"), QStringLiteral("收货地址"), QStringLiteral("状态"),
             QStringLiteral("发货方式"), QStringLiteral("物流单号")},
            rows);
    // A fresh list holds no roll numbers, so no carrier owns any.
    rollCarrier_.clear();
    for (int row = 0; row < entries_.size(); ++row) {
        QTableWidgetItem* cell = table_->item(row, NumberColumn);
        // Rows that need a number get an editable cell. Pending rows whose carrier the marketplace
        // chooses get a grey placeholder instead.
        if (needsNumber(row)) {
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        } else if (pending(row)) {
            cell->setText(QStringLiteral("（网店下单后返回）"));
            cell->setForeground(QColor(0x80, 0x80, 0x80));
        }
    }
    fillPrintedNumbers();
    // The number column is kept at least 130 pixels wide.
    table_->setColumnWidth(NumberColumn, qMax(table_->columnWidth(NumberColumn), 130));
    // Scanning can start at once in the first number cell.
    goToNextNumber(-1);
    table_->setFocus();
    return true;
}

void BatchShipWindow::fillCarriers() {
    const auto all = db::CarrierRepository(context_.db).all();
    if (!all) {
        context_.prompts.warning(QStringLiteral("读取物流公司失败，请检查数据库连接。"));
    }
    // When the read fails, the warning has already been shown and the box stays empty, so
    // currentCarrier is null and readyToStart refuses to start.
    for (const db::CarrierRow& carrier : all.value_or(QList<db::CarrierRow>{})) {
        if (carrier.enabled) {
            carriers_ << carrier;
        }
    }
    // The index handler is connected only after filling, and signals are blocked meanwhile, so
    // filling the box never runs carrierChosen.
    const QSignalBlocker quiet(carrierBox_);
    int chosen = 0;
    for (int i = 0; i < carriers_.size(); ++i) {
        carrierBox_->addItem(carriers_[i].name);
        // When no id matches the default carrier, the first carrier is chosen; when several match,
        // the last match wins.
        if (carriers_[i].id == setup_.defaultCarrier) {
            chosen = i;
        }
    }
    if (!carriers_.isEmpty()) {
        carrierBox_->setCurrentIndex(chosen);
    }
    connect(carrierBox_, &QComboBox::currentIndexChanged, this, &BatchShipWindow::carrierChosen);
}

const db::CarrierRow* BatchShipWindow::currentCarrier() const {
    const int index = carrierBox_->currentIndex();
    // An empty box reports index -1, which gives null.
    return index >= 0 && index < carriers_.size() ? &carriers_[index] : nullptr;
}

void BatchShipWindow::fillPrintedNumbers() {
    const db::CarrierRow* carrier = currentCarrier();
    db::OrderShippingRepository shipping(context_.db);
    for (int row = 0; row < entries_.size(); ++row) {
        if (!needsNumber(row)) {
            continue;
        }
        Entry& entry = entries_[row];
        const bool showsEarlier = !entry.printedNumber.isEmpty() && number(row) == entry.printedNumber;
        // An unreadable record counts as none: the operator types or scans the number.
        const QString printed =
            carrier ? shipping.printedWaybill(entry.order.id, carrier->id).value_or(QString()) : QString();
        // A cell is rewritten only when it is empty or still shows the previously printed number.
        // Example: "123" was printed for carrier A and B has no record, so switching to B clears
        // the cell; a typed number is left alone.
        if (showsEarlier || (number(row).isEmpty() && !printed.isEmpty())) {
            setNumber(row, printed, false);
            table_->item(row, NumberColumn)
                ->setToolTip(printed.isEmpty() ? QString() : QStringLiteral("取自为该订单打印的快递单"));
        }
        // Recorded for every numbered row, so the next call can tell a printed number from a typed
        // one.
        entry.printedNumber = printed;
    }
}

void BatchShipWindow::carrierChosen() {
    // Roll numbers belong to the roll of the carrier that gave them.
    const db::CarrierRow* carrier = currentCarrier();
    // Example: rows filled from carrier A's roll; choosing B empties every pending roll-filled
    // cell before B's printed numbers fill the empty cells. Choosing A again keeps them.
    if (!rollCarrier_.isEmpty() && !(carrier && carrier->id == rollCarrier_)) {
        for (int row = 0; row < entries_.size(); ++row) {
            if (pending(row) && !entries_[row].rollNumber.isEmpty()) {
                setNumber(row, QString(), false);
            }
        }
        rollCarrier_.clear();
    }
    fillPrintedNumbers();
}

bool BatchShipWindow::needsNumber(int row) const {
    // The marketplace supplies the number for MarketplaceCarrier rows, so only other pending rows
    // take one.
    return pending(row) && entries_[row].mode != ShipMode::MarketplaceCarrier;
}

QString BatchShipWindow::number(int row) const {
    return table_->item(row, NumberColumn)->text().trimmed();
}

void BatchShipWindow::setNumber(int row, const QString& number, bool fromRoll) {
    QTableWidgetItem* cell = table_->item(row, NumberColumn);
    // Signals are blocked because itemChanged would otherwise see text that differs from the old
    // rollNumber and drop the roll mark before it is updated.
    const QSignalBlocker quiet(table_);
    cell->setText(number);
    // Resets the grey placeholder colour to normal text.
    cell->setForeground(palette().color(QPalette::Text));
    entries_[row].rollNumber = fromRoll ? number : QString();
    cell->setBackground(fromRoll ? QBrush(kRollNumber) : QBrush());
    cell->setToolTip(fromRoll ? QStringLiteral("取自运单号段，发货时自动占用") : QString());
}

void BatchShipWindow::fillFromRoll() {
    if (running()) {
        return;
    }
    const db::CarrierRow* carrier = currentCarrier();
    if (!carrier) {
        context_.prompts.warning(QStringLiteral("请选择物流公司！"));
        return;
    }
    const auto roll = db::OrderShippingRepository(context_.db).waybillRoll(carrier->id);
    if (!roll) {
        context_.prompts.warning(QStringLiteral("读取运单号段失败，请检查数据库连接后重试。"));
        return;
    }
    // An empty result from nextWaybillNumber is taken to mean the carrier has no roll set, so
    // nothing is filled.
    if (core::shipping::nextWaybillNumber(*roll).isEmpty()) {
        context_.prompts.warning(
            QStringLiteral("“%1”没有设置运单号段，请先在“常用物流管理”中设置起始单号。").arg(carrier->name));
        return;
    }
    // The roll as it stands now: earlier roll numbers not yet used are refilled.
    QString next = *roll;
    // Example: the roll stands at 1000, rows 0 and 2 are empty and row 1 holds a typed number. Row
    // 0 gets 1000, row 2 gets whatever nextWaybillNumber gives after 1000, and row 1 keeps its own
    // number.
    for (int row = 0; row < entries_.size(); ++row) {
        // Cells holding earlier roll numbers are overwritten too, so a second fill restarts the
        // sequence from the roll's current value.
        if (needsNumber(row) && (number(row).isEmpty() || !entries_[row].rollNumber.isEmpty())) {
            setNumber(row, next, true);
            next = core::shipping::nextWaybillNumber(next);
        }
    }
    // Remembers whose roll the filled numbers came from, so carrierChosen can clear them when
    // another carrier is picked.
    rollCarrier_ = carrier->id;
}

// Only later rows that still hold roll numbers shift; earlier rows and typed numbers are left
// alone.
void BatchShipWindow::renumberRollRows(int row, const QString& first) {
    QString next = first;
    for (int later = row + 1; later < entries_.size(); ++later) {
        if (needsNumber(later) && !entries_[later].rollNumber.isEmpty()) {
            setNumber(later, next, true);
            next = core::shipping::nextWaybillNumber(next);
        }
    }
}

void BatchShipWindow::goToNextNumber(int row) {
    for (int next = row + 1; next < entries_.size(); ++next) {
        if (needsNumber(next)) {
            table_->setCurrentCell(next, NumberColumn);
            table_->scrollToItem(table_->item(next, NumberColumn));
            return;
        }
    }
}

void BatchShipWindow::setInputsEnabled(bool enabled) {
    carrierBox_->setEnabled(enabled);
    freightBox_->setEnabled(enabled);
    noteBox_->setEnabled(enabled);
    rollButton_->setEnabled(enabled);
    // With enabled false, no trigger starts editing in the table.
    table_->setEditTriggers(enabled
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
}

bool BatchShipWindow::readyToStart() {
    if (!currentCarrier()) {
        context_.prompts.warning(QStringLiteral("请选择物流公司！"));
        carrierBox_->setFocus();
        return false;
    }
    if (!services::isValidFreight(freightBox_->text())) {
        context_.prompts.warning(QStringLiteral("运费请输入金额，例如 8 或 12.5！"));
        freightBox_->setFocus();
        freightBox_->selectAll();
        return false;
    }
    return true;
}

QString BatchShipWindow::runRow(int row) {
    Entry& entry = entries_[row];
    services::ShipInput input;
    input.order = entry.order;
    input.mode = entry.mode;
    input.carrier = *currentCarrier();
    input.number = number(row);
    // The number counts as a roll number only if the cell still shows exactly the roll number
    // placed there.
    input.numberFromRoll = !entry.rollNumber.isEmpty() && input.number == entry.rollNumber;
    input.freight = freightBox_->text();
    input.date = QDateTime::currentDateTime();
    input.note = noteBox_->text();
    // A shop login is looked up only when the mode informs the marketplace and the order is on
    // one.
    if (core::shipping::tellsMarketplace(entry.mode) &&
        services::OnlineShipping::onMarketplace(entry.order)) {
        const auto login = accounts::AccountRepository(context_.db, context_.sysutil)
                               .lookup(entry.order.account, entry.order.plat.trimmed().toInt());
        if (!login) {
            return QStringLiteral("读取网店帐号失败，请检查数据库连接。");
        }
        if (login->login.isEmpty()) {
            return QStringLiteral("没有找到网店帐号“%1”，请先在网店帐号管理中添加。")
                .arg(entry.order.account);
        }
        input.shop = {login->login, login->password};
    }
    const services::OnlineResult result = services::OnlineShipping(context_.db, context_.sysutil).ship(input);
    // The local copy of the password is overwritten as soon as the service returns.
    input.shop.password.fill(QChar(u'\0'));

    if (result.done()) {
        entry.order.status = result.status;
        table_->item(row, StatusColumn)->setText(core::orders::trimmedStatusText(result.status));
        // A different number returned by the marketplace replaces the cell. Otherwise the cell is
        // rewritten with its own text, which drops the roll mark and colour now that the number is
        // used.
        if (!result.number.isEmpty() && result.number != number(row)) {
            setNumber(row, result.number, false);  // the marketplace named it
        } else {
            setNumber(row, number(row), false);
        }
        // Removing ItemIsEditable locks the shipped row's number.
        table_->item(row, NumberColumn)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        context_.changed(entry.order.id);
        return QString();
    }
    if (result.kind == services::OnlineResult::Kind::OrderChanged) {
        context_.changed(entry.order.id);
    }
    if (input.numberFromRoll) {
        // When the number was taken, the cell shows the roll's next number as a roll number if
        // there is one, and is emptied otherwise.
        if (result.kind == services::OnlineResult::Kind::NumberTaken) {
            // Offered, not used: the operator sees it and starts again.
            setNumber(row, result.nextRollNumber, !result.nextRollNumber.isEmpty());
        } else if (db::OrderShippingRepository(context_.db)
                       .waybillRoll(input.carrier.id)
                       .value_or(QString()) == input.number) {
            // The number went back to the roll: the next roll rows move up
            // so that they claim the numbers in turn.
            setNumber(row, QString(), false);
            // The roll still standing at this row's number means the number was not used, so the
            // cell is emptied. Example: rows 3 to 5 hold roll numbers from 1000 and row 3 fails;
            // row 4 takes 1000 and row 5 the number after it.
            renumberRollRows(row, input.number);
        }
    }
    // The service message becomes the row's failure reason.
    return result.message;
}

}  // namespace quorvane::online
