/*
 * Drives the settings window over the fixture's scratch database and reads back what saving
 * writes: the operator's `config` row, the `setup` rows "system" and "bumen", and the setup
 * section of the temporary config.ini. Tests change stored rows with setConfig or setSetup and
 * then call logIn again, so the context holds those values before open() builds the window. They
 * cover which sections a plain operator and an administrator see, the join code, skin and style
 * choices, department editing, defaults for emptied boxes, the live preview through a skin kit
 * module, and refusals on text that cannot be stored or on a lost connection.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLibrary>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config/ini_file.h"
#include "core/security/shop_key.h"
#include "core/settings/skin_file.h"
#include "core/text/gbk_text.h"
#include "settings/settings_window.h"
#include "settings_fixture.h"
#include "support/test_environment.h"

namespace quorvane::settings {
namespace {

using testing::SettingsFixture;

class SettingsWindowTest : public SettingsFixture {
  protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The readme next to the two .she files lets the skin box be checked to list only .she
        // files, as NoSkinStoresOne does.
        folder.addFile("skin/blue.she", "skin");
        folder.addFile("skin/red.she", "skin");
        folder.addFile("skin/readme.txt", "not a skin");
    }

    // The window is shown so that visibility checks mean something and its closing on a successful
    // save can be seen.
    std::unique_ptr<SettingsWindow> open() {
        auto window = std::make_unique<SettingsWindow>(context);
        window->show();
        return window;
    }
    QString configValue(const QString& login) {
        return value("select value as v from `config` where uid=?", {operatorId(login)});
    }
    QString setupValue(const QString& projet) {
        return value("select value as v from `setup` where projet=?", {projet});
    }
    void setConfig(const QString& login, const QString& stored) {
        ASSERT_TRUE(
            context.db().run("update `config` set value=? where uid=?", {stored, operatorId(login)}).ok());
    }
    void setSetup(const QString& projet, const QString& stored) {
        ASSERT_TRUE(context.db().run("update `setup` set value=? where projet=?", {stored, projet}).ok());
    }
    // The "<absent>" default tells a key that was never written apart from one written empty,
    // which the lost-connection check relies on.
    QString ini(const QString& key) { return context.config().read("setup", key, "<absent>"); }
    static QStringList items(QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i) {
            list << box->itemText(i);
        }
        return list;
    }
    // Sends the focus-out event straight to the widget, so its handler runs without the window
    // having to be active or the widget having had focus.
    static void loseFocus(QWidget* widget) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }
};

// The second operator added becomes a plain operator; "system" and "bumen" are read first so the
// save can be shown to leave both untouched.
TEST_F(SettingsWindowTest, PlainOperatorSeesOnlyTheUserSectionAndSavesOnlyTheirOwnSettings) {
    ASSERT_EQ(addOperator("clerk", "pw", "小王"), db::InitialiseOutcome::Initialised);
    logIn("clerk");
    const QString system = setupValue("system");
    const QString departments = setupValue("bumen");
    auto window = open();

    EXPECT_EQ(window->windowTitle(), "系统设置");
    EXPECT_GE(window->width(), 450);
    EXPECT_GE(window->height(), 190);
    // 516 is the least height of the full administrator window, so staying under it shows the two
    // other sections take no room.
    EXPECT_LT(window->height(), 516) << "the window holds the user section only";
    EXPECT_TRUE(child<QGroupBox>(*window, "用户设置区")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(*window, "网店帐号设置区")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(*window, "系统设置区")->isVisible());
    EXPECT_GT(child<QPushButton>(*window, "确定按钮")->y(),
              child<QGroupBox>(*window, "用户设置区")->geometry().bottom());

    // The new operator's "0|1|1|2": no style, no skin, Aero on, ask on close.
    EXPECT_EQ(child<QComboBox>(*window, "风格框")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(*window, "皮肤框")->currentText(), "不使用皮肤");
    EXPECT_EQ(child<QComboBox>(*window, "Aero框")->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(*window, "单选框2")->isChecked());

    // Trace of the stored row: style 0, the skin's file name, Aero 1 unchanged, and 1 for the
    // chosen radio button, giving "0|red.she|1|1".
    child<QRadioButton>(*window, "单选框1")->click();
    child<QComboBox>(*window, "皮肤框")->setCurrentText("red.she");
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(prompts.lastText(), "系统设置项修改成功，下次启动程序后生效！");
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::None);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(configValue("clerk"), "0|red.she|1|1");
    EXPECT_EQ(ini("style"), "0");
    EXPECT_EQ(ini("skin"), "red.she");
    EXPECT_EQ(ini("aero"), "1");
    EXPECT_EQ(setupValue("system"), system);
    EXPECT_EQ(setupValue("bumen"), departments);
    // The administrator's row keeps its default, so only the current operator's row is written.
    EXPECT_EQ(configValue("admin"), "0|1|1|2");
}

TEST_F(SettingsWindowTest, AnAdministratorSeesAndCopiesTheJoinCodeOfThisDesk) {
    QTemporaryDir home;
    // The configuration home is moved to an empty temporary folder for this test's scope, so the
    // first window finds no key.
    testing::ScopedEnv configHome("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    {
        auto window = open();
        EXPECT_FALSE(child<QLineEdit>(*window, "加入码框")->text().startsWith('Q')) << "no key yet";
        EXPECT_FALSE(child<QPushButton>(*window, "复制加入码按钮")->isEnabled());
    }
    const QByteArray key = core::security::newShopKey();
    ASSERT_EQ(core::security::writeShopKey(key), QString());
    auto window = open();
    auto* code = child<QLineEdit>(*window, "加入码框");
    EXPECT_TRUE(code->isVisible());
    EXPECT_TRUE(code->isReadOnly());
    // The shown code must decode back to the very key written, not merely look like a code.
    EXPECT_EQ(core::security::readJoinCode(code->text()).key, key) << code->text().toStdString();
    // Clearing first keeps earlier clipboard content from making the equality pass.
    QGuiApplication::clipboard()->clear();
    child<QPushButton>(*window, "复制加入码按钮")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code->text());

    ASSERT_EQ(addOperator("clerk", "pw", "小王"), db::InitialiseOutcome::Initialised);
    logIn("clerk");
    auto plain = open();
    EXPECT_FALSE(child<QLineEdit>(*plain, "加入码框")->isVisible()) << "administrators only";
}

// Choosing "不使用皮肤" (index 0) is stored as "1" in both the row's second field and the ini skin key.
TEST_F(SettingsWindowTest, NoSkinStoresOne) {
    setConfig("admin", "0|blue.she|0|0");
    logIn("admin");
    auto window = open();
    auto* skinBox = child<QComboBox>(*window, "皮肤框");
    EXPECT_EQ(items(skinBox), (QStringList{"不使用皮肤", "blue.she", "red.she"}));
    EXPECT_EQ(skinBox->currentText(), "blue.she");
    EXPECT_TRUE(child<QRadioButton>(*window, "单选框0")->isChecked());

    skinBox->setCurrentIndex(0);
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(configValue("admin"), "0|1|0|0");
    EXPECT_EQ(ini("skin"), "1");
}

// Quotes, backslashes and Chinese text must come back byte for byte after an unchanged save.
TEST_F(SettingsWindowTest, AnUnchangedSaveKeepsEveryField) {
    ASSERT_TRUE(context.db()
                    .run("insert into express (name, status) values ('顺丰', 1), ('停用', 0), ('圆通''s', 1)")
                    .ok());
    const QString carrier = value("select id as v from express where name=?", {"圆通's"});
    // Quotes, backslashes and Chinese text in every field, and printers that
    // are not installed here.
    const QString system =
        "1|1|" + carrier +
        "|Waybill \"HP\" 'A'|发货\\打印机|类'别|规\\格|颜\"色|好评'\\\"|公司'名\\|010-1234 转'8|"
        "http://shop.example/'a\\b";
    setSetup("system", system);
    setSetup("bumen", "综合部|销售'部|仓\\库");
    setConfig("admin", "0|blue.she|0|0");
    logIn("admin");
    // Written before opening so the save can be shown to leave savepass alone.
    context.config().write("setup", "savepass", "1");

    auto window = open();
    EXPECT_GE(window->width(), 450);
    EXPECT_GE(window->height(), 516);
    // The sections under each other, the buttons below the last one.
    EXPECT_GT(child<QGroupBox>(*window, "网店帐号设置区")->y(),
              child<QGroupBox>(*window, "用户设置区")->geometry().bottom());
    EXPECT_GT(child<QGroupBox>(*window, "系统设置区")->y(),
              child<QGroupBox>(*window, "网店帐号设置区")->geometry().bottom());
    EXPECT_GT(child<QPushButton>(*window, "确定按钮")->y(),
              child<QGroupBox>(*window, "系统设置区")->geometry().bottom());
    EXPECT_TRUE(child<QGroupBox>(*window, "网店帐号设置区")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(*window, "系统设置区")->isVisible());
    // Only carriers with status 1 are listed, in insertion order; "停用" has status 0.
    EXPECT_EQ(items(child<QComboBox>(*window, "物流框")), (QStringList{"顺丰", "圆通's"}));
    EXPECT_EQ(child<QComboBox>(*window, "物流框")->currentText(), "圆通's");
    // The stored printer name is shown even though no such printer is installed.
    EXPECT_EQ(child<QComboBox>(*window, "打印机框1")->currentText(), "Waybill \"HP\" 'A'");
    EXPECT_EQ(child<QComboBox>(*window, "订单权限框")->currentText(), "允许");
    EXPECT_EQ(child<QComboBox>(*window, "发货选项框")->currentText(), "网店在线下单");
    EXPECT_EQ(child<QLineEdit>(*window, "公司框")->text(), "公司'名\\");
    // The stored list sits between the fixed entries "部门管理" and "添加部门".
    EXPECT_EQ(items(child<QComboBox>(*window, "部门框")),
              (QStringList{"部门管理", "综合部", "销售'部", "仓\\库", "添加部门"}));
    EXPECT_TRUE(child<QCheckBox>(*window, "选择框1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*window, "选择框2")->isChecked());

    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(prompts.lastText(), "系统设置项修改成功，下次启动程序后生效！");
    EXPECT_EQ(setupValue("system"), system);
    EXPECT_EQ(setupValue("bumen"), "综合部|销售'部|仓\\库");
    EXPECT_EQ(configValue("admin"), "0|blue.she|0|0");
    EXPECT_EQ(ini("style"), "0");
    EXPECT_EQ(ini("skin"), "blue.she");
    EXPECT_EQ(ini("aero"), "0");
    EXPECT_EQ(ini("savepass"), "1") << "the login boxes are only shown";

    // Opening again shows what was saved, not what the login read.
    setSetup("system", "0|0|0");
    auto again = open();
    EXPECT_EQ(child<QComboBox>(*again, "物流框")->currentText(), "顺丰") << "no stored carrier: the first";
    EXPECT_EQ(child<QLineEdit>(*again, "编辑框2")->text(), "产品规格");
    child<QPushButton>(*again, "确定按钮")->click();
    // The label and rating boxes left empty get their defaults when saved.
    EXPECT_EQ(setupValue("system"),
              "0|0|" + value("select id as v from express where name='顺丰'") +
                  "|||产品分类|产品规格|产品颜色|很好的买家，感谢您光临本店，欢迎您的再次光临！|||");
}

// Index 0 "部门管理" and the last entry "添加部门" act as commands; choosing "添加部门" asks for a name,
// inserts it before itself and sets the current index back to 0.
TEST_F(SettingsWindowTest, DepartmentsAreAddedAndDeletedInListOrder) {
    auto window = open();
    auto* departments = child<QComboBox>(*window, "部门框");
    EXPECT_EQ(items(departments), (QStringList{"部门管理", "综合部", "销售部", "添加部门"}));

    prompts.input("仓储'部");
    departments->setCurrentIndex(3);
    EXPECT_EQ(prompts.inputPrompts().last(), "请输入部门名称：");
    EXPECT_EQ(departments->currentIndex(), 0);
    // A cancelled prompt adds nothing. A name with "|" is refused, as "|" separates the stored
    // list, so the list gains only "仓储'部".
    prompts.input(std::nullopt);
    departments->setCurrentIndex(4);
    prompts.input("财务|行政");
    departments->setCurrentIndex(4);
    EXPECT_EQ(prompts.lastText(), "部门名称中不能含有“|”字符！");
    EXPECT_EQ(items(departments), (QStringList{"部门管理", "综合部", "销售部", "仓储'部", "添加部门"}));

    // 按钮1 deletes the current department and returns to index 0. Pressing it on 0 or on "添加部门"
    // (now index 3, after 销售部 went) removes nothing.
    departments->setCurrentIndex(2);
    child<QPushButton>(*window, "按钮1")->click();
    EXPECT_EQ(departments->currentIndex(), 0);
    child<QPushButton>(*window, "按钮1")->click();  // "部门管理" itself stays
    departments->setCurrentIndex(3);
    child<QPushButton>(*window, "按钮1")->click();  // and so does "添加部门"
    EXPECT_EQ(items(departments), (QStringList{"部门管理", "综合部", "仓储'部", "添加部门"}));

    child<QPushButton>(*window, "确定按钮")->click();
    // Only the real names are stored, joined by "|" in list order.
    EXPECT_EQ(setupValue("bumen"), "综合部|仓储'部");
}

TEST_F(SettingsWindowTest, StyleRuleEmptyBoxesAndLivePreview) {
    setConfig("admin", "0|red.she|1|2");
    logIn("admin");
    QStringList missing;
    // Collects the file names of kit modules reported missing, so the test can see when the window
    // tried to load one.
    context.setModuleErrorHandler([&missing](const QString& file, const QString&) { missing << file; });
    auto window = open();
    auto* style = child<QComboBox>(*window, "风格框");
    auto* skin = child<QComboBox>(*window, "皮肤框");
    auto* aero = child<QComboBox>(*window, "Aero框");

    // Style 1 forces no skin and Aero index 0 and disables both boxes; going back to 0 restores
    // the earlier red.she and Aero choices, not the forced ones.
    style->setCurrentIndex(1);
    EXPECT_EQ(skin->currentIndex(), 0);
    EXPECT_EQ(aero->currentIndex(), 0);
    EXPECT_FALSE(skin->isEnabled());
    EXPECT_FALSE(aero->isEnabled());
    style->setCurrentIndex(0);
    EXPECT_EQ(skin->currentText(), "red.she");
    EXPECT_EQ(aero->currentIndex(), 1);
    EXPECT_TRUE(skin->isEnabled());
    EXPECT_TRUE(aero->isEnabled()) << "getSystemType is below 8 here";

    const QString defaults[] = {"产品分类", "产品规格", "产品颜色",
                                "很好的买家，感谢您光临本店，欢迎您的再次光临！"};
    // An emptied label or rating box refills with its default when it loses focus.
    for (int i = 0; i < 4; ++i) {
        auto* box = child<QLineEdit>(*window, QStringLiteral("编辑框%1").arg(i + 1));
        box->clear();
        loseFocus(box);
        EXPECT_EQ(box->text(), defaults[i]);
    }
    auto* company = child<QLineEdit>(*window, "公司框");
    company->clear();
    loseFocus(company);
    EXPECT_EQ(company->text(), "") << "only the label and rating boxes have defaults";

    EXPECT_TRUE(missing.isEmpty());
    skin->setCurrentText("blue.she");
    EXPECT_TRUE(missing.isEmpty()) << "no preview unless asked for";
    child<QCheckBox>(*window, "预览框")->click();
    EXPECT_EQ(prompts.lastText(), "使用即时预览对电脑性能要求较高并且可能会造成软件不稳定，请慎用！");
    skin->setCurrentText("red.she");
    // With preview on, the absent Skin.so is reported once for the one change made.
    EXPECT_EQ(missing, QStringList{"Skin.so"}) << "a missing kit is reported once";

    // With the kit in place: the current skin is detached and the chosen one
    // attached from the skin folder; "不使用皮肤" only detaches.
    ASSERT_TRUE(QFile::link(RECORDER_MODULE_PATH, QDir(folder.path()).filePath("Skin.so")));
    QLibrary recorder(RECORDER_MODULE_PATH);
    auto* take = reinterpret_cast<const char* (*)()>(recorder.resolve("recorder_take"));
    ASSERT_NE(take, nullptr);
    take();
    skin->setCurrentText("blue.she");
    // Switching to blue.she detaches the current skin, then attaches the chosen one by its full
    // path in the program folder's skin folder.
    EXPECT_EQ(core::text::fromGbkResult(take()),
              "SkinH_Detach\nSkinH_AttachEx|" + QDir(folder.path()).filePath("skin/blue.she") + "|\n");
    skin->setCurrentIndex(0);
    EXPECT_EQ(core::text::fromGbkResult(take()), "SkinH_Detach\n");
    // Still one entry: the changes after the link found the kit and reported nothing.
    EXPECT_EQ(missing, QStringList{"Skin.so"});
}

TEST_F(SettingsWindowTest, TheLivePreviewSwitchesBetweenTheShippedSkinsWithoutARestart) {
    // The built kit and the shipped skins in this test's program folder.
    ASSERT_TRUE(
        QFile::link(QDir(testing::binDir()).filePath("Skin.so"), QDir(folder.path()).filePath("Skin.so")));
    QMap<QString, QString> sheets;
    for (const QString name : {"qingci.she", "shuimo.she", "yese.she"}) {
        QFile shipped(QDir(testing::binDir()).filePath("skin/" + name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray text = shipped.readAll();
        folder.addFile("skin/" + name, text);
        // The expected style sheet of each skin comes from parsing the same file with SkinFile.
        sheets[name] = core::settings::SkinFile::parse(QString::fromUtf8(text)).value().styleSheet();
    }
    // An empty application style sheet makes the plain button colour the baseline.
    qApp->setStyleSheet(QString());
    auto window = open();
    auto* skin = child<QComboBox>(*window, "皮肤框");
    auto* save = child<QPushButton>(*window, "确定按钮");
    const QColor plainButton = save->palette().color(save->backgroundRole());
    child<QCheckBox>(*window, "预览框")->click();

    QSet<QRgb> buttonColours;
    // yese.she is chosen twice, so switching back to an earlier skin is tested too; three distinct
    // colours, none the plain one, show each skin repaints the open window.
    for (const QString name : {"yese.she", "qingci.she", "shuimo.she", "yese.she"}) {
        skin->setCurrentText(name);
        EXPECT_EQ(qApp->styleSheet(), sheets[name]) << name.toStdString();
        QApplication::processEvents();
        buttonColours.insert(save->palette().color(save->backgroundRole()).rgb());
    }
    EXPECT_EQ(buttonColours.size(), 3) << "each skin paints the open window in its own colours";
    EXPECT_FALSE(buttonColours.contains(plainButton.rgb()));
    // Index 0 clears the application style sheet and the button returns to its plain colour.
    skin->setCurrentIndex(0);
    EXPECT_EQ(qApp->styleSheet(), QString());
    QApplication::processEvents();
    EXPECT_EQ(save->palette().color(save->backgroundRole()), plainButton);
}

// With the live preview ticked the style choice turns the classic painting of
// every window on and off at once (sysutil's XPstyle, thread-wide).
TEST_F(SettingsWindowTest, LivePreviewOfTheClassicStyle) {
    logIn("admin");
    auto window = open();
    auto* style = child<QComboBox>(*window, "风格框");
    auto* save = child<QPushButton>(*window, "确定按钮");
    QStyle* plain = save->style();

    // Without preview the style choice leaves the widgets' style alone; with it, style 1 swaps the
    // style of the button and the box itself and forces the skin box to index 0.
    style->setCurrentIndex(1);
    EXPECT_EQ(save->style(), plain) << "no preview unless asked for";
    style->setCurrentIndex(0);
    child<QCheckBox>(*window, "预览框")->click();
    style->setCurrentIndex(1);
    EXPECT_NE(save->style(), plain);
    EXPECT_NE(style->style(), plain);
    EXPECT_EQ(child<QComboBox>(*window, "皮肤框")->currentIndex(), 0);
    style->setCurrentIndex(0);
    EXPECT_EQ(save->style(), plain);
    EXPECT_EQ(style->style(), plain);
}

// "|" is refused because it separates stored fields, and a character outside what can be stored is
// refused too; the window stays open and "system" is unchanged.
TEST_F(SettingsWindowTest, RefusesWhatTheStoredTextCannotKeep) {
    const QString system = setupValue("system");
    auto window = open();
    auto* company = child<QLineEdit>(*window, "公司框");
    company->setText("甲|乙");
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(prompts.lastText(), "公司名称中不能含有“|”字符，请修改！");
    company->setText(QStringLiteral("公司\U0001F600"));
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(prompts.lastText(), "公司名称中含有无法保存的字符，请修改！");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(setupValue("system"), system);

    // A lost connection: nothing is reported as saved.
    company->setText("甲乙");
    // With the connection closed, the save fails with its own message, the window stays open and
    // the ini is left unwritten.
    context.db().close();
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(prompts.lastText(), "系统设置项保存失败，请检查数据库连接后重试！");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ini("style"), "<absent>");
}

// Without a row the window shows the defaults (Aero index 1), and saving inserts "0|1|1|2", the
// same row a new operator gets.
TEST_F(SettingsWindowTest, AnOperatorWithoutASettingsRowGetsOne) {
    ASSERT_TRUE(context.db().run("delete from `config`").ok());
    context.userConfig() = {};
    auto window = open();
    EXPECT_EQ(child<QComboBox>(*window, "Aero框")->currentIndex(), 1);
    child<QPushButton>(*window, "确定按钮")->click();
    EXPECT_EQ(configValue("admin"), "0|1|1|2");
}

}  // namespace
}  // namespace quorvane::settings
