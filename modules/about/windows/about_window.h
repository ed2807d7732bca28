// The program information window ("程序信息"): the program's version, the
// database server's version, the size of the shop's database and its number
// of orders, the versions of the libraries in use, the shop's support
// contacts from the system settings, and the licences of the libraries we
// ship with. The facts can be copied as text for a support request.
#pragma once

#include <QDialog>
#include <QString>

namespace quorvane::db {
class Database;
}

class QPlainTextEdit;

namespace quorvane::about {

class AboutWindow : public QDialog {
    Q_OBJECT

  public:
    // Reads the figures and settings on db once, when the window is made.
    AboutWindow(db::Database& db, QWidget* owner);

    // The facts as shown, one "label：value" line each (what 复制信息 copies).
    const QString& informationText() const { return information_; }
    // Puts the facts on the clipboard.
    void copyInformation();

  private:
    QString information_;
};

}  // namespace quorvane::about
