// The shop-account section "网店帐号设置区" of the settings window: a grid of
// the stored shop accounts with masked passwords, and the boxes to add a new
// account or change the one double-clicked; the Delete key deletes the
// selected row after a question.
#pragma once

#include <QGroupBox>
#include <QList>

#include "db/account_repository.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {
class AppContext;
}

namespace quorvane::accounts {

class ShopAccountSection : public QGroupBox {
    Q_OBJECT

  public:
    explicit ShopAccountSection(AppContext& context, QWidget* parent = nullptr);

    // Reads the accounts into the grid (replacing what it showed). False when the
    // statement fails.
    bool load();

    // The rows as the grid shows them, index-aligned with the grid rows.
    const QList<ShopAccount>& rows() const { return rows_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addOrChange();
    void addAccount(const QString& login, const QString& password, int type);
    void changeAccount(const QString& login, const QString& password, int type);
    void selectForChange(int row);
    void deleteSelected();
    // The refusal to delete an account that orders still name.
    static QString hasOrdersMessage(int orders);
    // Checks login and password and enciphers the password; nullopt after a
    // message when one of them cannot be stored. An empty password gives an
    // empty cipher text (keep the stored one).
    std::optional<QString> checkedCipherText(const QString& login, const QString& password);
    void setGridRow(int row, const ShopAccount& account);
    void renumber();
    void backToAddMode();

    AppContext& context_;
    AccountRepository accounts_;
    QList<ShopAccount> rows_;
    // The row being changed (the one double-clicked), -1 in add mode.
    int changeRow_ = -1;

    QTableWidget* grid_;
    QLineEdit* loginBox_;
    QLineEdit* passwordBox_;
    QComboBox* typeBox_;
    QPushButton* addButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
};

}  // namespace quorvane::accounts
