// The main window after a login: menus, operator combo, layout, module
// commands, the close behaviours and the exit command, against the test server.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>

#include "shell/exit_confirmation.h"
#include "shell/first_steps_hint.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "support/order_fixture.h"
#include "support/program_folder.h"
#include "support/test_environment.h"
#include "ui/operator_combo.h"

namespace quorvane::testing {
namespace {

using shell::ExitConfirmation;
using shell::MainWindow;

// Shared fixture for the main-window tests; SetUp leaves a built shell and a written server
// config, and configValue reads back what the shell stores per operator.
class MainWindowTest : public ShellFixture {
  protected:
    // Order matters: the base fixture prepares the database and scratch area before makeShell
    // builds the shell, and the server config is written from the scratch parameters only after
    // that.
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
    }
    MainWindow& main() { return shell().mainWindow(); }
    QString configValue(const QString& id) {
        // Looks up the operator's row in `config` by its uid; the caller passes the id that
        // addOperator returned.
        db::Query q = db_.run("select `value` from `config` where `uid` = ?", {id});
        // A missing row yields the marker "(no row)" rather than an empty string, so a failed
        // comparison shows clearly that no row exists instead of an empty value.
        return q.next() ? q.text("value") : QStringLiteral("(no row)");
    }
};

// Checks the menu bar's top-level captions in order, then the items of every named menu, including
// the tray menu and the order grid's two context menus, which main().menu() finds by name.
TEST_F(MainWindowTest, HasEveryMenuOfTheTable) {
    const QStringList mainMenus = {"系统信息管理(&C)", "订单信息管理(&O)", "物流信息管理(&E)",
                                   "单据打印管理(&R)", "数据统计管理(&T)", "产品信息管理(&P)",
                                   "关于(&H)"};
    QStringList captions;
    for (QAction* action : main().menuBar()->actions()) {
        captions << action->text();
    }
    EXPECT_EQ(captions, mainMenus);
    // Each entry pairs a menu name with its exact action texts in order; "订单状态调整" appears both as
    // an item of the first context menu and as a menu of its own.
    const std::pair<const char*, QStringList> items[] = {
        {"系统信息管理(&C)", {"系统设置(&X)", "用户管理(&M)", "更换用户(&U)", "网店浏览器", "退出系统(&Q)"}},
        {"订单信息管理(&O)",
         {"添加订单(&A)", "订单状态(&Z)", "在线下载订单", "修改订单(&E)", "删除/隐藏订单(&D)", "评价客户(&R)",
          "联系客户(&M)", "新订单提示", "检测确认订单", "过滤临时订单", "订单转正"}},
        {"物流信息管理(&E)", {"输入物流信息(&W)", "查看物流信息", "重新操作发货", "常用物流管理"}},
        {"单据打印管理(&R)", {"快递单打印", "发货单打印", "销售单打印", "快递打印模板", "寄件地址设置"}},
        {"数据统计管理(&T)", {"订单统计", "产品统计"}},
        {"产品信息管理(&P)", {"添加产品(&A)", "管理产品(&E)", "批量导入产品", "产品分类管理"}},
        {"关于(&H)", {"帮助", "错误报告", "在线更新", "程序信息"}},
        {"托盘菜单", {"打开主窗口(&O)", "添加新订单(&A)", "退出管理系统(&Q)"}},
        {"表格1右键菜单",
         {"操作发货(&W)", "查看物流(&S)", "重新发货(&Q)", "打印快递单(&P)", "打印发货单(&I)", "修改订单(&E)",
          "订单状态调整", "在浏览器中查看", "转正式订单(&T)", "删除订单(&D)", "评价客户(&R)", "联系客户(&C)",
          "订单历史"}},
        {"订单状态调整",
         {"买家已付款", "货到付款", "卖家已发货", "物流代收款", "买家已确认", "物流已回款", "卖家已评价",
          "卖家已评价"}},
        {"表格1右键菜单2", {"合并多条订单", "订单批量发货", "订单批量评价", "批量打印快递单"}},
    };
    for (const auto& [menu, expected] : items) {
        QMenu* found = main().menu(menu);
        // ASSERT, not EXPECT, because the loop reads found->actions() right after and a null menu
        // would crash it.
        ASSERT_NE(found, nullptr) << menu;
        QStringList texts;
        for (QAction* action : found->actions()) {
            texts << action->text();
        }
        EXPECT_EQ(texts, expected) << menu;
    }
    // The same caption in two menus must be two separate QAction objects, so action(menu, text)
    // resolves within the given menu.
    EXPECT_NE(main().action("表格1右键菜单", "修改订单(&E)"),
              main().action("订单信息管理(&O)", "修改订单(&E)"));
    EXPECT_TRUE(main().action("新订单提示")->isCheckable());
    EXPECT_TRUE(main().action("过滤临时订单")->isCheckable());
}

// Logs in as a non-admin clerk and checks which actions are hidden or only disabled, and how the
// operator combo is filled and locked.
TEST_F(MainWindowTest, APlainOperatorLosesTheRestrictedItemsAndTheOtherOperators) {
    addOperator("boss", "pw", "老板", true);
    addOperator("clerk", "pw", "店员", false);
    // The `setup` row is inserted before makeShell is called again, so the rebuilt shell starts
    // with this system setting present.
    db_.run("insert into `setup` (`projet`, `value`) values ('system', '0|0|0')");
    makeShell();
    // The order area's operator combo, filled when somebody logs in.
    auto* combo = new QComboBox(main().filterBar());
    // The name is set before login, presumably so code that looks the combo up by name can find
    // it.
    combo->setObjectName("客服组合框");
    // Connected before startAndLogIn so the combo is filled as part of the login itself.
    QObject::connect(&main(), &MainWindow::operatorLoggedIn,
                     [this, combo] { ui::fillOperatorCombo(combo, true, context()); });
    startAndLogIn("clerk", "pw");
    ASSERT_EQ(context().currentOperator().name, "店员");

    for (const char* hidden : {"用户管理(&M)", "删除/隐藏订单(&D)", "删除订单(&D)", "订单转正",
                               "转正式订单(&T)", "订单状态调整"}) {
        // Each action must exist before its visibility is read, so a missing action fails with its
        // name instead of dereferencing null.
        ASSERT_NE(main().action(hidden), nullptr) << hidden;
        EXPECT_FALSE(main().action(hidden)->isVisible()) << hidden;
    }
    for (const char* disabled : {"寄件地址设置", "常用物流管理", "快递打印模板"}) {
        // These stay visible and are only disabled, unlike the hidden group above.
        EXPECT_TRUE(main().action(disabled)->isVisible()) << disabled;
        EXPECT_FALSE(main().action(disabled)->isEnabled()) << disabled;
    }
    EXPECT_TRUE(main().action("系统设置(&X)")->isVisible());
    EXPECT_TRUE(main().action("更换用户(&U)")->isEnabled());

    // With the first argument true the combo gains a leading "显示所有" entry, so two operators plus
    // it give 3 items.
    EXPECT_EQ(combo->itemText(0), "显示所有");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "店员");
    EXPECT_FALSE(combo->isEnabled()) << "no permission to enter orders for others";

