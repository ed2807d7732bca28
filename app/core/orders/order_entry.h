// The rules of the order entry and modification windows that need no window:
// the amounts of a line, the quantity spinner, the order-number box, the
// order-type and status lists with their colours and the status a choice
// saves, the duplicate check of marketplace numbers, what the order and line
// columns can hold, and what an order and its lines store (their statements are
// in db/order_statements.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "core/orders/amounts.h"
#include "core/orders/order_draft.h"

namespace quorvane::core::orders {

// ---- Amounts -------------------------------------------------------------

// Column 7 of a line: price × quantity, before the discount; empty while the
// price or the quantity is no valid number (core/orders/amounts.h).
QString lineTotalText(const QString& price, const QString& quantity);
// The amount-due box: price × quantity − discount; empty while one of them is
// no valid number.
QString amountDueText(const QString& price, const QString& quantity, const QString& discount);
// The sums of the lines as the detail pane reads the stored lines (total less
// discount, texts that are no valid amount counted as 0), so the windows and
// the pane agree to the cent.
OrderAmounts orderAmounts(const QList<DraftLine>& lines);
// The spinner: one more, or one less while the quantity is 2 or more.
QString raisedQuantity(const QString& quantity);
QString loweredQuantity(const QString& quantity);

// ---- Order numbers -------------------------------------------------------

// The number box after the add-number button was answered: the trimmed answer
// alone in an empty box, else appended after "|". An answer of blanks only
// leaves the box as it is.
QString withOrderNumber(const QString& box, const QString& answer);

// The duplicate check: an order whose t_order contains the number. An empty
// number is no marketplace number at all and is never checked.
bool needsDuplicateCheck(const QString& numbers);
// The marketplace order numbers of an order-number box: the pieces of a
// merged value "A|B", trimmed, empty pieces left out.
QStringList orderNumberPieces(const QString& numbers);

// ---- Order types and statuses -------------------------------------------

// The modification window's status box for an order loaded with a status.
struct ModificationStatusList {
    QStringList entries;
    int selected = 0;
    // All eight entries (entry n is status n) rather than the five of a chain.
    bool eightEntries = true;
};
// Status 0 (and anything that is no status 1..8): the eight entries with
// entry 0 selected. An odd status: the online-payment chain, entry
// (status + 1) / 2; an even one: the cash-on-delivery chain, entry status / 2.
ModificationStatusList modificationStatusList(int loadedStatus);
// The status a choice saves: the entry index with eight entries; with a chain
// list entry 0 is 0, entry k is 2k − 1 for an odd loaded status and 2k for an
// even one.
int savedStatus(int loadedStatus, bool eightEntries, int entry);

// ---- What the columns can hold -------------------------------------------

// The fields of an order row as the windows fill them.
struct OrderFields {
    QString payDate;  // "YYYY-MM-DD HH:MM:SS"
    QString account;
    QString plat;
    QString name;
    QString tel;
    QString mobile;
    QString address;
    QString zip;
    QString user;
    QString tOrder;
    QString service;
    QString notes;
    int status = 0;
};

struct FieldProblem {
    OrderField field;
    QString message;
};

// The first field the order row cannot store as typed, with the message that
// says why: text a GBK column cannot hold, anything but ASCII in the
// telephone, mobile and order-number columns, or more than the column holds.
std::optional<FieldProblem> checkOrderFields(const OrderFields& fields);

struct CellProblem {
    int column;
    QString message;
};

// The first cell of a line that cannot be stored (a catalogue line stores only
// spec, price, quantity, discount and total): text its order_product column
// cannot hold, a price or discount that is no amount ≥ 0 with at most two
// decimals, a quantity that is no whole number ≥ 1 (core/orders/amounts.h), a
// discount larger than price × quantity. lineNumber > 0 names the line in the
// message ("第2个产品的销售价格：“abc”不是有效的金额").
std::optional<CellProblem> checkLineCells(const LineCells& cells, bool catalogueLine, int lineNumber = 0);
// The cells of a line as the line editor puts them into the grid: price,
// quantity and discount as plain decimal text (an empty discount stays empty)
// and the total as price × quantity. Cells whose numbers are refused come
// back as they are.
LineCells storedLineCells(const LineCells& cells);

// ---- What is stored ------------------------------------------------------

// One line to store: its product and variant ids ("0" for a free-text line),
// its cells, and for a free-text line the picture bytes when it has a picture
// source (hasPicture; the bytes are empty when the source could not be read).
struct LineWrite {
    QString productId;
    QString variantId;
    LineCells cells;
    // A free-text line's typed product code, stored in product_sn.
    QString code;
    bool hasPicture = false;
    QByteArray picture;
    // The modification window's stored line id; empty for a new line.
    QString storedLineId;
    // A stored line that was linked to the catalogue and is now free text.
    bool unlinked = false;
    // A catalogue line whose variant was picked for "无要求".
    bool anyColour = false;
};

bool isCatalogueLine(const LineWrite& line);

// The order row's values of a draft, with the pay date as stored and the
// status to store.
OrderFields orderFields(const OrderDraft& draft, const QString& payDate, int status);

// What the operator is told when the connection was lost as the order was
// committed and the server could not be asked afterwards: the save may or may
// not be stored, and how to find out.
QString saveOutcomeUnknownMessage(const OrderDraft& draft);
// A line of a draft as it is stored: a stored catalogue line that is free
// text now leaves the catalogue; the picture goes with a free-text line that
// has a picture source.
LineWrite lineWrite(const DraftLine& line);

// The server-wide lock that lets one desk at a time check a marketplace
// number and store its order.
inline constexpr const char* kOrderInsertLock = "quorvane.order.insert";

}  // namespace quorvane::core::orders
