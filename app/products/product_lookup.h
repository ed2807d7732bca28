// The catalogue lookup of an order window's line editor: the three product
// boxes (code, name, article number) search the catalogue as the operator
// types and offer the matches in the product picker 列表框1; Down, Enter and
// the picker's keys and double click take a product; a loaded product fills
// the boxes and the spec list, its colour variants fill the colour box, and
// choosing a colour sets the price and shows the variant's picture.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "core/products/product_lookup_rules.h"
#include "db/product_repository.h"
#include "services/prompts.h"

namespace quorvane::products {

struct ProductLookupWidgets {
    // The window the picker stands in (its client coordinates place the picker).
    QWidget* window = nullptr;
    // The code, name and article-number boxes, in ProductColumn order.
    std::array<QLineEdit*, 3> boxes{};
    QComboBox* specBox = nullptr;
    QComboBox* colourBox = nullptr;
    QLineEdit* priceBox = nullptr;
    QLabel* pictureBox = nullptr;
    // 列表框1, a child of window.
    QListWidget* picker = nullptr;
    // The space bar takes a picker entry too (the entry window).
    bool spaceTakesEntry = false;
};

class ProductLookup : public QObject {
    Q_OBJECT

  public:
    ProductLookup(db::Database& db, services::Prompts& prompts, ProductLookupWidgets widgets,
                  QObject* parent = nullptr);

    // While set, text written into the product boxes starts no search.
    void setSuppressed(bool suppressed) { suppressed_ = suppressed; }
    bool suppressed() const { return suppressed_; }

    // The product the line being composed is linked to; empty for none.
    const QString& currentProductId() const { return currentProductId_; }
    void clearCurrentProduct() { currentProductId_.clear(); }

    // Fills the product boxes and the spec list from a product; false (and
    // nothing changed) when it cannot be read.
    bool loadProduct(const QString& productId);
    // Fills the colour box with "无要求" and the product's variants, selects
    // the entry equal to colour (entry 0 when none is) and picks the variant.
    // With "无要求" selected and pickedVariantId given (a line entered with
    // "无要求"), that variant stays picked when the product still has it.
    bool loadVariants(const QString& productId, const QString& colour = {},
                      const QString& pickedVariantId = {});
    // The colour of one of the loaded variants; empty for another id.
    QString variantColour(const QString& variantId) const;
    // The colour box's choice: sets the price and shows the variant's picture;
    // with "无要求" a variant is drawn at random.
    void pickVariant();
    // Forgets the loaded variants (the colour box no longer lists them).
    void forgetVariants();

    // The variant a line added now is linked to: the selected colour's, or with
    // "无要求" the one drawn for it; "0" when the product has no variants.
    QString lineVariantId();
    bool hasVariants() const { return variantsLoaded_ && !variants_.empty(); }

    void hidePicker();
    QListWidget* picker() const { return widgets_.picker; }
    // The product ids of the picker's entries, in list order.
    const QStringList& pickerProductIds() const { return pickerIds_; }

    // Writes a product box without starting a search.
    void setBoxText(core::products::ProductColumn column, const QString& text);
    QLineEdit* box(core::products::ProductColumn column) const {
        return widgets_.boxes[static_cast<size_t>(column)];
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void search(core::products::ProductColumn column);
    void exactLookup(core::products::ProductColumn column);
    void takeEntry(int index);
    void showVariantPicture(const QString& variantId);

    db::ProductRepository repository_;
    services::Prompts& prompts_;
    ProductLookupWidgets widgets_;
    bool suppressed_ = false;
    QString currentProductId_;
    QStringList pickerIds_;
    // The box the picker was last shown under.
    std::optional<core::products::ProductColumn> pickerColumn_;
    int pickerIndex_ = -1;
    bool variantsLoaded_ = false;
    std::vector<db::VariantRow> variants_;
    // The variant drawn for "无要求", -1 for none.
    int drawnVariant_ = -1;
};

}  // namespace quorvane::products
