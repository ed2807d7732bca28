/*
 * Edits one carrier row: in add mode a new row is inserted, otherwise the row with the given id is
 * loaded and updated. The constructor builds the form and, in edit mode, load fills it from
 * CarrierRepository. save checks the values with checkValues, joins the two address boxes and the
 * number box into one tracking template, writes the row and closes the window. Typing in the name
 * box offers default carriers in a list that grows by one item height per timer tick; picking one
 * fills the code, CODID and template boxes. closeEvent emits closed after the base handling.
 */
#include "shipping/carrier_edit_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shipping/tracking.h"
#include "core/text/gbk_text.h"
#include "db/carrier_repository.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shipping {
namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

CarrierEditWindow::CarrierEditWindow(AppContext& context, bool addMode, const QString& id, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context), addMode_(addMode), growth_(new QTimer(this)) {
    setObjectName(QStringLiteral("物流信息"));

    name_ = lineEdit(this, "物流公司框");
    phone_ = lineEdit(this, "物流电话框");
    code_ = lineEdit(this, "物流ID框");
    codid_ = lineEdit(this, "CODID框");
    endNo_ = lineEdit(this, "物流单号框");
    statusBox_ = new QCheckBox(QStringLiteral("隐藏物流"), this);
    code_->setToolTip(
        QStringLiteral("物流公司代码，如 YUNDA（韵达快运）、SF（顺丰速运）。\n"
                       "快递单打印、在线发货等配套模块用它认出物流公司；\n"
                       "在“物流名称”下拉提示中选择物流公司时自动填写。"));
    codid_->setToolTip(
        QStringLiteral("物流公司的 CODID 编号，只有部分物流公司有（如韵达快运 102、顺丰速运 505），\n"
                       "没有时留空。供配套模块使用；在“物流名称”下拉提示中选择物流公司时自动填写。"));
    statusBox_->setObjectName(QStringLiteral("启用隐藏框"));
    address1_ = lineEdit(this, "网址框1");
    numberBox_ = new QCheckBox(QStringLiteral("单号"), this);
    numberBox_->setObjectName(QStringLiteral("单号选择框"));
    address2_ = lineEdit(this, "网址框2");
    note_ = lineEdit(this, "物流备注框");
    note_->setMinimumHeight(50);
    save_ = new QPushButton(QStringLiteral("修改(&E)"), this);
    save_->setObjectName(QStringLiteral("按钮1"));
    cancel_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel_->setObjectName(QStringLiteral("按钮2"));

    // Two columns of label and box; the address template and the note span both.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    // Pair 0 takes columns 0 and 1, pair 1 columns 2 and 3; for example the phone box, row 0 pair
    // 1, gets its label in column 2 and the box in column 3.
    auto addPair = [this, grid](const QString& text, QWidget* box, int row, int pair) {
        grid->addWidget(new QLabel(text, this), row, pair * 2);
        grid->addWidget(box, row, pair * 2 + 1);
    };
    addPair(QStringLiteral("物流名称："), name_, 0, 0);
    addPair(QStringLiteral("物流电话："), phone_, 0, 1);
    addPair(QStringLiteral("物流ID："), code_, 1, 0);
    addPair(QStringLiteral("CODID："), codid_, 1, 1);
    addPair(QStringLiteral("起始单号："), endNo_, 2, 0);
    // The status box sits in column 3 of row 2 and has no label.
    grid->addWidget(statusBox_, 2, 3);
    auto* address = new QHBoxLayout;
    // The two address pieces share the width 3 to 2, with the number box between them.
    address->addWidget(address1_, 3);
    address->addWidget(numberBox_);
    address->addWidget(address2_, 2);
    grid->addWidget(new QLabel(QStringLiteral("查询网址："), this), 3, 0);
    grid->addLayout(address, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("物流备注："), this), 4, 0, Qt::AlignTop);
    grid->addWidget(note_, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The suggestions drop down from the name box over the boxes below it.
    suggestions_ = new QListWidget(this);
    suggestions_->setObjectName(QStringLiteral("列表框1"));
    suggestions_->hide();
    growth_->setInterval(kStepMilliseconds);
    connect(growth_, &QTimer::timeout, this, &CarrierEditWindow::growList);

    // The box flips on a click and names the state it shows.
    statusBox_->setCheckable(true);
    // Each toggle renames the box through setStatusBox.
    connect(statusBox_, &QCheckBox::toggled, this, &CarrierEditWindow::setStatusBox);
    // Any text after the number mark ticks the number box; clearing that text does not untick it.
    connect(address2_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) {
            numberBox_->setChecked(true);
        }
    });
    connect(name_, &QLineEdit::textEdited, this, &CarrierEditWindow::suggest);
    // highlighted_ is one-based: row 0 gives 1, and row -1 (no current row, as after clear) gives
    // 0, which pickHighlighted ignores.
    connect(suggestions_, &QListWidget::currentRowChanged, this, [this](int row) { highlighted_ = row + 1; });
    connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { pickHighlighted(); });
    // The window watches both widgets for focus loss and for the keys that move between them.
    name_->installEventFilter(this);
    suggestions_->installEventFilter(this);
    connect(save_, &QPushButton::clicked, this, &CarrierEditWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);

    if (addMode_) {
        save_->setText(QStringLiteral("添加(&A)"));
        setWindowTitle(QStringLiteral("添加物流信息..."));
        // A new carrier starts enabled, and setStatusBox shows that caption before any toggle.
        statusBox_->setChecked(true);
        setStatusBox(true);
    } else {
        load(id);
        save_->setText(QStringLiteral("修改(&E)"));
        suggestions_->hide();
        setWindowTitle(QStringLiteral("修改物流信息..."));
    }
    // The window size is fixed to its contents, starting from kWidth by kHeight.
    ui::fixSizeToContents(this, QSize(kWidth, kHeight));
}

