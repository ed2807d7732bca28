/*
 * Builds and runs the order form shared by the entry and modification windows: the order
 * parameters row, a product line editor, the lines grid with its amount-due label, and the buyer
 * and delivery boxes. A ProductLookup fills the editor's boxes. addOrChangeLine turns them into a
 * DraftLine, which it either appends to the DraftLineModel or uses to replace the row recorded in
 * editedRow_. The form asks its role for the add-line message, line removal, stored pictures and
 * the confirm action. The role calls back into the public methods here to show the stored order,
 * check a draft and finish a save. Controls get object names from a kind prefix because trade-page
 * recognition reaches them by name.
 */
#include "order_windows/order_form_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>

#include "accounts/shop_account_combo.h"
#include "capture/recogniser.h"
#include "capture/widget_form.h"
#include "core/orders/order_numbers.h"
#include "core/orders/order_search.h"
#include "core/time/date_value.h"
#include "ui/builtin_pictures.h"
#include "ui/grid_columns.h"
#include "ui/operator_combo.h"
#include "ui/picture_box.h"
#include "ui/window_frame.h"

namespace quorvane::orders {
namespace {

const QString kIncompleteDelivery = QStringLiteral("收货信息不完整");
const QString kPictureTooLarge = QStringLiteral("图片尺寸太大，为保证数据库执行效率，请控制图片在50K以内！");
// The file dialog's picture types.
const QString kPictureFilter = QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.gif *.bmp)");

// The lines grid: 序号, 产品名称 (the rest), spec, colour, 价格, 数量, 优惠, 总金额.
const std::vector<int> kGridWidths = {35, 0, 80, 60, 60, 35, 50, 64};
// The name column has width 0 in kGridWidths and is passed to GridColumns as the column that takes
// the remaining width.
constexpr int kNameColumn = 1;

QLabel* label(const QString& text) {
    // Right-aligned, so each label sits against the box placed after it.
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A label and its box side by side in a grid row: the label in `column`, the
// box right after it over `span` columns.
void addLabelled(QGridLayout* grid, const QString& text, QWidget* box, int row, int column, int span = 1) {
    grid->addWidget(label(text), row, column);
    grid->addWidget(box, row, column + 1, 1, span);
}

QGroupBox* group(QWidget* parent, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    // The title is also the object name, so each group can be found by name like the other
    // controls.
    box->setObjectName(title);
    return box;
}

QGridLayout* gridIn(QGroupBox* box) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setVerticalSpacing(6);
    return grid;
}

}  // namespace

// Two stacked arrow buttons that only emit raised or lowered; the form rewrites the quantity text
// in response. The buttons take no focus, so a click leaves focus where it was, such as in the
// quantity box.
QuantitySpinner::QuantitySpinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("调节器1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("调节器1上"));
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("调节器1下"));
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, &QuantitySpinner::raised);
    connect(down_, &QToolButton::clicked, this, &QuantitySpinner::lowered);
}

