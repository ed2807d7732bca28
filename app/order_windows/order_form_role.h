// What sets the entry window apart from the modification window: the order it
// starts from, the entries of its order-type (status) box, what happens to a
// line that is added or deleted, where a stored line's picture comes from,
// and how the confirm button saves. The shared order form holds one role and
// asks it at these points; the role works on the form through its public
// methods only.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "core/orders/order_draft.h"

namespace quorvane::orders {

class OrderFormWindow;

class OrderFormRole {
  public:
    virtual ~OrderFormRole() = default;

    virtual core::orders::WindowKind kind() const = 0;
    // Called once the form's controls are built and filled.
    virtual void attach(OrderFormWindow& form) = 0;
    // The add-line message for an empty product name.
    virtual QString emptyNameMessage() const = 0;
    // After a line was added (not edited).
    virtual void lineAdded(OrderFormWindow& /*form*/) {}
    // Removes a line the operator chose to delete; false when it stays.
    virtual bool removeLine(OrderFormWindow& form, int row);
    // The stored picture of a line that was loaded from the database;
    // nullopt for a new line.
    virtual std::optional<QByteArray> storedPicture(const core::orders::DraftLine& /*line*/) {
        return std::nullopt;
    }
    // The confirm button.
    virtual void confirm(OrderFormWindow& form) = 0;
};

}  // namespace quorvane::orders
