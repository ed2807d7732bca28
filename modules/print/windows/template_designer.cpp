/*
 * Lets the user lay out a carrier's waybill on a scene measured in millimetres: one movable,
 * resizable FieldBoxItem per waybill field over a white paper rectangle and a faded background
 * scan. A field list sets which fields print, a font group edits the selected field, and spin
 * boxes give the paper size and offset. base_ holds the loaded template with the background and
 * font edits, and currentTemplate merges it with the live boxes, check states and spin boxes.
 * chooseCarrier loads a carrier's stored template, or the built-in one when it has problems; save,
 * the test print and the PDF export all check currentProblem first.
 */
#include "template_designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "barcode.h"
#include "core/print/printer_choice.h"
#include "db/database.h"
#include "document_renderer.h"
#include "services/prompts.h"
#include "waybill_document.h"

namespace quorvane::print {
namespace {

// kHandleMm is the side of the resize square in a box's bottom-right corner, kSmallestMm the least
// width and height a resize leaves, and kPointMm one typographic point in millimetres.
constexpr double kHandleMm = 2.5;
constexpr double kSmallestMm = 3;
constexpr double kPointMm = 25.4 / 72;

}  // namespace

FieldBoxItem::FieldBoxItem(QString field, const QString& caption, QString sample)
    : field_(std::move(field)), caption_(caption), sample_(std::move(sample)) {
    // The pen of width 0 draws one pixel at any zoom; ItemSendsGeometryChanges is needed for
    // itemChange to receive position changes.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setPen(QPen(QColor(30, 90, 200), 0));
    setBrush(QColor(30, 90, 200, 28));
    setToolTip(caption_ + QStringLiteral("（") + field_ + QStringLiteral("）"));
}

QRectF FieldBoxItem::boxMm() const {
    // The position holds the top-left corner and the rect always starts at 0,0 (setBoxMm and
    // resizing keep it so), so the box in scene millimetres is pos plus the rect's size.
    return QRectF(pos(), rect().size());
}

void FieldBoxItem::setBoxMm(const QRectF& box) {
    setPos(box.topLeft());
    setRect(QRectF(QPointF(0, 0), box.size()));
}

void FieldBoxItem::setFont(double pointSize, bool bold) {
    pointSize_ = pointSize;
    bold_ = bold;
    update();
}

bool FieldBoxItem::inHandle(const QPointF& local) const {
    const QRectF r = rect();
    // local is in item coordinates: for a 40 × 15 mm box the handle is x ≥ 37.5 and y ≥ 12.5.
    return local.x() >= r.right() - kHandleMm && local.y() >= r.bottom() - kHandleMm;
}

void FieldBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    QGraphicsRectItem::paint(painter, option, widget);
    const QRectF r = rect();
    painter->save();
    // Text is drawn in tenths of a millimetre so that fonts keep their sizes.
    painter->scale(0.1, 0.1);
    QFont font = painter->font();
    // Sizes here are in tenths of a millimetre: 10 pt gives 10 × 0.353 × 10 = 35 after truncation,
    // and never less than 1.
    font.setPixelSize(std::max(1, static_cast<int>(pointSize_ * kPointMm * 10)));
    font.setBold(bold_);
    painter->setFont(font);
    painter->setPen(Qt::black);
    if (field_ == QLatin1String("code")) {
        // The barcode as it prints: bars over the box, the number under them.
        const BarcodeBars bars = code128Bars(sample_);
        // The number under the bars gets 1.2 lines of height; a 15 mm box at 10 pt keeps 150 −
        // 42.3 = 107.7 tenths for the bars.
        const double textHeight = pointSize_ * kPointMm * 12;
        const double barsHeight = r.height() * 10 - textHeight;
        if (!bars.bars.isEmpty() && barsHeight > 0) {
            // Bars stretch to the box width but to at most five times their natural width, are
            // centred across the box and fill barsHeight vertically.
            const double scaleX = std::min(r.width() * 10 / bars.size.width(), 5.0);
            const double left = r.x() * 10 + (r.width() * 10 - bars.size.width() * scaleX) / 2;
            const double scaleY = barsHeight / bars.size.height();
            for (const QRectF& bar : bars.bars) {
                painter->fillRect(QRectF(left + bar.x() * scaleX, r.y() * 10 + bar.y() * scaleY,
                                         bar.width() * scaleX, bar.height() * scaleY),
                                  Qt::black);
            }
        }
        painter->drawText(QRectF(r.x() * 10, r.bottom() * 10 - textHeight, r.width() * 10, textHeight),
                          Qt::AlignHCenter | Qt::AlignTop, sample_);
    } else {
        const QRectF text(r.x() * 10 + 5, r.y() * 10, r.width() * 10 - 10, r.height() * 10);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sample_);
    }
    // The caption is drawn in fixed 2.2 mm type just above the box, outside its rect, and may run
    // 20 mm past the right edge.
    QFont nameFont = font;
    nameFont.setPixelSize(22);
    nameFont.setBold(false);
    painter->setFont(nameFont);
    painter->setPen(QColor(30, 90, 200));
    painter->drawText(QRectF(r.x() * 10, r.y() * 10 - 26, r.width() * 10 + 200, 26),
                      Qt::AlignLeft | Qt::AlignBottom, caption_);
    painter->restore();
    // The handle is painted after restore, so in millimetres again; it turns red when the box is
    // selected.
    painter->fillRect(QRectF(r.right() - kHandleMm, r.bottom() - kHandleMm, kHandleMm, kHandleMm),
                      isSelected() ? QColor(220, 60, 40) : QColor(30, 90, 200));
}

void FieldBoxItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Only a left press inside the handle starts a resize; other presses go to the base class,
    // which moves or selects.
    resizing_ = event->button() == Qt::LeftButton && inHandle(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void FieldBoxItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!resizing_) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    prepareGeometryChange();
    // The rect is rebuilt from 0,0 to the pointer, so the top-left stays put and neither side
    // drops below 3 mm. changed reports the resize, as itemChange does for moves.
    setRect(QRectF(0, 0, std::max(kSmallestMm, event->pos().x()), std::max(kSmallestMm, event->pos().y())));
    if (changed) {
        changed();
    }
}

void FieldBoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    resizing_ = false;
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void FieldBoxItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // The cursor marks the handle with a diagonal resize shape and the rest of the box with a move
    // shape.
    setCursor(inHandle(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

QVariant FieldBoxItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionChange) {
        // Boxes move in tenths of a millimetre.
        const QPointF p = value.toPointF();
        // 12.34 mm becomes round(123.4) / 10 = 12.3 mm.
        return QPointF(std::round(p.x() * 10) / 10, std::round(p.y() * 10) / 10);
    }
    // This also fires for positions set by setBoxMm when a template is shown.
    if (change == ItemPositionHasChanged && changed) {
        changed();
    }
    return QGraphicsRectItem::itemChange(change, value);
}

