// The shop accounts of table `account`: listing, the look-up by login and
// marketplace type with the password deciphered, and the writes of the
// settings window. Passwords are only ever stored enciphered with the sysutil
// credential cipher; this class is the one place that enciphers and deciphers
// them.
//
// Every statement binds its values, so quotes, backslashes and Chinese text
// are stored exactly as typed.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/library/sysutil_library.h"
#include "db/database.h"

namespace quorvane::accounts {

// One `account` row as stored.
struct ShopAccount {
    int id = 0;
    QString login;             // login_id
    QString cipheredPassword;  // login_pass, enciphered
    int type = 0;              // marketplace type code (account_types.h)
};

// A shop login with its password in the clear, for the marketplace calls.
struct ShopLogin {
    QString login;
    QString password;
};

// Why a text cannot be stored in a column of `account`.
enum class ValueProblem {
    None,
    // A character that the GBK column cannot hold.
    NotGbk,
    // Longer than the column (for a password: its cipher text would be).
    TooLong,
    // The credential cipher is not available (no sysutil library or no key),
    // or it did not give the password back unchanged.
    CipherUnavailable,
};

struct EncipheredPassword {
    ValueProblem problem = ValueProblem::None;
    QString cipherText;  // set when problem is None
};

class AccountRepository {
  public:
    AccountRepository(db::Database& db, core::library::SysutilLibrary& sysutil)
        : db_(db), sysutil_(sysutil) {}

    // Every account, ordered by type ("SELECT * FROM `account` order by `type`");
    // nullopt when the statement fails.
    std::optional<QList<ShopAccount>> all();
    // The accounts the shop browser can log in with: the first and second
    // marketplace's, first marketplace first; nullopt when the statement fails.
    std::optional<QList<ShopAccount>> browserAccounts();

    // The account lookup of the marketplace actions: the first row with this
    // login and type, its password deciphered. nullopt when the statement fails
    // (the caller ends its action without a message); empty login and password
    // when no row matches.
    std::optional<ShopLogin> lookup(const QString& login, int type);
    // Whether a row with this login and type exists; nullopt when the
    // statement fails.
    std::optional<bool> exists(const QString& login, int type);

    // The password of a stored row in the clear (empty for an empty or foreign
    // cipher text).
    QString decipher(const QString& cipheredPassword);

    // Checks a login name against the `login_id` column (GBK, 255 characters).
    static ValueProblem checkLogin(const QString& login);
    // Enciphers a password for `login_pass`; refuses one whose cipher text would
    // not fit the column rather than letting it be cut short.
    EncipheredPassword encipherPassword(const QString& password);
    // The longest password, in GBK bytes, whose cipher text fits `login_pass`,
    // measured from the cipher's own output; 0 when the cipher is unavailable.
    int maxPasswordBytes();

    // Adds a row; its new id, or nullopt when the statement fails.
    std::optional<int> add(const QString& login, const QString& cipheredPassword, int type);
    // Changes a row's login and type, and its password when one is given. In
    // the same transaction the orders of the shop (`order`.`account` and
    // `plat` equal to the row's old login and type) move to the new login and
    // type, so a renamed shop keeps its orders; when another row still has
    // the old login and type, the orders stay with that one.
    struct ChangeResult {
        enum class Outcome {
            Changed,
            // The row has been deleted meanwhile.
            Gone,
            // The new login is longer than the orders' shop column holds
            // (kOrderAccountLength) and orders would have to move with it.
            TooLongForOrders,
            Failed,
        };
        Outcome outcome = Outcome::Failed;
        int movedOrders = 0;
    };
    ChangeResult changeWithOrders(int id, const QString& login,
                                  const std::optional<QString>& cipheredPassword, int type);
    bool change(int id, const QString& login, const std::optional<QString>& cipheredPassword, int type) {
        return changeWithOrders(id, login, cipheredPassword, type).outcome == ChangeResult::Outcome::Changed;
    }
    // Deletes a row unless orders still name it. A shop whose orders would be
    // left without their account (the completion check, shipping and rating
    // find no login for them) is kept; the count says how many orders.
    struct RemoveResult {
        enum class Outcome { Removed, HasOrders, Failed };
        Outcome outcome = Outcome::Failed;
        int orders = 0;
    };
    RemoveResult removeUnused(int id);
    bool remove(int id) { return removeUnused(id).outcome == RemoveResult::Outcome::Removed; }
    // The orders that name this account (by login and type) and no other row
    // with the same login and type; nullopt when a statement fails.
    std::optional<int> ordersOf(int id);

    static constexpr int kLoginColumnLength = 255;
    static constexpr int kPasswordColumnLength = 255;
    // `order`.`account`, which holds an order's shop login.
    static constexpr int kOrderAccountLength = 50;

  private:
    // The accounts of a statement's rows; nullopt when it failed.
    static std::optional<QList<ShopAccount>> rows(db::Query query);
    // The first row with this login and type: an empty optional value when
    // there is none, nullopt when the statement fails.
    std::optional<std::optional<ShopAccount>> find(const QString& login, int type);
    // Inside a transaction: the row locked, and the count of orders that are
    // its own (nullopt: statement failed; row nullopt-in-optional: gone).
    struct OwnedOrders {
        std::optional<ShopAccount> row;
        int orders = 0;
    };
    std::optional<OwnedOrders> lockedWithOrders(int id);
    ChangeResult changeOnce(int id, const QString& login, const std::optional<QString>& cipheredPassword,
                            int type);
    RemoveResult removeOnce(int id);

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
};

}  // namespace quorvane::accounts
