/*
 * Shows a document made by a caller-supplied builder in a Qt print preview, and sends it to a
 * printer or to a PDF file. The constructor picks the printer once through choosePrinter, fills
 * the paper box and calls choosePaper(0). choosePaper builds document_ for the chosen paper, sets
 * the preview printer's page and rewrites the status line; the preview repaints through paint,
 * which renders document_. Printing and PDF export get their document from outputDocument, which
 * may substitute prepareOutput's, and report through outputDone, which then rebuilds the preview.
 */
#include "document_preview_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/print/printer_choice.h"
#include "document_renderer.h"

namespace quorvane::print {

DocumentPreviewWindow::DocumentPreviewWindow(const QString& caption, Builder build, QList<Paper> papers,
                                             const QString& namedPrinter, QWidget* owner,
                                             std::optional<QStringList> installedPrinters,
                                             const QString& defaultPrinter)
    : QWidget(owner, Qt::Window), build_(std::move(build)), papers_(std::move(papers)) {
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // An empty list still yields one paper, so the paper box has an item and choosePaper(0) below
    // has a document to build.
    if (papers_.isEmpty()) {
        papers_ << Paper::A4;
    }
    // Given values replace the system query as a pair: with installedPrinters set, defaultPrinter
    // is used as passed, even when empty.
    const QStringList installed =
        installedPrinters ? *installedPrinters : QPrinterInfo::availablePrinterNames();
    const QString systemDefault = installedPrinters ? defaultPrinter : QPrinterInfo::defaultPrinterName();
    const core::print::PrinterChoice choice =
        core::print::choosePrinter(namedPrinter, installed, systemDefault);
    printer_ = choice.printer;
    printerNote_ = choice.note;

    askPdfPath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), suggested,
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    };

    previewPrinter_ = new QPrinter(QPrinter::HighResolution);
    previewPrinter_->setOutputFormat(QPrinter::PdfFormat);
    preview_ = new QPrintPreviewWidget(previewPrinter_, this);
    preview_->setObjectName(QStringLiteral("预览"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &DocumentPreviewWindow::paint);

    printButton_ = new QPushButton(QStringLiteral("打印(&P)"), this);
    printButton_->setObjectName(QStringLiteral("打印按钮"));
    // With no printer chosen the button stays disabled, and print() checks the same condition
    // again.
    printButton_->setEnabled(!printer_.isEmpty());
    auto* pdfButton = new QPushButton(QStringLiteral("导出PDF(&D)"), this);
    pdfButton->setObjectName(QStringLiteral("导出PDF按钮"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("关闭按钮"));
    paperBox_ = new QComboBox(this);
    paperBox_->setObjectName(QStringLiteral("纸张框"));
    for (Paper paper : papers_) {
        paperBox_->addItem(paperCaption(paper));
    }
    auto* paperLabel = new QLabel(QStringLiteral("纸张"), this);
    paperLabel->setBuddy(paperBox_);
    // With a single paper the box and its label are hidden, but the box still holds that paper, so
    // refresh can read its index.
    const bool choosable = papers_.size() > 1;
    paperLabel->setVisible(choosable);
    paperBox_->setVisible(choosable);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("状态栏"));

    auto* buttons = new QHBoxLayout;
    buttons_ = buttons;
    buttons->addWidget(printButton_);
    buttons->addWidget(pdfButton);
    buttons->addSpacing(12);
    // controlsAt_ marks the slot after the print button, PDF button and spacing (slot 3), where
    // addControl inserts its controls before the paper label.
    controlsAt_ = buttons->count();
    buttons->addWidget(paperLabel);
    buttons->addWidget(paperBox_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(preview_, 1);
    layout->addWidget(status_);

    connect(printButton_, &QPushButton::clicked, this, &DocumentPreviewWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, [this] {
        // Spaces in the title become underscores: a title "Order 12" suggests Order_12.pdf in the
        // home folder. A cancelled dialog gives an empty path and nothing is exported.
        const QString suggested = QDir::home().filePath(
            QString(document_.title).replace(QLatin1Char(' '), QLatin1Char('_')) + ".pdf");
        const QString path = askPdfPath ? askPdfPath(suggested) : QString();
        if (!path.isEmpty()) {
            exportPdf(path);
        }
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(paperBox_, &QComboBox::currentIndexChanged, this, &DocumentPreviewWindow::choosePaper);
    resize(760, 820);
    // The paper box was filled before its signal was connected, so adding items built nothing; the
    // first document is built here.
    choosePaper(0);
}

DocumentPreviewWindow::~DocumentPreviewWindow() {
    // The preview widget uses the preview printer, so the widget goes first. Deleting this child
    // also removes it from the window's children, so Qt does not delete it again.
    delete preview_;
    preview_ = nullptr;
    delete previewPrinter_;
}

QString DocumentPreviewWindow::statusText() const {
    return status_->text();
}

void DocumentPreviewWindow::setStatus(const QString& text) {
    status_->setText(text);
}

void DocumentPreviewWindow::showProblem(const QString& text) {
    setStatus(text);
}

// Each call inserts a caption, the control and a 12-pixel spacing at controlsAt_ and moves the
// mark past them. The first call fills slots 3, 4 and 5 and leaves the mark at 6, so controls keep
// their order, all before the paper label.
void DocumentPreviewWindow::addControl(const QString& label, QWidget* control) {
    auto* caption = new QLabel(label, this);
    caption->setBuddy(control);
    control->setParent(this);
    buttons_->insertWidget(controlsAt_++, caption);
    buttons_->insertWidget(controlsAt_++, control);
    buttons_->insertSpacing(controlsAt_++, 12);
}

void DocumentPreviewWindow::refresh() {
    choosePaper(paperBox_->currentIndex());
}

Document DocumentPreviewWindow::outputDocument(QString& note) {
    return prepareOutput ? prepareOutput(note) : document_;
}

// After a prepared output the preview is rebuilt from the current data. A note follows a
// full-width semicolon, as in 已发送到打印机：X；note.
void DocumentPreviewWindow::outputDone(const QString& status, const QString& note) {
    if (prepareOutput) {
        refresh();
    }
    setStatus(note.isEmpty() ? status : status + QStringLiteral("；") + note);
}

void DocumentPreviewWindow::choosePaper(int index) {
    // Indexes outside the papers, such as -1, are ignored.
    if (index < 0 || index >= papers_.size()) {
        return;
    }
    document_ = build_(papers_[index]);
    const QSizeF size = document_.pageSizeMm;
    // A wider page is passed transposed with landscape orientation: 150 × 100 mm becomes a 100 ×
    // 150 mm size turned to landscape. Full page with zero margins puts the document's origin at
    // the sheet's corner.
    const bool landscape = size.width() > size.height();
    previewPrinter_->setFullPage(true);
    previewPrinter_->setPageLayout(
        QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                              QPageSize::ExactMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    preview_->updatePreview();
    QString text = QStringLiteral("共 %1 页").arg(document_.pages.size());
    if (!printer_.isEmpty()) {
        text += QStringLiteral("；打印机：") + printer_;
    }
    if (!printerNote_.isEmpty()) {
        text += QStringLiteral("；") + printerNote_;
    }
    if (!document_.warnings.isEmpty()) {
        // Texts that had to be made smaller or cut to fit their boxes.
        constexpr int kShown = 3;
        text += QStringLiteral("；注意：") + document_.warnings.mid(0, kShown).join(QStringLiteral("，"));
        // With five warnings the line shows the first three and then 等共 5 处.
        if (document_.warnings.size() > kShown) {
            text += QStringLiteral("，等共 %1 处").arg(document_.warnings.size());
        }
    }
    setStatus(text);
}

void DocumentPreviewWindow::paint(QPrinter* printer) {
    QPainter painter;
    // If the painter cannot start on the printer, nothing is painted.
    if (painter.begin(printer)) {
        renderDocument(document_, painter, *printer);
        painter.end();
    }
}

void DocumentPreviewWindow::print() {
    if (printer_.isEmpty()) {
        return;
    }
    QPrinter printer(QPrinterInfo::printerInfo(printer_), QPrinter::HighResolution);
    printOn(printer);
}

bool DocumentPreviewWindow::printOn(QPrinter& printer) {
    QString note;
    const Document document = outputDocument(note);
    if (document.pages.isEmpty()) {
        // Nothing is left to print (the waybills' numbers could not be had):
        // no blank sheet goes to the printer.
        outputDone(QStringLiteral("没有打印"), note);
        return false;
    }
    // The offset is the one for the chosen printer's name even when another QPrinter is passed;
    // without printerOffset the document is not moved.
    const QPointF offset = printerOffset ? printerOffset(printer_) : QPointF();
    if (printDocument(document, printer, offset)) {
        outputDone(QStringLiteral("已发送到打印机：") + printer_, note);
        return true;
    }
    outputDone(QStringLiteral("打印失败：打印机 %1 不可用").arg(printer_), note);
    return false;
}

bool DocumentPreviewWindow::exportPdf(const QString& path) {
    QString note;
    const Document document = outputDocument(note);
    if (document.pages.isEmpty()) {
        outputDone(QStringLiteral("没有导出PDF"), note);
        return false;
    }
    if (writePdf(document, path)) {
        outputDone(QStringLiteral("已导出PDF：") + QDir::toNativeSeparators(path), note);
        return true;
    }
    outputDone(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path), note);
    return false;
}

}  // namespace quorvane::print
