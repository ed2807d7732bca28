// The choices offered when another desk changed an order since this desk
// read it (conflictMessage and staleStatusMessage of order_history.h say
// what each does).
#pragma once

#include <QStringList>

namespace quorvane::core::orders {

// The captions of the three choices, in the order of the Yes, No and Cancel
// answers: reload, save anyway, go back.
const QStringList& conflictChoices();

}  // namespace quorvane::core::orders
