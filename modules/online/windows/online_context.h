// What the online module's windows work with: the program's shared
// connection, the sysutil library of the program folder (HTTP, cipher), the
// prompts, and the program's callback for an order the module has changed.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {
class Prompts;
}

namespace quorvane::online {

struct OnlineContext {
    db::Database& db;
    core::library::SysutilLibrary& sysutil;
    services::Prompts& prompts;
    // Tells the program that an order has changed (shipment, status).
    std::function<void(const QString& orderId)> orderChanged;
    // The window that owns the module's windows (the program's main window).
    QPointer<QWidget> owner;

    void changed(const QString& orderId) const {
        if (orderChanged) {
            orderChanged(orderId);
        }
    }
};

}  // namespace quorvane::online
