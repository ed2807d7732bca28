// The login window "系统登陆": checks an operator's login and password, fills
// the current operator and their settings, marks them online, and remembers
// the login in config.ini when asked: the login name and a login token of
// this desk, never the password (services/remembered_login.h). "忘记此电脑"
// removes what this desk remembers. The same window serves the change of
// operator. What happens when it closes is the shell's business (Shell).
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class Shell;

class LoginWindow : public QDialog {
    Q_OBJECT

  public:
    LoginWindow(AppContext& context, Shell& shell, QWidget* parent);

    // Fills the login from config.ini when the password is remembered;
    // otherwise offers the login name of the latest login.
    void fillRemembered();
    // The remembered login asks to log in without waiting for the button.
    bool autoLoginRequested() const { return autoLoginRequested_; }

    // The login button "确定登陆": true when the operator is logged in (the
    // window is then closed).
    bool login();

    // Set when a change of operator was cancelled.
    bool cancelled() const { return cancelled_; }
    // The public IP address noted at the latest login.
    const QString& loginIp() const { return loginIp_; }

    // Closing is ignored while a login is being checked (the address lookups
    // let window events run meanwhile).
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void cancel();
    void loginTextChanged(const QString& text);
    void endAttempt();
    // Fills the password box as remembered: the old password of an older
    // config.ini, or a stand-in for the login token.
    void fillRememberedPassword();
    // The login token stands for the password: the box still holds its
    // stand-in.
    bool usingToken() const;
    void forgetThisComputer();

    AppContext& context_;
    Shell& shell_;
    QString rememberedLogin_;
    QString rememberedPassword_;
    QString rememberedToken_;
    // Set while the password box shows the token's stand-in; any edit of the
    // box clears it.
    bool tokenInBox_ = false;
    bool autoLoginRequested_ = false;
    bool cancelled_ = false;
    bool verifying_ = false;
    QString loginIp_;

    QLabel* banner_;
    QLineEdit* login_;
    QLineEdit* password_;
    QCheckBox* rememberPassword_;
    QCheckBox* autoLogin_;
    QPushButton* loginButton_;
    QPushButton* cancelButton_;
    QPushButton* forgetButton_;
    QProgressBar* busy_;
};

}  // namespace quorvane::shell
