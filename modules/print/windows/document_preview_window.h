// The print preview of a document: the pages as they will print, the paper
// (where the document offers more than one), printing to the printer named
// by the shop's settings (or the system default, said in the status line)
// and export to PDF. A non-modal window owned by the main window.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "document.h"
#include "paper.h"

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace quorvane::print {

class DocumentPreviewWindow : public QWidget {
    Q_OBJECT

  public:
    using Builder = std::function<Document(Paper)>;

    // papers: the sizes offered, the first being the default. namedPrinter:
    // the printer of the settings; installedPrinters and defaultPrinter: what
    // the system has (QPrinterInfo when not given).
    DocumentPreviewWindow(const QString& caption, Builder build, QList<Paper> papers,
                          const QString& namedPrinter, QWidget* owner,
                          std::optional<QStringList> installedPrinters = std::nullopt,
                          const QString& defaultPrinter = QString());
    ~DocumentPreviewWindow() override;

    const Document& document() const { return document_; }
    // The printer the 打印 button uses; empty when none is installed.
    const QString& printerName() const { return printer_; }
    QString statusText() const;

    // Asks for the PDF file (a save dialog unless a test replaces it).
    std::function<QString(const QString& suggested)> askPdfPath;

    // Writes the PDF to path; false (with the status line saying so) on failure.
    bool exportPdf(const QString& path);

  private:
    void choosePaper(int index);
    void paint(QPrinter* printer);
    void print();
    void setStatus(const QString& text);

    Builder build_;
    QList<Paper> papers_;
    Document document_;
    QString printer_;
    QString printerNote_;
    QPrinter* previewPrinter_ = nullptr;
    QPrintPreviewWidget* preview_ = nullptr;
    QComboBox* paperBox_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace quorvane::print
