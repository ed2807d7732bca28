// "寄件地址设置": the sender addresses in a grid with the default marked, a
// form for one address, and 添加, 修改, 删除 and 设为默认. Messages go
// through the prompts.
#pragma once

#include <QList>
#include <QWidget>

#include "core/print/sender_address.h"

class QLineEdit;
class QTableWidget;

namespace quorvane::db {
class Database;
}

namespace quorvane::services {
class Prompts;
}

namespace quorvane::print {

class AddressWindow : public QWidget {
    Q_OBJECT

  public:
    AddressWindow(db::Database& db, services::Prompts& prompts, QWidget* owner);

    // Reads the addresses again; false when the statement failed.
    bool reload();
    const QList<core::print::SenderAddress>& addresses() const { return addresses_; }

  private:
    core::print::SenderAddress formAddress() const;
    void showAddress(int row);
    const core::print::SenderAddress* selected() const;
    void add();
    void change();
    void remove();
    void makeDefault();

    db::Database& db_;
    services::Prompts& prompts_;
    QList<core::print::SenderAddress> addresses_;
    QTableWidget* grid_ = nullptr;
    QList<QLineEdit*> boxes_;
};

}  // namespace quorvane::print
