// The labels the program passes to the product module's windows: the shop's
// names for the product class, size (spec) and colour.
#pragma once

#include <QString>

namespace quorvane::product {

struct ProductLabels {
    QString classLabel = QStringLiteral("产品分类");
    QString sizeLabel = QStringLiteral("产品规格");
    QString colourLabel = QStringLiteral("产品颜色");
};

}  // namespace quorvane::product
