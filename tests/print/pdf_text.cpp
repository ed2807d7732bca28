/*
 * Reads a written PDF back for tests by running two external programs: qpdf --check first verifies
 * the file, then pdftotext -bbox lists every word with its box. readPdf cuts that listing at each
 * page tag and turns each word element into a PdfWord, unescaping its entities; PdfPage then joins
 * or searches those words. When a program fails, the test records a failure and readPdf returns an
 * empty list.
 */
#include "pdf_text.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quorvane::testing {

QString PdfPage::text() const {
    QStringList parts;
    for (const PdfWord& word : words) {
        parts << word.text;
    }
    return parts.join(QLatin1Char(' '));
}

// The pointer points into words, so it stays valid only while the page lives unchanged.
const PdfWord* PdfPage::find(const QString& part) const {
    for (const PdfWord& word : words) {
        if (word.text.contains(part)) {
            return &word;
        }
    }
    return nullptr;
}

namespace {

QString unescaped(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // "&amp;" is replaced last, so that "&amp;lt;" becomes "&lt;" and not "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

}  // namespace

void expectSoundPdf(const QString& path) {
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // Waits 10 seconds for qpdf to start, then up to two minutes for it to finish.
    if (!check.waitForStarted(10000)) {
        ADD_FAILURE() << "qpdf (Debian package qpdf) is needed to check " << path.toStdString();
        return;
    }
    check.waitForFinished(120000);
    EXPECT_EQ(check.exitCode(), 0) << "qpdf --check " << path.toStdString() << ":\n"
                                   << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

QList<PdfPage> readPdf(const QString& path) {
    expectSoundPdf(path);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A pdftotext that fails to start or finish within 60 seconds, or exits non-zero, gives a
    // failure and no pages.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression pageStart(QStringLiteral("<page [^>]*>"));
    // The pattern expects the four coordinates in exactly this order, as plain decimals.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    const QStringList chunks = html.split(pageStart);
    // Chunk 0 is the text before the first page tag, so pages begin at index 1.
    for (int i = 1; i < chunks.size(); ++i) {
        PdfPage page;
        for (auto it = word.globalMatch(chunks[i]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double x0 = m.captured(1).toDouble();
            const double y0 = m.captured(2).toDouble();
            // The box runs from the word's minimum corner, with its width and height taken as max
            // minus min.
            page.words << PdfWord{unescaped(m.captured(5)), QRectF(x0, y0, m.captured(3).toDouble() - x0,
                                                                   m.captured(4).toDouble() - y0)};
        }
        pages << page;
    }
    return pages;
}

}  // namespace quorvane::testing
