// The sender-address window driven through its form and buttons, and print.so
// itself: its exports open the windows on the program's connection.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <dlfcn.h>

#include "address_window.h"
#include "db/address_repository.h"
#include "document_preview_window.h"
#include "print_fixture.h"
#include "quorvane_modules.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// Fixture built on PrintTest, whose db_ the windows under test work on. Its helpers find a child
// widget by object name and record a failure naming it when it is absent.
class PrintWindowsTest : public PrintTest {
  protected:
    // ASSERT_NE in a void helper returns only from the helper. A missing box records a failure,
    // with its name streamed into the message, and the calling test goes on.
    static void fill(QWidget& window, const QString& box, const QString& text) {
        auto* edit = window.findChild<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << box.toStdString();
        edit->setText(text);
    }
    // Same lookup for a QPushButton. click() emits clicked at once, so with direct connections the
    // window's reaction is finished when the helper returns.
    static void click(QWidget& window, const QString& button) {
        auto* push = window.findChild<QPushButton*>(button);
        ASSERT_NE(push, nullptr) << button.toStdString();
        push->click();
    }
    // The windows show their messages and questions through this object. lastText() reads the last
    // message shown, and answer() sets the reply given to the delete button's confirmation.
    ScriptedPrompts prompts_;
};

// The grid starts empty because the fixture's database holds no address. The first address added
// takes the default mark (√ in column 0), and deleting the default passes the mark to the row
// left.
TEST_F(PrintWindowsTest, AddressWindowAddsRefusesAndMovesTheDefault) {
    print::AddressWindow addressWindow(db_, prompts_, nullptr);
    QWidget* window = &addressWindow;
    auto* grid = window->findChild<QTableWidget*>("地址表格");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 0);

    // Both loops enter the same sender and address under different names, and each click adds one
    // row.
    for (const QString& name : {QStringLiteral("门店"), QStringLiteral("仓库")}) {
        fill(*window, "名称框", name);
        fill(*window, "寄件人框", "王小二");
        fill(*window, "地址框", "杭州市西湖区文三路100号");
        click(*window, "添加按钮");
    }
    // Only the second add's message is left to read, because each message replaces the one before.
    EXPECT_EQ(prompts_.lastText(), "寄件地址添加成功！");
    ASSERT_EQ(grid->rowCount(), 2);
    // Row 0 is the first address added, so it holds the default mark and row 1 holds none.
    EXPECT_EQ(grid->item(0, 0)->text(), "√");
    EXPECT_EQ(grid->item(1, 0)->text(), "");

    // 13 characters against the 12-character limit: the add is refused with a message naming the
    // field and both counts, and the grid keeps its 2 rows.
    fill(*window, "手机框", "1381234567890");
    click(*window, "添加按钮");
    EXPECT_EQ(prompts_.lastText(), "手机最多12个字符，现在是13个");
    EXPECT_EQ(grid->rowCount(), 2);

    // Selecting a row loads its values back into the form, which the name check reads. Set-default
    // then acts on that selected row, moving the mark from row 0 to row 1.
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(window->findChild<QLineEdit*>("名称框")->text(), "仓库");
    click(*window, "设为默认按钮");
    EXPECT_EQ(grid->item(0, 0)->text(), "");
    EXPECT_EQ(grid->item(1, 0)->text(), "√");

    // Row 1 is now the default. Answering Yes to the confirmation lets the delete go through, and
    // the one row left must receive the mark.
    grid->setCurrentCell(1, 1);
    prompts_.answer(services::Answer::Yes);
    click(*window, "删除按钮");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "√") << "the remaining address became the default";
}

// print.so is loaded from the build folder and its exports are called with the test's connection.
// Each window they open is found afterwards among the visible top-level widgets, not taken from a
// return value.
TEST_F(PrintWindowsTest, TheModuleOpensItsWindowsOnTheProgramsConnection) {
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here with dlerror's
    // text. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    void* module =
        dlopen(QDir(binDir()).filePath("print.so").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // decltype of each function declared in quorvane_modules.h gives the pointer its exact
    // signature. dlsym returns null for an absent export, which the combined check below catches.
    auto* loadAddress = reinterpret_cast<decltype(&Loadaddress)>(dlsym(module, "Loadaddress"));
    auto* loadStatus = reinterpret_cast<decltype(&LoadOrderStatus)>(dlsym(module, "LoadOrderStatus"));
    auto* loadNote = reinterpret_cast<decltype(&LoadOrderPrint)>(dlsym(module, "LoadOrderPrint"));
    auto* loadWaybill = reinterpret_cast<decltype(&Loadprint)>(dlsym(module, "Loadprint"));
    auto* loadBatch = reinterpret_cast<decltype(&LoadBatchPrint)>(dlsym(module, "LoadBatchPrint"));
    ASSERT_TRUE(loadAddress && loadStatus && loadNote && loadWaybill && loadBatch);

    // An order with one goods line gives the note and waybill windows something to show.
    const QString order = insertOrder(db_, OrderSpec{});
    insertLine(db_, order, lineOf("0", "0", "帆布包", "大", "蓝", "45", "1", "45", "0"));
    // The address of the test's own Database object is passed as the opaque connection handle, so
    // the windows read the rows the test just inserted.
    const auto conn = reinterpret_cast<QuorvaneConnection>(&db_);
    const QByteArray id = order.toUtf8();  // ASCII digits: the same bytes in GBK
    loadAddress(conn);
    loadStatus(conn, id.constData());
    loadNote(conn, id.constData(), "", "", "", "", "", "EPSON-LQ");
    loadWaybill(conn, id.constData(), "0", "EPSON-LQ");
    loadWaybill(conn, "0", "0", "");
    // The batch export takes '|'-separated order ids; here it gets the same order twice.
    const QByteArray both = id + "|" + id;
    loadBatch(conn, both.constData(), "0", "");
    QStringList titles;
    QList<QWidget*> opened;
    // Only visible top-level widgets count, so hidden leftovers from earlier tests are ignored.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            titles << widget->windowTitle();
            opened << widget;
        }
    }
    // Sorting makes the comparison independent of the order topLevelWidgets lists the windows in.
    // Six titles are expected for the six calls.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"发货单打印", "寄件地址设置", "快递单打印", "快递打印模板",
                                   "批量打印快递单", "订单状态"}));
    for (QWidget* widget : opened) {
        if (auto* preview = qobject_cast<print::DocumentPreviewWindow*>(widget)) {
            // No printer on the test machine: only the PDF, said in the status line.
            EXPECT_TRUE(preview->statusText().contains("只能导出PDF")) << preview->statusText().toStdString();
        }
        // Each window is closed, then the posted DeferredDelete events are processed, so windows
        // that deleteLater themselves on close are gone before the test ends.
        widget->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace quorvane::testing
