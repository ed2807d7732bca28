// Which printer a print window uses: the printer named in the settings when it
// is installed, else the system's default printer with a note saying so, else
// none (only the PDF is offered).
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::core::print {

struct PrinterChoice {
    QString printer;  // empty when no printer is installed at all
    QString note;     // what the window's status line says; empty when the named printer is used
};

PrinterChoice choosePrinter(const QString& named, const QStringList& installed, const QString& systemDefault);

}  // namespace quorvane::core::print
