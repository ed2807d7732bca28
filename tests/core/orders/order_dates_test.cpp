// The dates of saved orders: the payment time a modification keeps, and
// whether the order list's dates show a saved order.
#include <gtest/gtest.h>

#include "core/orders/order_draft.h"
#include "core/orders/order_search.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// keptPayDate takes the date from the shown date and the time of day from the stored payment time;
// with no stored time it gives nullopt.
TEST(SavedOrderDates, AModificationKeepsTheStoredPaymentTime) {
    const QDateTime stored(QDate(2024, 3, 1), QTime(10, 7, 9));
    const struct {
        QDateTime stored;
        QDate shown;
        std::optional<QString> kept;
    } cases[] = {
        {stored, QDate(2024, 3, 1), QStringLiteral("2024-03-01 10:07:09")},
        {stored, QDate(2024, 3, 5), QStringLiteral("2024-03-05 10:07:09")},
        {stored, QDate(2023, 12, 31), QStringLiteral("2023-12-31 10:07:09")},
        // No stored payment time: the caller takes the time of saving.
        {QDateTime(), QDate(2024, 3, 1), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keptPayDate(c.stored, c.shown), c.kept) << c.shown.toString().toStdString();
    }
}

// listsPayTime: Today lists payment times from the start of today with no upper end, DateRange
// takes in the whole of its last day, and a condition that is not about dates lists any time.
TEST(SavedOrderDates, TheListsDatesShowOrLeaveOutASavedOrder) {
    SearchRequest today;
    today.condition = SearchCondition::Today;
    today.today = QDate(2026, 12, 15);
    SearchRequest range;
    range.condition = SearchCondition::DateRange;
    range.from = QDate(2010, 5, 1);
    range.to = QDate(2010, 5, 31);
    SearchRequest byName;
    byName.condition = SearchCondition::ReceiverName;
    const struct {
        // A reference to the requests declared above, which outlive the cases.
        const SearchRequest& request;
        QDateTime paid;
        bool listed;
    } cases[] = {
        {today, QDateTime(QDate(2026, 12, 15), QTime(9, 0)), true},
        {today, QDateTime(QDate(2027, 1, 2), QTime(9, 0)), true},  // the list goes on from today
        {today, QDateTime(QDate(2010, 5, 1), QTime(8, 30)), false},
        {today, QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)), false},
        {range, QDateTime(QDate(2010, 5, 1), QTime(0, 0)), true},
        {range, QDateTime(QDate(2010, 5, 31), QTime(23, 59, 59)), true},
        {range, QDateTime(QDate(2010, 6, 1), QTime(0, 0)), false},
        {range, QDateTime(QDate(2010, 4, 30), QTime(12, 0)), false},
        {byName, QDateTime(QDate(2010, 4, 30), QTime(12, 0)), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listsPayTime(c.request, c.paid), c.listed) << c.paid.toString().toStdString();
    }
    // The message gives the payment date as yyyy-MM-dd.
    EXPECT_EQ(outsideListMessage(QDate(2010, 5, 1)),
              QStringLiteral("订单已保存，付款日期为 2010-05-01，不在当前列表的日期范围内"));
}

}  // namespace
}  // namespace quorvane::core::orders
