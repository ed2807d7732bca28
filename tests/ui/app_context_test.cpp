/*
 * Tests AppContext's module cache and its tracking of order windows, and the ScriptedPrompts
 * helper that tests use in place of message boxes. Each test builds its own context over the
 * build's bin folder, with a config file in a temporary folder that is removed at the end of the
 * test.
 */
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"
#include "ui/app_context.h"

namespace quorvane {
namespace {

TEST(AppContext, SharesOneInstanceOfEachModuleAndReportsMissingOnes) {
    QTemporaryDir dir;
    testing::ScriptedPrompts prompts;
    AppContext context(testing::binDir(), dir.filePath("config.ini"), prompts);
    // The same address on both calls shows the module is loaded once and shared.
    EXPECT_EQ(&context.module("sysutil.so"), &context.module("sysutil.so"));
    EXPECT_EQ(context.sysutil().urlCode("a b"), "a%20b");

    QStringList missing;
    // The handler must be installed before the failing module is asked for, so that the failure is
    // reported to it exactly once with the file name.
    context.setModuleErrorHandler([&missing](const QString& file, const QString&) { missing << file; });
    EXPECT_EQ(context.module("print.so").resolve("LoadOrderStatus"), nullptr);
    EXPECT_EQ(missing, QStringList{"print.so"});
}

TEST(AppContext, KnowsOpenOrderWindows) {
    QTemporaryDir dir;
    testing::ScriptedPrompts prompts;
    AppContext context(testing::binDir(), dir.filePath("config.ini"), prompts);
    EXPECT_FALSE(context.hasOpenOrderWindow());
    // The window is deleted by hand; the context must drop it on destruction, or the final check
    // would read a dangling pointer.
    auto* window = new QWidget;
    context.trackOrderWindow(window);
    EXPECT_FALSE(context.hasOpenOrderWindow()) << "a hidden window is not open";
    window->show();
    EXPECT_TRUE(context.hasOpenOrderWindow());
    delete window;
    EXPECT_FALSE(context.hasOpenOrderWindow());
}

TEST(ScriptedPrompts, AnswersFromTheScriptAndRecords) {
    testing::ScriptedPrompts prompts;
    // One scripted No serves only the first question; the next one, unscripted, gets true.
    prompts.answer(ui::Answer::No);
    EXPECT_FALSE(prompts.askYesNo(QStringLiteral("确定要退出程序？")));
    EXPECT_TRUE(prompts.askYesNo(QStringLiteral("再问一次")));
    prompts.warning(QStringLiteral("警告"));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("确定要退出程序？"), QStringLiteral("再问一次"),
                                            QStringLiteral("警告")}));
    EXPECT_EQ(prompts.messages().last().icon, ui::MessageIcon::Warning);
    prompts.input(QStringLiteral("销售二部"));
    EXPECT_EQ(prompts.inputText(QStringLiteral("请输入部门名称："), {}, {}), QStringLiteral("销售二部"));
    // Inputs are used up like answers: a second inputText with none scripted gives nullopt.
    EXPECT_EQ(prompts.inputText(QStringLiteral("again"), {}, {}), std::nullopt);
}

}  // namespace
}  // namespace quorvane
