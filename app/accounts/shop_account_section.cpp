/*
 * Shows the stored shop accounts in a four-column grid beside login, password and type boxes, and
 * adds, changes and deletes accounts through an AccountRepository. rows_ mirrors the grid row for
 * row and is what edits and deletes act on, so every path that alters one alters the other in the
 * same step. The add button doubles as the change button: selectForChange fills the boxes, records
 * changeRow_ and switches the caption, addOrChange reads the caption to choose addAccount or
 * changeAccount, and backToAddMode switches back. Passwords are kept enciphered in rows_,
 * deciphered only into the password box, and shown in the grid as a fixed mask.
 */
#include "accounts/shop_account_section.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "accounts/account_types.h"
#include "ui/app_context.h"
#include "ui/table_items.h"

namespace quorvane::accounts {
namespace {

// Every row gets this same mask, so the grid reveals neither a password nor its length.
const QString kMaskedPassword = QStringLiteral("**********");
// addOrChange tells the modes apart by searching the caption for the words of these two texts, so
// they must stay distinct.
const QString kAddCaption = QStringLiteral("添加(&A)");
const QString kChangeCaption = QStringLiteral("修改(&E)");

}  // namespace

ShopAccountSection::ShopAccountSection(AppContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("网店帐号设置区"), parent),
      context_(context),
      accounts_(context.db(), context.sysutil()) {
    setObjectName(QStringLiteral("网店帐号设置区"));

    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("帐号表格"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("登陆帐号"),
                                      QStringLiteral("登陆密码"), QStringLiteral("类型")});
    // Pixel widths for the number, login, password and type columns, in header order.
    const int widths[] = {30, 90, 80, 60};
    for (int column = 0; column < 4; ++column) {
        grid_->setColumnWidth(column, widths[column]);
    }
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter lets eventFilter catch the Delete key pressed on the grid.
    grid_->installEventFilter(this);

    loginBox_ = new QLineEdit(this);
    loginBox_->setObjectName(QStringLiteral("帐号框"));
    passwordBox_ = new QLineEdit(this);
    passwordBox_->setObjectName(QStringLiteral("密码框"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    typeBox_ = new QComboBox(this);
    typeBox_->setObjectName(QStringLiteral("类型框"));
    typeBox_->addItems(typeBoxItems());
    // Item n of the box is type code n, so addOrChange stores currentIndex directly as the type.
    typeBox_->setCurrentIndex(0);

    addButton_ = new QPushButton(kAddCaption, this);
    addButton_->setObjectName(QStringLiteral("添加按钮"));
    // The selected account into the boxes for a change (as a double click
    // does), and deleted after a question (as the Delete key does).
    editButton_ = new QPushButton(QStringLiteral("编辑选中"), this);
    editButton_->setObjectName(QStringLiteral("编辑按钮"));
    deleteButton_ = new QPushButton(QStringLiteral("删除(&D)"), this);
    deleteButton_->setObjectName(QStringLiteral("删除按钮"));

    // The grid on the left, the boxes and the buttons on the right.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("帐号："), loginBox_);
    form->addRow(QStringLiteral("密码："), passwordBox_);
    form->addRow(QStringLiteral("类型："), typeBox_);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(editButton_);
    rowButtons->addWidget(deleteButton_);
    auto* side = new QVBoxLayout;
    side->addLayout(form);
    side->addWidget(addButton_);
    side->addLayout(rowButtons);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);
    grid_->setMinimumWidth(272);
    grid_->setMinimumHeight(112);

    connect(addButton_, &QPushButton::clicked, this, &ShopAccountSection::addOrChange);
    // The clicked column is ignored; any cell switches its row to change mode.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { selectForChange(row); });
    connect(editButton_, &QPushButton::clicked, this, [this] {
        // Rows are selected whole and singly, so the first selected row is the only one.
        const QModelIndexList selected = grid_->selectionModel()->selectedRows();
        if (!selected.isEmpty()) {
            selectForChange(selected.first().row());
        }
    });
    connect(deleteButton_, &QPushButton::clicked, this, &ShopAccountSection::deleteSelected);
}

bool ShopAccountSection::load() {
    // Grid, rows and mode are reset before the read. A failed read therefore leaves an empty grid
    // in add mode rather than stale rows. The boxes are not cleared.
    grid_->setRowCount(0);
    rows_.clear();
    backToAddMode();
    std::optional<QList<ShopAccount>> stored = accounts_.all();
    if (!stored) {
        return false;
    }
    rows_ = *stored;
    // Grid row n is filled from rows_[n], keeping the two aligned.
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row) {
        setGridRow(row, rows_[row]);
    }
    return true;
}

void ShopAccountSection::setGridRow(int row, const ShopAccount& account) {
    // The number column is the 1-based position, not the account id. renumber rewrites it after a
    // deletion.
    grid_->setItem(row, 0, ui::readOnlyItem(QString::number(row + 1)));
    grid_->setItem(row, 1, ui::readOnlyItem(account.login));
    grid_->setItem(row, 2, ui::readOnlyItem(kMaskedPassword));
    grid_->setItem(row, 3, ui::readOnlyItem(typeShortText(account.type)));
}