QColor OrderFormWindow::colourOf(int value) {
    // Red comes from the lowest byte, green from the next and blue from the third. For example,
    // 0x0000FF gives red 255 and 0xFF0000 gives blue 255.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The default removal takes the row out of the grid only and stores nothing.
bool OrderFormRole::removeLine(OrderFormWindow& form, int row) {
    form.removeRow(row);
    return true;
}

OrderFormWindow::OrderFormWindow(AppContext& context, std::unique_ptr<OrderFormRole> role,
                                 std::function<void(const QString&)> afterSave, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      role_(std::move(role)),
      kind_(role_->kind()),
      afterSave_(std::move(afterSave)) {
    const Kind kind = kind_;
    // A closed window is deleted, so after finishSave or the cancel button closes it, no caller
    // may keep using it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind == Kind::Entry ? QStringLiteral("添加新订单") : QStringLiteral("修改订单"));
    setWindowTitle(kind == Kind::Entry ? QStringLiteral("添加新订单...") : QStringLiteral("修改订单..."));
    buildControls();
    ui::fixSizeToContents(this, QSize(kWidth, kHeight));
    // fillLists also empties the lines and clears editedRow_, so the window starts with no row
    // being edited.
    fillLists();

    // Trade-page recognition reads and writes the controls by their names and
    // reaches the lines and passwords through the window.
    capture::WindowHooks hooks;
    // Passwords are looked up by the account's row in the source box. An index outside the list
    // gives an empty string.
    hooks.encipheredPassword = [this](int index) { return encipheredPassword(index); };
    hooks.lines = [this] { return draftLines(); };
    hooks.setLines = [this](const QList<core::orders::DraftLine>& lines) { setDraftLines(lines); };
    hooks.hideProductPicker = [this] { hideProductPicker(); };
    hooks.paintOrderType = [this](const QColor& colour) { setOrderTypeColour(colour); };
    recogniser_ = std::make_unique<capture::Recogniser>(
        context_.sysutil(), context_.module(QStringLiteral("spot.so")), context_.companions());
    // draft() reads through this form, so it has to exist before any load or save.
    recognitionForm_ =
        std::make_unique<capture::WidgetForm>(*this, kind, context_.prompts(), std::move(hooks));
    connect(recognise_, &QPushButton::clicked, this, &OrderFormWindow::recogniseButton);
    // The box's background follows the selected entry's colour through colourOf.
    connect(orderTypeBox_, &QComboBox::currentIndexChanged, this,
            [this](int entry) { setOrderTypeColour(colourOf(core::orders::orderTypeColour(entry))); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { role_->confirm(*this); });
    // attach runs last, once the controls are built and the lists filled.
    role_->attach(*this);
}

OrderFormWindow::~OrderFormWindow() = default;

QString OrderFormWindow::prefix() const {
    return kind_ == Kind::Entry ? QStringLiteral("添加订单") : QStringLiteral("修改订单");
}

void OrderFormWindow::buildControls() {
    const QString p = prefix();
    // Each named control gets the kind prefix, so the same box is called, for example, "添加订单日期框"
    // in one window and "修改订单日期框" in the other.
    auto named = [&p](QWidget* widget, const char* suffix) {
        widget->setObjectName(p + QString::fromUtf8(suffix));
        return widget;
    };
    const bool entry = kind_ == Kind::Entry;
    auto* parameters = group(this, QStringLiteral("订单参数"));
    auto* product = group(this, QStringLiteral("产品信息"));
    auto* lineList = group(this, QStringLiteral("产品列表"));
    auto* delivery = group(this, QStringLiteral("订货人信息"));

    // Order parameters, in one row.
    operatorBox_ = new QComboBox(this);
    named(operatorBox_, "客服组合框");
    dateBox_ = new QDateEdit(QDate::currentDate(), this);
    dateBox_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateBox_->setCalendarPopup(true);
    named(dateBox_, "日期框");
    sourceBox_ = new QComboBox(this);
    named(sourceBox_, "来源组合框");
    sourceBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    typeBox_ = new QComboBox(this);
    // Hidden. It holds each source entry's marketplace type at the same index, and the
    // currentIndexChanged connection below keeps its index in step.
    named(typeBox_, "类型组合框")->hide();
    // The same box shows order types when entering an order and statuses when modifying one.
    orderTypeLabel_ = label(entry ? QStringLiteral("订单类型：") : QStringLiteral("订单状态："));
    orderTypeBox_ = new QComboBox(this);
    named(orderTypeBox_, "临时组合框");
    orderTypeBox_->setAutoFillBackground(true);
    auto* parameterRow = new QHBoxLayout(parameters);
    parameterRow->setContentsMargins(8, 4, 8, 6);
    parameterRow->addWidget(label(QStringLiteral("接单客服：")));
    parameterRow->addWidget(operatorBox_, 1);
    parameterRow->addWidget(label(QStringLiteral("日期：")));
    parameterRow->addWidget(dateBox_, 1);
    parameterRow->addWidget(label(QStringLiteral("订单来源：")));
    parameterRow->addWidget(sourceBox_, 1);
    parameterRow->addWidget(orderTypeLabel_);
    parameterRow->addWidget(orderTypeBox_, 1);

    // The line editor: three rows of label and box, the picture on the right.
    const core::settings::SystemSettings& system = context_.systemSettings();
    codeBox_ = new QLineEdit(this);
    named(codeBox_, "产品编号框");
    productNameBox_ = new QLineEdit(this);
    named(productNameBox_, "产品名称框");
    articleBox_ = new QLineEdit(this);
    named(articleBox_, "产品货号框");
    specLabel_ = label(system.sizeLabel() + QStringLiteral("："));
    named(specLabel_, "规格标签");
    specBox_ = new QComboBox(this);
    specBox_->setEditable(true);
    named(specBox_, "规格组合框");
    colourLabel_ = label(system.colourLabel() + QStringLiteral("："));
    named(colourLabel_, "颜色标签");
    colourBox_ = new QComboBox(this);
    colourBox_->setEditable(true);
    named(colourBox_, "颜色组合框");
    priceBox_ = new QLineEdit(this);
    named(priceBox_, "价格框");
    // The quantity starts at 1, and resetEditor restores it to 1.
    quantityBox_ = new QLineEdit(QStringLiteral("1"), this);
    named(quantityBox_, "数量框");
    spinner_ = new QuantitySpinner(this);
    spinner_->setFixedWidth(16);
    discountBox_ = new QLineEdit(this);
    named(discountBox_, "优惠框");
    amountBox_ = new QLineEdit(this);
    // Read-only because updateAmountDue fills it from price, quantity and discount.
    amountBox_->setReadOnly(true);
    named(amountBox_, "总金额框");
    pictureBox_ = new QLabel(this);
    pictureBox_->setAlignment(Qt::AlignCenter);
    pictureBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
    named(pictureBox_, "图片框")->setFixedSize(100, 100);
    pictureButton_ = new QPushButton(QStringLiteral("选择图片..."), this);
    named(pictureButton_, "图片按钮");
    addButton_ = new QPushButton(QStringLiteral("加入(&A)"), this);
    named(addButton_, "加入按钮");

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(8);
    addLabelled(fields, QStringLiteral("产品编号："), codeBox_, 0, 0);
    addLabelled(fields, QStringLiteral("产品名称："), productNameBox_, 0, 2, 5);
    addLabelled(fields, QStringLiteral("原编号/货号："), articleBox_, 1, 0);
    fields->addWidget(specLabel_, 1, 2);
    fields->addWidget(specBox_, 1, 3);
    fields->addWidget(colourLabel_, 1, 4);
    fields->addWidget(colourBox_, 1, 5, 1, 3);
    addLabelled(fields, QStringLiteral("销售价格："), priceBox_, 2, 0);
    auto* quantity = new QHBoxLayout;
    quantity->setSpacing(0);
    quantity->addWidget(quantityBox_);
    quantity->addWidget(spinner_);
    fields->addWidget(label(QStringLiteral("数量：")), 2, 2);
    fields->addLayout(quantity, 2, 3);
    addLabelled(fields, QStringLiteral("优惠金额："), discountBox_, 2, 4);
    addLabelled(fields, QStringLiteral("应付金额："), amountBox_, 2, 6);
    // Only the box columns stretch; the even columns hold labels at their natural width.
    for (int column : {1, 3, 5, 7}) {
        fields->setColumnStretch(column, 1);
    }
    fields->setRowStretch(3, 1);
    auto* productGrid = gridIn(product);
    productGrid->addLayout(fields, 0, 0);
    productGrid->addWidget(pictureBox_, 0, 1, Qt::AlignHCenter);
    productGrid->addWidget(addButton_, 1, 0, Qt::AlignRight);
    productGrid->addWidget(pictureButton_, 1, 1);

    // The lines grid.
    lines_ = new DraftLineModel(system.sizeLabel(), system.colourLabel(), this);
    grid_ = new QTableView(this);
    grid_->setModel(lines_);
    named(grid_, "表格")->setMinimumHeight(112);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place. A line changes only through the editor via editLine and
    // addOrChangeLine.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::applyGridFont(grid_);
    (new ui::GridColumns(grid_, kGridWidths, kNameColumn))->apply();
    lineMenu_ = new QMenu(this);
    lineMenu_->setObjectName(p + QStringLiteral("表格菜单"));
    QAction* edit = lineMenu_->addAction(QStringLiteral("修改产品"));
    edit->setObjectName(QStringLiteral("修改产品"));
    QAction* remove = lineMenu_->addAction(QStringLiteral("删除产品"));
    remove->setObjectName(QStringLiteral("删除产品"));
    connect(edit, &QAction::triggered, this, [this] { editLine(currentRow()); });
    connect(remove, &QAction::triggered, this, [this] { deleteLine(currentRow()); });
    // A right click below the last row shows no menu. On a row, it first makes that row current,
    // so the menu actions act on it through currentRow.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = grid_->indexAt(position);
        if (!index.isValid()) {
            return;
        }
        grid_->setCurrentIndex(lines_->index(index.row(), 0));
        lineMenu_->popup(grid_->viewport()->mapToGlobal(position));
    });
    // A double-click asks to delete the row rather than open it for editing.
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { deleteLine(index.row()); });
    // The grid menu's commands as buttons, for the line the grid has current.
    auto* editLineButton = new QPushButton(QStringLiteral("修改产品"), this);
    named(editLineButton, "修改产品按钮");
    auto* deleteLineButton = new QPushButton(QStringLiteral("删除产品"), this);
    named(deleteLineButton, "删除产品按钮");
    // The buttons trigger the menu actions, so they act on the current row. With no current row,
    // currentRow gives -1, which editLine and deleteLine ignore.
    connect(editLineButton, &QPushButton::clicked, edit, &QAction::trigger);
    connect(deleteLineButton, &QPushButton::clicked, remove, &QAction::trigger);
    // The order's amount due, as the main window's detail pane sums it.
    dueLabel_ = new QLabel(this);
    named(dueLabel_, "应付金额标签");
    // Lines that orderAmounts counts as wrong add 0 to the sum, and a note is appended below it.
    const auto showDue = [this] {
        const core::orders::OrderAmounts sums = core::orders::orderAmounts(lines_->lines());
        QString text = QStringLiteral("订单应付：\n￥") + sums.dueText();
        // Lines of an older desk whose amounts count as 0 are named.
        if (sums.wrongLines > 0) {
            text += QLatin1Char('\n') + core::orders::wrongAmountNote();
        }
        dueLabel_->setText(text);
    };
    showDue();
    // The label is recomputed on every insert, removal, data change and reset of the model, so it
    // follows appends, replacements and whole reloads.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(lines_, signal, this, showDue);
    }
    connect(lines_, &QAbstractItemModel::dataChanged, this, showDue);
    connect(lines_, &QAbstractItemModel::modelReset, this, showDue);
    auto* lineButtons = new QVBoxLayout;
    lineButtons->addWidget(editLineButton);
    lineButtons->addWidget(deleteLineButton);
    lineButtons->addStretch();
    lineButtons->addWidget(dueLabel_);
    auto* lineRow = new QHBoxLayout(lineList);
    lineRow->setContentsMargins(8, 4, 8, 6);
    lineRow->addWidget(grid_, 1);
    lineRow->addLayout(lineButtons);

    // The buyer and delivery data.
    recognise_ = new QPushButton(QStringLiteral("一键自动识别订货人信息↓"), this);
    named(recognise_, "识别按钮");
    userBox_ = new QLineEdit(this);
    named(userBox_, "昵称框");
    numberBox_ = new QLineEdit(this);
    named(numberBox_, "编号框");
    addNumber_ = new QPushButton(QStringLiteral("+"), this);
    addNumber_->setToolTip(QStringLiteral("添加一个订单编号"));
    named(addNumber_, "号按钮");
    clearNumber_ = new QPushButton(QStringLiteral("×"), this);
    clearNumber_->setToolTip(QStringLiteral("清空订单编号"));
    named(clearNumber_, "号按钮1");
    // Small square buttons, just wide enough for their sign and the style's padding.
    for (QPushButton* small : {addNumber_, clearNumber_}) {
        const QStyle* style = small->style();
        // For example, a sign 8 px wide with a button margin of 6 and a frame width of 2 gives 8 +
        // 6 + 4 = 18, which the 22 minimum then raises to 22.
        const int padding = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, small) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, small);
        small->setFixedWidth(qMax(22, small->fontMetrics().horizontalAdvance(small->text()) + padding));
    }
    nameBox_ = new QLineEdit(this);
    named(nameBox_, "姓名框");
    telBox_ = new QLineEdit(this);
    named(telBox_, "电话框");
    mobileBox_ = new QLineEdit(this);
    named(mobileBox_, "手机框");
    zipBox_ = new QLineEdit(this);
    named(zipBox_, "邮编框");
    addressBox_ = new QLineEdit(this);
    named(addressBox_, "地址框");
    notesBox_ = new QPlainTextEdit(this);
    named(notesBox_, "备注框");
    // Room for one line of text plus 14 px for the frame and margins.
    notesBox_->setFixedHeight(notesBox_->fontMetrics().lineSpacing() + 14);

    auto* deliveryGrid = gridIn(delivery);
    deliveryGrid->addWidget(recognise_, 0, 0, 1, 6);
    addLabelled(deliveryGrid, QStringLiteral("客户帐号："), userBox_, 1, 0);
    deliveryGrid->addWidget(label(QStringLiteral("订单编号：")), 1, 2);
    auto* number = new QHBoxLayout;
    number->setSpacing(2);
    number->addWidget(numberBox_, 1);
    number->addWidget(addNumber_);
    number->addWidget(clearNumber_);
    deliveryGrid->addLayout(number, 1, 3, 1, 3);
    addLabelled(deliveryGrid, QStringLiteral("客户姓名："), nameBox_, 2, 0);
    addLabelled(deliveryGrid, QStringLiteral("联系电话："), telBox_, 2, 2);
    addLabelled(deliveryGrid, QStringLiteral("手机号码："), mobileBox_, 2, 4);
    addLabelled(deliveryGrid, QStringLiteral("邮编："), zipBox_, 3, 0);
    addLabelled(deliveryGrid, QStringLiteral("收货地址："), addressBox_, 3, 2, 3);
    addLabelled(deliveryGrid, QStringLiteral("订单备注："), notesBox_, 4, 0, 5);
    for (int column : {1, 3, 5}) {
        deliveryGrid->setColumnStretch(column, 1);
    }

    confirmButton_ =
        new QPushButton(entry ? QStringLiteral("确定添加(&O)") : QStringLiteral("确定修改(&O)"), this);
    confirmButton_->setObjectName(entry ? QStringLiteral("确定添加按钮") : QStringLiteral("确定修改按钮"));
    cancelButton_ =
        new QPushButton(entry ? QStringLiteral("取消关闭(&C)") : QStringLiteral("取消修改(&C)"), this);
    cancelButton_->setObjectName(entry ? QStringLiteral("取消关闭按钮") : QStringLiteral("取消修改按钮"));
    // Closing deletes the window, so cancelling discards the form without asking.
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirmButton_);
    buttons->addSpacing(16);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();

    // The boxes keep at least their usual widths; the labels take what their
    // texts need.
    const std::pair<QWidget*, int> widths[] = {
        {operatorBox_, 72}, {dateBox_, 96},         {sourceBox_, 96},   {orderTypeBox_, 98},
        {codeBox_, 130},    {productNameBox_, 200}, {articleBox_, 105}, {specBox_, 90},
        {colourBox_, 64},   {priceBox_, 60},        {quantityBox_, 40}, {discountBox_, 50},
        {amountBox_, 60},   {userBox_, 140},        {numberBox_, 200},  {nameBox_, 100},
        {telBox_, 122},     {mobileBox_, 150},      {zipBox_, 60},      {addressBox_, 200}};
    // Minimum widths only; the layout's stretch factors can still widen the boxes.
    for (const auto& [box, width] : widths) {
        box->setMinimumWidth(width);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 3, 5, 5);
    layout->setSpacing(4);
    layout->addWidget(parameters);
    layout->addWidget(product);
    layout->addWidget(lineList, 1);
    layout->addWidget(delivery);
    layout->addLayout(buttons);

    // The product picker, above everything else.
    picker_ = new QListWidget(this);
    // The picker is a hidden child of the window until the lookup shows it, and it is laid over
    // the other controls.
    picker_->setObjectName(QStringLiteral("列表框1"));
    picker_->hide();
    products::ProductLookupWidgets lookupWidgets;
    lookupWidgets.window = this;
    lookupWidgets.boxes = {codeBox_, productNameBox_, articleBox_};
    lookupWidgets.specBox = specBox_;
    lookupWidgets.colourBox = colourBox_;
    lookupWidgets.priceBox = priceBox_;
    lookupWidgets.pictureBox = pictureBox_;
    lookupWidgets.picker = picker_;
    // A space typed in the lookup boxes takes the entry only in the entry window.
    lookupWidgets.spaceTakesEntry = entry;
    lookup_ = std::make_unique<products::ProductLookup>(context_.db(), context_.prompts(), lookupWidgets);

    for (QLineEdit* box : {priceBox_, quantityBox_, discountBox_}) {
        // Each change to price, quantity or discount recomputes the amount due.
        connect(box, &QLineEdit::textChanged, this, &OrderFormWindow::updateAmountDue);
    }
    connect(spinner_, &QuantitySpinner::raised, this,
            [this] { quantityBox_->setText(core::orders::raisedQuantity(quantityBox_->text())); });
    connect(spinner_, &QuantitySpinner::lowered, this,
            [this] { quantityBox_->setText(core::orders::loweredQuantity(quantityBox_->text())); });
    connect(addButton_, &QPushButton::clicked, this, &OrderFormWindow::addOrChangeLine);
    connect(pictureButton_, &QPushButton::clicked, this, &OrderFormWindow::choosePicture);
    connect(addNumber_, &QPushButton::clicked, this, &OrderFormWindow::addOrderNumber);
    connect(clearNumber_, &QPushButton::clicked, numberBox_, &QLineEdit::clear);
    // Keeps the hidden type box on the same index as the source box, so reading both at one index
    // gives a login and its marketplace type.
    connect(sourceBox_, &QComboBox::currentIndexChanged, typeBox_, &QComboBox::setCurrentIndex);
    // Focus on these controls hides the product picker.
    for (QWidget* widget : std::initializer_list<QWidget*>{operatorBox_, dateBox_, sourceBox_, typeBox_,
                                                           orderTypeBox_, specBox_, colourBox_}) {
        // Filtered for focus-in events only; see eventFilter.
        widget->installEventFilter(this);
    }
}

