/*
 * Turns typing in the three product boxes into catalogue searches, and a chosen product into
 * filled editor fields. Each text change runs a prefix search for that box and shows the matches
 * in the picker under it; Down moves into the picker, where Enter, Space when allowed, or a double
 * click takes an entry, while Enter in a box runs an exact lookup instead. Taking a product loads
 * its fields and spec list, then its variants into the colour box, whose choice sets the price and
 * picture. suppressed_ keeps writes made by the code itself from starting new searches; it is
 * saved and restored around each such write, so nested writes keep the outer setting.
 */
#include "products/product_lookup.h"

#include <algorithm>

#include <QKeyEvent>
#include <QRandomGenerator>

#include "ui/builtin_pictures.h"
#include "ui/picture_box.h"

namespace quorvane::products {

ProductLookup::ProductLookup(db::Database& db, services::Prompts& prompts, ProductLookupWidgets widgets,
                             QObject* parent)
    : QObject(parent), repository_(db), prompts_(prompts), widgets_(widgets) {
    // One filter watches every box and the picker; eventFilter tells them apart by the watched
    // object.
    for (core::products::ProductColumn column : core::products::kProductColumns) {
        QLineEdit* edit = box(column);
        connect(edit, &QLineEdit::textChanged, this, [this, column] { search(column); });
        edit->installEventFilter(this);
    }
    QListWidget* list = widgets_.picker;
    list->hide();
    list->setUniformItemSizes(true);
    list->installEventFilter(this);
    // pickerIndex_ mirrors the picker's current row, which Enter or Space in the picker then
    // takes.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { pickerIndex_ = row; });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { takeEntry(widgets_.picker->row(item)); });
    connect(widgets_.colourBox, &QComboBox::currentIndexChanged, this, [this] { pickVariant(); });
}

void ProductLookup::setBoxText(core::products::ProductColumn column, const QString& text) {
    // The earlier flag is restored rather than cleared, so a call made while suppression is
    // already on leaves it on.
    const bool suppressed = suppressed_;
    suppressed_ = true;
    box(column)->setText(text);
    suppressed_ = suppressed;
}

void ProductLookup::hidePicker() {
    widgets_.picker->hide();
}

void ProductLookup::search(core::products::ProductColumn column) {
    if (suppressed_) {
        return;
    }
    const QString text = box(column)->text();
    // An emptied box unlinks the line from its product as well as hiding the picker.
    if (text.isEmpty()) {
        hidePicker();
        currentProductId_.clear();
        return;
    }
    const std::optional<std::vector<db::ProductMatch>> matches = repository_.prefixSearch(column, text);
    // A failed query leaves the picker and the linked product as they were.
    if (!matches) {
        return;
    }
    if (matches->empty()) {
        hidePicker();
        currentProductId_.clear();
        return;
    }
    QListWidget* list = widgets_.picker;
    QStringList values;
    values.reserve(static_cast<qsizetype>(matches->size()));
    // pickerIds_ is rebuilt in the same order as the list entries, so a picker row indexes its
    // product id directly.
    pickerIds_.clear();
    pickerIds_.reserve(static_cast<qsizetype>(matches->size()));
    for (const db::ProductMatch& match : *matches) {
        values << match.value;
        pickerIds_ << match.id;
    }
    // Repaints are held off while the list is cleared and refilled, so it is redrawn once.
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(values);
    list->setUpdatesEnabled(true);
    // No entry is current after a refill, so Enter in the picker before a row is chosen takes
    // nothing, as takeEntry rejects -1.
    pickerIndex_ = -1;
    // The picker grows with its entries as far as the window's lower edge;
    // beyond that it scrolls, so every entry stays reachable.
    // It stands right under the box that was typed in, as wide as that box.
    QLineEdit* typedIn = box(column);
    const QPoint place = typedIn->mapTo(list->parentWidget(), QPoint(0, typedIn->height()));
    int height = core::products::pickerHeight(static_cast<int>(values.size()));
    // The clamp applies only when more than 54 pixels remain below the box: with the window 600
    // high and the box's lower edge at 400, a picker of 300 is cut to 200, while with the edge at
    // 560 the full height is kept.
    if (widgets_.window && widgets_.window->height() > place.y() + 54) {
        height = std::min(height, widgets_.window->height() - place.y());
    }
    list->setGeometry(place.x(), place.y(), typedIn->width(), height);
    pickerColumn_ = column;
    list->show();
    list->raise();
}

void ProductLookup::exactLookup(core::products::ProductColumn column) {
    hidePicker();
    const std::optional<std::vector<db::ProductRow>> rows =
        repository_.exactLookup(column, box(column)->text());
    if (!rows) {
        return;
    }
    // Exactly one match loads the product; several matches warn with their count only for the name
    // box, and no match, or several codes or article numbers, changes nothing.
    if (rows->size() == 1) {
        const QString id = rows->front().id;
        if (loadProduct(id)) {
            loadVariants(id);
        }
    } else if (column == core::products::ProductColumn::Name && rows->size() >= 2) {
        prompts_.warning(core::products::duplicateNameMessage(static_cast<int>(rows->size())));
    }
}

void ProductLookup::takeEntry(int index) {
    // The index must be valid for both the id list and the list widget, which are filled together
    // but checked separately.
    if (index < 0 || index >= pickerIds_.size() || index >= widgets_.picker->count()) {
        return;
    }
    const QString id = pickerIds_[index];
    const bool suppressed = suppressed_;
    // Writing the chosen text into the box would otherwise start another search and reopen the
    // picker.
    suppressed_ = true;
    if (pickerColumn_) {
        box(*pickerColumn_)->setText(widgets_.picker->item(index)->text());
    }
    hidePicker();
    if (loadProduct(id)) {
        loadVariants(id);
    }
    suppressed_ = suppressed;
}

bool ProductLookup::loadProduct(const QString& productId) {
    const std::optional<db::ProductRow> product = repository_.product(productId);
    if (!product) {
        return false;
    }
    const std::pair<core::products::ProductColumn, QString> values[] = {
        {core::products::ProductColumn::Code, product->sn},
        {core::products::ProductColumn::Name, product->name},
        {core::products::ProductColumn::ArticleNumber, product->osn}};
    for (const auto& [column, value] : values) {
        setBoxText(column, value);
        box(column)->setCursorPosition(static_cast<int>(value.size()));
    }
    hidePicker();
    QComboBox* spec = widgets_.specBox;
    spec->setEditable(false);
    spec->clear();
    spec->addItems(core::products::specEntries(product->size));
    spec->setCurrentIndex(0);
    // The link is set only after every field is filled, so a product that cannot be read leaves
    // the earlier link in place.
    currentProductId_ = product->id;
    return true;
}

bool ProductLookup::loadVariants(const QString& productId, const QString& colour,
                                 const QString& pickedVariantId) {
    const std::optional<std::vector<db::VariantRow>> variants = repository_.variants(productId);
    if (!variants) {
        return false;
    }
    QComboBox* colours = widgets_.colourBox;
    {
        // The blocker keeps currentIndexChanged from running pickVariant while the box is cleared
        // and refilled; pickVariant runs once at the end instead.
        const QSignalBlocker quiet(colours);
        colours->setEditable(false);
        colours->clear();
        colours->addItem(QString::fromUtf8(core::products::kAnyColour));
        for (const db::VariantRow& variant : *variants) {
            colours->addItem(variant.colour);
        }
        variants_ = *variants;
        variantsLoaded_ = true;
        drawnVariant_ = -1;
        // findText gives -1 for no match and 0 for the 无要求 entry itself; both select entry 0, so a
        // colour the product no longer has falls back to 无要求.
        const int entry = colour.isEmpty() ? -1 : colours->findText(colour, Qt::MatchExactly);
        colours->setCurrentIndex(entry > 0 ? entry : 0);
    }
    if (colours->currentIndex() == 0 && !pickedVariantId.isEmpty()) {
        // A line entered with "无要求" keeps the variant picked for it then.
        const auto picked =
            std::find_if(variants_.begin(), variants_.end(),
                         [&](const db::VariantRow& variant) { return variant.id == pickedVariantId; });
        if (picked != variants_.end()) {
            drawnVariant_ = static_cast<int>(picked - variants_.begin());
            widgets_.priceBox->setText(picked->price);
            showVariantPicture(picked->id);
            return true;
        }
    }
    pickVariant();
    return true;
}

QString ProductLookup::variantColour(const QString& variantId) const {
    for (const db::VariantRow& variant : variants_) {
        if (variant.id == variantId) {
            return variant.colour;
        }
    }
    return {};
}

void ProductLookup::forgetVariants() {
    variantsLoaded_ = false;
    variants_.clear();
    drawnVariant_ = -1;
}

void ProductLookup::pickVariant() {
    if (!variantsLoaded_) {
        return;
    }
    QComboBox* colours = widgets_.colourBox;
    const int entry = colours->currentIndex();
    int chosen = -1;
    // Entry n of the colour box maps to variant n - 1, since entry 0 is 无要求; entry 3 picks
    // variants_[2].
    if (entry >= 1 && entry <= static_cast<int>(variants_.size())) {
        chosen = entry - 1;
    } else if (entry == 0) {
        if (variants_.empty()) {
            colours->setFocus();
            return;
        }
        chosen =
            static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(variants_.size())));
        drawnVariant_ = chosen;
    }
    if (chosen < 0) {
        return;
    }
    const db::VariantRow& variant = variants_[static_cast<size_t>(chosen)];
    widgets_.priceBox->setText(variant.price);
    showVariantPicture(variant.id);
}

