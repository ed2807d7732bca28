/*
 * Decides which spreadsheet cells need a leading apostrophe, and adds or removes it.
 * needsFormulaGuard looks past any apostrophes to the first real character and exempts signed
 * numbers. guardedCell and unguardedCell both rely on it, so a text round-trips: "=x" is written
 * "'=x" and "'=x" is written "''=x", and each is read back with one apostrophe removed.
 */
#include "core/text/spreadsheet_cell.h"

namespace quorvane::core::text {
namespace {

bool isFormulaStart(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// "-5", "+3.25", "-0.5", "-12.5%": a signed decimal number, which a
// spreadsheet reads as a number and never runs.
bool isSignedNumber(QStringView cell) {
    if (cell.endsWith(QLatin1Char('%'))) {
        // One trailing percent sign is allowed, so "-12.5%" is checked as "-12.5".
        cell.chop(1);
    }
    if (cell.size() < 2 || (cell.front() != QLatin1Char('-') && cell.front() != QLatin1Char('+'))) {
        return false;
    }
    int digits = 0;
    int points = 0;
    for (const QChar c : cell.mid(1)) {
        if (c == QLatin1Char('.')) {
            ++points;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else {
            return false;
        }
    }
    // "-.5" passes with one digit and one point. "-", "-1.2.3" and "+1e5" do not pass, so they
    // stay guarded.
    return digits > 0 && points <= 1;
}

}  // namespace

bool needsFormulaGuard(QStringView cell) {
    qsizetype start = 0;
    while (start < cell.size() && cell.at(start) == QLatin1Char('\'')) {
        ++start;
    }
    if (start >= cell.size() || !isFormulaStart(cell.at(start))) {
        return false;
    }
    return !isSignedNumber(cell.mid(start));
}

QString guardedCell(const QString& cell) {
    return needsFormulaGuard(cell) ? QLatin1Char('\'') + cell : cell;
}

QString unguardedCell(const QString& cell) {
    // "'abc" comes back unchanged, since "abc" would not need the guard.
    if (cell.startsWith(QLatin1Char('\'')) && needsFormulaGuard(QStringView(cell).mid(1))) {
        return cell.mid(1);
    }
    return cell;
}

}  // namespace quorvane::core::text
