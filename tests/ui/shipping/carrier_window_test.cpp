// The carrier window and its edit window against the scratch database: the
// grid, the status toggle, adding with a picked default carrier, the
// duplicate-name refusal, modifying, and the suggestion list.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "shipping/carrier_edit_window.h"
#include "shipping/carrier_window.h"
#include "shipping_fixture.h"

namespace quorvane::testing {
namespace {

using shipping::CarrierEditWindow;
using shipping::CarrierWindow;

// Finds a widget by object name and records a non-fatal failure naming it when absent; the caller
// still receives null in that case.
template <typename T>
T* child(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Adds window helpers on top of ShippingTest's database fixture: opening a shown CarrierWindow on
// the shared context, selecting grid rows and reading express columns by carrier name.
class CarrierWindowTest : public ShippingTest {
  protected:
    std::unique_ptr<CarrierWindow> open() {
        // The window has no parent and is shown, so visibility checks on its actions and lists
        // mean something; the caller owns it through the unique_ptr.
        auto window = std::make_unique<CarrierWindow>(*context_, nullptr);
        window->show();
        return window;
    }
    void select(CarrierWindow& window, int row) { window.grid()->selectRow(row); }
    // Matches column 1 exactly and returns -1 when no row matches, so tests find a carrier by name
    // rather than by its position in the grid.
    int rowNamed(CarrierWindow& window, const QString& name) {
        for (int row = 0; row < window.grid()->rowCount(); ++row) {
            if (window.grid()->item(row, 1)->text() == name) {
                return row;
            }
        }
        return -1;
    }
    // The cast turns numeric columns such as status into text; the column name is spliced into the
    // SQL, so callers pass only fixed column names.
    QString carrierField(const QString& name, const QString& column) {
        return scalar(db_, "select cast(`" + column + "` as char) as v from `express` where `name` = ?",
                      {name});
    }
};

// One enabled and one hidden carrier: both are listed, the hidden one unchecked in column 5, and
// each toggle flips both the check and the stored status.
TEST_F(CarrierWindowTest, ListsAndTogglesCarriers) {
    insertCarrier("顺丰速运", "http://sf.example/q?n=单号", 1);
    const QString hidden = insertCarrier("圆通速递", "http://yto.example/", 0);
    auto window = open();
    QTableWidget* grid = window->grid();
    EXPECT_EQ(window->windowTitle(), "物流管理...");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "备注");
    EXPECT_EQ(grid->item(1, 0)->text(), "2");
    EXPECT_EQ(grid->item(1, 3)->text(), "http://yto.example/");
    EXPECT_EQ(grid->item(1, 5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->columnWidth(3), 250);

    // Without a selection only "添加新物流" is offered.
    window->prepareMenu();
    // prepareMenu sets action visibility from the current selection; with no row selected only the
    // add action shows.
    EXPECT_TRUE(window->addAction()->isVisible());
    EXPECT_FALSE(window->toggleAction()->isVisible());
    EXPECT_FALSE(window->modifyAction()->isVisible());
    // Triggering the hidden toggle directly must not prompt either, so the command itself checks
    // for a selection.
    window->toggleAction()->trigger();
    EXPECT_TRUE(prompts_.messages().isEmpty());

    // Row 1 is the hidden carrier, inserted second.
    select(*window, 1);
    window->prepareMenu();
    EXPECT_TRUE(window->deleteAction()->isVisible());
    window->toggleAction()->trigger();
    // Enabling reports with an Information icon, disabling with a Warning icon.
    EXPECT_EQ(prompts_.lastText(), "该物流已启用");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Information);
    EXPECT_EQ(grid->item(1, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(field("express", "status", hidden), "1");
    window->toggleAction()->trigger();
    EXPECT_EQ(prompts_.lastText(), "该物流已被禁用");
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
    // field reads the stored status by id, so the database is checked after each toggle, not only
    // the grid.
    EXPECT_EQ(field("express", "status", hidden), "0");

    // A carrier removed behind the window's back: silent, nothing changes.
    ASSERT_TRUE(db_.run("delete from `express` where id = ?", {hidden}).ok());
    // Clears recorded prompts so the emptiness check below sees only this trigger.
    prompts_.clear();
    window->toggleAction()->trigger();
    EXPECT_TRUE(prompts_.messages().isEmpty());
    EXPECT_EQ(grid->item(1, 5)->checkState(), Qt::Unchecked);
}

// "删除物流信息" deletes a carrier nothing refers to, after a question; one
// that shipment records or the settings still name is kept with a reason.
TEST_F(CarrierWindowTest, OnlyACarrierNothingRefersToCanBeDeleted) {
    // Three carriers: one named by a shipment record, one named as the settings' default, one
    // nothing refers to.
    const QString used = insertCarrier("顺丰", "http://sf.example/", 1);
    const QString preset = insertCarrier("中通快递", "http://zto.example/", 1);
    const QString spare = insertCarrier("圆通速递", "http://yto.example/", 1);
    insertShipment(db_, insertOrder(db_, {}), "SF1");  // a record naming 顺丰
    // The setup value carries the preset carrier's id in its third '|' field, which is what makes
    // that carrier count as the default.
    ASSERT_TRUE(
        db_.run("insert into `setup` values (NULL, 'system', ?)", {"1|1|" + preset + "|||||||||"}).ok());
    auto window = open();
    auto* button = child<QPushButton>(*window, "删除按钮");
    EXPECT_FALSE(button->isEnabled()) << "waits for a selected carrier";

    select(*window, 0);
    // The refusal gives the number of shipment records still naming the carrier, 1 here.
    button->click();
    EXPECT_EQ(prompts_.lastText(),
              "物流“顺丰”仍被1 条发货记录使用，不能删除。\r\n不再使用时请用“启用/隐藏”将其隐藏。");
    select(*window, 1);
    // The menu action runs through the same checks as the button.
    window->deleteAction()->trigger();
    EXPECT_TRUE(prompts_.lastText().contains("系统设置的默认物流"));
    // Both refusals leave all three rows in place.
    EXPECT_EQ(scalar(db_, "select count(*) as v from express"), "3");

    select(*window, 2);
    // The next question is answered No, so the confirmation is declined and the carrier stays.
    prompts_.answer(services::Answer::No);
    button->click();
    EXPECT_EQ(prompts_.lastText(), "确定要永久删除物流“圆通速递”吗？删除后无法恢复。");
    EXPECT_EQ(scalar(db_, "select count(*) as v from express where id=?", {spare}), "1");
    prompts_.answer(services::Answer::Yes);
    // Answered Yes, the row is deleted and the grid reloads to the two carriers still referred to.
    button->click();
    EXPECT_EQ(scalar(db_, "select count(*) as v from express where id=?", {spare}), "0");
    EXPECT_EQ(window->grid()->rowCount(), 2) << "the list shows what is left";
    EXPECT_EQ(scalar(db_, "select count(*) as v from express where id in (?, ?)", {used, preset}), "2");
}

TEST_F(CarrierWindowTest, TheButtonsRunTheMenuCommands) {
    const QString id = insertCarrier("顺丰速运", "http://sf.example/q?n=单号", 1);
    auto window = open();
    auto* add = child<QPushButton>(*window, "添加按钮");
    auto* modify = child<QPushButton>(*window, "修改按钮");
    auto* toggle = child<QPushButton>(*window, "启用隐藏按钮");
    EXPECT_EQ(add->text(), "添加新物流");
    EXPECT_EQ(modify->text(), "修改物流信息");
    EXPECT_EQ(toggle->text(), "启用/隐藏");

    // The commands for a carrier wait for a selected row.
    EXPECT_TRUE(add->isEnabled());
    // Modify and toggle stay disabled until a row is selected, while add is always available.
    EXPECT_FALSE(modify->isEnabled());
    EXPECT_FALSE(toggle->isEnabled());
    select(*window, 0);
    EXPECT_TRUE(modify->isEnabled());
    EXPECT_TRUE(toggle->isEnabled());

    // The carrier was inserted enabled, so this first toggle disables it.
    toggle->click();
    EXPECT_EQ(prompts_.lastText(), "该物流已被禁用");
    EXPECT_EQ(field("express", "status", id), "0");

    modify->click();
    // editWindow gives the edit window currently open over the carrier window, and null once it
    // has closed.
    CarrierEditWindow* edit = window->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "修改物流信息...");
    EXPECT_EQ(child<QLineEdit>(*edit, "物流公司框")->text(), "顺丰速运");
    // It opens over the carrier window, and cannot be maximised.
    EXPECT_LE((edit->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    EXPECT_FALSE(edit->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Button 2 closes without saving; processEvents lets the work queued by the close run before
    // editWindow is checked.
    child<QPushButton>(*edit, "按钮2")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->editWindow(), nullptr);
    EXPECT_FALSE(modify->isEnabled()) << "the reload clears the selection";

    add->click();
    ASSERT_NE(window->editWindow(), nullptr);
    EXPECT_EQ(window->editWindow()->windowTitle(), "添加物流信息...");
}

TEST_F(CarrierWindowTest, AddsAPickedDefaultCarrierAndRefusesADuplicateName) {
    auto window = open();
    window->addAction()->trigger();
    CarrierEditWindow* edit = window->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "添加物流信息...");
    EXPECT_EQ(child<QPushButton>(*edit, "按钮1")->text(), "添加(&A)");
    auto* status = child<QCheckBox>(*edit, "启用隐藏框");
    // A new carrier starts enabled, and the box text names the state that will be stored.
    EXPECT_TRUE(status->isChecked());
    EXPECT_EQ(status->text(), "启用物流");

    auto* name = child<QLineEdit>(*edit, "物流公司框");
    auto* list = child<QListWidget>(*edit, "列表框1");
    // Typing part of one default carrier's name shows a list holding just that default.
    typeText(name, "韵达");
    ASSERT_TRUE(list->isVisible());
    // The suggestions drop down right under the name box, as wide as it.
    EXPECT_EQ(list->pos(), name->mapTo(edit, QPoint(0, name->height())));
    EXPECT_EQ(list->width(), name->width());
    ASSERT_EQ(list->count(), 1);
    // Down moves from the name box into the list and highlights row 0; Return picks it, filling
    // name, code, COD id and the first address half from the default entry.
    QTest::keyClick(name, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(name->text(), "韵达快运");
    EXPECT_EQ(child<QLineEdit>(*edit, "物流ID框")->text(), "YUNDA");
    EXPECT_EQ(child<QLineEdit>(*edit, "CODID框")->text(), "102");
    // The default's address is split at the number mark: everything before it goes into the first
    // box, nothing follows it, and the number box is ticked.
    EXPECT_TRUE(child<QLineEdit>(*edit, "网址框1")->text().endsWith("/go.php?wen="));
    EXPECT_EQ(child<QLineEdit>(*edit, "网址框2")->text(), "");
    EXPECT_TRUE(child<QCheckBox>(*edit, "单号选择框")->isChecked());
    // Quote, double-quote and backslash characters in the note show that the text reaches the
    // database and the grid unchanged.
    const QString note = "它's \"引号\" \\ 反斜杠";
    child<QLineEdit>(*edit, "物流备注框")->setText(note);
    child<QLineEdit>(*edit, "物流电话框")->setText("95546");
    // Clicking the status box before saving relabels it and makes the stored status 0.
    status->click();
    EXPECT_EQ(status->text(), "隐藏物流");

    child<QPushButton>(*edit, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "添加物流信息成功");
    QCoreApplication::processEvents();
    EXPECT_EQ(window->editWindow(), nullptr);
    ASSERT_EQ(window->grid()->rowCount(), 1) << "the grid reloads when the edit window closes";
    EXPECT_EQ(window->grid()->item(0, 4)->text(), note);
    // With the number box ticked the halves are rejoined with the mark between them.
    EXPECT_TRUE(carrierField("韵达快运", "http").endsWith("/go.php?wen=单号"));
    EXPECT_EQ(carrierField("韵达快运", "fee"), "YUNDA");
    EXPECT_EQ(carrierField("韵达快运", "codid"), "102");
    EXPECT_EQ(carrierField("韵达快运", "tel"), "95546");
    EXPECT_EQ(carrierField("韵达快运", "note"), note);
    EXPECT_EQ(carrierField("韵达快运", "status"), "0");

    // The same name again is refused; the window stays open with the name focused.
    window->addAction()->trigger();
    edit = window->editWindow();
    // hasFocus only reports true for a widget in the active window, so the edit window is made
    // active first.
    QApplication::setActiveWindow(edit);
    name = child<QLineEdit>(*edit, "物流公司框");
    name->setText("韵达快运");
    child<QPushButton>(*edit, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "该物流公司已经存在系统中了，请修改！");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(name->hasFocus());
    // The refusal wrote nothing: the table still holds one carrier.
    EXPECT_EQ(scalar(db_, "select count(*) as v from `express`"), "1");

    // Text the columns cannot keep is refused before anything is written.
    name->setText("新物流");
    // 51 characters in the COD id box trigger the too-long refusal before anything is written.
    child<QLineEdit>(*edit, "CODID框")->setText(QString(51, '9'));
    child<QPushButton>(*edit, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "输入的内容过长或含有无法保存的字符，请修改！");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(scalar(db_, "select count(*) as v from `express`"), "1");
    // Button 2 closes the add window without saving.
    child<QPushButton>(*edit, "按钮2")->click();
    EXPECT_FALSE(edit->isVisible());
}

// Modify mode splits a stored address at the number mark, allows a name another carrier already
// has, and rejoins the halves with a single mark.
TEST_F(CarrierWindowTest, ModifiesACarrierKeepingOnlyTheFirstMark) {
    insertCarrier("甲物流", "http://a.example/");
    // The address holds the mark twice; the first box gets the text before the first mark, the
    // second box the text between the two marks, and the tail after the second mark is lost.
    const QString id = insertCarrier("乙物流", "http://b.example/x=单号&y=单号&z", 0);
    auto window = open();
    select(*window, rowNamed(*window, "乙物流"));
    window->modifyAction()->trigger();
    CarrierEditWindow* edit = window->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "修改物流信息...");
    EXPECT_EQ(child<QPushButton>(*edit, "按钮1")->text(), "修改(&E)");
    // In modify mode the suggestion list stays hidden although the name box is filled.
    EXPECT_FALSE(child<QListWidget>(*edit, "列表框1")->isVisible());
    EXPECT_EQ(child<QLineEdit>(*edit, "网址框1")->text(), "http://b.example/x=");
    EXPECT_EQ(child<QLineEdit>(*edit, "网址框2")->text(), "&y=");
    EXPECT_FALSE(child<QCheckBox>(*edit, "启用隐藏框")->isChecked());
    EXPECT_EQ(child<QCheckBox>(*edit, "启用隐藏框")->text(), "隐藏物流");

    // Renaming to an existing name is accepted in modify mode.
    child<QLineEdit>(*edit, "物流公司框")->setText("甲物流");
    child<QPushButton>(*edit, "按钮1")->click();
    EXPECT_EQ(prompts_.lastText(), "物流信息更新成功");
    EXPECT_EQ(field("express", "name", id), "甲物流");
    // Rejoined with one mark between the halves, the stored address no longer ends in "&z".
    EXPECT_EQ(field("express", "http", id), "http://b.example/x=单号&y=");

    // With the number box unticked only the first half is stored.
    QCoreApplication::processEvents();
    select(*window, 1);
    window->modifyAction()->trigger();
    edit = window->editWindow();
    child<QCheckBox>(*edit, "单号选择框")->setChecked(false);
    child<QPushButton>(*edit, "按钮1")->click();
    // rowIds maps grid rows to carrier ids, so this reads the carrier that row 1 now shows.
    EXPECT_EQ(field("express", "http", window->rowIds()[1]), "http://b.example/x=");
}

// The suggestion list while a name is typed: which defaults it offers and its height, moving
// between box and list by keyboard, a pick that leaves the second address half alone, and hiding
// on no match or lost focus.
TEST_F(CarrierWindowTest, SuggestsDefaultCarriersWhileANameIsTyped) {
    auto window = open();
    window->addAction()->trigger();
    CarrierEditWindow* edit = window->editWindow();
    auto* name = child<QLineEdit>(*edit, "物流公司框");
    auto* list = child<QListWidget>(*edit, "列表框1");
    auto* code = child<QLineEdit>(*edit, "物流ID框");
    auto* address1 = child<QLineEdit>(*edit, "网址框1");
    auto* address2 = child<QLineEdit>(*edit, "网址框2");
    auto* number = child<QCheckBox>(*edit, "单号选择框");

    typeText(name, "快递");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    // Every default whose name contains the typed text is listed, in the defaults' own order.
    EXPECT_EQ(items, QStringList({"天天快递", "CCES快递", "联邦快递", "亚风快递", "全一快递"}));
    EXPECT_EQ(edit->suggestionTargetHeight(), 5 * CarrierEditWindow::kItemHeight);
    // The list reaches its height some time after the items change, so QTRY polls for up to two
    // seconds; 70 is the five items times kItemHeight expected above.
    QTRY_COMPARE_WITH_TIMEOUT(list->height(), 70, 2000);

    // Up from the first item goes back to the name box.
    QApplication::setActiveWindow(edit);
    QTest::keyClick(name, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(name->hasFocus());
    // Back in the name box, the cursor is placed at the end of the text.
    EXPECT_EQ(name->cursorPosition(), name->text().size());

    name->clear();
    // Lower-case "cces" matches no default although one name holds "CCES", so the match is
    // case-sensitive; the list stays visible with no items.
    typeText(name, "cces");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 0);

    // A home page without a mark leaves the second half and the box as they were.
    address2->setText("&keep");
    name->clear();
    typeText(name, "一邦");
    // pickHighlighted applies the current row just as Return would.
    list->setCurrentRow(0);
    edit->pickHighlighted();
    EXPECT_TRUE(address1->text().startsWith("http://"));
    EXPECT_EQ(address2->text(), "&keep");
    EXPECT_TRUE(number->isChecked());
    EXPECT_EQ(code->text(), "EBON");

    // A name no default contains hides the list and clears code and addresses.
    typeText(name, "新");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(code->text(), "");
    EXPECT_EQ(address1->text(), "");
    EXPECT_EQ(address2->text(), "");
    EXPECT_FALSE(number->isChecked());

    // The suggestions close once the focus leaves the name box for another field.
    name->clear();
    typeText(name, "快递");
    ASSERT_TRUE(list->isVisible());
    // The name box takes focus first so that the phone box taking it next counts as focus leaving
    // the name box.
    name->setFocus(Qt::TabFocusReason);
    child<QLineEdit>(*edit, "物流电话框")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace quorvane::testing