// Only column 0 is rebuilt. Example: after deleting the second of three rows, the rows numbered 1
// and 3 become 1 and 2.
void ShopAccountSection::renumber() {
    for (int row = 0; row < grid_->rowCount(); ++row) {
        grid_->setItem(row, 0, ui::readOnlyItem(QString::number(row + 1)));
    }
}

void ShopAccountSection::backToAddMode() {
    // Only the mode and caption are reset; callers clear the boxes themselves.
    changeRow_ = -1;
    addButton_->setText(kAddCaption);
}

void ShopAccountSection::selectForChange(int row) {
    // A row outside rows_ leaves the boxes and the mode untouched.
    if (row < 0 || row >= rows_.size()) {
        return;
    }
    const ShopAccount& account = rows_[row];
    loginBox_->setText(account.login);
    // The box shows the clear password. Saving without editing it enciphers that text again.
    passwordBox_->setText(accounts_.decipher(account.cipheredPassword));
    typeBox_->setCurrentIndex(typeBoxIndex(account.type));
    changeRow_ = row;
    addButton_->setText(kChangeCaption);
}

std::optional<QString> ShopAccountSection::checkedCipherText(const QString& login, const QString& password) {
    services::Prompts& prompts = context_.prompts();
    // A login problem stops here with a message and focus on the login box. CipherUnavailable does
    // not concern the login and passes like None.
    switch (AccountRepository::checkLogin(login)) {
        case ValueProblem::None:
        case ValueProblem::CipherUnavailable:
            break;
        case ValueProblem::NotGbk:
            prompts.warning(QStringLiteral("帐号中含有无法保存的字符，请修改！"));
            loginBox_->setFocus();
            return std::nullopt;
        case ValueProblem::TooLong:
            prompts.warning(QStringLiteral("帐号太长，最多只能输入%1个字符！")
                                .arg(AccountRepository::kLoginColumnLength));
            loginBox_->setFocus();
            return std::nullopt;
    }
    // An empty password skips enciphering; changeAccount takes that to mean keep the stored
    // password. In add mode, addOrChange has already refused an empty password.
    if (password.isEmpty()) {
        return QString();
    }
    // Each failure below shows its own message, then falls through to focusing the password box
    // and returning nullopt.
    const EncipheredPassword enciphered = accounts_.encipherPassword(password);
    switch (enciphered.problem) {
        case ValueProblem::None:
            return enciphered.cipherText;
        case ValueProblem::NotGbk:
            prompts.warning(QStringLiteral("密码中含有无法保存的字符，请修改！"));
            break;
        case ValueProblem::TooLong:
            prompts.warning(
                QStringLiteral("密码太长，加密后无法保存！密码最多%1个字节（一个汉字占两个字节）。")
                    .arg(accounts_.maxPasswordBytes()));
            break;
        case ValueProblem::CipherUnavailable:
            prompts.error(QStringLiteral("密码加密失败，密码没有保存！请检查加密组件和密钥设置。"));
            break;
    }
    passwordBox_->setFocus();
    return std::nullopt;
}

void ShopAccountSection::addOrChange() {
    const QString login = loginBox_->text();
    const QString password = passwordBox_->text();
    // The mode is read from the caption set by selectForChange and backToAddMode; changeRow_ is
    // not consulted here.
    const bool addMode = addButton_->text().contains(QStringLiteral("添加"));
    if (login.isEmpty()) {
        context_.prompts().warning(QStringLiteral("请输入帐号！"));
        loginBox_->setFocus();
        return;
    }
    // A change may leave the password empty to keep the stored one; an add may not.
    if (addMode && password.isEmpty()) {
        context_.prompts().warning(QStringLiteral("请输入密码！"));
        passwordBox_->setFocus();
        return;
    }
    // With nothing selected, the type falls back to code 0; otherwise the box index is the code.
    const int type = typeBox_->currentIndex() < 0 ? 0 : typeBox_->currentIndex();
    if (addMode) {
        addAccount(login, password, type);
    } else if (addButton_->text().contains(QStringLiteral("修改"))) {
        changeAccount(login, password, type);
    }
}

void ShopAccountSection::addAccount(const QString& login, const QString& password, int type) {
    // Checking and enciphering come first, so nothing is stored when either fails.
    const std::optional<QString> cipherText = checkedCipherText(login, password);
    if (!cipherText) {
        return;
    }
    // The grid only shows what was stored: the row is added after the insert,
    // with the new id, so it can be changed and deleted at once.
    const std::optional<int> id = accounts_.add(login, *cipherText, type);
    // A failed insert returns with grid and rows_ unchanged.
    if (!id) {
        return;
    }
    // The new row holds the cipher text, as load would read it, not the clear password.
    const ShopAccount account{*id, login, *cipherText, type};
    rows_.append(account);
    const int row = grid_->rowCount();
    grid_->setRowCount(row + 1);
    setGridRow(row, account);
    // Only login and password are cleared; the type box keeps its choice for the next add.
    loginBox_->clear();
    passwordBox_->clear();
    context_.prompts().information(QStringLiteral("帐号添加成功"));
}

