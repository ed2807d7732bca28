// The first-run window: opened by the start-up when config.ini is missing. It
// takes the database server and the first administrator, prepares the
// database (database and tables where missing), adds the administrator with
// the default settings rows, and writes config.ini. With "只配置服务器" ticked
// it only writes the connection values, for a computer that joins a database
// that is already set up; the join code shown in the settings window of a
// desk of the shop, typed into "加入码", brings the shop key along. A full
// initialisation creates the shop key (or keeps the one this user has).
//
// The server fields start with QUORVANE_DEFAULT_DB_HOST, _PORT, _USER,
// _PASSWORD and _NAME when those are set (the local server of scripts/run).
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class FirstRunWindow : public QDialog {
    Q_OBJECT

  public:
    enum class Outcome {
        // Closed without writing config.ini.
        Closed,
        // "取消(&C)": the program ends.
        Cancelled,
        // The database was initialised and config.ini written.
        Initialised,
        // Only config.ini was written.
        Configured,
    };

    explicit FirstRunWindow(AppContext& context, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }

    // The OK button "确定(&O)".
    void confirm();

  private:
    enum class Preparation { Fresh, AlreadySetUp, Stop };

    Preparation prepare();
    void initialise();
    void configureOnly();
    bool serverFieldsComplete() const;
    bool writeServerKeys();
    bool createShopKey();
    bool takeJoinCode();
    bool keepShopKey(const QByteArray& key);
    bool writeRememberedLogin();
    bool writeSetup(const QString& key, const QString& value);
    void configureOnlyToggled(bool ticked);
    void reportConfigWriteFailure();

    AppContext& context_;
    Outcome outcome_ = Outcome::Closed;
    int confirmDepth_ = 0;

    QLineEdit* host_;
    QLineEdit* dbUser_;
    QLineEdit* dbPassword_;
    QLineEdit* port_;
    QLineEdit* dbName_;
    QCheckBox* configureOnly_;
    QLineEdit* joinCode_;
    QGroupBox* adminGroup_;
    QLineEdit* adminLogin_;
    QLineEdit* adminPassword_;
    QLineEdit* adminName_;
    QCheckBox* rememberPassword_;
    QCheckBox* autoLogin_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace quorvane::shell
