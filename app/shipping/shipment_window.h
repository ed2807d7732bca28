// The shipment-records window "物流信息查询": the shipments of the order
// selected in the main order grid in 物流查询表格, their note in 备注编辑框,
// and the edit area 分组框1 to add or modify one, with the carrier look-up
// 列表框1 (names) / 列表框2 (their tracking templates). The pop-up menu
// 物流信息右键 tracks, copies, modifies, adds and deletes.
//
// The window is not modal: every command asks for the selected order at the
// moment it runs.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

#include "ui/row_height.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {
class AppContext;
}

namespace quorvane::shipping {

class ShipmentWindow : public QWidget {
    Q_OBJECT

  public:
    enum class Mode { Add, Modify };
    static constexpr int kWidth = 500;
    static constexpr int kViewHeight = 220;
    static constexpr int kEditHeight = 320;
    static constexpr int kListHeight = 50;

    // selectedOrderId: the id of the order selected in the main grid ("" for none).
    ShipmentWindow(AppContext& context, std::function<QString()> selectedOrderId, QWidget* owner);

    QTableWidget* grid() const { return grid_; }
    QMenu* contextMenu() const { return menu_; }
    QAction* trackAction() const { return track_; }
    QAction* copyAction() const { return copy_; }
    QAction* modifyAction() const { return modify_; }
    QAction* addAction() const { return add_; }
    QAction* deleteAction() const { return delete_; }
    Mode mode() const { return mode_; }
    bool editing() const;
    // The id and note of each grid row.
    const QStringList& shipmentIds() const { return ids_; }

    // Reloads the selected order's shipments (view layout, add mode).
    void reset();
    // The grid row of the selected shipment, -1 when none.
    int selectedRow() const;

    // The pop-up menu's commands on the selected row.
    void trackSelected();
    void copySelected();
    void modifySelected();
    void addRecord();
    void deleteSelected();
    // 按钮1 and 按钮2.
    void save();
    void cancel();
    // Enter or Space in 列表框1.
    void pickCarrier();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showEditLayout(bool edit);
    void lookUpCarrier(const QString& text);
    void numberChanged(const QString& number);
    void currentCellMoved(int row, int column);
    void open(const QString& address);
    void stretchAddressColumn();
    void fitRows();
    bool checkValues();

    AppContext& context_;
    std::function<QString()> selectedOrderId_;
    QTableWidget* grid_;
    QPlainTextEdit* noteView_;
    QGroupBox* editArea_;
    QDateEdit* date_;
    QLineEdit* carrier_;
    QLineEdit* number_;
    QLineEdit* freight_;
    QLineEdit* address_;
    QLineEdit* note_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    QListWidget* names_;
    QListWidget* templates_;
    QMenu* menu_;
    QAction* track_;
    QAction* copy_;
    QAction* modify_;
    QAction* add_;
    QAction* delete_;
    QPlainTextEdit* fittingEdit_;
    ui::RowHeightFitter fitter_;

    QStringList ids_;
    QStringList notes_;
    QString modifiedId_;
    Mode mode_ = Mode::Add;
    bool loading_ = false;
    bool stretching_ = false;
    int pickIndex_ = 0;
};

}  // namespace quorvane::shipping