TemplateDesigner::TemplateDesigner(db::Database& db, services::Prompts& prompts,
                                   const QString& defaultCarrier, const QString& waybillPrinter,
                                   QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts) {
    setWindowTitle(QStringLiteral("快递打印模板"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The printer is chosen once from the waybill printer or the system default; without one the
    // test-page button stays disabled.
    const core::print::PrinterChoice choice = core::print::choosePrinter(
        waybillPrinter, QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
    printer_ = choice.printer;
    askPdfPath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), suggested,
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    };

    carrierBox_ = new QComboBox(this);
    carrierBox_->setObjectName(QStringLiteral("物流框"));
    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_, this);
    view_->setObjectName(QStringLiteral("模板视图"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setBackgroundBrush(QColor(128, 128, 128));
    // True size: the scene is in millimetres.
    const double dotsPerMm = logicalDpiX() / 25.4;
    view_->setTransform(QTransform::fromScale(dotsPerMm, dotsPerMm));
    // The paper lies under the scan, drawn at 35% opacity, and both lie under the field boxes at
    // the default z of 0.
    paper_ = scene_->addRect(QRectF(), QPen(Qt::black, 0), Qt::white);
    paper_->setZValue(-2);
    backgroundItem_ = scene_->addPixmap(QPixmap());
    backgroundItem_->setZValue(-1);
    backgroundItem_->setOpacity(0.35);
    backgroundItem_->setTransformationMode(Qt::SmoothTransformation);

    fieldList_ = new QListWidget(this);
    fieldList_->setObjectName(QStringLiteral("字段列表"));
    const WaybillData sample = sampleWaybill();
    // Each field name gets one list item and one box, linked by the item's UserRole data and by
    // items_. Every field starts checked and shows its text from the sample waybill.
    for (const QString& field : waybillFieldNames()) {
        const QString caption = waybillFieldCaption(field);
        auto* item = new QListWidgetItem(caption + QStringLiteral("  ") + field, fieldList_);
        item->setData(Qt::UserRole, field);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        auto* box = new FieldBoxItem(field, caption, waybillFieldText(field, sample));
        // Any move or resize marks the template as unsaved in the status line.
        box->changed = [this] { status_->setText(QStringLiteral("模板已修改，尚未保存")); };
        scene_->addItem(box);
        items_.insert(field, box);
    }
    sizeBox_ = new QDoubleSpinBox(this);
    sizeBox_->setObjectName(QStringLiteral("字号框"));
    sizeBox_->setRange(kSmallestPointSize, kLargestPointSize);
    sizeBox_->setSingleStep(0.5);
    boldBox_ = new QCheckBox(QStringLiteral("粗体"), this);
    boldBox_->setObjectName(QStringLiteral("粗体框"));
    auto spin = [this](const char* name, double low, double high) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromUtf8(name));
        box->setRange(low, high);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        return box;
    };
    paperWidth_ = spin("纸宽框", kSmallestPaperMm, kLargestPaperMm);
    paperHeight_ = spin("纸高框", kSmallestPaperMm, kLargestPaperMm);
    offsetX_ = spin("偏移X框", -kLargestOffsetMm, kLargestOffsetMm);
    offsetY_ = spin("偏移Y框", -kLargestOffsetMm, kLargestOffsetMm);

    auto button = [this](const QString& caption, const char* name) {
        auto* push = new QPushButton(caption, this);
        push->setObjectName(QString::fromUtf8(name));
        return push;
    };
    QPushButton* backgroundButton = button(QStringLiteral("背景图片..."), "背景按钮");
    QPushButton* saveButton = button(QStringLiteral("保存(&S)"), "保存按钮");
    QPushButton* defaultButton = button(QStringLiteral("恢复默认"), "恢复默认按钮");
    QPushButton* printButton = button(QStringLiteral("打印测试页"), "打印测试页按钮");
    QPushButton* pdfButton = button(QStringLiteral("导出PDF"), "导出PDF按钮");
    printButton->setEnabled(!printer_.isEmpty());
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("状态栏"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("物流公司"), this));
    top->addWidget(carrierBox_);
    top->addWidget(backgroundButton);
    top->addStretch(1);
    top->addWidget(saveButton);
    top->addWidget(defaultButton);
    top->addWidget(printButton);
    top->addWidget(pdfButton);

    auto* fontGroup = new QGroupBox(QStringLiteral("选中字段"), this);
    auto* fontForm = new QFormLayout(fontGroup);
    fontForm->addRow(QStringLiteral("字号"), sizeBox_);
    fontForm->addRow(QString(), boldBox_);
    auto* paperGroup = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(QStringLiteral("宽"), paperWidth_);
    paperForm->addRow(QStringLiteral("高"), paperHeight_);
    paperForm->addRow(QStringLiteral("左右偏移"), offsetX_);
    paperForm->addRow(QStringLiteral("上下偏移"), offsetY_);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("字段（勾选为打印）"), this));
    side->addWidget(fieldList_, 1);
    side->addWidget(fontGroup);
    side->addWidget(paperGroup);
    auto* middle = new QHBoxLayout;
    middle->addWidget(view_, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(status_);

    connect(backgroundButton, &QPushButton::clicked, this, &TemplateDesigner::chooseBackground);
    connect(saveButton, &QPushButton::clicked, this, &TemplateDesigner::save);
    connect(defaultButton, &QPushButton::clicked, this, &TemplateDesigner::restoreDefault);
    connect(printButton, &QPushButton::clicked, this, &TemplateDesigner::printTestPage);
    connect(pdfButton, &QPushButton::clicked, this, [this] {
        const QString path =
            askPdfPath ? askPdfPath(QDir::home().filePath(QStringLiteral("快递单测试页.pdf"))) : QString();
        if (!path.isEmpty()) {
            exportTestPage(path);
        }
    });
    // Selecting a box in the scene selects its field; only the first selected item counts, and
    // changing the list's current row leads to the same selectField.
    connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
        const QList<QGraphicsItem*> chosen = scene_->selectedItems();
        if (!chosen.isEmpty()) {
            if (auto* box = dynamic_cast<FieldBoxItem*>(chosen.first())) {
                selectField(box->field());
            }
        }
    });
    connect(fieldList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) {
            selectField(item->data(Qt::UserRole).toString());
        }
    });
    // Unchecking a row hides its box; currentTemplate turns unchecked rows into hidden fields.
    connect(fieldList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (FieldBoxItem* box = items_.value(item->data(Qt::UserRole).toString())) {
            box->setVisible(item->checkState() == Qt::Checked);
        }
    });
    // Font and paper edits apply at once; while loading_ is set, fontEdited and updatePaper return
    // early.
    connect(sizeBox_, &QDoubleSpinBox::valueChanged, this, &TemplateDesigner::fontEdited);
    connect(boldBox_, &QCheckBox::toggled, this, &TemplateDesigner::fontEdited);
    for (QDoubleSpinBox* box : {paperWidth_, paperHeight_, offsetX_, offsetY_}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &TemplateDesigner::updatePaper);
    }

    const std::optional<QList<WaybillCarrier>> carriers = enabledCarriers(db_);
    // A failed read is reported and then treated as no carriers.
    if (!carriers) {
        prompts_.error(QStringLiteral("读取物流公司失败：") + db_.lastError());
    }
    carriers_ = carriers.value_or(QList<WaybillCarrier>{});
    // The carrier whose id equals defaultCarrier is preselected; with no match the first is, and
    // if several match the last one wins.
    int chosen = 0;
    for (qsizetype i = 0; i < carriers_.size(); ++i) {
        carrierBox_->addItem(carriers_[i].name, carriers_[i].id);
        if (carriers_[i].id == defaultCarrier) {
            chosen = static_cast<int>(i);
        }
    }
    saveButton->setEnabled(!carriers_.isEmpty());
    // Without carriers the built-in layout is shown under an empty name and saving stays disabled,
    // as save needs a carrier id.
    if (carriers_.isEmpty()) {
        status_->setText(QStringLiteral("没有启用的物流公司，请先在常用物流管理中添加"));
        showTemplate(builtInTemplate(QString()));
    } else {
        carrierBox_->setCurrentIndex(chosen);
        chooseCarrier(chosen);
    }
    // Connected only after the box is filled and the first carrier loaded, so filling the box
    // loads no template and chooseCarrier runs once at the start.
    connect(carrierBox_, &QComboBox::currentIndexChanged, this, &TemplateDesigner::chooseCarrier);
    resize(1180, 760);
}

