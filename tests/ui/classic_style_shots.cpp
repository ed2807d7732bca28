// Not a test: pictures of the main window, the order entry window and the
// settings window without and with the classic control painting, for looking
// at them side by side. Runs the real shell against a scratch database of the
// test server (start it with scripts/db, as ctest does) and writes
//   <dir>/main_plain.png  main_classic.png
//   <dir>/entry_plain.png entry_classic.png
//   <dir>/settings_plain.png settings_classic.png
//   <dir>/calendar_plain.png calendar_classic.png
// into the folder named by QUORVANE_SHOT_DIR.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDir>
#include <QImage>

#include "shell/main_window.h"
#include "shell_fixture.h"
#include "support/order_fixture.h"

namespace quorvane::testing {
namespace {

class ClassicStyleShots : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
    }
};

QWidget* visibleWindowOfClass(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QByteArray(w->metaObject()->className()).endsWith(className)) {
            return w;
        }
    }
    return nullptr;
}

TEST_F(ClassicStyleShots, MainEntryAndSettingsWindows) {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "set QUORVANE_SHOT_DIR";
    QDir().mkpath(folder);
    const QString names[] = {QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")};
    for (int i = 0; i < 3; ++i) {
        OrderSpec order;
        order.name = names[i];
        order.payDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        order.tOrder = QStringLiteral("2024030112345%1").arg(i);
        order.status = i + 1;
        LineSpec line;
        line.name = QStringLiteral("纯棉T恤");
        insertLine(db_, insertOrder(db_, order), line);
    }
    addOperator("boss", "pw", "老板", true);
    startAndLogIn("boss", "pw");
    shell::MainWindow& main = shell().mainWindow();
    main.resize(1000, 640);
    main.action("订单信息管理(&O)", "添加订单(&A)")->trigger();
    main.action("系统设置(&X)")->trigger();
    settle();
    QWidget* entry = visibleWindowOfClass("EntryWindow");
    QWidget* settings = main.settingsWindow();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(settings, nullptr);

    // The month calendar of the entry window's date box, on its own.
    QCalendarWidget calendar;
    calendar.show();

    auto shoot = [&](const char* suffix) {
        settle();
        const std::pair<QWidget*, const char*> windows[] = {
            {&main, "main"}, {entry, "entry"}, {settings, "settings"}, {&calendar, "calendar"}};
        for (const auto& [window, name] : windows) {
            const QString file = QDir(folder).filePath(QStringLiteral("%1_%2.png").arg(name, suffix));
            EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
        }
    };
    shoot("plain");
    ASSERT_EQ(context().sysutil().xpStyle(0, 1), 1);
    shoot("classic");
    EXPECT_EQ(context().sysutil().xpStyle(0, 0), 1);
}

}  // namespace
}  // namespace quorvane::testing