void OrderFormWindow::fillLists() {
    ui::fillOperatorCombo(operatorBox_, false, context_);
    accounts::AccountRepository accounts(context_.db(), context_.sysutil());
    // The list is rebuilt in the order the fill returns the rows, and encipheredPassword indexes
    // it by the account's row. If the fill fails, the list stays empty.
    encipheredPasswords_.clear();
    if (const std::optional<QList<accounts::ShopAccount>> rows =
            accounts::fillShopAccountCombos(*sourceBox_, *typeBox_, accounts)) {
        for (const accounts::ShopAccount& row : *rows) {
            encipheredPasswords_ << row.cipheredPassword;
        }
    }
    // With more than 10 accounts, the drop-down shows all of them without scrolling.
    if (sourceBox_->count() > 10) {
        sourceBox_->setMaxVisibleItems(sourceBox_->count());
    }
    lines_->setLines({});
    editedRow_ = -1;
}

bool OrderFormWindow::eventFilter(QObject* watched, QEvent* event) {
    // Focus arriving on a watched control hides the picker. The event is still passed on
    // unchanged.
    if (event->type() == QEvent::FocusIn) {
        lookup_->hidePicker();
    }
    return QWidget::eventFilter(watched, event);
}

QString OrderFormWindow::encipheredPassword(int accountIndex) const {
    return accountIndex >= 0 && accountIndex < encipheredPasswords_.size()
               ? encipheredPasswords_[accountIndex]
               : QString();
}