void TemplateDesigner::chooseCarrier(int index) {
    // Indexes outside the carriers, such as -1, are ignored.
    if (index < 0 || index >= carriers_.size()) {
        return;
    }
    carrier_ = carriers_[index];
    QStringList problems;
    const WaybillTemplate stored = loadWaybillTemplate(db_, carrier_, &problems);
    if (problems.isEmpty()) {
        showTemplate(stored);
        // The status is set after showTemplate, whose box moves call each box's changed callback
        // and overwrite the status line.
        status_->setText(QStringLiteral("物流公司：") + carrier_.name);
        return;
    }
    // A stored template with values out of bounds is reported, and the
    // built-in layout stands in for it until it is saved again.
    WaybillTemplate builtIn = builtInTemplate(carrier_.name);
    // Only the stored background survives, so the scan stays under the default layout.
    builtIn.background = stored.background;
    showTemplate(builtIn);
    const QString message = templateProblemMessage(carrier_, problems);
    status_->setText(message + QStringLiteral("（现在显示默认布局，保存后替换）"));
    prompts_.warning(message);
}

std::optional<QString> TemplateDesigner::currentProblem() const {
    const QStringList problems = templateProblems(currentTemplate());
    if (problems.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("模板有误：") + problems.join(QStringLiteral("；"));
}

void TemplateDesigner::showTemplate(const WaybillTemplate& waybill) {
    // loading_ keeps the spin-box sets from running updatePaper and fontEdited each time;
    // updatePaper runs once at the end. Setting the check states still reaches itemChanged, which
    // shows or hides each box.
    loading_ = true;
    base_ = waybill;
    paperWidth_->setValue(waybill.paperMm.width());
    paperHeight_->setValue(waybill.paperMm.height());
    offsetX_->setValue(waybill.offsetMm.x());
    offsetY_->setValue(waybill.offsetMm.y());
    for (int row = 0; row < fieldList_->count(); ++row) {
        QListWidgetItem* item = fieldList_->item(row);
        const QString field = item->data(Qt::UserRole).toString();
        const FieldBox box = waybill.fields.value(field);
        FieldBoxItem* boxItem = items_.value(field);
        boxItem->setBoxMm(box.rect);
        boxItem->setFont(box.pointSize, box.bold);
        item->setCheckState(waybill.isHidden(field) ? Qt::Unchecked : Qt::Checked);
    }
    loading_ = false;
    setBackground(waybill.background);
    updatePaper();
    // The field that was selected stays selected across templates; the first field name is used
    // only when none was selected yet. selectField then loads that field's font into the font
    // group.
    selectField(selected_.isEmpty() ? waybillFieldNames().first() : selected_);
}

WaybillTemplate TemplateDesigner::currentTemplate() const {
    // Starting from base_ keeps the background and whatever else the template holds; hidden is
    // rebuilt from the check states.
    WaybillTemplate waybill = base_;
    waybill.paperMm = QSizeF(paperWidth_->value(), paperHeight_->value());
    waybill.offsetMm = QPointF(offsetX_->value(), offsetY_->value());
    waybill.hidden.clear();
    for (int row = 0; row < fieldList_->count(); ++row) {
        const QListWidgetItem* item = fieldList_->item(row);
        const QString field = item->data(Qt::UserRole).toString();
        if (item->checkState() != Qt::Checked) {
            waybill.hidden.insert(field);
        }
        FieldBox& box = waybill.fields[field];
        box.rect = items_.value(field)->boxMm();
        // Only the selected field takes its font from the font group; the others keep base_'s
        // values, which selectField and fontEdited keep up to date.
        if (field == selected_) {
            box.pointSize = sizeBox_->value();
            box.bold = boldBox_->isChecked();
        }
    }
    return waybill;
}

void TemplateDesigner::chooseBackground() {
    const QString path = prompts_.openFileName(QStringLiteral("选择快递单背景图片"),
                                               QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!path.isEmpty()) {
        setBackground(path);
        status_->setText(QStringLiteral("背景图片：") + QDir::toNativeSeparators(path));
    }
}

void TemplateDesigner::setBackground(const QString& path) {
    base_.background = path;
    QPixmap picture;
    // An unreadable file leaves an empty picture, so no scan shows, but the path stays in base_
    // and is saved with the template; an empty path clears the scan.
    if (!path.isEmpty() && !picture.load(path)) {
        status_->setText(QStringLiteral("无法读取背景图片：") + QDir::toNativeSeparators(path));
    }
    backgroundItem_->setPixmap(picture);
    updatePaper();
}

void TemplateDesigner::updatePaper() {
    if (loading_) {
        return;
    }
    const QSizeF paper(paperWidth_->value(), paperHeight_->value());
    paper_->setRect(QRectF(QPointF(0, 0), paper));
    // The picture is stretched over the paper: a scan of the whole form.
    const QPixmap picture = backgroundItem_->pixmap();
    // The scan is stretched to the paper: a 1000 × 1500 pixel picture on 100 × 150 mm paper is
    // scaled by 0.1 both ways.
    if (!picture.isNull()) {
        backgroundItem_->setTransform(
            QTransform::fromScale(paper.width() / picture.width(), paper.height() / picture.height()));
    }
    // The scene keeps 5 mm round the paper on the left, right and bottom and 8 mm above, where the
    // captions of boxes at the top are drawn.
    scene_->setSceneRect(QRectF(-5, -8, paper.width() + 10, paper.height() + 13));
}

void TemplateDesigner::selectField(const QString& field) {
    // Keep the edited font of the field left behind.
    if (!selected_.isEmpty() && selected_ != field && !loading_) {
        base_.fields[selected_].pointSize = sizeBox_->value();
        base_.fields[selected_].bold = boldBox_->isChecked();
    }
    selected_ = field;
    const FieldBox box = base_.fields.value(field);
    // loading_ keeps the font set-up from reaching fontEdited. setCurrentRow re-enters selectField
    // through currentItemChanged with the same field, which finds selected_ already set and
    // changes nothing.
    loading_ = true;
    sizeBox_->setValue(box.pointSize);
    boldBox_->setChecked(box.bold);
    for (int row = 0; row < fieldList_->count(); ++row) {
        if (fieldList_->item(row)->data(Qt::UserRole).toString() == field) {
            fieldList_->setCurrentRow(row);
        }
    }
    loading_ = false;
}

void TemplateDesigner::fontEdited() {
    if (loading_ || selected_.isEmpty()) {
        return;
    }
    base_.fields[selected_].pointSize = sizeBox_->value();
    base_.fields[selected_].bold = boldBox_->isChecked();
    // The box is redrawn at once with the new font.
    items_.value(selected_)->setFont(sizeBox_->value(), boldBox_->isChecked());
}

bool TemplateDesigner::save() {
    // With no carrier loaded there is no id to save under.
    if (carrier_.id.isEmpty()) {
        return false;
    }
    if (const std::optional<QString> problem = currentProblem()) {
        status_->setText(*problem);
        prompts_.warning(*problem);
        return false;
    }
    if (!saveWaybillTemplate(db_, carrier_.id, currentTemplate())) {
        prompts_.error(QStringLiteral("保存模板失败：") + db_.lastError());
        return false;
    }
    // After a successful save the saved template becomes the base, with its box positions and
    // check states.
    base_ = currentTemplate();
    status_->setText(QStringLiteral("已保存 %1 的快递单模板").arg(carrier_.name));
    return true;
}

void TemplateDesigner::restoreDefault() {
    WaybillTemplate waybill = builtInTemplate(carrier_.name);
    waybill.background = base_.background;  // the scan stays: it is the same form
    showTemplate(waybill);
    status_->setText(QStringLiteral("已恢复默认布局，保存后生效"));
}

Document TemplateDesigner::testPage() const {
    // The test page prints the sample waybill on the template being edited, whether saved or not.
    Document document = waybillDocument(currentTemplate(), {sampleWaybill()});
    document.title = QStringLiteral("快递单测试页 ") + carrier_.name;
    return document;
}

bool TemplateDesigner::exportTestPage(const QString& path) {
    // A template with problems is not exported; the reason goes only to the status line, while
    // save also shows a warning.
    if (const std::optional<QString> problem = currentProblem()) {
        status_->setText(*problem);
        return false;
    }
    const bool ok = writePdf(testPage(), path);
    status_->setText((ok ? QStringLiteral("已导出PDF：") : QStringLiteral("无法写入文件：")) +
                     QDir::toNativeSeparators(path));
    return ok;
}

void TemplateDesigner::printTestPage() {
    if (printer_.isEmpty()) {
        return;
    }
    if (const std::optional<QString> problem = currentProblem()) {
        status_->setText(*problem);
        return;
    }
    QPrinter printer(QPrinterInfo::printerInfo(printer_), QPrinter::HighResolution);
    status_->setText(printDocument(testPage(), printer)
                         ? QStringLiteral("测试页已发送到打印机：") + printer_
                         : QStringLiteral("打印失败：打印机 %1 不可用").arg(printer_));
}

TemplateDesigner::~TemplateDesigner() {
    // The scene is a child, destroyed after this body; disconnecting it first keeps
    // selectionChanged, emitted as its items go, from reaching selectField on a window already
    // partly destroyed.
    scene_->disconnect(this);
}

}  // namespace quorvane::print
