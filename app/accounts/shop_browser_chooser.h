// The shop-browser chooser "网店浏览器": a modal window listing the first and
// second marketplace's shop accounts (grid 网店表格, columns "网店帐号" and
// "网店类型"). A double click or Enter on a row hands that shop's login, its
// password in the clear and its type to the opener and closes the window.
#pragma once

#include <QDialog>
#include <QList>

#include <functional>

#include "db/account_repository.h"
#include "ui/app_context.h"

class QTableWidget;

namespace quorvane::accounts {

class ShopBrowserChooser : public QDialog {
    Q_OBJECT

  public:
    using Opener = std::function<void(const QString& login, const QString& password, int type)>;

    ShopBrowserChooser(AppContext& context, Opener opener, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    // Opens the shop browser for a listed row and closes the window.
    void openRow(int row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();

    AppContext& context_;
    Opener opener_;
    QTableWidget* grid_;
    // The listed accounts, index-aligned with the grid rows.
    QList<ShopAccount> accounts_;
};

}  // namespace quorvane::accounts
