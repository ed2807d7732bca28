// The progress window of a long run (the online download, the completion
// check): window-modal over the window that started the run, with a label
// naming where the run is, a bar and a "取消" button. Pressing "取消",
// Escape or closing the window only asks the run to stop; the window stays
// up, saying so, until the run reaches its next safe point and ends.
#pragma once

#include <QProgressDialog>

namespace quorvane::ui {

class RunProgressDialog : public QProgressDialog {
    Q_OBJECT

  public:
    RunProgressDialog(const QString& caption, QWidget* owner);

    // Shows the window (at once) with this label; maximum 0 gives a busy bar.
    void showStep(const QString& text, int value, int maximum);
    bool cancelRequested() const { return cancelRequested_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void requestCancel();

    bool cancelRequested_ = false;
};

}  // namespace quorvane::ui