int OrderFormWindow::lineCount() const {
    return lines_->rowCount();
}

int OrderFormWindow::currentRow() const {
    const QModelIndex current = grid_->currentIndex();
    // -1 when the grid has no current cell. Callers pass it on, and hasRow rejects it.
    return current.isValid() ? current.row() : -1;
}

OrderFormWindow::GridCells OrderFormWindow::rowCells(int row) const {
    return lines_->line(row).cells;
}

void OrderFormWindow::appendLine(const GridCells& cells, const QString& productId, const QString& variantId) {
    core::orders::DraftLine line;
    line.cells = cells;
    line.productId = productId;
    line.variantId = variantId;
    lines_->appendLine(std::move(line));
}

void OrderFormWindow::setPictureSources(const QStringList& sources) {
    lines_->setPictureSources(sources);
}

core::orders::OrderDraft OrderFormWindow::draft() const {
    return recognitionForm_->draft();
}

QList<core::orders::DraftLine> OrderFormWindow::draftLines() const {
    return lines_->lines();
}

void OrderFormWindow::setDraftLines(const QList<core::orders::DraftLine>& lines) {
    lines_->setLines(lines);
    // A new list shorter than the edited row ends the editing. If a row with that index still
    // exists, editedRow_ stays, even if the row now holds another line.
    if (editedRow_ >= lines_->rowCount()) {
        editedRow_ = -1;
    }
}

