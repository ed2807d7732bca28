/*
 * Drives the operator window against the settings fixture's database. Each test opens a fresh
 * OperatorWindow, fills its widgets through the helpers, presses buttons by object name, then
 * checks the prompt service's messages together with the user and config rows. SetUp adds the
 * non-administrator "clerk" beside the "admin" row the tests find already stored, so the login
 * list starts with two entries. open() has to run before any helper that uses the box pointers.
 * Calling it again builds a new window that reads the lists afresh.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/session/login_text.h"
#include "db/password_digest.h"
#include "settings/operator_window.h"
#include "settings_fixture.h"

namespace quorvane::settings {
namespace {

using testing::SettingsFixture;

class OperatorWindowTest : public SettingsFixture {
  protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // ASSERT here ends the test at once, so no case runs against a database that lacks the
        // second operator.
        ASSERT_EQ(addOperator("clerk", "clerk-pw", "小王"), db::InitialiseOutcome::Initialised);
    }

    void open() {
        // Each call replaces the window, which frees the previous one, so the old box pointers are
        // stale until they are looked up again below.
        window = std::make_unique<OperatorWindow>(context);
        window->show();
        loginBox = child<QComboBox>(*window, "用户名组合框");
        passwordBox = child<QLineEdit>(*window, "密码编辑框");
        nameBox = child<QLineEdit>(*window, "姓名框");
        departmentBox = child<QComboBox>(*window, "部门组合框");
        groupBox = child<QComboBox>(*window, "管理组合框");
    }
    void click(const QString& button) { child<QPushButton>(*window, button)->click(); }
    void enter(const QString& login, const QString& password, const QString& name, const QString& department,
               int group) {
        loginBox->setEditText(login);
        passwordBox->setText(password);
        nameBox->setText(name);
        departmentBox->setCurrentIndex(departmentBox->findText(department));
        groupBox->setCurrentIndex(group);
    }
    // Choosing an existing entry changes the current index, and that is what makes the window fill
    // the other fields from that operator.
    void select(const QString& login) { loginBox->setCurrentIndex(loginBox->findText(login)); }
    QString field(const QString& login, const QString& column) {
        // The column is pasted into the SQL inside backticks while the login is bound as a
        // parameter, so logins such as "bob'o" reach the lookup unchanged.
        return value(QStringLiteral("select `%1` as v from user where loginid=?").arg(column), {login});
    }
    int count(const QString& sql) { return value(sql).toInt(); }

    std::unique_ptr<OperatorWindow> window;
    QComboBox* loginBox = nullptr;
    QLineEdit* passwordBox = nullptr;
    QLineEdit* nameBox = nullptr;
    QComboBox* departmentBox = nullptr;
    QComboBox* groupBox = nullptr;
};

TEST_F(OperatorWindowTest, ListsOperatorsAndShowsTheSelectedOne) {
    open();
    // The first entry, "admin", is current on opening and its fields are shown.
    EXPECT_EQ(window->windowTitle(), "用户管理...");
    ASSERT_EQ(loginBox->count(), 2);
    EXPECT_EQ(loginBox->itemText(0), "admin");
    EXPECT_EQ(nameBox->text(), "管理员");
    EXPECT_EQ(departmentBox->currentText(), "综合部");
    EXPECT_EQ(groupBox->currentText(), "管理员");

    select("clerk");
    EXPECT_EQ(nameBox->text(), "小王");
    EXPECT_EQ(departmentBox->currentText(), "销售部");
    EXPECT_EQ(groupBox->currentText(), "普通用户");

    select("admin");
    // Typing turns the text into a login with no stored row, so the name is emptied and the group
    // falls back to "普通用户".
    QTest::keyClicks(loginBox->lineEdit(), "x");
    EXPECT_EQ(nameBox->text(), "");
    EXPECT_EQ(groupBox->currentText(), "普通用户");

    // A department list without "|" is one department.
    ASSERT_TRUE(context.db().run("update setup set value='总部' where projet='bumen'").ok());
    // The department list is read when the window is built, so the window is opened again after
    // the setup row changes.
    open();
    EXPECT_EQ(departmentBox->count(), 1);
    EXPECT_EQ(departmentBox->itemText(0), "总部");
}

TEST_F(OperatorWindowTest, ChecksTheInputBeforeWriting) {
    open();
    struct Case {
        QString login, password, name, department;
        int group;
        const char* button;
        QString message;
    };
    // Every case is refused before writing. Login length counts GBK bytes: 26 copies of U+5F20
    // make 52 bytes and 51 letters make 51, both over 50, and an emoji has no GBK form at all.
    // "CLERK" is refused against "clerk", so the duplicate check ignores case. The name limit
    // counts characters, and 51 of them fail. The empty-login case also runs through the change
    // button.
    const Case cases[] = {
        {"", "pw", "名", "销售部", 0, "添加按钮", "请输入用户名！"},
        {"new", "", "名", "销售部", 0, "添加按钮", "请输入登陆密码！"},
        {"new", "pw", "", "销售部", 0, "添加按钮", "请输入用户真实姓名！"},
        {"new", "pw", "名", "<none>", 0, "添加按钮", "请选择用户所属部门！"},
        {"new", "pw", "名", "销售部", -1, "添加按钮", "请选择帐号权限组！"},
        {"", "", "名", "销售部", 0, "修改按钮", "请输入用户名！"},
        {QString(26, QChar(0x5F20)), "pw", "名", "销售部", 0, "添加按钮",
         "用户名不能超过50个字节，且只能使用中文、字母、数字和符号！"},  // 52 GBK bytes
        {QString(51, 'a'), "pw", "名", "销售部", 0, "添加按钮",
         "用户名不能超过50个字节，且只能使用中文、字母、数字和符号！"},
        {QStringLiteral("new\U0001F600"), "pw", "名", "销售部", 0, "添加按钮",
         "用户名不能超过50个字节，且只能使用中文、字母、数字和符号！"},
        {"CLERK", "pw", "名", "销售部", 0, "添加按钮", "用户名“CLERK”已经存在，请换一个用户名！"},
        {"new", "pw", QString(51, QChar(0x540D)), "销售部", 0, "添加按钮",
         "真实姓名太长，最多只能输入50个字符！"},
        {"new", QStringLiteral("p\U0001F600"), "名", "销售部", 0, "添加按钮",
         "登陆密码中含有无法保存的字符，请修改！"},
        {"clerk", "pw", "名", "销售部", 0, "添加按钮", "用户名“clerk”已经存在，请换一个用户名！"},
    };
    for (const Case& c : cases) {
        enter(c.login, c.password, c.name, c.department, c.group);
        click(c.button);
        // The login is streamed into the failure message so that a failing case names itself.
        EXPECT_EQ(prompts.lastText(), c.message) << c.login.toStdString();
        EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Warning);
    }
    // Only the two starting operators remain, so none of the refusals wrote a row.
    EXPECT_EQ(count("select count(*) as v from user"), 2);
}

TEST_F(OperatorWindowTest, AddsAnOperatorWithSettingsRowAndShowsWhatIsStored) {
    open();
    // Quotes and a backslash in the name, password and login check that values are stored exactly
    // as typed; the password is only checked through its digest.
    const QString name = "O'Brien \"老王\" \\";
    const QString password = "p'w\\中文";
    enter("bob'o", password, name, "销售部", 1);
    click("添加按钮");
    EXPECT_EQ(prompts.lastText(), "用户信息添加成功！");
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Information);
    EXPECT_EQ(field("bob'o", "name"), name);
    EXPECT_EQ(field("bob'o", "bumen"), "销售部");
    EXPECT_EQ(field("bob'o", "admin"), "1");
    EXPECT_EQ(field("bob'o", "online"), "0");
    EXPECT_EQ(db::checkPassword(password, field("bob'o", "pass")), db::PasswordCheck::Match);
    // Adding also writes one config row keyed by the new operator's id, and its value is compared
    // as a whole.
    EXPECT_EQ(value("select value as v from config where uid=?", {operatorId("bob'o")}), "0|1|1|2");

    // The list is read again and shows the new operator.
    ASSERT_EQ(loginBox->count(), 3);
    EXPECT_EQ(loginBox->currentText(), "bob'o");
    EXPECT_EQ(nameBox->text(), name);
    // operators() is indexed by the login box's current index, so the list and the box must stay
    // in the same order.
    EXPECT_EQ(window->operators()[loginBox->currentIndex()].id, operatorId("bob'o"));

    // A Chinese login is kept as its GBK bytes, as the login window looks it up.
    enter("张三", "pw", "张三", "综合部", 0);
    click("添加按钮");
    EXPECT_EQ(prompts.lastText(), "用户信息添加成功！");
    // The row is found by storedLogin("张三") while the box still shows the readable text; adding
    // the same name again is refused like any other duplicate.
    EXPECT_EQ(operatorId(core::session::storedLogin("张三")),
              window->operators()[loginBox->currentIndex()].id);
    EXPECT_EQ(loginBox->currentText(), "张三");
    enter("张三", "pw", "张三", "综合部", 0);
    click("添加按钮");
    EXPECT_EQ(prompts.lastText(), "用户名“张三”已经存在，请换一个用户名！");
}

TEST_F(OperatorWindowTest, ChangesWithAndWithoutANewPassword) {
    open();
    // The digest and id are taken before the change; the change is made by id, so renaming to
    // "clerk2" keeps the same row.
    const QString oldDigest = field("clerk", "pass");
    const QString id = operatorId("clerk");
    select("clerk");
    enter("clerk2", "", "王'五\\", "综合部", 0);
    click("修改按钮");
    EXPECT_EQ(prompts.lastText(), "用户信息修改成功！");
    EXPECT_EQ(value("select loginid as v from user where id=?", {id}), "clerk2");
    EXPECT_EQ(field("clerk2", "name"), "王'五\\");
    EXPECT_EQ(field("clerk2", "bumen"), "综合部");
    EXPECT_EQ(field("clerk2", "pass"), oldDigest) << "an empty password box keeps the password";
    EXPECT_EQ(loginBox->currentText(), "clerk2");
    EXPECT_EQ(loginBox->itemText(loginBox->currentIndex()), "clerk2");

    // A non-empty password box replaces the digest on change.
    passwordBox->setText("new-pw");
    click("修改按钮");
    EXPECT_EQ(db::checkPassword("new-pw", field("clerk2", "pass")), db::PasswordCheck::Match);

    // Another operator's login is not taken over.
    loginBox->setEditText("admin");
    // The row still selected is clerk2's; only the typed login and name differ, and the clash with
    // "admin" is refused without touching the row.
    nameBox->setText("王五");
    click("修改按钮");
    EXPECT_EQ(prompts.lastText(), "用户名“admin”已经存在，请换一个用户名！");
    EXPECT_EQ(value("select loginid as v from user where id=?", {id}), "clerk2");
}

TEST_F(OperatorWindowTest, TheOnlyAdministratorCannotBeDemotedOrDeleted) {
    open();
    select("admin");
    // Index 1 of the group box stores admin as "1" and index 0 takes it away, as the promotion
    // below shows.
    groupBox->setCurrentIndex(0);
    click("修改按钮");
    EXPECT_EQ(prompts.lastText(), "系统必须保留一位有效的管理员帐户");
    // Leaving no operator with admin set is refused with an Error icon, not the Warning used for
    // input checks.
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Error);
    EXPECT_EQ(field("admin", "admin"), "1");

    select("admin");
    click("删除用户按钮");
    // Deleting asks first and then refuses, so the last two prompts are compared.
    EXPECT_EQ(
        prompts.texts().mid(prompts.texts().size() - 2),
        (QStringList{"确定要删除此用户？删除后不可恢复，请慎用！", "系统必须保留一位有效的管理员帐户"}));
    EXPECT_EQ(count("select count(*) as v from user where loginid='admin'"), 1);

    // With a second administrator either may go.
    select("clerk");
    // Once clerk also has admin set, demoting admin succeeds.
    groupBox->setCurrentIndex(1);
    click("修改按钮");
    EXPECT_EQ(field("clerk", "admin"), "1");
    select("admin");
    groupBox->setCurrentIndex(0);
    click("修改按钮");
    EXPECT_EQ(prompts.lastText(), "用户信息修改成功！");
    EXPECT_EQ(field("admin", "admin"), "0");
}

TEST_F(OperatorWindowTest, DeletingAsksAndRemovesTheSettingsRow) {
    open();
    const QString id = operatorId("clerk");
    select("clerk");
    // Cancel answers the confirmation and both rows stay. The second delete, which the test
    // expects to go through, also removes clerk's config rows, leaving one config row and one
    // login entry.
    prompts.answer(services::Answer::Cancel);
    click("删除用户按钮");
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_EQ(count("select count(*) as v from user"), 2);

    select("clerk");
    click("删除用户按钮");
    EXPECT_EQ(prompts.lastText(), "用户信息删除成功");
    EXPECT_EQ(count("select count(*) as v from user"), 1);
    EXPECT_EQ(value("select count(*) as v from config where uid=?", {id}), "0");
    EXPECT_EQ(value("select count(*) as v from config"), "1");
    EXPECT_EQ(loginBox->count(), 1);
}

}  // namespace
}  // namespace quorvane::settings
