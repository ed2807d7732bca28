/*
 * Keeps the listed order ids in row order and maps an id back to its row by a linear search, first
 * match winning.
 */
#include "core/orders/order_list_rows.h"

#include <algorithm>

namespace quorvane::core::orders {

void OrderListRows::clear() {
    ids_.clear();
    // Also gives back the memory a large listing held.
    ids_.shrink_to_fit();
}

void OrderListRows::append(const std::vector<qint64>& ids) {
    ids_.insert(ids_.end(), ids.begin(), ids.end());
}

qsizetype OrderListRows::rowOf(qint64 id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<qsizetype>(it - ids_.begin());
}

// The text must be a whole number after trimming; any other text gives -1.
qsizetype OrderListRows::rowOf(const QString& id) const {
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    return ok ? rowOf(number) : -1;
}

}  // namespace quorvane::core::orders
