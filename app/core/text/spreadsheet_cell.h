// Cells of the text files written for spreadsheet programs. A cell that
// starts with "=", "+", "-" or "@" (or a tab or carriage return) is taken for
// a formula by a spreadsheet program that opens the file, which then runs
// it: such a cell is written with a leading apostrophe, which spreadsheet
// programs show as text, and read back without it.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvane::core::text {

// Whether a cell would be taken for a formula: it starts with one of the
// formula characters, after any apostrophes (so that a text that starts with
// apostrophes comes back with all of them). Plain numbers ("-5", "-12.50")
// are numbers, not formulas.
bool needsFormulaGuard(QStringView cell);
// The cell as it is written: with one more apostrophe in front when it
// needs the guard.
QString guardedCell(const QString& cell);
// The cell as it was before guardedCell: one leading apostrophe removed when
// the rest needs the guard.
QString unguardedCell(const QString& cell);

}  // namespace quorvane::core::text