void ProductLookup::showVariantPicture(const QString& variantId) {
    const std::optional<QByteArray> picture = repository_.variantPicture(variantId);
    // A failed read leaves the current picture, while an empty or undecodable one shows the
    // built-in no-picture image.
    if (!picture) {
        return;
    }
    if (picture->isEmpty() || !ui::showPictureBytes(widgets_.pictureBox, *picture)) {
        ui::showImage(widgets_.pictureBox, ui::noPictureImage());
    }
}

QString ProductLookup::lineVariantId() {
    if (!hasVariants()) {
        // A line gets "0" when the product has no variants or none are loaded.
        return QStringLiteral("0");
    }
    const int entry = widgets_.colourBox->currentIndex();
    if (entry >= 1 && entry <= static_cast<int>(variants_.size())) {
        return variants_[static_cast<size_t>(entry - 1)].id;
    }
    // "无要求": the variant drawn when it was chosen, whose price and picture
    // the editor shows.
    if (drawnVariant_ < 0 || drawnVariant_ >= static_cast<int>(variants_.size())) {
        drawnVariant_ =
            static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(variants_.size())));
    }
    return variants_[static_cast<size_t>(drawnVariant_)].id;
}

bool ProductLookup::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled; every other event passes on to the default filter.
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QListWidget* list = widgets_.picker;
    if (watched == list) {
        if (enter || (key == Qt::Key_Space && widgets_.spaceTakesEntry)) {
            takeEntry(pickerIndex_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    for (core::products::ProductColumn column : core::products::kProductColumns) {
        if (watched != box(column)) {
            continue;
        }
        // Down enters the picker only while it is shown, and selects its first entry.
        if (key == Qt::Key_Down && list->isVisible()) {
            list->setFocus();
            list->setCurrentRow(0);
            return true;
        }
        // Enter in a box looks up that box's exact text even while the picker is open, so the
        // typed value wins over any highlighted entry.
        if (enter) {
            exactLookup(column);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::products