void ShopAccountSection::changeAccount(const QString& login, const QString& password, int type) {
    // An unset (-1) or stale row is ignored, since the mode is chosen from the caption, not from
    // changeRow_.
    if (changeRow_ < 0 || changeRow_ >= rows_.size()) {
        return;
    }
    const std::optional<QString> cipherText = checkedCipherText(login, password);
    if (!cipherText) {
        return;
    }
    // A reference into rows_, so the list entry is updated in place once the repository reports
    // success.
    ShopAccount& account = rows_[changeRow_];
    // An empty password box keeps the stored password.
    const std::optional<QString> newPassword =
        password.isEmpty() ? std::nullopt : std::optional<QString>(*cipherText);
    // The repository also moves the account's orders to the new login; movedOrders counts them for
    // the message below.
    const AccountRepository::ChangeResult changed =
        accounts_.changeWithOrders(account.id, login, newPassword, type);
    switch (changed.outcome) {
        case AccountRepository::ChangeResult::Outcome::Changed:
            break;
        case AccountRepository::ChangeResult::Outcome::Gone:
            context_.prompts().warning(QStringLiteral("该网店帐号已被其他电脑删除，没有修改！"));
            return;
        // Orders store the login in a shorter column of kOrderAccountLength characters, so a login
        // that fits the account table can still be refused here.
        case AccountRepository::ChangeResult::Outcome::TooLongForOrders:
            context_.prompts().warning(
                QStringLiteral("该网店帐号已有订单，订单中的网店帐号最多%1个字符，新帐号太长，没有修改！")
                    .arg(AccountRepository::kOrderAccountLength));
            loginBox_->setFocus();
            return;
        case AccountRepository::ChangeResult::Outcome::Failed:
            context_.prompts().error(QStringLiteral("帐号修改失败，请检查数据库连接！"));
            return;
    }
    // rows_ and the grid are updated only after Changed; every other outcome returned above,
    // leaving both untouched.
    account.login = login;
    account.type = type;
    if (newPassword) {
        account.cipheredPassword = *newPassword;
    }
    setGridRow(changeRow_, account);
    // Example: with 3 moved orders, a second line naming 3 is added; with 0, only the plain
    // success text is shown.
    context_.prompts().information(
        changed.movedOrders > 0
            ? QStringLiteral("帐号修改成功") +
                  QStringLiteral("\r\n此帐号的 %1 条订单已随之改为新帐号").arg(changed.movedOrders)
            : QStringLiteral("帐号修改成功"));
    backToAddMode();
    loginBox_->clear();
    passwordBox_->clear();
    grid_->clearSelection();
}

// Shown both by the count taken before the question and by the repository's own refusal.
QString ShopAccountSection::hasOrdersMessage(int orders) {
    return QStringLiteral(
               "该网店帐号还有 %1 条订单，不能删除！\r\n请先把这些订单改到其他网店帐号；"
               "如果只是帐号改名，请修改此帐号，订单会随之改为新帐号。")
        .arg(orders);
}

void ShopAccountSection::deleteSelected() {
    const QModelIndexList selected = grid_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const int row = selected.first().row();
    if (row < 0 || row >= rows_.size()) {
        return;
    }
    // Orders that name the shop would lose it (no login for the completion
    // check, shipping and rating): such an account is kept.
    const auto refuseWithOrders = [this](int orders) {
        context_.prompts().warning(hasOrdersMessage(orders));
    };
    // Orders are counted before asking, so the operator is not asked to confirm a delete that
    // would be refused. A failed count (nullopt) still reaches the question.
    if (const std::optional<int> orders = accounts_.ordersOf(rows_[row].id); orders && *orders > 0) {
        refuseWithOrders(*orders);
        return;
    }
    if (!context_.prompts().askYesNo(QStringLiteral("您确定要删除这个网店帐号码"),
                                     services::MessageIcon::Warning)) {
        return;
    }
    // removeUnused checks for orders again at delete time, so orders added after the first count
    // still block the delete, with the newer count.
    const AccountRepository::RemoveResult removed = accounts_.removeUnused(rows_[row].id);
    if (removed.outcome == AccountRepository::RemoveResult::Outcome::HasOrders) {
        refuseWithOrders(removed.orders);
        return;
    }
    // Any other outcome leaves grid and rows_ unchanged, with no message here.
    if (removed.outcome != AccountRepository::RemoveResult::Outcome::Removed) {
        return;
    }
    // Grid and rows_ drop the same index together, then the numbers are rewritten so column 0 has
    // no gap.
    grid_->removeRow(row);
    rows_.removeAt(row);
    renumber();
    loginBox_->clear();
    passwordBox_->clear();
    typeBox_->setCurrentIndex(0);
    // Change mode is left even for another row, because changeRow_ may now point at a shifted row.
    backToAddMode();
    context_.prompts().information(QStringLiteral("删除成功"));
}

bool ShopAccountSection::eventFilter(QObject* watched, QEvent* event) {
    // Only Delete on the grid is consumed; every other event goes to the base filter.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace quorvane::accounts