capture::RecognitionForm& OrderFormWindow::recognitionForm() {
    return *recognitionForm_;
}

void OrderFormWindow::recogniseButton() {
    recogniser_->recogniseButton(*recognitionForm_);
}

void OrderFormWindow::hideProductPicker() {
    lookup_->hidePicker();
}

void OrderFormWindow::setOrderTypeColour(const QColor& colour) {
    QPalette palette = orderTypeBox_->palette();
    // Base, Button and Window are all painted, so the colour shows whichever role the style uses
    // to draw a combo box.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
        palette.setColor(role, colour);
    }
    orderTypeBox_->setPalette(palette);
}

void OrderFormWindow::updateAmountDue() {
    amountBox_->setText(
        core::orders::amountDueText(priceBox_->text(), quantityBox_->text(), discountBox_->text()));
}

void OrderFormWindow::addOrderNumber() {
    const std::optional<QString> answer =
        context_.prompts().inputText(QStringLiteral("请输入订单编号！"), windowTitle());
    if (answer) {
        numberBox_->setText(core::orders::withOrderNumber(numberBox_->text(), *answer));
    }
}

void OrderFormWindow::resetEditor() {
    // Suppressed while the text boxes are emptied, then re-enabled before the product is unlinked
    // and the picker hidden.
    lookup_->setSuppressed(true);
    for (QLineEdit* box : {codeBox_, productNameBox_, articleBox_, priceBox_, discountBox_, amountBox_}) {
        box->clear();
    }
    lookup_->setSuppressed(false);
    lookup_->clearCurrentProduct();
    lookup_->hidePicker();
    lookup_->forgetVariants();
    quantityBox_->setText(QStringLiteral("1"));
    for (QComboBox* box : {specBox_, colourBox_}) {
        // Signals are blocked while the spec and colour boxes are emptied.
        const QSignalBlocker quiet(box);
        box->setEditable(true);
        box->clear();
        box->setEditText(QString());
    }
    codeBox_->setEnabled(true);
    addButton_->setText(QStringLiteral("加入(&A)"));
    ui::clearPicture(pictureBox_);
    // A picture chosen for a line that was never added is dropped here.
    pendingPicture_.clear();
    // The amount box follows the emptied price.
    updateAmountDue();
    // Cleared after updateAmountDue, so the box is empty whatever amountDueText gives for an empty
    // price.
    amountBox_->clear();
}

