/*
 * A dialog in which the operators load into an editable login box, index-aligned with operators_;
 * choosing an entry fills the name, department and group boxes, while typing a login clears them
 * for a new entry. The add, change and delete buttons each check the input, ask the repository
 * whether the login is taken or the last administrator would be lost, write through
 * OperatorRepository, then reload to show the stored state. selected_ records the operator last
 * shown, and change and delete act on it. When a repository read fails, the action stops here
 * without a message of its own.
 */
#include "settings/operator_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/session/login_text.h"
#include "core/text/gbk_text.h"
#include "db/password_digest.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::settings {
namespace {

// Shown by lastAdministrator when deleting or demoting would leave no administrator.
const QString kLastAdministrator = QStringLiteral("系统必须保留一位有效的管理员帐户");

}  // namespace

OperatorWindow::OperatorWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), repository_(context.db()) {
    setObjectName(QStringLiteral("用户管理..."));
    setWindowTitle(QStringLiteral("用户管理..."));

    loginBox_ = new QComboBox(this);
    loginBox_->setObjectName(QStringLiteral("用户名组合框"));
    loginBox_->setEditable(true);
    // NoInsert keeps typed text from becoming a new list item, so the box's items stay aligned
    // with operators_.
    loginBox_->setInsertPolicy(QComboBox::NoInsert);
    passwordBox_ = new QLineEdit(this);
    passwordBox_->setObjectName(QStringLiteral("密码编辑框"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("姓名框"));
    departmentBox_ = new QComboBox(this);
    departmentBox_->setObjectName(QStringLiteral("部门组合框"));
    groupBox_ = new QComboBox(this);
    groupBox_->setObjectName(QStringLiteral("管理组合框"));
    // The group index is the stored admin value: 0 for a plain operator, 1 for an administrator.
    groupBox_->addItems({QStringLiteral("普通用户"), QStringLiteral("管理员")});

    addButton_ = new QPushButton(QStringLiteral("添加为新用户"), this);
    addButton_->setObjectName(QStringLiteral("添加按钮"));
    changeButton_ = new QPushButton(QStringLiteral("修改用户信息"), this);
    changeButton_->setObjectName(QStringLiteral("修改按钮"));
    deleteButton_ = new QPushButton(QStringLiteral("删除用户信息(&E)"), this);
    deleteButton_->setObjectName(QStringLiteral("删除用户按钮"));
    cancelButton_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("取消按钮"));

    // The five boxes under each other with their labels, the four buttons two by two below.
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("用 户 名："), loginBox_);
    form->addRow(QStringLiteral("登陆密码："), passwordBox_);
    form->addRow(QStringLiteral("真实姓名："), nameBox_);
    form->addRow(QStringLiteral("所属部门："), departmentBox_);
    form->addRow(QStringLiteral("帐 号 组："), groupBox_);
    auto* buttons = new QGridLayout;
    buttons->addWidget(addButton_, 0, 0);
    buttons->addWidget(changeButton_, 0, 1);
    buttons->addWidget(deleteButton_, 1, 0);
    buttons->addWidget(cancelButton_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    ui::fixSizeToContents(this, QSize(292, 266));

    // textEdited fires only on typing, not when the code sets the text, so choosing an entry fills
    // the boxes without loginTyped clearing them again.
    connect(loginBox_, &QComboBox::currentIndexChanged, this, &OperatorWindow::showOperator);
    connect(loginBox_->lineEdit(), &QLineEdit::textEdited, this, &OperatorWindow::loginTyped);
    connect(addButton_, &QPushButton::clicked, this, &OperatorWindow::addOperator);
    connect(changeButton_, &QPushButton::clicked, this, &OperatorWindow::changeOperator);
    connect(deleteButton_, &QPushButton::clicked, this, &OperatorWindow::deleteOperator);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    reload();
}

