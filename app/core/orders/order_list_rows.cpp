#include "core/orders/order_list_rows.h"

namespace quorvane::core::orders {

void OrderListRows::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
}

void OrderListRows::reserve(qsizetype count) {
    entries_.reserve(static_cast<size_t>(count));
}

void OrderListRows::append(Entry entry) {
    entries_.push_back(std::move(entry));
}

}  // namespace quorvane::core::orders
