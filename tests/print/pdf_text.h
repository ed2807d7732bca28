// The text of a PDF as pdftotext -bbox reads it: the words of each page with
// their boxes in points, so tests check what a document says and where,
// never its pixels.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace quorvane::testing {

struct PdfWord {
    QString text;
    QRectF box;  // points from the page's top-left corner
};

struct PdfPage {
    QList<PdfWord> words;
    // The words joined by blanks, in reading order.
    QString text() const;
    // The first word containing part; nullptr when none does.
    const PdfWord* find(const QString& part) const;
};

// Runs pdftotext -bbox on the file; an empty list (and a test failure) when
// it cannot. Every file read is first checked with qpdf --check.
QList<PdfPage> readPdf(const QString& path);
// Fails the test unless qpdf --check finds the file a sound PDF (its syntax,
// cross-reference table and content streams).
void expectSoundPdf(const QString& path);

}  // namespace quorvane::testing
