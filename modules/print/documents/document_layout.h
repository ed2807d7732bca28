// Laying text out in millimetres without a device: the font of the documents
// (a CJK family, so that Chinese renders), the height a wrapped text needs,
// and a flow that fills pages from top to bottom and continues a table on the
// next page with its header repeated.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <utility>

#include "document.h"

namespace quorvane::print {

// The documents' font: "WenQuanYi Micro Hei" or another installed CJK family.
QFont documentFont(double pointSize, bool bold = false);
// The texts the layout and the renderer wrap the same way: at word
// boundaries, inside a word when one does not fit, and at every newline.
double textHeightMm(const QString& text, double pointSize, bool bold, double widthMm);
// The height of one line of text at this size.
double lineHeightMm(double pointSize);
// The text split after the last whole line that fits in heightMm when it is
// wrapped at widthMm: the part that fits (empty when not even one line
// does) and the rest (a line break at the cut is dropped).
std::pair<QString, QString> splitAtHeight(const QString& text, double pointSize, bool bold, double widthMm,
                                          double heightMm);

// A text made to fit a fixed box: at its size, or smaller down to the
// smallest size, and when even that is too tall, the lines that fit with
// "…" at the end.
struct FittedText {
    QString text;
    double pointSize = 10;
    bool shrunk = false;
    bool cut = false;
};
FittedText fitText(const QString& text, double pointSize, double smallestPointSize, bool bold,
                   const QSizeF& boxMm);

// Fills the pages of a document from top to bottom between the margins.
class PageFlow {
  public:
    struct Margins {
        double left = 12;
        double top = 12;
        double right = 12;
        double bottom = 14;
    };
    PageFlow(Document& document, Margins margins);

    double left() const { return margins_.left; }
    double right() const { return document_.pageSizeMm.width() - margins_.right; }
    double width() const { return right() - left(); }
    double y() const { return y_; }
    void moveDown(double mm) { y_ += mm; }
    Page& page() { return document_.pages.last(); }

    // Starts a new page when heightMm does not fit under y().
    void ensureRoom(double heightMm);
    void newPage();

    // A text over the whole width (or widthMm from the left margin) at y(),
    // as high as it needs; y() moves below it. A text that fits on a page is
    // kept whole (on the next page when it does not fit under y()); a longer
    // one fills the rest of this page and continues on the next pages.
    void addText(const QString& text, double pointSize, bool bold = false,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, double widthMm = -1);
    // A rule over the whole width at y().
    void addRule(double widthMm = 0.3);
    // The table at y(), its rows measured and split over as many pages as
    // they need; every page's part starts with the header.
    void addTable(const QList<TableColumn>& columns, const QList<QStringList>& rows, double pointSize);

    // Writes "第 n/m 页" at the foot of every page (only when there are two
    // or more pages).
    void numberPages();

  private:
    double bodyHeight() const { return bottom() - margins_.top; }
    double bottom() const { return document_.pageSizeMm.height() - margins_.bottom; }

    Document& document_;
    Margins margins_;
    double y_ = 0;
};

}  // namespace quorvane::print
