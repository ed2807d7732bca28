#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "services/session.h"
#include "support/qt_printers.h"
#include "support/scripted_prompts.h"
#include "support/test_environment.h"

namespace quorvane {
namespace {

TEST(Session, SharesOneInstanceOfEachModuleAndReportsMissingOnes) {
    QTemporaryDir dir;
    testing::ScriptedPrompts prompts;
    services::Session session(testing::binDir(), dir.filePath("config.ini"), prompts);
    EXPECT_EQ(&session.module("sysutil.so"), &session.module("sysutil.so"));
    EXPECT_EQ(session.sysutil().urlCode("a b"), "a%20b");

    QStringList missing;
    // A module that cannot be loaded is reported through this handler with its file name, and
    // resolving any symbol in it yields null.
    session.setModuleErrorHandler([&missing](const QString& file, const QString&) { missing << file; });
    EXPECT_EQ(session.module("absent.so").resolve("loadabout"), nullptr);
    EXPECT_EQ(missing, QStringList{"absent.so"});
}

TEST(ScriptedPrompts, AnswersFromTheScriptAndRecords) {
    testing::ScriptedPrompts prompts;
    prompts.answer(services::Answer::No);
    EXPECT_FALSE(prompts.askYesNo(QStringLiteral("确定要退出程序？")));
    // The scripted No answers only the first question; once it is spent, the next yes/no question
    // gets yes.
    EXPECT_TRUE(prompts.askYesNo(QStringLiteral("再问一次")));
    prompts.warning(QStringLiteral("警告"));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("确定要退出程序？"), QStringLiteral("再问一次"),
                                            QStringLiteral("警告")}));
    EXPECT_EQ(prompts.messages().last().icon, services::MessageIcon::Warning);
    prompts.input(QStringLiteral("销售二部"));
    EXPECT_EQ(prompts.inputText(QStringLiteral("请输入部门名称："), {}, {}), QStringLiteral("销售二部"));
    // The scripted input is likewise used once, so the second request returns no text at all.
    EXPECT_EQ(prompts.inputText(QStringLiteral("again"), {}, {}), std::nullopt);
}

}  // namespace
}  // namespace quorvane
