// The built-in table of well-known carriers that the carrier edit window
// offers while a name is typed, and the rule that picks the suggestions.
#pragma once

#include <QList>
#include <QString>

namespace quorvane::core::shipping {

struct DefaultCarrier {
    QString name;
    QString code;   // stored in `express`.`fee`
    QString codid;  // empty for carriers without one
    QString trackingTemplate;
};

// The 25 default carriers in their fixed order.
const QList<DefaultCarrier>& defaultCarriers();

struct CarrierSuggestions {
    // False when the typed text is empty or occurs nowhere in the default
    // names (ignoring letter case): the list is then hidden and the code and
    // address boxes are emptied.
    bool shown = false;
    // The default rows whose name contains the typed text (letter case
    // counts), in table order.
    QList<DefaultCarrier> rows;
};

CarrierSuggestions suggestCarriers(const QString& typed);

}  // namespace quorvane::core::shipping
