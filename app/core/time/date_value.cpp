#include "core/time/date_value.h"

#include <QTimeZone>

#include <cmath>

namespace quorvane::core::time {
namespace {

const QDate kEpoch(1899, 12, 30);

}  // namespace

double toDateValue(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = kEpoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86'400'000.0;
    // Before the epoch the whole days count backwards while the fraction still
    // counts forward within the day.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime fromDateValue(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    const double whole = std::trunc(value);
    qint64 msecs = std::llround(std::fabs(value - whole) * 86'400'000.0);
    qint64 days = static_cast<qint64>(whole);
    if (msecs >= 86'400'000) {
        msecs -= 86'400'000;
        days += 1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

QString databaseText(const QDateTime& dateTime) {
    return databaseDateText(dateTime.date()) + dateTime.time().toString(QStringLiteral(" hh:mm:ss"));
}

QString databaseDateText(const QDate& date) {
    // The year carries no leading zeros; month and day always two digits.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace quorvane::core::time