    // An administrator (or permission 1) chooses freely.
    context().currentOperator().admin = "1";
    ui::fillOperatorCombo(combo, false, context());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "店员");
    EXPECT_TRUE(combo->isEnabled());
}

// Drives the window through two resizes and checks the pixel layout of the filter bar, both grids,
// the picture box and the status bar.
TEST_F(MainWindowTest, LaysOutTheGridsStatusBarAndPictureBox) {
    addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    EXPECT_EQ(main().windowTitle(), "Quorvane");
    int layouts = 0;
    QObject::connect(&main(), &MainWindow::layoutChanged, [&layouts] { ++layouts; });
    // Twelve columns of 50 pixels each give fixed numbers for the width arithmetic below.
    auto* lines = new QStandardItemModel(0, 12, &main());
    main().lineGrid()->setModel(lines);
    for (int column = 0; column < 12; ++column) {
        main().lineGrid()->setColumnWidth(column, 50);
    }
    main().resize(800, 600);
    settle();
    // 800 is narrower than the minimum, so the window is clamped to kMinimumWidth.
    EXPECT_EQ(main().width(), MainWindow::kMinimumWidth);
    main().resize(1100, 700);
    settle();
    EXPECT_GE(layouts, 1);

    const int clientHeight = main().centralWidget()->height();
    const QRect orders = main().orderGrid()->geometry();
    const QRect lineGrid = main().lineGrid()->geometry();
    EXPECT_EQ(main().filterBar()->geometry(), QRect(0, 0, 1100, 35));
    // The order grid takes whatever height is left: for a client height of 600 it gets 600 + 17 -
    // 210 = 407, and the line grid then starts at 407 + 37 = 444 and ends at 600.
    EXPECT_EQ(orders, QRect(0, 35, 1100, clientHeight + 17 - 210));
    EXPECT_EQ(lineGrid, QRect(0, orders.height() + 37, 1100, 156));
    EXPECT_EQ(lineGrid.bottom() + 1, clientHeight) << "the line grid ends where the status bar begins";
    EXPECT_EQ(main().pictureBox()->parentWidget(), main().lineGrid());
    // The line grid's spec column (4) takes the width the others leave.
    auto columnsBeforePicture = [this] {
        int left = 0;
        for (int column = 0; column < 10; ++column) {
            left += main().lineGrid()->columnWidth(column);
        }
        return left;
    };
    // Column 4 absorbs the remaining width: 1100 - 11 × 50 - 22 = 528, where 22 pixels go to the
    // frame.
    EXPECT_EQ(main().lineGrid()->columnWidth(4), 1100 - 11 * 50 - 22);
    // The picture box overlays the line grid, one pixel left of where column 10 starts, 25 pixels
    // down, and is 125 by 124.
    EXPECT_EQ(main().pictureBox()->geometry(), QRect(columnsBeforePicture() - 1, 25, 125, 124));
    main().lineGrid()->setColumnWidth(10, 80);
    EXPECT_EQ(main().pictureBox()->x(), columnsBeforePicture() - 1);
    // Widening column 10 to 80 shrinks column 4, so columns 0–9 sum to 1100 - 80 - 50 - 22 = 948
    // and the box moves to 947.
    EXPECT_EQ(main().pictureBox()->x(), 1100 - 80 - 50 - 22 - 1) << "columns 10 and 11 and the frame";

    QStatusBar* bar = main().statusBar();
    EXPECT_EQ(bar->objectName(), "状态条1");
    main().setStatusText(7, "正在读取订单...");
    EXPECT_EQ(main().statusText(7), "正在读取订单...");
    EXPECT_EQ(main().progressBar()->parentWidget(), bar);
    const QRect part7 = bar->findChild<QLabel*>("状态条1部分7")->geometry();
    // The progress bar sits over status part 7, inset 2 pixels at the top and at the bottom.
    EXPECT_EQ(main().progressBar()->geometry(), part7.adjusted(0, 2, 0, -2));
    EXPECT_FALSE(main().fittingEdit()->isVisible());
    EXPECT_EQ(main().fittingEdit()->objectName(), "编辑框1");
}