bool OrderFormWindow::refuseCells(const GridCells& cells, bool catalogue) {
    const std::optional<core::orders::CellProblem> problem = core::orders::checkLineCells(cells, catalogue);
    if (!problem) {
        return false;
    }
    context_.prompts().warning(problem->message);
    // Maps the problem's grid column to the box to focus. Column 0, the row number, has no box,
    // and column 7, the total, sends focus to the price it is computed from. For example, a
    // problem in column 5 focuses the quantity box.
    QWidget* boxes[8] = {nullptr,   productNameBox_, specBox_,     colourBox_,
                         priceBox_, quantityBox_,    discountBox_, priceBox_};
    if (QWidget* box = boxes[problem->column]) {
        box->setFocus();
    }
    return true;
}

void OrderFormWindow::addOrChangeLine() {
    if (productNameBox_->text().isEmpty()) {
        context_.prompts().information(role_->emptyNameMessage());
        productNameBox_->setFocus();
        return;
    }
    // A current product id that parses to 0 means no catalogue product is linked, so the line is
    // free text and its variant id is "0".
    const long long productId = core::orders::parseQuantity(lookup_->currentProductId());
    GridCells cells;
    cells[1] = productNameBox_->text();
    cells[2] = specBox_->currentText();
    cells[3] = colourBox_->currentText();
    cells[4] = priceBox_->text();
    cells[5] = quantityBox_->text();
    cells[6] = discountBox_->text();
    // The total is price times quantity. The discount is kept in its own cell and is not
    // subtracted here.
    cells[7] = core::orders::lineTotalText(priceBox_->text(), quantityBox_->text());
    if (refuseCells(cells, productId != 0)) {
        return;
    }
    // The numbers go into the grid as they are stored ("12.50" as "12.5").
    cells = core::orders::storedLineCells(cells);
    const QString variantId = productId != 0 ? lookup_->lineVariantId() : QStringLiteral("0");
    // "无要求" for a product with variants: the variant picked for the line is
    // shown before saving, as the warehouse will see it ("无要求→黑色").
    const bool anyColour = productId != 0 && lookup_->hasVariants() && colourBox_->currentIndex() == 0;
    if (anyColour) {
        cells[3] = core::products::anyColourText(lookup_->variantColour(variantId));
    }
    // With editedRow_ at -1 or beyond the last row, the line is appended; otherwise it replaces
    // the edited row.
    if (!lines_->hasRow(editedRow_)) {
        core::orders::DraftLine line;
        line.cells = cells;
        // The row number is the line's 1-based position when it is appended. For example, three
        // lines give the new line "4".
        line.cells[0] = QString::number(lines_->rowCount() + 1);
        line.productId = QString::number(productId);
        line.variantId = variantId;
        line.anyColour = anyColour;
        // A code typed for a product outside the catalogue is kept with it.
        line.code = productId == 0 ? codeBox_->text().trimmed() : QString();
        // A picture chosen before the line was added belongs to it.
        line.pictureSource = pendingPicture_;
        lines_->appendLine(std::move(line));
        role_->lineAdded(*this);
    } else {
        core::orders::DraftLine line = lines_->line(editedRow_);
        line.cells = cells;
        line.productId = QString::number(productId);
        line.anyColour = anyColour;
        // A catalogue line takes the new variant and drops any typed code. A free-text line keeps
        // its stored code while the code box is disabled, which editLine does for free-text lines.
        if (productId != 0) {
            line.variantId = variantId;
            line.code.clear();
        } else if (codeBox_->isEnabled()) {
            // A catalogue line turned into free text takes the typed code.
            line.code = codeBox_->text().trimmed();
        }
        lines_->replaceLine(editedRow_, std::move(line));
        context_.prompts().information(QStringLiteral("产品信息修改成功！"));
        // Editing ends here. resetEditor then also restores the add button's text.
        editedRow_ = -1;
    }
    resetEditor();
}

