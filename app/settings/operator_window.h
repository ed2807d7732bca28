// The operator window "用户管理...": administrators add, change and delete the
// operators who may log in. The system always keeps at least one
// administrator.
#pragma once

#include <QDialog>
#include <QList>

#include "db/operator_repository.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::settings {

class OperatorWindow : public QDialog {
    Q_OBJECT

  public:
    explicit OperatorWindow(AppContext& context, QWidget* parent = nullptr);

    // Rebuilds the operator and department lists from the database and shows
    // the operator of id (the first one when empty or not found).
    void reload(const QString& selectId = {});

    // The operators as listed, index-aligned with the login box.
    const QList<db::OperatorRow>& operators() const { return operators_; }

    // The longest login, display name and department the `user` table holds.
    static constexpr int kColumnLength = 50;

  private:
    void showOperator(int index);
    void loginTyped();
    // The input checks before adding and changing; false after a message.
    bool checkInput(bool adding);
    // Whether the selected operator is the only administrator left (refused
    // after a message); nullopt when the table cannot be read.
    std::optional<bool> lastAdministrator();
    db::OperatorValues typedValues() const;
    void addOperator();
    void changeOperator();
    void deleteOperator();
    const db::OperatorRow* selectedOperator() const;

    AppContext& context_;
    db::OperatorRepository repository_;
    QList<db::OperatorRow> operators_;
    // The operator whose login was last selected; changing and deleting act on
    // it even when the login text has been edited since.
    int selected_ = -1;

    QComboBox* loginBox_;
    QLineEdit* passwordBox_;
    QLineEdit* nameBox_;
    QComboBox* departmentBox_;
    QComboBox* groupBox_;
    QPushButton* addButton_;
    QPushButton* changeButton_;
    QPushButton* deleteButton_;
    QPushButton* cancelButton_;
};

}  // namespace quorvane::settings