void OperatorWindow::reload(const QString& selectId) {
    // Departments are loaded first so that showOperator, called at the end, can find the
    // operator's department among them.
    departmentBox_->clear();
    if (const std::optional<QStringList> departments = repository_.departments()) {
        departmentBox_->addItems(*departments);
    }
    // When the read fails the box stays empty at index -1, which checkInput refuses.
    departmentBox_->setCurrentIndex(departmentBox_->count() > 0 ? 0 : -1);

    operators_.clear();
    selected_ = -1;
    {
        // Blocked so that clearing and refilling do not call showOperator for each passing index;
        // one explicit call follows after the selection is made.
        const QSignalBlocker block(loginBox_);
        loginBox_->clear();
        if (std::optional<QList<db::OperatorRow>> rows = repository_.all()) {
            operators_ = *rows;
        }
        // For example, with selectId "7" held by the third operator, select becomes 2; an id that
        // is not found keeps 0, and no operators at all gives -1.
        int select = operators_.isEmpty() ? -1 : 0;
        for (int i = 0; i < operators_.size(); ++i) {
            loginBox_->addItem(operators_[i].login);
            if (!selectId.isEmpty() && operators_[i].id == selectId) {
                select = i;
            }
        }
        loginBox_->setCurrentIndex(select);
    }
    // At -1 showOperator returns at once and selected_ stays -1, so change and delete do nothing.
    showOperator(loginBox_->currentIndex());
}