void CarrierEditWindow::load(const QString& id) {
    // id_ is set before the lookup, so save updates this id even when no row was found.
    id_ = id;
    db::CarrierRepository repository(context_.db());
    const std::optional<db::CarrierRow> carrier = repository.find(id);
    // The caption is reset first, so a missing row leaves an empty form showing 隐藏物流.
    setStatusBox(false);
    if (!carrier) {
        return;
    }
    name_->setText(carrier->name);
    phone_->setText(carrier->tel);
    endNo_->setText(carrier->endNo);
    code_->setText(carrier->code);
    codid_->setText(carrier->codid);
    note_->setText(carrier->note);
    statusBox_->setChecked(carrier->enabled);
    setStatusBox(carrier->enabled);
    // true here, so a stored template without the mark also unticks the number box.
    showTemplate(carrier->http, true);
}

// The template split at its number mark: the first piece in 网址框1, the
// second (if any) in 网址框2, and 单号选择框 ticked. A template without the
// mark goes whole into 网址框1; clearWhenPlain also unticks the box then.
void CarrierEditWindow::showTemplate(const QString& trackingTemplate, bool clearWhenPlain) {
    const QStringList pieces = core::shipping::splitTemplate(trackingTemplate);
    // Fewer than two pieces means the template has no number mark.
    if (pieces.size() < 2) {
        address1_->setText(trackingTemplate);
        if (clearWhenPlain) {
            numberBox_->setChecked(false);
        }
        return;
    }
    address1_->setText(pieces[0]);
    address2_->setText(pieces[1]);
    numberBox_->setChecked(true);
}

void CarrierEditWindow::setStatusBox(bool enabled) {
    statusBox_->setText(enabled ? QStringLiteral("启用物流") : QStringLiteral("隐藏物流"));
}

void CarrierEditWindow::suggest(const QString& typed) {
    const core::shipping::CarrierSuggestions found = core::shipping::suggestCarriers(typed);
    if (!found.shown) {
        // No suggestions: the list hides and the code, address and number boxes are cleared; the
        // phone and CODID boxes keep their text.
        suggestions_->hide();
        growth_->stop();
        code_->clear();
        address1_->clear();
        address2_->clear();
        numberBox_->setChecked(false);
        return;
    }
    suggestions_->clear();
    suggested_.clear();
    highlighted_ = 0;
    // The bottom-left corner of the name box in window coordinates; the list starts there with
    // height 0.
    const QPoint below = name_->mapTo(this, QPoint(0, name_->height()));
    suggestions_->setGeometry(below.x(), below.y(), name_->width(), 0);
    suggestions_->show();
    suggestions_->raise();
    for (const core::shipping::DefaultCarrier& carrier : found.rows) {
        suggested_ << carrier;
        suggestions_->addItem(carrier.name);
    }
    // The list's target height, e.g. 3 suggestions give 3 × kItemHeight.
    targetHeight_ = kItemHeight * static_cast<int>(suggested_.size());
    // The first step happens at once and the timer runs only for the rest; with 3 items the first
    // call reaches one item height and two ticks finish the growth.
    growList();
    if (suggestions_->height() != targetHeight_) {
        growth_->start();
    }
}

void CarrierEditWindow::growList() {
    const int height = suggestions_->height();
    if (height == targetHeight_) {
        growth_->stop();
        return;
    }
    // The list always restarts at height 0 and the target is a multiple of kItemHeight, so the
    // steps land exactly on the target.
    const int step = height < targetHeight_ ? kItemHeight : -kItemHeight;
    suggestions_->resize(suggestions_->width(), height + step);
}

