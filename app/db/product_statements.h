// The statements of the catalogue lookup in the order windows: the prefix
// search and the exact look-up of the three searchable columns, one product,
// its colour variants and a variant's picture.
#pragma once

#include <QString>

#include "core/products/product_lookup_rules.h"
#include "db/order_statements.h"

namespace quorvane::db {

using db::Statement;

// The products whose column starts with the typed text (a prefix search the
// column's index serves).
Statement prefixSearchStatement(core::products::ProductColumn column, const QString& text);
// The products whose column equals the text.
Statement exactLookupStatement(core::products::ProductColumn column, const QString& text);
// One product by id, and its colour variants.
Statement productStatement(const QString& productId);
Statement variantsStatement(const QString& productId);
// The picture of one variant (field "pic").
Statement variantPictureStatement(const QString& variantId);

}  // namespace quorvane::db
