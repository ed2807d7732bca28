// What recognition reads and writes in an order window. The order entry and
// the order modification windows implement it over their own controls (the
// entry names are given; the modification window has the same controls with
// 修改订单 in place of 添加订单), so the recognition runs without knowing
// the windows, and tests drive it with a form of plain values.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

namespace quorvane::services {
class Prompts;
}

namespace quorvane::capture {

enum class WindowKind { Entry, Modification };

// Marketplace type of a shop account (account.type).
inline constexpr int kFirstMarketplace = 0;
inline constexpr int kSecondMarketplace = 1;

// One entry of the shop-account boxes: 添加订单来源组合框 (login_id), its hidden
// companion 添加订单类型组合框 (type) and the window's list of enciphered
// passwords, all at the same index.
struct ShopAccount {
    QString loginId;
    int type = kFirstMarketplace;
    QString encipheredPassword;
};

// The text boxes recognition fills.
enum class FormField {
    BuyerAccount,  // 添加订单昵称框
    OrderNumber,   // 添加订单编号框
    Name,          // 添加订单姓名框
    Telephone,     // 添加订单电话框
    Mobile,        // 添加订单手机框
    Postcode,      // 添加订单邮编框
    Address,       // 添加订单地址框
    Notes,         // 添加订单备注框
};

// The cells of one row of the lines grid 添加订单表格: 0 number, 1 name,
// 2 spec, 3 colour, 4 price, 5 quantity, 6 discount, 7 total.
using LineCells = std::array<QString, 8>;

class RecognitionForm {
  public:
    RecognitionForm() = default;
    RecognitionForm(const RecognitionForm&) = delete;
    RecognitionForm& operator=(const RecognitionForm&) = delete;
    // Forgets every callback that still points at this form.
    virtual ~RecognitionForm();

    virtual WindowKind windowKind() const = 0;

    // Shop accounts, in the order of the source box.
    virtual int accountCount() const = 0;
    virtual ShopAccount account(int index) const = 0;
    // The selected index, -1 when none.
    virtual int selectedAccount() const = 0;
    virtual void selectAccount(int index) = 0;

    // The order type box 添加订单临时组合框: its entries and the selection.
    virtual QStringList orderTypeEntries() const = 0;
    virtual int orderTypeIndex() const = 0;
    virtual void setOrderTypeIndex(int index) = 0;
    // The background of the order type box.
    virtual void setOrderTypeColour(const QColor& colour) = 0;

    // The date box 添加订单日期框.
    virtual QDateTime date() const = 0;
    virtual void setDate(const QDateTime& dateTime) = 0;

    virtual QString text(FormField field) const = 0;
    virtual void setText(FormField field, const QString& text) = 0;

    // Lines: the number of rows below the header, and a new row with its
    // product id and variant id appended to LineLists (the picture sources are
    // not touched: setPictureSources replaces that whole list).
    virtual int lineCount() const = 0;
    virtual void appendLine(const LineCells& cells, const QString& productId, const QString& variantId) = 0;
    virtual void setPictureSources(const QStringList& sources) = 0;

    // Hides the product picker 列表框1.
    virtual void hideProductPicker() = 0;

    // The window itself, for the browser callback: enabled state, front,
    // close. widget() is null for a form without a window; otherwise recognition
    // stops touching the form once the widget is gone.
    virtual QWidget* widget() = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void bringToFront() = 0;
    virtual void closeWindow() = 0;

    virtual services::Prompts& prompts() = 0;
};

// The background of the order type box for its entry: the entry window paints
// entry 0 red, 1 white and 2 green; the modification window entry 0 red,
// entry 2 green and any other white.
QColor orderTypeColour(WindowKind kind, int index);

}  // namespace quorvane::capture
