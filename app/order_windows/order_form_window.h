// What the order entry window "添加新订单..." and the order modification window
// "修改订单..." share: their controls (named with the prefix 添加订单 or
// 修改订单), the shop-account and operator boxes, the line editor with its
// catalogue lookup, the lines grid over the draft's lines, the pictures of free-text
// lines, and the checks that run before an order is stored.
//
// The form is one class; what differs between the two windows (loading a
// stored order, the status list, saving and its messages) is the
// OrderFormRole it holds. The windows are top-level windows that delete
// themselves when closed.
//
// Beside their controls, the windows give the trade-page recognition what it
// needs through small public methods: the enciphered password of a shop
// account by index, the line count, appending a grid row with its product and
// variant id, replacing the picture sources, hiding the product picker and
// painting the order-type box.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/orders/order_entry.h"
#include "order_windows/draft_line_model.h"
#include "order_windows/order_form_role.h"
#include "products/product_lookup.h"
#include "ui/app_context.h"

namespace quorvane::capture {
class RecognitionForm;
class Recogniser;
class WidgetForm;
}  // namespace quorvane::capture

namespace quorvane::orders {

// The quantity spinner 调节器1: an up and a down arrow.
class QuantitySpinner : public QWidget {
    Q_OBJECT

  public:
    explicit QuantitySpinner(QWidget* parent);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  signals:
    void raised();
    void lowered();

  private:
    QToolButton* up_;
    QToolButton* down_;
};

class OrderFormWindow : public QWidget {
    Q_OBJECT

  public:
    using Kind = core::orders::WindowKind;
    using GridCells = core::orders::LineCells;

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 545;
    // The largest picture file taken for a line.
    static constexpr qint64 kMaxPictureBytes = 51200;

    // afterSave is told the stored order's id after a save (empty when the
    // save failed), so the main window's list and pane show what is stored.
    OrderFormWindow(AppContext& context, std::unique_ptr<OrderFormRole> role,
                    std::function<void(const QString&)> afterSave, QWidget* parent);
    ~OrderFormWindow() override;

    AppContext& context() { return context_; }
    Kind kind() const { return kind_; }
    // The prefix of the control names: "添加订单" or "修改订单".
    QString prefix() const;

    // ---- What the trade-page recognition reaches -------------------------
    // The enciphered login_pass of the shop account at this index of the
    // source box; empty for an index without one.
    QString encipheredPassword(int accountIndex) const;
    // The lines in the grid.
    int lineCount() const;
    // Appends a grid row with these cells and the line's product and variant
    // ids; its picture source stays empty until setPictureSources.
    void appendLine(const GridCells& cells, const QString& productId, const QString& variantId);
    // Replaces the picture sources (entry n for row n; missing entries are empty).
    void setPictureSources(const QStringList& sources);
    void hideProductPicker();
    // Paints the order-type (or status) box.
    void setOrderTypeColour(const QColor& colour);
    // The window as the recognition sees it, and its recognise button
    // 识别按钮 ("一键自动识别订货人信息↓").
    capture::RecognitionForm& recognitionForm();
    void recogniseButton();

    // The order as the window holds it: its boxes and its lines.
    core::orders::OrderDraft draft() const;
    // The lines of the grid with their ids and picture sources.
    QList<core::orders::DraftLine> draftLines() const;
    // Replaces the grid's lines.
    void setDraftLines(const QList<core::orders::DraftLine>& lines);

    // ---- The line editor ---------------------------------------------------
    // The lines of the grid, each with its ids and picture source.
    const DraftLineModel& lineModel() const { return *lines_; }
    products::ProductLookup& lookup() { return *lookup_; }
    // The row being edited ("修改产品"), -1 outside edit mode.
    int editedRow() const { return editedRow_; }
    // The picture chosen for the line that is added next.
    const QString& pendingPicture() const { return pendingPicture_; }
    // The cells of a grid row.
    GridCells rowCells(int row) const;
    // The add button: adds a line, or in edit mode rewrites the edited one.
    void addOrChangeLine();
    // "修改产品": puts a line into the editor.
    void editLine(int row);
    // "删除产品" and a double click: asks, then removes the line.
    void deleteLine(int row);
    // The picture button: a picture file for the line in the editor.
    void choosePicture();
    // The add-number button.
    void addOrderNumber();

    QTableView* linesGrid() const { return grid_; }
    QMenu* lineMenu() const { return lineMenu_; }

    // A colour value (blue-green-red) as a colour.
    static QColor colourOf(int value);

