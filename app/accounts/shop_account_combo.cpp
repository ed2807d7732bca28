/*
 * Refills a login box and a type box from the account repository so both hold one entry per shop
 * account, in the same order. It then selects the first entry of both with signals on, so
 * listeners see a single change per box instead of every intermediate state of the refill.
 */
#include "accounts/shop_account_combo.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace quorvane::accounts {

std::optional<QList<ShopAccount>> fillShopAccountCombos(QComboBox& logins, QComboBox& types,
                                                        AccountRepository& accounts) {
    {
        // The boxes are refilled quietly; the final selection below is announced.
        const QSignalBlocker blockLogins(logins);
        const QSignalBlocker blockTypes(types);
        logins.clear();
        types.clear();
    }
    // The boxes were cleared before this read, so a failed read leaves them empty and unselected.
    std::optional<QList<ShopAccount>> rows = accounts.all();
    if (!rows) {
        return std::nullopt;
    }
    {
        const QSignalBlocker blockLogins(logins);
        const QSignalBlocker blockTypes(types);
        for (const ShopAccount& row : *rows) {
            logins.addItem(row.login, row.id);
            types.addItem(QString::number(row.type), row.type);
        }
        // Adding the first item makes it current. Resetting to -1 while still blocked means the
        // later setCurrentIndex(0) is a real change and emits.
        logins.setCurrentIndex(-1);
        types.setCurrentIndex(-1);
    }
    // With no accounts, both boxes stay at -1 and no change is emitted.
    if (!rows->isEmpty()) {
        logins.setCurrentIndex(0);
        types.setCurrentIndex(0);
    }
    return rows;
}

}  // namespace quorvane::accounts
