// The print preview of a document: the pages as they will print, the paper
// (where the document offers more than one), printing to the printer named
// by the shop's settings (or the system default, said in the status line)
// and export to PDF. A non-modal window owned by the main window.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "document.h"
#include "paper.h"

class QComboBox;
class QHBoxLayout;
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

    // When set, printing and PDF export output the document it returns
    // instead of the preview's (the waybills claim their numbers there), put
    // note in the status line and then rebuild the preview.
    std::function<Document(QString& note)> prepareOutput;
    // The calibration offset of a printer of this desk, in millimetres; asked
    // when printing (none when unset). PDF output is never moved.
    std::function<QPointF(const QString& printer)> printerOffset;
    // Prints on printer what the 打印 button prints on the chosen printer: the
    // document to output, moved by the chosen printer's offset.
    bool printOn(QPrinter& printer);

    // Builds the document again with the chosen paper (after the data changed).
    void refresh();
    // Says in the status line why the last change of a control failed.
    void showProblem(const QString& text);
    // Adds a labelled control to the button row, before the paper box.
    void addControl(const QString& label, QWidget* control);

  private:
    void choosePaper(int index);
    void paint(QPrinter* printer);
    void print();
    void setStatus(const QString& text);
    // The document to output and the note of the preparation.
    Document outputDocument(QString& note);
    void outputDone(const QString& status, const QString& note);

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
    QHBoxLayout* buttons_ = nullptr;
    int controlsAt_ = 0;
};

}  // namespace quorvane::print