void OrderFormWindow::editLine(int row) {
    if (!lines_->hasRow(row)) {
        return;
    }
    // Any edit in progress is discarded before this row is loaded.
    resetEditor();
    editedRow_ = row;
    addButton_->setText(QStringLiteral("修改&E"));
    const core::orders::DraftLine line = lines_->line(row);
    const GridCells& cells = line.cells;
    const QString& productId = line.productId;
    // A line whose product no longer loads falls through to the free-text branch below.
    if (core::orders::parseQuantity(productId) != 0 && lookup_->loadProduct(productId)) {
        lookup_->setBoxText(core::products::ProductColumn::Name, cells[1]);
        selectText(specBox_, cells[2]);
        priceBox_->setText(cells[4]);
        quantityBox_->setText(cells[5]);
        discountBox_->setText(cells[6]);
        // The variant of the line's colour sets the catalogue price; a line
        // entered with "无要求" keeps the variant picked for it.
        if (line.anyColour) {
            lookup_->loadVariants(productId, QString(), line.variantId);
        } else {
            lookup_->loadVariants(productId, cells[3]);
        }
        return;
    }
    // A free-text line (or one whose product is gone from the catalogue).
    lookup_->setBoxText(core::products::ProductColumn::Code, QString());
    // Disabled so the code typed when the line was added is not replaced from the box.
    codeBox_->setEnabled(false);
    lookup_->setBoxText(core::products::ProductColumn::Name, cells[1]);
    specBox_->setEditText(cells[2]);
    colourBox_->setEditText(cells[3]);
    priceBox_->setText(cells[4]);
    quantityBox_->setText(cells[5]);
    discountBox_->setText(cells[6]);
    // The picture comes from the line's own chosen file first, then from the role's stored
    // picture. Otherwise the empty source goes through showPictureSource.
    const QString& source = line.pictureSource;
    if (!source.isEmpty()) {
        showPictureSource(source);
    } else if (const std::optional<QByteArray> stored = role_->storedPicture(line)) {
        // A stored picture that is empty or cannot be shown is replaced by the built-in no-picture
        // image.
        if (stored->isEmpty() || !ui::showPictureBytes(pictureBox_, *stored)) {
            ui::showImage(pictureBox_, ui::noPictureImage());
        }
    } else {
        showPictureSource(source);
    }
}

void OrderFormWindow::removeRow(int row) {
    lines_->removeLine(row);
    // Removing the row being edited ends the edit and empties the editor. Removing a row above it
    // moves the index down one; for example, editing row 4 and deleting row 2 leaves editedRow_ at
    // 3.
    if (editedRow_ == row) {
        editedRow_ = -1;
        resetEditor();
    } else if (editedRow_ > row) {
        --editedRow_;
    }
}

void OrderFormWindow::deleteLine(int row) {
    if (!lines_->hasRow(row)) {
        return;
    }
    // Only a yes lets the role remove the line. The role decides whether the database is touched.
    if (!context_.prompts().askYesNo(QStringLiteral("确定删除这个产品？？"),
                                     services::MessageIcon::Warning)) {
        return;
    }
    role_->removeLine(*this, row);
}

void OrderFormWindow::choosePicture() {
    const QString path = context_.prompts().openFileName(QStringLiteral("请选择产品图片"), kPictureFilter);
    if (path.isEmpty()) {
        return;
    }
    // Files over kMaxPictureBytes are refused before they are read.
    if (QFileInfo(path).size() > kMaxPictureBytes) {
        context_.prompts().warning(kPictureTooLarge);
        return;
    }
    // While a row is being edited, the path goes straight onto that line. Otherwise it waits in
    // pendingPicture_ for the next added line.
    if (lines_->hasRow(editedRow_)) {
        lines_->setPictureSource(editedRow_, path);
    } else {
        pendingPicture_ = path;
    }
    showPictureSource(path);
}

void OrderFormWindow::showPictureSource(const QString& source) {
    const QByteArray bytes = core::orders::pictureBytes(context_.sysutil(), source);
    if (bytes.isEmpty() || !ui::showPictureBytes(pictureBox_, bytes)) {
        ui::showImage(pictureBox_, ui::noPictureImage());
    }
}

void OrderFormWindow::selectText(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly);
    // Text that does not match exactly leaves the current selection as it is.
    if (index >= 0) {
        box->setCurrentIndex(index);
    }
}

