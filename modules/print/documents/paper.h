// The paper sizes the order documents are laid out for.
#pragma once

#include <QSizeF>
#include <QString>

namespace quorvane::print {

enum class Paper { A4, A5, A5Landscape };

// Width × height in millimetres, as the sheet is printed.
QSizeF paperSizeMm(Paper paper);
// The caption in the paper box of the preview window.
QString paperCaption(Paper paper);

}  // namespace quorvane::print
