// The sender addresses of the print module, table `address`: list, add,
// change, remove and the default address. Exactly one row is the default
// (`default` = 1) whenever any row exists; every change that can move the
// default runs in one transaction.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/print/sender_address.h"
#include "db/database.h"

namespace quorvane::db {

class AddressRepository {
  public:
    explicit AddressRepository(Database& db) : db_(db) {}

    // Every address in the order stored; nullopt when the statement fails.
    std::optional<QList<core::print::SenderAddress>> all();
    // The default address; an empty optional when there is none, nullopt when
    // the statement fails.
    std::optional<std::optional<core::print::SenderAddress>> defaultAddress();

    // Adds an address (the first one becomes the default). The new id, or
    // nullopt with problem() set (a field message, or the server's error).
    std::optional<QString> add(const core::print::SenderAddress& address);
    // Rewrites the fields of address.id (not its default mark).
    bool change(const core::print::SenderAddress& address);
    // Removes an address; when it was the default, the first remaining one
    // becomes the default.
    bool remove(const QString& id);
    // Makes one address the default and clears the mark of every other.
    bool setDefault(const QString& id);

    // Why the latest add or change was refused: the field message of
    // core::print::senderAddressProblem, or the database's error text.
    const QString& problem() const { return problem_; }

  private:
    bool checked(const core::print::SenderAddress& address);
    bool finish(bool ok);

    Database& db_;
    QString problem_;
};

}  // namespace quorvane::db
