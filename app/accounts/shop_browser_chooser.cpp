/*
 * Lists the browser accounts from the repository in a two-column grid. When a row is chosen by
 * double click or by Enter, it calls the opener with that account's login, deciphered password and
 * type, then accepts the dialog. accounts_ is filled once in the constructor and indexed by grid
 * row; a failed read simply gives an empty grid.
 */
#include "accounts/shop_browser_chooser.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "accounts/account_types.h"

namespace quorvane::accounts {
namespace {

constexpr int kTypeColumnWidth = 60;

}  // namespace

ShopBrowserChooser::ShopBrowserChooser(AppContext& context, Opener opener, QWidget* parent)
    : QDialog(parent), context_(context), opener_(std::move(opener)), grid_(new QTableWidget(0, 2, this)) {
    setWindowTitle(QStringLiteral("网店浏览器"));
    setModal(true);
    resize(260, 220);

    grid_->setObjectName(QStringLiteral("网店表格"));
    grid_->setFrameStyle(QFrame::Box | QFrame::Plain);
    grid_->setLineWidth(1);
    grid_->setHorizontalHeaderLabels({QStringLiteral("网店帐号"), QStringLiteral("网店类型")});
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The type column keeps its width; the login column takes the rest.
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    grid_->horizontalHeader()->resizeSection(1, kTypeColumnWidth);
    grid_->installEventFilter(this);
    // The lambda takes only the row; Qt drops the signal's extra column argument.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid_);
    load();
}

void ShopBrowserChooser::load() {
    AccountRepository repository(context_.db(), context_.sysutil());
    accounts_ = repository.browserAccounts().value_or(QList<ShopAccount>());
    grid_->setRowCount(static_cast<int>(accounts_.size()));
    for (int row = 0; row < accounts_.size(); ++row) {
        grid_->setItem(row, 0, new QTableWidgetItem(accounts_[row].login));
        grid_->setItem(row, 1, new QTableWidgetItem(typeShortText(accounts_[row].type)));
    }
}

void ShopBrowserChooser::openRow(int row) {
    if (row < 0 || row >= accounts_.size()) {
        return;
    }
    const ShopAccount account = accounts_[row];
    // The repository is built per call just to decipher the password; nothing is kept between
    // calls.
    AccountRepository repository(context_.db(), context_.sysutil());
    // Without an opener, the dialog still closes.
    if (opener_) {
        opener_(account.login, repository.decipher(account.cipheredPassword), account.type);
    }
    accept();
}

bool ShopBrowserChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed only when a row is current; otherwise the key goes on to QDialog's own
        // handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->currentRow() >= 0) {
            openRow(grid_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorvane::accounts
