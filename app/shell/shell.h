// The program's course from start to end: the start-up (config.ini or the
// first-run window, appearance, connection values), the shared connection and
// the system settings, the login window and what follows its closing, the
// change of operator, the exit command, the logout and the end of the program.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "db/database.h"
#include "ui/window_tracker.h"

namespace quorvane {
class AppContext;
namespace orders {
class OrdersArea;
}
}  // namespace quorvane

namespace quorvane::shell {

class CaptureCommands;
class LoginWindow;
class MainWindow;
class NewOrderNotice;

class Shell : public QObject {
    Q_OBJECT

  public:
    // Ends the event loop with the program's exit code; by default
    // QCoreApplication::exit. Tests pass their own.
    using EndHook = std::function<void(int code)>;

    explicit Shell(AppContext& context, EndHook endHook = {});
    ~Shell() override;

    AppContext& context() { return context_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    // The order list, detail pane and status commands in the main window.
    orders::OrdersArea& orders() { return *orders_; }
    // The order entry and modification windows opened so far: the program
    // may not exit while one of them is open.
    ui::WindowTracker& openOrderWindows() { return openOrderWindows_; }
    // "在线下载订单" and "检测确认订单" with their progress window.
    CaptureCommands& captureCommands() { return *captureCommands_; }
    // "新订单提示": the looks for other desks' new orders and their balloon.
    NewOrderNotice& newOrderNotice() { return *newOrderNotice_; }
    // The login window while it is open.
    LoginWindow* loginWindow() const;
    // The connection values deciphered at start-up.
    const db::ServerParams& serverSettings() const { return serverSettings_; }

    // The start-up: the first-run window when config.ini is missing, the
    // appearance, the connection values, the main window and the login (at
    // once when it is remembered with automatic login).
    void start();

    // Opens the shared connection and loads the system settings. On failure
    // tells the user and ends the program; false then.
    bool openConnection();
    // Reads the setup row 'system' into the system settings and applies them.
    void loadSystemSettings();

    // "更换用户(&U)": the login window, modal; the connection stays open.
    void changeOperator();
    // "退出系统(&Q)": asks, refuses while an order window is open, logs out and ends.
    void exitCommand();
    // Closes the shop browser, marks the operator offline, closes the connection.
    void logout();
    // Ends the program: every window closes and the end hook runs once.
    void endProgram(int code);

    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

  private:
    LoginWindow* createLoginWindow();
    void loginWindowClosed(LoginWindow* window);

    AppContext& context_;
    EndHook endHook_;
    ui::WindowTracker openOrderWindows_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<orders::OrdersArea> orders_;
    std::unique_ptr<CaptureCommands> captureCommands_;
    std::unique_ptr<NewOrderNotice> newOrderNotice_;
    QPointer<LoginWindow> loginWindow_;
    db::ServerParams serverSettings_;
    bool ended_ = false;
    int exitCode_ = 0;
};

}  // namespace quorvane::shell