// A program folder without about.so; print.so is the built one.
class MainWindowWithoutAboutTest : public MainWindowTest {
  protected:
    // The link puts the built print.so into an otherwise empty folder, so only about.so is absent.
    void SetUp() override {
        ASSERT_TRUE(
            QFile::link(QDir(binDir()).filePath("print.so"), QDir(folder_.path()).filePath("print.so")));
        // programFolder_ is set before MainWindowTest::SetUp, whose makeShell builds the shell, so
        // the shell is created with this folder.
        programFolder_ = folder_.path();
        MainWindowTest::SetUp();
    }
    ProgramFolder folder_;
};

TEST_F(MainWindowWithoutAboutTest, AMissingModuleShowsItsBoxAndTheProgramGoesOn) {
    addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    // Login prompts are discarded so that exactly one message, the one from the trigger, is
    // counted.
    prompts_.clear();
    main().action("程序信息")->trigger();
    ASSERT_EQ(prompts_.messages().size(), 1);
    const services::Message& box = prompts_.messages().first();
    EXPECT_EQ(box.text, "找不到模块文件 about.so，它应在文件夹 " + folder_.path() +
                            " 中。重新安装本程序即可恢复该文件。");
    // The title starts with the running executable's file name, followed by two spaces, a dash,
    // two spaces and the fixed suffix.
    EXPECT_EQ(box.title, QFileInfo(QCoreApplication::applicationFilePath()).fileName() + "  -  损坏的图像");
    EXPECT_EQ(box.icon, services::MessageIcon::Error);
    // The missing module is reported but does not end the shell.
    EXPECT_FALSE(shell().ended());

    // Commands on the selected order do nothing without one, and call print.so with one.
    prompts_.clear();
    // No selected-order source has been set yet, so the command does nothing and shows no prompt.
    main().action("订单状态(&Z)")->trigger();
    EXPECT_TRUE(prompts_.texts().isEmpty());
    // A source that returns an empty optional also makes the command do nothing.
    main().setSelectedOrderSource([] { return std::optional<shell::SelectedOrder>(); });
    main().action("销售单打印")->trigger();
    EXPECT_TRUE(prompts_.texts().isEmpty());
    main().setSelectedOrderSource([] {
        shell::SelectedOrder order;
        order.id = "17";
        return std::optional(order);
    });
    // The module reads order 17 on the program's connection; there is none, and
    // it says so in a box of its own that leaves the program running.
    main().action("打印发货单(&I)")->trigger();
    EXPECT_TRUE(prompts_.texts().isEmpty());
    QMessageBox* notFound = nullptr;
    // The module's box does not go through prompts_, so the visible top-level QMessageBox is
    // searched for directly; if several are visible, the last one found is kept.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible()) {
            notFound = shown;
        }
    }
    ASSERT_NE(notFound, nullptr);
    EXPECT_TRUE(notFound->text().contains("17")) << notFound->text().toStdString();
    notFound->close();
    EXPECT_FALSE(shell().ended());
}

