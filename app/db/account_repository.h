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
    // Changes a row's login and type, and its password when one is given.
    bool change(int id, const QString& login, const std::optional<QString>& cipheredPassword, int type);
    bool remove(int id);

    static constexpr int kLoginColumnLength = 255;
    static constexpr int kPasswordColumnLength = 255;

  private:
    // The accounts of a statement's rows; nullopt when it failed.
    static std::optional<QList<ShopAccount>> rows(db::Query query);
    // The first row with this login and type: an empty optional value when
    // there is none, nullopt when the statement fails.
    std::optional<std::optional<ShopAccount>> find(const QString& login, int type);

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
};

}  // namespace quorvane::accounts