bool OrderFormWindow::checkBeforeSave(const core::orders::OrderDraft& draft, const QString& noLineMessage) {
    const std::optional<core::orders::DraftProblem> problem = core::orders::checkDraft(draft, noLineMessage);
    if (!problem) {
        return true;
    }
    context_.prompts().warning(problem->message);
    // Focus goes to where the problem lies: the product code box when there are no lines, the
    // offending grid cell for a line, or the box of the order field.
    switch (problem->place) {
        case core::orders::DraftProblem::Place::NoLine:
            codeBox_->setFocus();
            break;
        case core::orders::DraftProblem::Place::Line:
            grid_->setCurrentIndex(lines_->index(problem->line, problem->column));
            grid_->setFocus();
            break;
        case core::orders::DraftProblem::Place::Field: {
            QWidget* focus = nullptr;
            switch (problem->field) {
                case core::orders::OrderField::Account:
                case core::orders::OrderField::Plat:
                    // Login and marketplace type both go to the source box, because the hidden
                    // type box follows it.
                    focus = sourceBox_;
                    break;
                case core::orders::OrderField::Service:
                    focus = operatorBox_;
                    break;
                case core::orders::OrderField::Name:
                    focus = nameBox_;
                    break;
                case core::orders::OrderField::Tel:
                    focus = telBox_;
                    break;
                case core::orders::OrderField::Mobile:
                    focus = mobileBox_;
                    break;
                case core::orders::OrderField::Address:
                    focus = addressBox_;
                    break;
                case core::orders::OrderField::Zip:
                    focus = zipBox_;
                    break;
                case core::orders::OrderField::User:
                    focus = userBox_;
                    break;
                case core::orders::OrderField::TOrder:
                    focus = numberBox_;
                    break;
                case core::orders::OrderField::Notes:
                    focus = notesBox_;
                    break;
            }
            focus->setFocus();
            break;
        }
    }
    return false;
}

QString OrderFormWindow::payDateText() const {
    return core::orders::storedPayDate(context_.sysutil(), dateBox_->date());
}

QDate OrderFormWindow::dateBoxDate() const {
    return dateBox_->date();
}

QString OrderFormWindow::savedMessage(const QString& stored, const QString& payDate) const {
    const QDateTime payTime = QDateTime::fromString(payDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The plain stored message is used when no list filter is set, when the pay date does not
    // parse, or when the list would show the order. Only a valid pay time outside the list gives
    // the outside-list message.
    if (!listShows_ || !payTime.isValid() || listShows_(payTime)) {
        return stored;
    }
    return core::orders::outsideListMessage(payTime.date());
}

void OrderFormWindow::readPictures(core::orders::OrderDraft& draft) {
    core::orders::readPictures(draft, context_.sysutil());
}

void OrderFormWindow::finishSave(const QString& orderId) {
    if (afterSave_) {
        // The callback runs before close, while the window still exists.
        afterSave_(orderId);
    }
    close();
}

QStringList OrderFormWindow::showOrderFields(const core::orders::OrderDraft& order) {
    // An invalid stored pay date leaves the date box at its current value, which is today's date
    // in a newly built form.
    if (order.payDate.isValid()) {
        dateBox_->setDate(order.payDate.date());
    }
    QStringList missing;
    // The entry of the stored login and marketplace type; else one of the
    // login alone.
    int account = -1;
    // The first pass needs both the login and the marketplace type to match at the same index, so
    // the same login on two platforms is told apart.
    for (int i = 0; i < sourceBox_->count() && account < 0; ++i) {
        if (sourceBox_->itemText(i) == order.account && typeBox_->itemText(i) == order.plat) {
            account = i;
        }
    }
    if (account < 0) {
        account = sourceBox_->findText(order.account, Qt::MatchExactly);
    }
    if (account < 0) {
        // The stored shop is shown and saved as it is, marked as gone.
        sourceBox_->addItem(order.account);
        typeBox_->addItem(order.plat);
        account = sourceBox_->count() - 1;
        const QString gone = QStringLiteral("网店帐号“%1”已不存在（已被删除或改名）").arg(order.account);
        sourceBox_->setItemData(account, gone, Qt::ToolTipRole);
        missing << gone;
    }
    sourceBox_->setCurrentIndex(account);
    int service = operatorBox_->findText(order.service, Qt::MatchExactly);
    // An operator missing from the list is appended and marked the same way as a missing shop.
    if (service < 0) {
        operatorBox_->addItem(order.service);
        service = operatorBox_->count() - 1;
        const QString gone = QStringLiteral("所属客服“%1”已不在客服名单中").arg(order.service);
        operatorBox_->setItemData(service, gone, Qt::ToolTipRole);
        missing << gone;
    }
    operatorBox_->setCurrentIndex(service);
    userBox_->setText(order.user);
    numberBox_->setText(order.tOrder);
    nameBox_->setText(order.name);
    telBox_->setText(order.tel);
    mobileBox_->setText(order.mobile);
    zipBox_->setText(order.zip);
    addressBox_->setText(order.address);
    notesBox_->setPlainText(order.notes);
    return missing;
}

void OrderFormWindow::setOrderTypeEntries(const QStringList& entries, int selected) {
    {
        // The box is filled with signals blocked and set to -1. The unblocked setCurrentIndex
        // below then always changes the index, so the colour is painted even when the selected
        // entry is 0.
        const QSignalBlocker quiet(orderTypeBox_);
        orderTypeBox_->clear();
        orderTypeBox_->addItems(entries);
        orderTypeBox_->setCurrentIndex(-1);
    }
    // Selecting the entry paints the box.
    orderTypeBox_->setCurrentIndex(selected);
}

int OrderFormWindow::orderTypeEntry() const {
    return orderTypeBox_->currentIndex();
}

void OrderFormWindow::clearLineChoices() {
    {
        const QSignalBlocker quiet(specBox_);
        specBox_->clear();
        specBox_->setEditText(QString());
    }
    // The colour box is left holding only the any-colour entry. The spec box is left empty with
    // empty edit text.
    const QSignalBlocker quiet(colourBox_);
    colourBox_->clear();
    colourBox_->addItem(QString::fromUtf8(core::products::kAnyColour));
}

}  // namespace quorvane::orders