void CarrierEditWindow::pickHighlighted() {
    // Converts the one-based highlight back to an index into suggested_.
    const int index = highlighted_ - 1;
    if (index < 0 || index >= suggested_.size()) {
        return;
    }
    const core::shipping::DefaultCarrier& carrier = suggested_[index];
    code_->setText(carrier.code);
    codid_->setText(carrier.codid);
    // false keeps the number box as it is when the default template has no mark.
    showTemplate(carrier.trackingTemplate, false);
    // setText does not emit textEdited, so filling the name does not start a new round of
    // suggestions.
    name_->setText(carrier.name);
    suggestions_->hide();
    growth_->stop();
    name_->setFocus();
    name_->end(false);
}

bool CarrierEditWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == name_ || watched == suggestions_)) {
        // The suggestions belong to the name box: they go away when the focus
        // leaves both, but stay while the window only loses activation.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* next = QApplication::focusWidget();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != name_ &&
            next != suggestions_) {
            suggestions_->hide();
            growth_->stop();
        }
        // The focus event is still passed on, not consumed.
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Down enters the list only while it is shown with items and selects its first row, which
    // makes highlighted_ 1.
    if (watched == name_ && key == Qt::Key_Down && suggestions_->isVisible() && suggestions_->count() > 0) {
        suggestions_->setFocus();
        suggestions_->setCurrentRow(0);
        return true;
    }
    if (watched == suggestions_) {
        // Up on the first row returns to the name box with the cursor at the end.
        if (key == Qt::Key_Up && suggestions_->currentRow() == 0) {
            name_->setFocus();
            name_->end(false);
            return true;
        }
        // Return, Enter and Space pick the highlighted carrier and are consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            pickHighlighted();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Refuses what the `express` columns cannot keep, instead of a failed save.
bool CarrierEditWindow::checkValues() {
    struct Field {
        QLineEdit* box;
        QString text;
        qsizetype limit;
    };
    // The template is joined the same way save joins it, so the check covers the value that is
    // stored.
    const QString http =
        core::shipping::joinTemplate(address1_->text(), numberBox_->isChecked(), address2_->text());
    const Field fields[] = {{name_, name_->text(), 255},   {address1_, http, 255},
                            {phone_, phone_->text(), 255}, {endNo_, endNo_->text(), 50},
                            {code_, code_->text(), 65535}, {codid_, codid_->text(), 50},
                            {note_, note_->text(), 65535}};
    // The empty-name check comes before the length checks, so an empty name gets its own message.
    if (name_->text().trimmed().isEmpty()) {
        context_.prompts().warning(QStringLiteral("请输入物流名称！"));
        name_->setFocus();
        return false;
    }
    for (const Field& field : fields) {
        // Limits above 255 are counted in GBK bytes, the others in characters; a 200-character
        // Chinese name passes its 255 limit even though its GBK length is 400.
        const bool storable = core::text::isGbkRepresentable(field.text) &&
                              (field.limit > 255 ? core::text::gbkLength(field.text) <= field.limit
                                                 : field.text.size() <= field.limit);
        if (!storable) {
            context_.prompts().warning(QStringLiteral("输入的内容过长或含有无法保存的字符，请修改！"));
            field.box->setFocus();
            return false;
        }
    }
    return true;
}

void CarrierEditWindow::save() {
    if (!checkValues()) {
        return;
    }
    db::CarrierRow carrier;
    // In add mode load is never called, so id_ keeps its default value.
    carrier.id = id_;
    carrier.name = name_->text();
    carrier.http =
        core::shipping::joinTemplate(address1_->text(), numberBox_->isChecked(), address2_->text());
    carrier.tel = phone_->text();
    carrier.endNo = endNo_->text();
    carrier.code = code_->text();
    carrier.codid = codid_->text();
    carrier.note = note_->text();
    carrier.enabled = statusBox_->isChecked();

    db::CarrierRepository repository(context_.db());
    services::Prompts& prompts = context_.prompts();
    if (addMode_) {
        // A failed lookup counts as no duplicate, and the insert goes ahead.
        if (repository.nameExists(carrier.name).value_or(false)) {
            prompts.warning(QStringLiteral("该物流公司已经存在系统中了，请修改！"));
            name_->setFocus();
            name_->end(false);
            // Only a duplicate name keeps the window open; after a success or a failure it closes.
            return;
        }
        if (repository.insert(carrier)) {
            prompts.information(QStringLiteral("添加物流信息成功"));
        } else {
            prompts.error(QStringLiteral("添加物流信息失败"));
        }
    } else {
        if (repository.update(carrier)) {
            prompts.information(QStringLiteral("物流信息更新成功"));
        } else {
            prompts.error(QStringLiteral("物流信息更新失败"));
        }
    }
    close();
}

void CarrierEditWindow::closeEvent(QCloseEvent* event) {
    // closed is emitted after the base handling, once the close has been processed.
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace quorvane::shipping