// The operator's config "0|1|1|0" starts the close behaviour at HideToTray; the test then walks
// through hide, ask, cancel and a remembered exit.
TEST_F(MainWindowTest, CloseHidesFirstThenAsksAndExitMarksTheOperatorOffline) {
    const QString id = addOperator("boss", "pw", "老板", true, "0|1|1|0");
    startAndLogIn("boss", "pw");
    ASSERT_EQ(main().closeBehaviour(), core::settings::CloseBehaviour::HideToTray);
    main().showMaximized();
    settle();
    EXPECT_TRUE(main().wasMaximised());
    // close() returns false because the window only hides, and the shell keeps running.
    EXPECT_FALSE(main().close());
    settle();
    EXPECT_FALSE(shell().ended());
    // Where no tray exists the window is minimised instead, so it can still be reached.
    if (MainWindow::trayAvailable()) {
        EXPECT_FALSE(main().isVisible());
    } else {
        // No notification area: minimised, never hidden out of reach.
        EXPECT_TRUE(main().isMinimized());
        EXPECT_TRUE(main().isVisible());
    }
    // After the first hide the in-memory behaviour switches to Ask for the next close.
    EXPECT_EQ(main().closeBehaviour(), core::settings::CloseBehaviour::Ask);
    main().restoreFromTray();
    EXPECT_FALSE(main().isMinimized());
    EXPECT_TRUE(main().isMaximized()) << "back as it was before";
    main().showNormal();
    settle();
    // Restoring to normal clears the remembered maximised state.
    EXPECT_FALSE(main().wasMaximised());

    // Behaviour 2: the confirmation window; closed without 确定(&O) nothing happens.
    whenModal<ExitConfirmation>([](ExitConfirmation* w) {
        EXPECT_EQ(w->windowTitle(), "确认退出程序..");
        w->reject();
    });
    EXPECT_FALSE(main().close());
    EXPECT_FALSE(shell().ended());
    EXPECT_EQ(configValue(id), "0|1|1|0");

    // "取消(&C)" as well: the window stays, nothing is stored.
    whenModal<ExitConfirmation>([](ExitConfirmation* w) {
        w->findChild<QRadioButton*>("单选框1")->setChecked(true);
        w->findChild<QPushButton*>("取消按钮")->click();
    });
    EXPECT_FALSE(main().close());
    EXPECT_FALSE(shell().ended());
    // Cancel discards the radio choice too, so the behaviour stays Ask.
    EXPECT_EQ(main().closeBehaviour(), core::settings::CloseBehaviour::Ask);

    // "退出程序" remembered: stored as the operator's behaviour, logged out, ended.
    whenModal<ExitConfirmation>([](ExitConfirmation* w) {
        w->findChild<QRadioButton*>("单选框1")->setChecked(true);
        w->findChild<QCheckBox*>("选择框1")->setChecked(true);
        w->findChild<QPushButton*>("确定按钮")->click();
    });
    // Checked first so the later "0" is shown to come from this exit and not from an earlier
    // state.
    ASSERT_EQ(userValue(id, "online"), "1");
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(shell().ended());
    EXPECT_EQ(endCodes_, QList<int>{0});
    // With the remember box ticked, the stored string's last field changes from 0 to 1.
    EXPECT_EQ(configValue(id), "0|1|1|1");
    EXPECT_EQ(userValue(id, "online"), "0");
    // Ending the shell also closes the program's database connection.
    EXPECT_FALSE(context().db().isOpen());
}

