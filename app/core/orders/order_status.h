// The status code of an order (order.status) and every text under which a
// status appears in the program. Odd codes form the online-payment chain, even
// codes the cash-on-delivery chain; 0 is a temporary (or hidden, or cancelled)
// order outside both chains.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::core::orders {

enum class OrderStatus {
    Temporary = 0,
    Paid = 1,
    CodOrdered = 2,
    Shipped = 3,
    CodShipped = 4,
    Confirmed = 5,
    CodSettled = 6,
    Rated = 7,
    CodRated = 8,
};

inline constexpr int kStatusCount = 9;

// The chain a status belongs to, read from its parity.
enum class StatusChain { None, OnlinePayment, CashOnDelivery };
// How far an order has come along its chain.
enum class StatusStage { None, Placed, Shipped, Settled, Rated };

StatusChain chainOf(int code);
StatusStage stageOf(int code);

// The texts of one code. Empty where a code has no entry in a list.
struct StatusTexts {
    QString grid;          // the order list's status column (statusText)
    QString filter;        // the main window's status filter
    QString entry;         // the entry window's order type list
    QString modification;  // the modification window's status list
    QString contextMenu;   // the order list's context menu "订单状态调整"
};

// The texts of a code 0..8; the texts of 0 for any other value.
const StatusTexts& statusTexts(int code);

// The order list's text for a stored status: "取消&临时" for anything but 1..8,
// non-numeric text included. The texts of 5 and 6 end in nine blanks so that
// the status cell wraps and leaves room for the rating label.
QString statusText(int code);
QString statusText(const QString& stored);

// The status text as quoted in messages: without the padding blanks.
QString trimmedStatusText(int code);

// A stored status read as its code: the whole text must be a decimal number
// (surrounding blanks allowed). nullopt for anything else.
std::optional<int> statusCode(const QString& stored);
// True only for a status that reads exactly as 0: the red rows, the temporary
// count and the temporary filter all test for this value.
bool isTemporary(const QString& stored);

// The eight entries of the main window's status filter, entry n being code n
// (code 8 cannot be chosen there).
QStringList statusFilterEntries();
// The entry window's order types: codes 0, 1, 2.
QStringList entryTypeEntries();
// The modification window's eight entries for a temporary order (entry n is
// code n) and the five entries of a chain (entry 0 is code 0).
QStringList modificationEntries();
QStringList modificationChainEntries(StatusChain chain);

// The date column that setting a code stamps with the current time:
// "confirm_date" for 5 and 6, "rate_date" for 7 and 8, empty otherwise.
QString stampedDateColumn(int code);

}  // namespace quorvane::core::orders
