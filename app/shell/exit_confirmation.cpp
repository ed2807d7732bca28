/*
 * Builds the close-behaviour dialog and turns the checked radio button into the value read back
 * through choice(). The two radio buttons share one parent, so only one can be checked, and hide
 * starts checked. OK runs confirm and Cancel rejects, which leaves choice_ empty. With remember
 * ticked, confirm writes the choice into the operator's user config and stores the whole config
 * row through the session repository before accepting.
 */
#include "shell/exit_confirmation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "db/session_repository.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shell {

ExitConfirmation::ExitConfirmation(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("确认退出窗口"));
    setWindowTitle(QStringLiteral("确认退出程序.."));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("关闭主窗口时："), this);
    hide_ = new QRadioButton(QStringLiteral("隐藏到任务栏，不退出程序"), this);
    hide_->setObjectName(QStringLiteral("单选框0"));
    // Because hide starts checked and a click can only move the check to the other button, confirm
    // always finds one button checked, so choice_ is set whenever OK is pressed.
    hide_->setChecked(true);
    exit_ = new QRadioButton(QStringLiteral("退出程序"), this);
    exit_->setObjectName(QStringLiteral("单选框1"));
    remember_ = new QCheckBox(QStringLiteral("记住选择，以后不再提示"), this);
    remember_->setObjectName(QStringLiteral("选择框1"));
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("确定按钮"));
    ok->setDefault(true);
    // Cancel keeps the program as it is: the main window stays open.
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("取消按钮"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(remember_);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(hide_);
    layout->addWidget(exit_);
    layout->addLayout(bottom);
    ui::fixSizeToContents(this, QSize());

    connect(ok, &QPushButton::clicked, this, &ExitConfirmation::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ExitConfirmation::confirm() {
    if (hide_->isChecked()) {
        choice_ = core::settings::CloseBehaviour::HideToTray;
    } else if (exit_->isChecked()) {
        choice_ = core::settings::CloseBehaviour::Exit;
    }
    if (choice_ && remember_->isChecked()) {
        core::settings::UserConfig& config = context_.userConfig();
        // Field 4 holds the enum's integer value as text. The in-memory user config keeps the new
        // value even if the database write below fails.
        config.setField(4, QString::number(static_cast<int>(*choice_)));
        // A failure leaves the stored behaviour as it was; the choice still holds for now.
        db::SessionRepository(context_.db())
            .updateConfigValue(context_.currentOperator().id, config.toStored());
    }
    accept();
}

}  // namespace quorvane::shell
