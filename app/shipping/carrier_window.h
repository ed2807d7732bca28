// The carrier window "物流管理...": the grid 物流信息表格 of every carrier in
// table `express`, its pop-up menu 右键菜单 (add, enable/hide, modify; delete
// has no action), the same commands as buttons under the grid, and the edit
// window it opens. The grid reloads whenever an
// edit window closes.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "shipping/carrier_edit_window.h"
#include "ui/row_height.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {
class AppContext;
}

namespace quorvane::shipping {

class CarrierWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 380;

    CarrierWindow(AppContext& context, QWidget* owner);

    QTableWidget* grid() const { return grid_; }
    QMenu* contextMenu() const { return menu_; }
    QAction* addAction() const { return add_; }
    QAction* toggleAction() const { return toggle_; }
    QAction* modifyAction() const { return modify_; }
    QAction* deleteAction() const { return delete_; }
    // The edit window while it is open.
    CarrierEditWindow* editWindow() const { return editWindow_; }
    const QStringList& rowIds() const { return rowIds_; }

    void reload();
    // The grid row of the selected carrier (0-based), -1 when none.
    int selectedRow() const;
    // Sets the visibility of the pop-up menu's entries for the selection.
    void prepareMenu();
    void openAdd();
    void openModify();
    void toggleSelected();
    // "删除物流信息": a carrier nothing refers to is deleted after a question.
    void deleteSelected();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void openEditWindow(bool addMode);
    void stretchNoteColumn();
    void fitRows();
    // The buttons for a carrier are enabled while a row is selected.
    void enableRowButtons();

    AppContext& context_;
    QTableWidget* grid_;
    QMenu* menu_;
    QAction* add_;
    QAction* toggle_;
    QAction* modify_;
    QAction* delete_;
    QPushButton* modifyButton_;
    QPushButton* toggleButton_;
    QPushButton* deleteButton_;
    QPlainTextEdit* fittingEdit_;
    ui::RowHeightFitter fitter_;
    QStringList rowIds_;
    bool addMode_ = false;
    bool stretching_ = false;
    QPointer<CarrierEditWindow> editWindow_;
};

}  // namespace quorvane::shipping