    // ---- What the roles reach -----------------------------------------------
    // Removes a grid row with its line.
    void removeRow(int row);
    // The checks of the draft before it is stored, each with its message and
    // focus: no line (noLineMessage), the delivery data, what the columns can
    // hold.
    bool checkBeforeSave(const core::orders::OrderDraft& draft, const QString& noLineMessage);
    // The pay date as stored: the date box's date with the time of saving.
    QString payDateText() const;
    // The date the date box shows.
    QDate dateBoxDate() const;
    // Whether the main window's list, searched again, shows an order paid at
    // a time (always, until the main window tells how to find out).
    void setListShows(std::function<bool(const QDateTime&)> shows) { listShows_ = std::move(shows); }
    // The message after a stored save: `stored`, or, when the list's dates
    // leave the order out, where it is.
    QString savedMessage(const QString& stored, const QString& payDate) const;
    // Reads the pictures of the draft's free-text lines for storing.
    void readPictures(core::orders::OrderDraft& draft);
    // After a save: the main window told (orderId empty when nothing was
    // stored), the window closed.
    void finishSave(const QString& orderId);
    // Shows a stored order's fields: the date, the source and operator entries
    // equal to its account and service, and the text boxes.
    // The shop account and the operator are selected as stored; one that the
    // lists no longer hold (deleted, renamed) is added to its list as stored
    // and selected, never replaced by another; the returned lines name them.
    QStringList showOrderFields(const core::orders::OrderDraft& order);
    // Replaces the entries of the order-type (status) box and selects one.
    void setOrderTypeEntries(const QStringList& entries, int selected);
    // The selected entry of the order-type (status) box.
    int orderTypeEntry() const;
    // The spec box emptied, the colour box with only "无要求".
    void clearLineChoices();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppContext& context_;
    std::unique_ptr<OrderFormRole> role_;
    Kind kind_;
    std::function<void(const QString&)> afterSave_;
    std::function<bool(const QDateTime&)> listShows_;
    DraftLineModel* lines_;
    int editedRow_ = -1;
    QString pendingPicture_;
    QStringList encipheredPasswords_;

    // Controls, by their names without the prefix.
    QComboBox* operatorBox_;   // 客服组合框
    QDateEdit* dateBox_;       // 日期框
    QComboBox* sourceBox_;     // 来源组合框
    QComboBox* typeBox_;       // 类型组合框 (hidden companion of the source box)
    QComboBox* orderTypeBox_;  // 临时组合框
    QLabel* orderTypeLabel_;
    QLineEdit* userBox_;          // 昵称框
    QLineEdit* numberBox_;        // 编号框
    QPushButton* addNumber_;      // 号按钮
    QPushButton* clearNumber_;    // 号按钮1
    QLineEdit* nameBox_;          // 姓名框
    QLineEdit* telBox_;           // 电话框
    QLineEdit* mobileBox_;        // 手机框
    QLineEdit* zipBox_;           // 邮编框
    QLineEdit* addressBox_;       // 地址框
    QPlainTextEdit* notesBox_;    // 备注框
    QPushButton* recognise_;      // 识别按钮
    QLineEdit* codeBox_;          // 产品编号框
    QLineEdit* productNameBox_;   // 产品名称框
    QLineEdit* articleBox_;       // 产品货号框
    QComboBox* specBox_;          // 规格组合框
    QLabel* specLabel_;           // 规格标签
    QComboBox* colourBox_;        // 颜色组合框
    QLabel* colourLabel_;         // 颜色标签
    QLineEdit* priceBox_;         // 价格框
    QLineEdit* quantityBox_;      // 数量框
    QuantitySpinner* spinner_;    // 调节器1
    QLineEdit* discountBox_;      // 优惠框
    QLineEdit* amountBox_;        // 总金额框
    QLabel* pictureBox_;          // 图片框
    QLabel* dueLabel_;            // 应付金额标签: the order's amount due
    QPushButton* pictureButton_;  // 图片按钮
    QPushButton* addButton_;      // 加入按钮
    QTableView* grid_;            // 表格
    QListWidget* picker_;         // 列表框1
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    QMenu* lineMenu_;
    std::unique_ptr<products::ProductLookup> lookup_;
    std::unique_ptr<capture::Recogniser> recogniser_;
    std::unique_ptr<capture::WidgetForm> recognitionForm_;

    void buildControls();
    void fillLists();
    void updateAmountDue();
    // The editor back to empty: product boxes, price, discount and amount
    // emptied, quantity 1, spec and colour editable and empty, no picture.
    void resetEditor();
    // Selects the first entry with this text (no equal entry: no change).
    static void selectText(QComboBox* box, const QString& text);
    void showPictureSource(const QString& source);
    // The row of the grid's current cell, -1 without one.
    int currentRow() const;
    // Names a line cell problem: message, focus on the editor's box.
    bool refuseCells(const GridCells& cells, bool catalogue);
};

}  // namespace quorvane::orders
