/*
 * Loads one order's lines from the repository into LineGridModel, works out each line's amounts
 * and the order sum with the core order rules, and shows the picture of the grid's current row.
 * The constructor wires the model and column widths into the grid and routes the selection model's
 * currentChanged to showPicture. fill clears the picture and the current cell, resets the model,
 * appends one row per line while moving the progress bar, then writes the count and total through
 * setMessage. Each direct use of a DetailPaneWidgets member checks it for null first.
 */
#include "orders/order_detail_presenter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

#include "core/orders/amounts.h"
#include "core/orders/order_numbers.h"
#include "core/products/product_lookup_rules.h"
#include "ui/builtin_pictures.h"
#include "ui/grid_columns.h"
#include "ui/picture_box.h"

namespace quorvane::orders {

OrderDetailPresenter::OrderDetailPresenter(AppContext& context, DetailPaneWidgets widgets, QObject* parent)
    : QObject(parent), context_(context), widgets_(std::move(widgets)), repository_(context.db()) {
    const core::settings::SystemSettings& settings = context_.systemSettings();
    // The labels are read once, when the presenter is built.
    model_.setLabels(settings.classLabel(), settings.sizeLabel(), settings.colourLabel());
    QTableView* grid = widgets_.lineGrid;
    // Without a grid the model is still labelled, but no view, column widths or picture-on-select
    // are set up, and columns_ stays null.
    if (!grid) {
        return;
    }
    grid->setModel(&model_);
    ui::applyGridFont(grid);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Eleven widths, one per model column; the 0 falls on Spec, the same column passed as the last
    // argument.
    columns_ = new ui::GridColumns(grid, {40, 80, 70, 180, 0, 70, 90, 40, 65, 65, 126}, LineGridModel::Spec);
    columns_->apply();
    // The selection model exists only after setModel, so this connection has to come after it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
}

void OrderDetailPresenter::reset() {
    model_.reset();
}

void OrderDetailPresenter::clearLines() {
    model_.reset();
    if (widgets_.lineGrid && widgets_.lineGrid->selectionModel()) {
        widgets_.lineGrid->selectionModel()->clearCurrentIndex();
    }
}

void OrderDetailPresenter::clearPicture() {
    ui::clearPicture(widgets_.pictureBox);
}

void OrderDetailPresenter::fill(const QString& orderId) {
    // A failing statement leaves the pane empty.
    const std::vector<db::OrderLineRecord> lines =
        repository_.lines(orderId).value_or(std::vector<db::OrderLineRecord>{});
    // The old picture and current cell go before the model reset, so the previous order's picture
    // does not stay beside the new lines.
    clearPicture();
    if (widgets_.lineGrid && widgets_.lineGrid->selectionModel()) {
        widgets_.lineGrid->selectionModel()->clearCurrentIndex();
    }
    if (widgets_.progress) {
        // The maximum is at least 1 so an order without lines still gives a valid range. For
        // example, three lines give a maximum of 3, with values 1, 2 and 3 after each row.
        widgets_.progress->setMaximum(std::max<int>(1, static_cast<int>(lines.size())));
        widgets_.progress->setValue(0);
        widgets_.progress->show();
    }
    model_.reset();
    // Every amount is read through the order rule the documents and the
    // statistics use; texts that are no valid amount count as 0 and are marked.
    core::orders::OrderAmounts sums;
    // number is the shown row number, counting from 1, and after the loop it is the line count
    // used in the message.
    int number = 0;
    for (const db::OrderLineRecord& line : lines) {
        ++number;
        const core::orders::LineAmounts amounts =
            core::orders::lineAmounts({line.price, line.amount, line.total, line.cheap});
        // Every line is added to the sum, including lines with unreadable amounts, which add as 0.
        sums.add(amounts);
        LineGridModel::Cells cells;
        cells[LineGridModel::Number] = QString::number(number);
        cells[LineGridModel::Code] = line.sn;
        cells[LineGridModel::Class] = line.productClass;
        cells[LineGridModel::Name] = line.name;
        cells[LineGridModel::Spec] = line.size;
        // A colour picked for "无要求" says so: "无要求→黑色".
        cells[LineGridModel::Colour] =
            line.anyColour ? core::products::anyColourText(line.colour) : line.colour;
        cells[LineGridModel::Price] = core::orders::shownMoney(line.price, amounts.price);
        // Only an unreadable quantity goes through shownQuantity; a readable one keeps its stored
        // text, while price and discount always go through shownMoney.
        cells[LineGridModel::Quantity] =
            amounts.quantity.wrong ? core::orders::shownQuantity(line.amount, amounts.quantity) : line.amount;
        cells[LineGridModel::Discount] = core::orders::shownMoney(line.cheap, amounts.discount);
        // The amount due is always formatted from the computed value, never from the stored total.
        cells[LineGridModel::Due] = QStringLiteral("￥") + core::orders::moneyText(amounts.due);
        LineGridModel::Cells tips;
        // Sets a tip only for a value read as wrong; the last argument picks the quantity form of
        // the tip.
        const auto tip = [&](LineGridModel::Column column, const QString& text,
                             const core::orders::StoredNumber& read, bool quantity) {
            if (read.wrong) {
                tips[column] = core::orders::wrongAmountTip(text, quantity);
            }
        };
        tip(LineGridModel::Price, line.price, amounts.price, false);
        tip(LineGridModel::Quantity, line.amount, amounts.quantity, true);
        tip(LineGridModel::Discount, line.cheap, amounts.discount, false);
        if (amounts.total.wrong) {
            // The total itself is not a column: the amount due says it.
            tips[LineGridModel::Due] = core::orders::wrongAmountTip(line.total, false);
            cells[LineGridModel::Due] += QString::fromUtf8(core::orders::kWrongMark);
        }
        // tips stays empty for readable values, so those cells get neither a tooltip nor red text.
        model_.appendLine(line.id, cells, tips);
        if (widgets_.progress) {
            widgets_.progress->setValue(number);
        }
    }
    if (widgets_.progress) {
        widgets_.progress->hide();
    }
    // totalText_ is kept even without setMessage, so totalText() still answers.
    totalText_ = sums.dueText();
    if (widgets_.setMessage) {
        QString message =
            QStringLiteral("此客户已订购 %1 款产品，订单总金额：%2 元").arg(number).arg(totalText_);
        // The note is added only when sums reports at least one line with a wrong amount.
        if (sums.wrongLines > 0) {
            message += QStringLiteral("（") + core::orders::wrongAmountNote() + QStringLiteral("）");
        }
        widgets_.setMessage(message);
    }
}

void OrderDetailPresenter::currentChanged(const QModelIndex& current) {
    // An invalid current index, as after clearing, leaves the picture as it is.
    if (current.isValid()) {
        showPicture(current.row());
    }
}

void OrderDetailPresenter::showPicture(int row) {
    // The bound comes from lineIds, not from the row count, so the placeholder rows (row 3 of a
    // two-line order) return without touching the picture.
    if (row < 0 || row >= model_.lineIds().size()) {
        return;
    }
    const QString lineId = model_.lineIds()[row];
    ui::showImage(widgets_.pictureBox, ui::loadingImage());
    // The loading picture is painted at once, before the picture is read,
    // without running the window's other events in the middle of this one.
    if (widgets_.pictureBox) {
        widgets_.pictureBox->repaint();
    }
    const std::optional<QByteArray> picture = repository_.linePicture(lineId);
    // A failed read, an empty blob, or bytes that showPictureBytes rejects all end in the
    // no-picture image.
    if (!picture || picture->isEmpty() || !ui::showPictureBytes(widgets_.pictureBox, *picture)) {
        ui::showImage(widgets_.pictureBox, ui::noPictureImage());
    }
}

}  // namespace quorvane::orders