void OperatorWindow::showOperator(int index) {
    // Indices from a cleared or out-of-range box are ignored, leaving selected_ and the boxes as
    // they were.
    if (index < 0 || index >= operators_.size()) {
        return;
    }
    selected_ = index;
    const db::OperatorRow& row = operators_[index];
    nameBox_->setText(row.name);
    // A department that is no longer in the list leaves the department box on whatever it showed
    // before.
    const int department =
        departmentBox_->findText(row.department, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (department >= 0) {
        departmentBox_->setCurrentIndex(department);
    }
    // An admin value other than 0 or 1 shows no group, and checkInput then refuses until one is
    // chosen.
    groupBox_->setCurrentIndex(row.admin >= 0 && row.admin < groupBox_->count() ? row.admin : -1);
    // The password box only ever holds a new password for the operator shown.
    passwordBox_->clear();
}

void OperatorWindow::loginTyped() {
    // Prepares the boxes for a new operator; the department box and selected_ are left unchanged,
    // so a change still acts on the operator last chosen.
    nameBox_->clear();
    groupBox_->setCurrentIndex(0);
}

const db::OperatorRow* OperatorWindow::selectedOperator() const {
    // nullptr when no operator has been shown since the last reload.
    return selected_ >= 0 && selected_ < operators_.size() ? &operators_[selected_] : nullptr;
}

db::OperatorValues OperatorWindow::typedValues() const {
    // The admin value is the group box's index, so 0 or 1 once checkInput has passed.
    return {loginBox_->currentText(), nameBox_->text(), departmentBox_->currentText(),
            groupBox_->currentIndex()};
}

// The checks run in the order of the boxes and the first failure wins; the password is required
// only when adding, because an empty password on change keeps the stored one.
bool OperatorWindow::checkInput(bool adding) {
    services::Prompts& prompts = context_.prompts();
    // Warns, moves the focus to the box at fault and returns false, so each check is a single
    // return.
    auto refuse = [&prompts](const QString& text, QWidget* focus) {
        prompts.warning(text);
        focus->setFocus();
        return false;
    };
    const QString login = loginBox_->currentText();
    const QString password = passwordBox_->text();
    const QString name = nameBox_->text();
    if (login.isEmpty()) {
        return refuse(QStringLiteral("请输入用户名！"), loginBox_);
    }
    if (adding && password.isEmpty()) {
        return refuse(QStringLiteral("请输入登陆密码！"), passwordBox_);
    }
    if (name.isEmpty()) {
        return refuse(QStringLiteral("请输入用户真实姓名！"), nameBox_);
    }
    if (departmentBox_->currentIndex() < 0) {
        return refuse(QStringLiteral("请选择用户所属部门！"), departmentBox_);
    }
    if (groupBox_->currentIndex() < 0) {
        return refuse(QStringLiteral("请选择帐号权限组！"), groupBox_);
    }
    // What the columns of `user` can hold: the login's GBK bytes in a column of
    // 50 bytes, the name and department in GBK columns of 50 characters.
    if (!core::text::isGbkRepresentable(login) || core::session::storedLoginLength(login) > kColumnLength) {
        return refuse(
            QStringLiteral("用户名不能超过%1个字节，且只能使用中文、字母、数字和符号！").arg(kColumnLength),
            loginBox_);
    }
    if (!core::text::isGbkRepresentable(password)) {
        return refuse(QStringLiteral("登陆密码中含有无法保存的字符，请修改！"), passwordBox_);
    }
    if (!core::text::isGbkRepresentable(name)) {
        return refuse(QStringLiteral("真实姓名中含有无法保存的字符，请修改！"), nameBox_);
    }
    if (name.size() > kColumnLength) {
        return refuse(QStringLiteral("真实姓名太长，最多只能输入%1个字符！").arg(kColumnLength), nameBox_);
    }
    if (departmentBox_->currentText().size() > kColumnLength) {
        return refuse(
            QStringLiteral("部门名称太长，最多只能有%1个字符，请在系统设置中修改！").arg(kColumnLength),
            departmentBox_);
    }
    return true;
}

// The error is shown here, so callers only return on true. With no operator selected, or with no
// administrator or several in the table, the answer is false.
std::optional<bool> OperatorWindow::lastAdministrator() {
    const db::OperatorRow* row = selectedOperator();
    const std::optional<QStringList> administrators = repository_.administratorIds();
    if (!administrators) {
        return std::nullopt;
    }
    // For example, administrators {"3"} with operator "3" selected gives true; {"3", "5"} gives
    // false.
    if (row && administrators->size() == 1 && administrators->first() == row->id) {
        context_.prompts().error(kLastAdministrator);
        return true;
    }
    return false;
}

void OperatorWindow::addOperator() {
    if (!checkInput(true)) {
        return;
    }
    // The login uniqueness check comes after checkInput, so an empty or too long login never
    // reaches the database.
    const db::OperatorValues values = typedValues();
    const std::optional<bool> taken = repository_.loginTaken(values.login);
    if (!taken) {
        return;
    }
    if (*taken) {
        context_.prompts().warning(QStringLiteral("用户名“%1”已经存在，请换一个用户名！").arg(values.login));
        loginBox_->setFocus();
        return;
    }
    const QString digest = db::passwordDigest(passwordBox_->text());
    // An empty digest is treated as a failure, and nothing is written.
    if (digest.isEmpty()) {
        context_.prompts().error(QStringLiteral("登陆密码处理失败，用户信息没有保存，请重试！"));
        return;
    }
    const std::optional<QString> id = repository_.add(values, digest);
    if (!id) {
        return;
    }
    context_.prompts().information(QStringLiteral("用户信息添加成功！"));
    // The new operator is selected after the reload.
    reload(*id);
}

void OperatorWindow::changeOperator() {
    const db::OperatorRow* row = selectedOperator();
    // Change needs a chosen operator; its id is used even when the login text has been edited to
    // another name.
    if (!row || !checkInput(false)) {
        return;
    }
    const db::OperatorValues values = typedValues();
    // Only a demotion to group 0 can lose the last administrator, so keeping the group at 1 skips
    // that read.
    if (values.admin == 0) {
        const std::optional<bool> last = lastAdministrator();
        if (!last || *last) {
            return;
        }
    }
    const QString id = row->id;
    const std::optional<bool> taken = repository_.loginTaken(values.login, id);
    if (!taken) {
        return;
    }
    if (*taken) {
        context_.prompts().warning(QStringLiteral("用户名“%1”已经存在，请换一个用户名！").arg(values.login));
        loginBox_->setFocus();
        return;
    }
    // The digest stays nullopt when the password box is empty, which tells change to keep the
    // stored password.
    std::optional<QString> digest;
    if (!passwordBox_->text().isEmpty()) {
        digest = db::passwordDigest(passwordBox_->text());
        if (digest->isEmpty()) {
            context_.prompts().error(QStringLiteral("登陆密码处理失败，用户信息没有保存，请重试！"));
            return;
        }
    }
    if (!repository_.change(id, values, digest)) {
        return;
    }
    context_.prompts().information(QStringLiteral("用户信息修改成功！"));
    // The changed operator is selected again after the reload.
    reload(id);
}

void OperatorWindow::deleteOperator() {
    const db::OperatorRow* row = selectedOperator();
    if (!row) {
        return;
    }
    // The user confirms before the last-administrator check, which may still refuse after the
    // question.
    if (!context_.prompts().askOkCancel(QStringLiteral("确定要删除此用户？删除后不可恢复，请慎用！"),
                                        services::MessageIcon::Warning)) {
        return;
    }
    const std::optional<bool> last = lastAdministrator();
    if (!last || *last) {
        return;
    }
    if (!repository_.remove(row->id)) {
        return;
    }
    context_.prompts().information(QStringLiteral("用户信息删除成功"));
    // After a delete the first operator is shown.
    reload();
}

}  // namespace quorvane::settings
