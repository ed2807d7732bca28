// A sender address (table `address`): the fields of one row, and the check of
// what each column can hold before a row is written.
#pragma once

#include <QString>

#include <optional>

namespace quorvane::core::print {

struct SenderAddress {
    QString id;     // empty for a new address
    QString aName;  // the address's own name in the list (a_name)
    QString name;   // the sender
    QString company;
    QString city;
    QString tel;
    QString mobile;
    QString web;
    QString code;
    QString address;
    QString notes;
    bool isDefault = false;
};

// The first problem of an address as a message for the operator, naming the
// field: a required field left empty, a text longer than its column holds
// (counted in characters, as the gbk columns count), or a character the
// gbk columns cannot store. nullopt when the address can be written.
std::optional<QString> senderAddressProblem(const SenderAddress& address);

}  // namespace quorvane::core::print
