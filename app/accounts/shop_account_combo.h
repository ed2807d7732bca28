// Filling the shop-account boxes of the order windows: a box of shop logins and
// its companion box of marketplace type codes, index-aligned, so that entry n
// of both belongs to one shop account.
#pragma once

#include <QList>

#include <optional>

#include "db/account_repository.h"

class QComboBox;

namespace quorvane::accounts {

// Clears both boxes and fills them with every shop account, ordered by
// type: the login box gets each `login_id` (its item data is the row's id),
// the type box the decimal text of each `type` ("0" first marketplace, "1"
// second, ...). Selects item 0 of both. Returns the rows in the same order, so
// the caller keeps the enciphered passwords index-aligned with the boxes;
// nullopt when the statement fails (the boxes are then empty).
std::optional<QList<ShopAccount>> fillShopAccountCombos(QComboBox& logins, QComboBox& types,
                                                        AccountRepository& accounts);

}  // namespace quorvane::accounts