// On a desk with no orders the first-steps hint is shown, each of its buttons opens its window,
// and the hint goes away once an order exists.
TEST_F(MainWindowTest, ANewDeskShowsTheFirstStepsUntilAnOrderExists) {
    addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    auto* hint = main().findChild<shell::FirstStepsHint*>("首次使用提示");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    auto* text = hint->findChild<QLabel*>("首次使用提示文字");
    EXPECT_TRUE(text->text().contains("系统设置")) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains("常用物流管理"));
    EXPECT_FALSE(text->text().contains("已完成"));

    // Each button opens its window.
    hint->findChild<QPushButton*>("添加常用物流按钮")->click();
    settle();
    auto* carriers = main().findChild<QWidget*>("物流管理");
    ASSERT_NE(carriers, nullptr);
    EXPECT_TRUE(carriers->isVisible());
    carriers->close();
    hint->findChild<QPushButton*>("添加网店帐号按钮")->click();
    ASSERT_NE(main().settingsWindow(), nullptr);
    EXPECT_TRUE(main().settingsWindow()->isVisible());
    main().settingsWindow()->close();

    // A shop account marks its step done; the first order ends the hint at the next search.
    ASSERT_TRUE(
        db_.run("insert into `account` (`login_id`, `login_pass`, `type`) values ('shop', 'x', 0)").ok());
    // The refresh action reruns the search, and the hint text is rebuilt at that point.
    main().findChild<QAction*>("刷新订单列表")->trigger();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(text->text().contains("网店帐号（下载订单、识别交易页面时使用）（已完成）"))
        << text->text().toStdString();
    // A default OrderSpec is enough, since any order ends the hint at the next refresh.
    insertOrder(db_, OrderSpec{});
    main().findChild<QAction*>("刷新订单列表")->trigger();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(MainWindowTest, ExitIsRefusedWhileAnOrderWindowIsOpenAndMarksTheOperatorOffline) {
    const QString id = addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    auto* entryWindow = new QWidget;
    // Tracking the window makes it count as an open order window, which blocks exit.
    shell().openOrderWindows().track(entryWindow);
    entryWindow->show();

    prompts_.clear();
    // Answering No to the confirmation stops the exit before the open-window check is reached.
    prompts_.answer(services::Answer::No);
    main().action("退出系统(&Q)")->trigger();
    EXPECT_EQ(prompts_.texts(), QStringList{"确定要退出程序？"});
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::Information);
    EXPECT_EQ(prompts_.messages().first().buttons, services::Buttons::YesNo);
    EXPECT_FALSE(shell().ended());

    prompts_.clear();
    main().action("退出系统(&Q)")->trigger();
    // The warning follows the confirmation, which shows the open-window check runs only after the
    // user confirms.
    EXPECT_EQ(prompts_.texts(),
              (QStringList{"确定要退出程序？", "您还有未关闭的窗口！，请先关闭所有的窗口再退出！"}));
    EXPECT_EQ(prompts_.messages().last().icon, services::MessageIcon::Warning);
    EXPECT_FALSE(shell().ended());
    // A refused exit leaves the operator online and the connection open.
    EXPECT_EQ(userValue(id, "online"), "1");
    EXPECT_TRUE(context().db().isOpen());

    // Deleting the window removes it from the tracked set, so the next exit passes the check.
    delete entryWindow;
    prompts_.clear();
    // The tray menu's exit follows the same path: confirmation, marking the operator offline,
    // closing the connection and hiding the window.
    main().action("退出管理系统(&Q)")->trigger();  // the tray menu's exit
    EXPECT_EQ(prompts_.texts(), QStringList{"确定要退出程序？"});
    EXPECT_TRUE(shell().ended());
    EXPECT_EQ(endCodes_, QList<int>{0});
    EXPECT_EQ(userValue(id, "online"), "0");
    EXPECT_FALSE(context().db().isOpen());
    EXPECT_FALSE(main().isVisible());
}

}  // namespace
}  // namespace quorvane::testing
