// The product module's tests: a scratch database, the module's connection and
// a second one for setting up and checking (another desk), scripted prompts,
// and small helpers that make catalogue values and pictures.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/products/catalogue.h"
#include "db/catalogue_repository.h"
#include "db/database.h"
#include "support/order_fixture.h"
#include "support/qt_printers.h"
#include "support/scratch_database.h"
#include "support/scripted_prompts.h"

namespace quorvane::testing {

using core::products::CatalogueProduct;
using core::products::CatalogueVariant;

inline CatalogueVariant variantOf(const QString& colour, const QString& price, const QString& stock = "1",
                                  std::optional<QByteArray> picture = std::nullopt) {
    CatalogueVariant variant;
    variant.colour = colour;
    variant.cost = "1";
    variant.price = price;
    variant.stock = stock;
    variant.picture = std::move(picture);
    return variant;
}

inline CatalogueProduct productOf(const QString& sn, const QString& name, const QString& className = {},
                                  QList<CatalogueVariant> variants = {}) {
    CatalogueProduct product;
    product.sn = sn;
    product.name = name;
    product.className = className;
    product.variants = std::move(variants);
    return product;
}

// A picture of coloured noise: it compresses badly, so its PNG is far larger
// than the picture column.
inline QByteArray noisePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ProductTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        ASSERT_TRUE(scratch_.connect(check_)) << check_.lastError().toStdString();
    }
    void TearDown() override {
        // Windows left open by a test are closed before the connections go.
        QList<QPointer<QWidget>> open;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            open << window;
        }
        for (const QPointer<QWidget>& window : open) {
            delete window.data();  // null when its owner took it along
        }
    }

    QString value(const QString& sql, const QVariantList& values = {}) { return scalar(check_, sql, values); }
    QString addProduct(const CatalogueProduct& product) {
        db::CatalogueRepository catalogue(check_);
        const auto id = catalogue.add(product);
        EXPECT_TRUE(id.has_value()) << catalogue.problem().toStdString();
        return id.value_or(QString());
    }
    QString addClass(const QString& name, const QString& parent = QStringLiteral("0")) {
        db::CatalogueRepository catalogue(check_);
        const auto id = catalogue.addClass(name, parent);
        EXPECT_TRUE(id.has_value()) << catalogue.problem().toStdString();
        return id.value_or(QString());
    }
    // An order with one line per product/variant pair.
    QString orderWith(const QList<std::pair<QString, QString>>& lines) {
        const QString order = insertOrder(check_, {});
        for (const auto& [pid, psid] : lines) {
            LineSpec line;
            line.pid = pid;
            line.psid = psid;
            line.name = QStringLiteral("产品");
            insertLine(check_, order, line);
        }
        return order;
    }

    ScratchDatabase scratch_{"product"};
    db::Database db_;     // the module's connection
    db::Database check_;  // another desk
    ScriptedPrompts prompts_;
};

}  // namespace quorvane::testing
