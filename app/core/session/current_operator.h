// The operator who is logged in, as read from the user row. All values stay
// the texts they were read as.
#pragma once

#include <QString>

namespace quorvane::core::session {

struct CurrentOperator {
    QString id;          // user.id; empty while nobody is logged in
    QString name;        // user.name; written into order.service
    QString admin;       // "1" administrator, "0" plain operator
    QString department;  // user.bumen

    bool loggedIn() const { return !name.isEmpty(); }
    bool isAdministrator() const { return admin.trimmed() == QLatin1String("1"); }
};

}  // namespace quorvane::core::session
