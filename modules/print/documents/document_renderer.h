// Drawing a document: every page onto a painter of a paged device (a PDF
// writer or a printer), millimetres turned into the device's dots. Text stays
// text in a PDF.
#pragma once

#include <QPointF>
#include <QString>

#include <optional>

#include "document.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace quorvane::print {

// Why a document cannot be drawn: no pages, a page size outside 20–1000 mm,
// or an item whose place, size or font is no finite number within reach of
// the page. Such a document would make a broken file; nullopt when it can be
// drawn. writePdf and printDocument refuse it.
std::optional<QString> documentProblem(const Document& document);

// Draws the pages on painter, which is active on device; the device's page
// size must already be the document's. Starts a new device page between
// pages. Everything moves by offsetMm (a printer's calibration).
void renderDocument(const Document& document, QPainter& painter, QPagedPaintDevice& device,
                    QPointF offsetMm = {});
// Writes the document as a PDF file; false when the file cannot be written
// or the document cannot be drawn (nothing is written then).
bool writePdf(const Document& document, const QString& path);
// Sets the printer's page to the document's size and prints every page,
// moved by the printer's offset.
bool printDocument(const Document& document, QPrinter& printer, QPointF offsetMm = {});

}  // namespace quorvane::print
