// The window "确认退出程序..": asks what closing the main window does (hide to
// the tray or exit) and can store the choice as the operator's close behaviour.
// "取消(&C)" closes it without a choice, so the main window stays open.
#pragma once

#include <QDialog>

#include <optional>

#include "core/settings/settings_text.h"

class QCheckBox;
class QRadioButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class ExitConfirmation : public QDialog {
    Q_OBJECT

  public:
    ExitConfirmation(AppContext& context, QWidget* parent);

    // The choice made with "确定(&O)"; none when the window was closed otherwise.
    std::optional<core::settings::CloseBehaviour> choice() const { return choice_; }

    // The button "确定(&O)".
    void confirm();

  private:
    AppContext& context_;
    QRadioButton* hide_;
    QRadioButton* exit_;
    QCheckBox* remember_;
    std::optional<core::settings::CloseBehaviour> choice_;
};

}  // namespace quorvane::shell
