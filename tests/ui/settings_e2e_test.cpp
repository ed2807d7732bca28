// The whole program: an administrator creates shop accounts and a plain
// operator through the menus; that operator logs in and finds the settings
// window reduced to the user section.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/session/login_text.h"
#include "db/account_repository.h"
#include "db/database_setup.h"
#include "db/password_digest.h"
#include "settings/operator_window.h"
#include "settings/settings_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace quorvane::testing {
namespace {

class SettingsThroughTheMenus : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
        // The first administrator and the default settings rows, as the first run makes them.
        ASSERT_EQ(db::initialiseDatabase(scratch_->params(), {"boss", "boss-pw", "老板"}).outcome,
                  db::InitialiseOutcome::Initialised);
    }
    shell::MainWindow& main() { return shell().mainWindow(); }
    QWidget* settingsWindow() {
        main().action("系统设置(&X)")->trigger();
        settle();
        return main().settingsWindow();
    }
    template <typename T>
    static T* child(QWidget* window, const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(SettingsThroughTheMenus, AdministratorSetsUpShopsAndAnOperatorWhoSeesOnlyTheUserSection) {
    startAndLogIn("boss", "boss-pw");
    ASSERT_TRUE(context().currentOperator().isAdministrator());

    // 系统设置(&X): the whole window, not modal, without an owner.
    QWidget* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_FALSE(window->isModal());
    // At least its usual size, grown where the texts need it; the sections under each other.
    EXPECT_GE(window->width(), 450);
    EXPECT_GE(window->height(), 516);
    const int administratorHeight = window->height();
    EXPECT_LT(child<QGroupBox>(window, "用户设置区")->geometry().bottom(),
              child<QGroupBox>(window, "网店帐号设置区")->y());
    EXPECT_LT(child<QGroupBox>(window, "网店帐号设置区")->geometry().bottom(),
              child<QGroupBox>(window, "系统设置区")->y());
    EXPECT_EQ(settingsWindow(), window) << "one settings window at a time";

    // A shop account of each type.
    const QString logins[] = {"淘宝'店", "拍拍\\店", "百度店", "易趣店", "其它店"};
    for (int type = 0; type < 5; ++type) {
        child<QLineEdit>(window, "帐号框")->setText(logins[type]);
        child<QLineEdit>(window, "密码框")->setText(QStringLiteral("密码%1'").arg(type));
        child<QComboBox>(window, "类型框")->setCurrentIndex(type);
        child<QPushButton>(window, "添加按钮")->click();
        EXPECT_EQ(prompts_.lastText(), "帐号添加成功");
    }
    accounts::AccountRepository accounts(db_, context().sysutil());
    for (int type = 0; type < 5; ++type) {
        const std::optional<accounts::ShopLogin> shop = accounts.lookup(logins[type], type);
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->login, logins[type]);
        EXPECT_EQ(shop->password, QStringLiteral("密码%1'").arg(type));
    }

    // 用户管理(&M): modal, owned by the main window; a plain operator with a Chinese login.
    bool sawOwner = false;
    whenModal<settings::OperatorWindow>([&sawOwner, this](settings::OperatorWindow* w) {
        sawOwner = w->parentWidget() == &main();
        w->findChild<QComboBox*>("用户名组合框")->setEditText("小王");
        w->findChild<QLineEdit*>("密码编辑框")->setText("clerk-pw");
        w->findChild<QLineEdit*>("姓名框")->setText("王小二");
        w->findChild<QComboBox*>("部门组合框")->setCurrentText("销售部");
        w->findChild<QComboBox*>("管理组合框")->setCurrentIndex(0);
        w->findChild<QPushButton*>("添加按钮")->click();
        w->findChild<QPushButton*>("取消按钮")->click();
    });
    main().action("用户管理(&M)")->trigger();
    settle();
    EXPECT_TRUE(sawOwner);
    EXPECT_EQ(prompts_.lastText(), "用户信息添加成功！");
    // The new operator is offered in the list's operator box at once.
    QComboBox* operators = main().findChild<QComboBox*>("客服组合框");
    ASSERT_NE(operators, nullptr);
    EXPECT_GE(operators->findText("王小二"), 0);

    // The new operator logs in through the login window ("更换用户(&U)").
    whenModal<shell::LoginWindow>([](shell::LoginWindow* w) {
        w->findChild<QLineEdit*>("用户名编辑框")->setText("小王");
        w->findChild<QLineEdit*>("密码编辑框")->setText("clerk-pw");
        w->findChild<QPushButton*>("登陆按钮")->click();
    });
    main().action("更换用户(&U)")->trigger();
    settle();
    EXPECT_EQ(context().currentOperator().name, "王小二");
    EXPECT_FALSE(context().currentOperator().isAdministrator());
    EXPECT_EQ(main().settingsWindow(), nullptr) << "the administrator's settings window closed";
    EXPECT_FALSE(main().action("用户管理(&M)")->isVisible());

    // Their settings window has the user section only.
    QWidget* own = settingsWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_GE(own->width(), 450);
    EXPECT_GE(own->height(), 190);
    EXPECT_LT(own->height(), administratorHeight) << "without the sections it does not show";
    EXPECT_TRUE(child<QGroupBox>(own, "用户设置区")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(own, "网店帐号设置区")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(own, "系统设置区")->isVisible());
    EXPECT_GT(child<QPushButton>(own, "确定按钮")->y(),
              child<QGroupBox>(own, "用户设置区")->geometry().bottom())
        << "the buttons move up under the user section";

    child<QComboBox>(own, "风格框")->setCurrentIndex(1);
    child<QPushButton>(own, "确定按钮")->click();
    settle();
    EXPECT_EQ(prompts_.lastText(), "系统设置项修改成功，下次启动程序后生效！");
    EXPECT_EQ(main().settingsWindow(), nullptr);
    db::Query row = db_.run("select value from config where uid=?", {context().currentOperator().id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("value"), "1|1|0|2");
    EXPECT_EQ(context().config().read("setup", "style"), "1");
}

}  // namespace
}  // namespace quorvane::testing
