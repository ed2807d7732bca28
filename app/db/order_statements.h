// The statements of the orders: the order list's searches, the lines of an
// order, the status operations on stored orders, and storing an order with its
// lines from the entry and modification windows. Each is the system's fixed
// fragments with every value as a "?" placeholder, in the order the values are
// bound; the rules that decide what to store stay in core/orders.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

#include "core/orders/order_entry.h"
#include "core/orders/order_search.h"

namespace quorvane::db {

// A statement and the values of its placeholders, in order.
struct Statement {
    QString sql;
    QVariantList values;
};

// An id held as decimal text, as a value to bind: a number when the text is
// one, else the text itself.
QVariant idValue(const QString& id);

// ---- The order list's searches -------------------------------------------

Statement searchStatement(const core::orders::SearchRequest& request);
// The same search reading only the order id of each record, in the search's
// order (orders paid at the same time by id, so that a first screen read with
// a limit agrees with the whole list): what the list keeps of every row. With
// a limit, only the first records, and the server gives up after a quarter
// of a second.
Statement searchIdsStatement(const core::orders::SearchRequest& request, int limit = 0);
// The number of temporary orders (status 0) the search lists, each counted once.
Statement temporaryCountStatement(const core::orders::SearchRequest& request);
// The server's plan for a statement (EXPLAIN), to see whether an index serves it.
Statement explainStatement(const Statement& statement);
// The columns the order list shows of the orders with these ids (any order).
Statement listedOrdersStatement(const std::vector<qint64>& ids);

// ---- The lines of an order -----------------------------------------------
// Each has two halves joined by UNION ALL: the free-text lines (pid 0) with
// their own columns, then the catalogue lines with code, name and class from
// the linked product and colour (and picture) from the linked variant, so a
// catalogue line always shows the catalogue's current values. Every stored
// line is read: a catalogue line without a variant row (a product without
// colour variants stores psid 0) has no colour.

// The lines shown in the main window's detail pane: id, code, name, class,
// spec, colour, price, quantity, total and discount; free-text lines first.
Statement detailLinesStatement(const QString& orderId);
// The lines loaded by the modification window: as above with pid and psid.
Statement modificationLinesStatement(const QString& orderId);
// The picture of one line: product_images of a free-text line, the variant's
// pic of a catalogue line, both as "product_images".
Statement linePictureStatement(const QString& lineId);

// ---- Status operations ---------------------------------------------------

// The stored status of one order.
Statement storedStatusStatement(const QString& orderId);
// Setting a status. Codes 5 and 6 also stamp confirm_date, 7 and 8 rate_date,
// with now as "YYYY-MM-DD HH:MM:SS"; other codes leave both dates unchanged.
Statement setStatusStatement(const QString& orderId, int code, const QDateTime& now);
// Whether an order has a shipment record.
Statement shipmentsOfOrderStatement(const QString& orderId);
// A temporary order becoming formal with the status formalStatus() gives.
Statement convertStatement(const QString& orderId, int newStatus);
// Making an order temporary instead of deleting it, and clearing its shipments.
Statement makeTemporaryStatement(const QString& orderId);
Statement deleteShipmentsStatement(const QString& orderId);
// Deleting an order: the order, then its lines, then its shipments.
std::vector<Statement> deleteOrderStatements(const QString& orderId);
// The four steps that merge one order into the survivor: its lines and
// shipments move over, the survivor gets the joined numbers, the order is
// deleted.
std::vector<Statement> mergeStatements(const QString& survivorId, const QString& mergedId,
                                       const QString& joinedNumbers);
// The survivor's notes after a merge (its own and the merged orders').
Statement mergedNotesStatement(const QString& survivorId, const QString& notes);

// ---- Storing an order ----------------------------------------------------

// The duplicate check of one marketplace order number: an order that holds
// it whole, alone or inside a merged value "A|B" (never as a part of a
// longer number).
Statement duplicateCheckStatement(const QString& number);
// The same test, giving the id of the oldest order that holds the number.
Statement numberHolderStatement(const QString& number);
// The same test for several numbers in one statement: one row per number that
// an order holds, its column `k` giving the number's index in the list. The
// list must not be empty. With the table of marketplace numbers the test
// reads its key and the orders' exact numbers only; without it, it searches
// the merged values too, which reads every order.
Statement heldNumbersStatement(const QStringList& numbers, bool numberTable);
// "select * from `order` where `id`=" + id.
Statement orderStatement(const QString& orderId);
// The new order row; the status is the order-type index.
Statement orderInsertStatement(const core::orders::OrderFields& fields);
// The modification window's update of the whole row (the dates stay).
Statement orderUpdateStatement(const QString& orderId, const core::orders::OrderFields& fields);
// The insert of a new line of an order.
Statement lineInsertStatement(const QString& orderId, const core::orders::LineWrite& line);
// The picture of the line the connection inserted last.
Statement insertedLinePictureStatement(const QByteArray& picture);
// The update of a stored line, and the picture of a stored free-text line.
Statement lineUpdateStatement(const core::orders::LineWrite& line);
Statement storedLinePictureStatement(const QString& lineId, const QByteArray& picture);
// A stored catalogue line that became free text leaves the catalogue.
Statement unlinkLineStatement(const QString& lineId);
// The immediate deletion of a stored line in the modification window.
Statement deleteLineStatement(const QString& lineId);

}  // namespace quorvane::db
