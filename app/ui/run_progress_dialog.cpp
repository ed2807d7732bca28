#include "ui/run_progress_dialog.h"

#include <QCloseEvent>
#include <QPushButton>

namespace quorvane::ui {

RunProgressDialog::RunProgressDialog(const QString& caption, QWidget* owner) : QProgressDialog(owner) {
    setObjectName(QStringLiteral("进度窗口"));
    setWindowTitle(caption);
    setWindowModality(Qt::WindowModal);
    // Shown by the run itself when it starts, and kept until it ends.
    setMinimumDuration(0);
    setAutoReset(false);
    setAutoClose(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("取消按钮"));
    setCancelButton(cancel);
    setMinimumWidth(420);
    // The dialog's own cancel slot would reset and hide the window while the
    // run is still finishing its current order.
    disconnect(this, &QProgressDialog::canceled, this, &QProgressDialog::cancel);
    connect(this, &QProgressDialog::canceled, this, &RunProgressDialog::requestCancel);
    // No showing by the dialog's own timer: a run without work shows nothing.
    reset();
    hide();
}

void RunProgressDialog::showStep(const QString& text, int value, int maximum) {
    if (!cancelRequested_) {
        setLabelText(text);
    }
    setRange(0, maximum);
    setValue(value);
    if (!isVisible()) {
        show();
    }
}

void RunProgressDialog::closeEvent(QCloseEvent* event) {
    requestCancel();
    event->ignore();
}

void RunProgressDialog::reject() {
    requestCancel();
}

void RunProgressDialog::requestCancel() {
    if (cancelRequested_) {
        return;
    }
    cancelRequested_ = true;
    setLabelText(QStringLiteral("正在取消，当前订单处理完毕后停止，已保存的订单保留……"));
    if (auto* button = findChild<QPushButton*>(QStringLiteral("取消按钮"))) {
        button->setEnabled(false);
    }
}

}  // namespace quorvane::ui
