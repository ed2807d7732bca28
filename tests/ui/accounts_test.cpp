/*
 * Tests the shop account list at three levels: the type texts and type-box items, the
 * ShopAccountSection widget driven through its named child controls, and the combo filling and
 * lookup used by order windows. ShopAccounts seeds rows through AccountRepository and reads them
 * back from the account table, so each test checks what the database holds as well as what the
 * grid shows. Section builds the widget on top, and each test must call reload before any grid
 * check. prompts records every message text, and an answer scripted beforehand decides the next
 * yes/no question.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "accounts/account_types.h"
#include "accounts/shop_account_combo.h"
#include "accounts/shop_account_section.h"
#include "db/account_repository.h"
#include "settings_fixture.h"

namespace quorvane::accounts {
namespace {

using testing::SettingsFixture;

TEST(AccountTypes, ShortTextsAndTypeBoxItems) {
    // Codes 4 and above, and negative codes, all fall to the other-platform text; 7 and -1 check
    // both sides.
    const std::pair<int, const char*> cases[] = {{0, "淘宝"}, {1, "拍拍"}, {2, "百度"}, {3, "易趣"},
                                                 {4, "其它"}, {7, "其它"}, {-1, "其它"}};
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(typeShortText(code), QString::fromUtf8(text)) << code;
    }
    EXPECT_EQ(typeBoxItems(), (QStringList{"淘宝网", "拍拍网", "百度有啊", "易趣网", "其它平台"}));
    EXPECT_EQ(typeBoxIndex(3), 3);
    // A code past the four named platforms maps to the box's last index, 4.
    EXPECT_EQ(typeBoxIndex(7), 4);
}

class ShopAccounts : public SettingsFixture {
  protected:
    AccountRepository repository{context.db(), context.sysutil()};

    // A stored row, its password enciphered as the section stores it.
    int seed(const QString& login, const QString& password, int type) {
        // Enciphering first and adding the cipher text matches what the section writes, so seeded
        // rows read back like rows entered in the window.
        const EncipheredPassword enciphered = repository.encipherPassword(password);
        EXPECT_EQ(enciphered.problem, ValueProblem::None);
        // A failed add returns -1, which no stored row has, so later reads by that id find
        // nothing.
        return repository.add(login, enciphered.cipherText, type).value_or(-1);
    }

    struct Stored {
        QString login;
        QString cipherText;
        int type = -1;
    };
    Stored stored(int id) {
        db::Query q = context.db().run("select * from `account` where id=?", {id});
        if (!q.next()) {
            return {QStringLiteral("<none>"), {}, -1};
        }
        return {q.text("login_id"), q.text("login_pass"), q.integer("type")};
    }
    int rowCount() { return value("select count(*) as v from `account`").toInt(); }
};

class Section : public ShopAccounts {
  protected:
    void SetUp() override {
        ShopAccounts::SetUp();
        section = std::make_unique<ShopAccountSection>(context);
        grid = child<QTableWidget>(*section, "帐号表格");
        loginBox = child<QLineEdit>(*section, "帐号框");
        passwordBox = child<QLineEdit>(*section, "密码框");
        typeBox = child<QComboBox>(*section, "类型框");
        button = child<QPushButton>(*section, "添加按钮");
    }

    void reload() {
        // An ASSERT inside a helper ends only the helper, not the calling test.
        ASSERT_TRUE(section->load());
        section->show();
    }
    void doubleClick(int row) {
        // Column 1 holds the login, so the clicks land on a text cell of the row.
        const QPoint at = grid->visualItemRect(grid->item(row, 1)).center();
        // A double click as the view receives it: a press on the row first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    void enter(const QString& login, const QString& password, int typeIndex) {
        loginBox->setText(login);
        passwordBox->setText(password);
        typeBox->setCurrentIndex(typeIndex);
    }
    QStringList gridRow(int row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            // A cell without an item gives an empty string instead of dereferencing null.
            cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        }
        return cells;
    }

    std::unique_ptr<ShopAccountSection> section;
    QTableWidget* grid = nullptr;
    QLineEdit* loginBox = nullptr;
    QLineEdit* passwordBox = nullptr;
    QComboBox* typeBox = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(Section, LoadsTheGridOrderedByTypeWithMaskedPasswords) {
    seed("pp-shop", "pw1", 1);
    seed("other-shop", "pw2", 7);
    seed("tb-shop", "pw3", 0);
    reload();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "序号");
    EXPECT_EQ(grid->columnWidth(1), 90);
    ASSERT_EQ(grid->rowCount(), 3);
    // Seeded with types 1, 7, 0 but shown as 0, 1, 7: the grid sorts by type and numbers its rows
    // from 1, whatever the ids are.
    EXPECT_EQ(gridRow(0), (QStringList{"1", "tb-shop", "**********", "淘宝"}));
    EXPECT_EQ(gridRow(1), (QStringList{"2", "pp-shop", "**********", "拍拍"}));
    EXPECT_EQ(gridRow(2), (QStringList{"3", "other-shop", "**********", "其它"}));
    EXPECT_EQ(passwordBox->echoMode(), QLineEdit::Password);
}

TEST_F(Section, AddsAnAccountOfEachTypeEncipheredExactlyAsTyped) {
    reload();
    // Quotes, backslashes, Chinese text and surrounding spaces check that nothing is escaped,
    // trimmed or recoded on the way into the table.
    const QString logins[] = {"tb'shop", "拍拍\\店铺", "百度\"有啊\"", "yi'qu\\\\", "其它 平台"};
    const QString passwords[] = {"p'w\\1", "密码\"二", "x", "中文密码'\\", "  spaced  "};
    for (int type = 0; type < 5; ++type) {
        enter(logins[type], passwords[type], type);
        button->click();
        EXPECT_EQ(prompts.lastText(), "帐号添加成功");
    }
    ASSERT_EQ(section->rows().size(), 5);
    for (int type = 0; type < 5; ++type) {
        const ShopAccount& row = section->rows()[type];
        const Stored s = stored(row.id);
        EXPECT_EQ(s.login, logins[type]);
        EXPECT_EQ(s.type, type);
        EXPECT_NE(s.cipherText, passwords[type]) << "never stored in the clear";
        // The trimmed clear text must not appear inside the cipher text either, so a cipher that
        // merely wraps the password fails.
        EXPECT_FALSE(s.cipherText.contains(passwords[type].trimmed()));
        // Deciphering must give back exactly what was typed, spaces included.
        EXPECT_EQ(repository.decipher(s.cipherText), passwords[type]);
        EXPECT_EQ(gridRow(type),
                  (QStringList{QString::number(type + 1), logins[type], "**********", typeShortText(type)}));
    }

    // A row added in this opening can be changed and deleted at once.
    doubleClick(4);
    EXPECT_EQ(button->text(), "修改(&E)");
    // Editing shows the deciphered password, not the mask.
    EXPECT_EQ(passwordBox->text(), passwords[4]);
    enter("changed'shop", "new\\pass", 2);
    button->click();
    EXPECT_EQ(prompts.lastText(), "帐号修改成功");
    EXPECT_EQ(button->text(), "添加(&A)");
    const Stored changed = stored(section->rows()[4].id);
    EXPECT_EQ(changed.login, "changed'shop");
    EXPECT_EQ(changed.type, 2);
    EXPECT_EQ(repository.decipher(changed.cipherText), "new\\pass");
    EXPECT_EQ(gridRow(4), (QStringList{"5", "changed'shop", "**********", "百度"}));

    const int id = section->rows()[4].id;
    grid->selectRow(4);
    QTest::keyClick(grid, Qt::Key_Delete);
    // Takes the last two prompts. The confirmation question had no scripted answer, yet the delete
    // went ahead, so an unscripted question counts as yes.
    EXPECT_EQ(prompts.texts().mid(prompts.texts().size() - 2),
              (QStringList{"您确定要删除这个网店帐号码", "删除成功"}));
    EXPECT_EQ(stored(id).login, "<none>");
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST_F(Section, ChangingWithAnEmptyPasswordKeepsTheStoredOne) {
    const int id = seed("shop", "keep-me", 0);
    const QString before = stored(id).cipherText;
    reload();
    doubleClick(0);
    EXPECT_EQ(loginBox->text(), "shop");
    EXPECT_EQ(passwordBox->text(), "keep-me");
    // An empty password box on a change must leave the stored cipher text byte for byte as it was.
    enter("shop-renamed", "", 1);
    button->click();
    EXPECT_EQ(prompts.lastText(), "帐号修改成功");
    const Stored after = stored(id);
    EXPECT_EQ(after.login, "shop-renamed");
    EXPECT_EQ(after.type, 1);
    EXPECT_EQ(after.cipherText, before);
}

TEST_F(Section, APasswordOfTheBuiltInKeyIsEncipheredWithTheShopKeyWhenSavedAgain) {
    using CipherKey = core::library::SysutilLibrary::CipherKey;
    // A row of an installation from before the shop keys, then the desk joins a shop.
    const int id = seed("old-shop", "old-pw", 0);
    // No shop key is set yet, so the seeded row is enciphered with the built-in key.
    ASSERT_EQ(context.sysutil().cipherKeyOf(stored(id).cipherText), CipherKey::BuiltIn);
    ASSERT_TRUE(context.sysutil().setCipherKey("00112233445566778899aabbccddeeff"));
    // The destructor clears the key even when an ASSERT ends the test early, so later tests start
    // without a shop key.
    struct ClearKey {
        core::library::SysutilLibrary& sysutil;
        ~ClearKey() { sysutil.setCipherKey(QString()); }
    } clearKey{context.sysutil()};

    reload();
    doubleClick(0);
    EXPECT_EQ(passwordBox->text(), "old-pw") << "still read";
    // Saving with the boxes untouched enciphers the shown password again, now under the shop key.
    button->click();
    EXPECT_EQ(prompts.lastText(), "帐号修改成功");
    const QString again = stored(id).cipherText;
    EXPECT_EQ(context.sysutil().cipherKeyOf(again), CipherKey::Shop);
    EXPECT_EQ(repository.decipher(again), "old-pw");
}

TEST_F(Section, DeleteAsksAndKeepsTheListsAligned) {
    seed("first", "pw-first", 0);
    const int second = seed("second", "pw-second", 1);
    seed("third", "pw-third", 3);
    reload();

    grid->selectRow(1);
    // A No answer to the warning must leave all three rows in place.
    prompts.answer(services::Answer::No);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(prompts.lastText(), "您确定要删除这个网店帐号码");
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_EQ(rowCount(), 3);

    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(prompts.lastText(), "删除成功");
    EXPECT_EQ(stored(second).login, "<none>");
    EXPECT_EQ(rowCount(), 2);
    // After the second of three rows is deleted, the third moves up, is renumbered 2 and keeps its
    // type text.
    EXPECT_EQ(gridRow(1), (QStringList{"2", "third", "**********", "易趣"}));

    // The new second row shows its own password and type.
    doubleClick(1);
    EXPECT_EQ(loginBox->text(), "third");
    EXPECT_EQ(passwordBox->text(), "pw-third");
    // Type index 3 shows that the section's row data shifted along with the grid cells.
    EXPECT_EQ(typeBox->currentIndex(), 3);
}

// Orders name their shop by login and type: renaming the shop takes its
// orders along in the same save, and a shop that orders still name is not
// deleted (the completion check, shipping and rating would find no login).
TEST_F(Section, RenamingMovesTheShopsOrdersAndAShopWithOrdersIsNotDeleted) {
    const int shop = seed("old-name", "pw", 0);
    seed("same-login-other-type", "pw", 1);
    // Orders are inserted directly, with the shop's login as account and its type code, as text,
    // as plat.
    const auto addOrder = [this](const QString& account, const QString& plat) {
        db::Query q = context.db().run(
            "insert into `order` (`account`,`plat`,`name`,`address`,`service`,`status`) values "
            "(?,?,'张三','某地','客服',3)",
            {account, plat});
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
    };
    addOrder("old-name", "0");
    addOrder("old-name", "0");
    addOrder("old-name", "1");  // another marketplace's shop of the same login
    reload();

    doubleClick(0);
    enter("new-name", "", 0);
    button->click();
    // Only the two type-0 orders move, so the message reports 2.
    EXPECT_EQ(prompts.lastText(), "帐号修改成功\r\n此帐号的 2 条订单已随之改为新帐号");
    EXPECT_EQ(value("select count(*) as v from `order` where `account`='new-name' and `plat`='0'").toInt(),
              2);
    // The type-1 order with the same login stays under the old name.
    EXPECT_EQ(value("select count(*) as v from `order` where `account`='old-name'").toInt(), 1);

    // A login longer than the orders' shop column is refused, nothing changes.
    doubleClick(0);
    // 51 characters is one more than the 50 the message allows for the orders' shop column, so the
    // refusal must change neither the account nor its orders.
    enter(QString(51, u'x'), "", 0);
    button->click();
    EXPECT_EQ(prompts.lastText(), "该网店帐号已有订单，订单中的网店帐号最多50个字符，新帐号太长，没有修改！");
    EXPECT_EQ(stored(shop).login, "new-name");
    EXPECT_EQ(value("select count(*) as v from `order` where `account`='new-name'").toInt(), 2);

    reload();
    grid->selectRow(0);
    // Clearing first lets the check require the refusal to be the only prompt, with no yes/no
    // question before it.
    prompts.clear();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(prompts.texts(),
              QStringList{"该网店帐号还有 2 条订单，不能删除！\r\n请先把这些订单改到其他网店帐号；"
                          "如果只是帐号改名，请修改此帐号，订单会随之改为新帐号。"});
    EXPECT_EQ(stored(shop).login, "new-name");
    EXPECT_EQ(rowCount(), 2);

    // Without orders the shop can be deleted as before.
    context.db().run("delete from `order` where `account`='new-name'");
    grid->selectRow(0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(prompts.lastText(), "删除成功");
    EXPECT_EQ(stored(shop).login, "<none>");
}

TEST_F(Section, TheEditAndDeleteButtonsActOnTheSelectedRow) {
    seed("first", "pw-first", 0);
    const int second = seed("second", "pw-second", 1);
    reload();
    auto* edit = child<QPushButton>(*section, "编辑按钮");
    auto* remove = child<QPushButton>(*section, "删除按钮");

    // Without a selection neither button does anything.
    edit->click();
    remove->click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(button->text(), "添加(&A)");

    grid->selectRow(1);
    edit->click();
    EXPECT_EQ(loginBox->text(), "second");
    EXPECT_EQ(passwordBox->text(), "pw-second");
    EXPECT_EQ(typeBox->currentIndex(), 1);
    EXPECT_EQ(button->text(), "修改(&E)");

    // One scripted No answers the delete question; the following delete, with no answer scripted,
    // proceeds.
    prompts.answer(services::Answer::No);
    remove->click();
    EXPECT_EQ(prompts.lastText(), "您确定要删除这个网店帐号码");
    EXPECT_EQ(rowCount(), 2);

    grid->selectRow(1);
    remove->click();
    EXPECT_EQ(prompts.lastText(), "删除成功");
    EXPECT_EQ(stored(second).login, "<none>");
    EXPECT_EQ(gridRow(0), (QStringList{"1", "first", "**********", "淘宝"}));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(button->text(), "添加(&A)");
}

TEST_F(Section, RefusesInputItCannotStore) {
    reload();
    // The cipher text of the longest password must just fit login_pass.
    const int maxBytes = repository.maxPasswordBytes();
    ASSERT_GT(maxBytes, 20);
    // The longest allowed password must encipher to at most 255 characters.
    EXPECT_LE(repository.encipherPassword(QString(maxBytes, 'x')).cipherText.size(), 255);

    struct Case {
        QString login;
        QString password;
        QString message;
    };
    const QString tooLong =
        QStringLiteral("密码太长，加密后无法保存！密码最多%1个字节（一个汉字占两个字节）。").arg(maxBytes);
    // All cases run in one section, each overwriting the boxes. Each one must fail with its own
    // message and store nothing.
    const Case cases[] = {
        {"", "pw", "请输入帐号！"},
        {"shop", "", "请输入密码！"},
        {"shop", QString(maxBytes + 1, 'x'), tooLong},
        {"shop", QString((maxBytes + 2) / 2, QChar(0x4E2D)), tooLong},  // 中, two GBK bytes each
        {"shop", QStringLiteral("pw\U0001F600"), "密码中含有无法保存的字符，请修改！"},
        {QStringLiteral("shop\U0001F600"), "pw", "帐号中含有无法保存的字符，请修改！"},
        {QString(256, 'a'), "pw", "帐号太长，最多只能输入255个字符！"},
    };
    for (const Case& c : cases) {
        enter(c.login, c.password, 0);
        button->click();
        EXPECT_EQ(prompts.lastText(), c.message) << c.login.left(10).toStdString();
    }
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(grid->rowCount(), 0);

    // The longest password that fits is stored whole.
    enter(QString(255, 'a'), QString(maxBytes, 'y'), 0);
    button->click();
    EXPECT_EQ(prompts.lastText(), "帐号添加成功");
    EXPECT_EQ(repository.decipher(stored(section->rows()[0].id).cipherText), QString(maxBytes, 'y'));
}

TEST_F(Section, WithoutTheCipherKeyNoPasswordIsStored) {
    // A program folder whose sysutil has no key: the cipher gives nothing back.
    testing::ProgramFolder bare;
    // Removing the key file from a fresh program folder leaves its sysutil without a key.
    ASSERT_TRUE(QFile::remove(QDir(bare.path()).filePath("cipher.key")));
    // A separate context with its own ini file shares prompts, while the fixture's context keeps
    // its key.
    AppContext keyless(bare.path(), configDir.filePath("other.ini"), prompts);
    // Connecting to the same scratch database lets rowCount see anything the keyless section
    // writes.
    ASSERT_TRUE(scratch.connect(keyless.db()));
    ShopAccountSection keylessSection(keyless);
    ASSERT_TRUE(keylessSection.load());
    child<QLineEdit>(keylessSection, "帐号框")->setText("shop");
    child<QLineEdit>(keylessSection, "密码框")->setText("secret");
    child<QPushButton>(keylessSection, "添加按钮")->click();
    EXPECT_EQ(prompts.lastText(), "密码加密失败，密码没有保存！请检查加密组件和密钥设置。");
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ShopAccounts, ComboFillAndLookupForTheOrderWindows) {
    seed("pp'shop", "pp-pass", 1);
    seed("tb\\shop", "淘宝密码", 0);
    seed("other", "o", 4);

    QComboBox logins;
    QComboBox types;
    // The stale item checks that filling clears the box first.
    logins.addItem("stale");
    const std::optional<QList<ShopAccount>> rows = fillShopAccountCombos(logins, types, repository);
    ASSERT_TRUE(rows);
    ASSERT_EQ(logins.count(), 3);
    ASSERT_EQ(types.count(), 3);
    // Logins come in type order, with the types box kept in step, holding each code as text.
    EXPECT_EQ(logins.itemText(0), "tb\\shop");
    EXPECT_EQ(logins.itemText(1), "pp'shop");
    EXPECT_EQ(logins.itemText(2), "other");
    EXPECT_EQ(types.itemText(0), "0");
    EXPECT_EQ(types.itemText(1), "1");
    EXPECT_EQ(types.itemText(2), "4");
    EXPECT_EQ(logins.currentIndex(), 0);
    EXPECT_EQ(types.currentIndex(), 0);
    EXPECT_EQ(repository.decipher((*rows)[1].cipheredPassword), "pp-pass");
    // Each login item carries its row id as item data.
    EXPECT_EQ(logins.itemData(1).toInt(), (*rows)[1].id);

    const std::optional<ShopLogin> found = repository.lookup("tb\\shop", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->login, "tb\\shop");
    EXPECT_EQ(found->password, "淘宝密码");
    // A login stored under another type still counts as a successful query, but with an empty
    // login and password; only nullopt means failure.
    const std::optional<ShopLogin> wrongType = repository.lookup("tb\\shop", 1);
    ASSERT_TRUE(wrongType);
    EXPECT_TRUE(wrongType->login.isEmpty());
    EXPECT_TRUE(wrongType->password.isEmpty());

    // A failed statement: the caller ends its action.
    context.db().close();
    EXPECT_FALSE(repository.lookup("tb\\shop", 0));
    EXPECT_FALSE(fillShopAccountCombos(logins, types, repository));
    EXPECT_EQ(logins.count(), 0);
}

}  // namespace
}  // namespace quorvane::accounts
