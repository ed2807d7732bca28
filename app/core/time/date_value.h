// The date-time value exchanged with the libraries: days since 1899-12-30 plus
// the fraction of the day, local time, as a double.
#pragma once

#include <QDateTime>
#include <QString>

namespace quorvane::core::time {

double toDateValue(const QDateTime& dateTime);
QDateTime fromDateValue(double value);
// The text a date-time takes in SQL: "YYYY-MM-DD HH:MM:SS".
QString databaseText(const QDateTime& dateTime);
// The text a date takes in SQL: "YYYY-MM-DD".
QString databaseDateText(const QDate& date);

}  // namespace quorvane::core::time
