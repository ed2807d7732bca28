// Which printer a print window uses, and the preview window that says so in
// its status line (the test machine has no printer: the list is given).
#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include "core/print/printer_choice.h"
#include "core/print/printer_offsets.h"
#include "document_preview_window.h"
#include "pdf_text.h"
#include "print_fixture.h"

namespace quorvane::testing {
namespace {

using core::print::choosePrinter;

// choosePrinter takes the named printer when it is installed, else the system default, else the
// first installed one. The note is empty only when the named printer was used. With nothing
// installed, the printer is empty and the note says only PDF export is left.
TEST(PrinterChoiceTest, TheNamedPrinterWhenInstalledElseTheSystemDefaultWithANote) {
    struct Case {
        QString named;
        QStringList installed;
        QString systemDefault;
        QString printer;
        QString note;
    };
    const QStringList two = {"HP-LaserJet", "Brother-QL"};
    const QList<Case> cases = {
        {"HP-LaserJet", two, "Brother-QL", "HP-LaserJet", ""},
        {"EPSON-LQ", two, "Brother-QL", "Brother-QL",
         "打印机“EPSON-LQ”未安装，使用系统默认打印机：Brother-QL"},
        {"", two, "Brother-QL", "Brother-QL", "未设置打印机，使用系统默认打印机：Brother-QL"},
        {"EPSON-LQ", two, "", "HP-LaserJet", "打印机“EPSON-LQ”未安装，使用系统默认打印机：HP-LaserJet"},
        {"EPSON-LQ", {}, "", "", "本机没有安装打印机，只能导出PDF"},
    };
    for (const Case& c : cases) {
        const core::print::PrinterChoice choice = choosePrinter(c.named, c.installed, c.systemDefault);
        EXPECT_EQ(choice.printer, c.printer) << c.named.toStdString();
        EXPECT_EQ(choice.note, c.note) << c.named.toStdString();
    }
}

// offsetFromText reads "x,y" with blanks allowed, clamps each coordinate into ±50 and rounds it to
// one decimal (1.26 → 1.3). A non-number or an extra part gives (0,0), while "nan,1" keeps the
// readable 1.
TEST(PrinterOffsetsTest, EachPrinterKeepsItsOwnBoundedOffsetInTheDesksConfig) {
    struct Case {
        const char* text;
        QPointF offset;
    };
    const Case cases[] = {
        {"1.5,-0.5", {1.5, -0.5}}, {" 2 , 3 ", {2, 3}}, {"80,-99", {50, -50}},
        {"1.26,0", {1.3, 0}},      {"", {0, 0}},        {"abc", {0, 0}},
        {"1,2,3", {0, 0}},         {"nan,1", {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::print::offsetFromText(QString::fromUtf8(c.text)), c.offset) << c.text;
    }

    // The INI file lives in a temporary folder, so no real config is touched and each run starts
    // with no offsets.
    QTemporaryDir folder;
    // store returns whether the write succeeded. offsetOf returns (0,0) for a printer with no
    // stored offset, including an empty name.
    const core::print::PrinterOffsets offsets(folder.filePath("config.ini"));
    // Printer names with characters an INI key cannot hold keep apart.
    const QString odd = QStringLiteral("针式 [2]=LQ;630K ");
    ASSERT_TRUE(offsets.store(odd, {2.5, -1}));
    ASSERT_TRUE(offsets.store(QStringLiteral("Brother-QL"), {0, 4}));
    EXPECT_EQ(offsets.offsetOf(odd), QPointF(2.5, -1));
    EXPECT_EQ(offsets.offsetOf(QStringLiteral("Brother-QL")), QPointF(0, 4));
    // A prefix of the odd name, cut before "=", reads nothing. Keys are therefore not split at the
    // bracket or the equals sign.
    EXPECT_EQ(offsets.offsetOf(QStringLiteral("针式 [2]")), QPointF());
    EXPECT_EQ(offsets.offsetOf(QString()), QPointF());
}

// This is the builder the preview calls with the paper chosen. It makes one page with one text
// item, 100 wide at (20, 20), on the size paperSizeMm gives for that paper.
print::Document oneLine(print::Paper paper) {
    print::Document document;
    document.title = QStringLiteral("测试");
    document.pageSizeMm = print::paperSizeMm(paper);
    document.pages.append(
        print::Page{{print::TextItem{QRectF(20, 20, 100, 10), QStringLiteral("纸张测试")}}});
    return document;
}

// The installed list and the system default are passed in, so the test machine's own printers play
// no part. With a fallback printer the print button stays enabled. With none it is disabled and
// only the PDF export is left.
TEST(PreviewWindowTest, AMissingPrinterFallsBackAndSaysSoAndNoPrinterLeavesOnlyThePdf) {
    QTemporaryDir folder;
    print::DocumentPreviewWindow fallback(QStringLiteral("发货单打印"), oneLine,
                                          {print::Paper::A4, print::Paper::A5}, "EPSON-LQ", nullptr,
                                          QStringList{"HP-LaserJet", "Brother-QL"}, "Brother-QL");
    EXPECT_EQ(fallback.printerName(), "Brother-QL");
    EXPECT_TRUE(fallback.statusText().contains("打印机“EPSON-LQ”未安装，使用系统默认打印机：Brother-QL"))
        << fallback.statusText().toStdString();
    auto* printButton = fallback.findChild<QPushButton*>("打印按钮");
    ASSERT_NE(printButton, nullptr);
    EXPECT_TRUE(printButton->isEnabled());

    print::DocumentPreviewWindow none(QStringLiteral("发货单打印"), oneLine,
                                      {print::Paper::A4, print::Paper::A5}, "EPSON-LQ", nullptr,
                                      QStringList{}, QString());
    EXPECT_TRUE(none.printerName().isEmpty());
    EXPECT_FALSE(none.findChild<QPushButton*>("打印按钮")->isEnabled());
    EXPECT_TRUE(none.statusText().contains("只能导出PDF"));

    // The paper box rebuilds the document; the PDF button writes what is shown.
    auto* paper = none.findChild<QComboBox*>("纸张框");
    ASSERT_NE(paper, nullptr);
    // Index 1 is the second paper passed, A5, so the rebuilt document must be 148 × 210 mm.
    paper->setCurrentIndex(1);
    EXPECT_EQ(none.document().pageSizeMm, QSizeF(148, 210));
    const QString path = folder.filePath("a5.pdf");
    // askPdfPath replaces the path question with a function returning the temporary file, so the
    // export runs without user input.
    none.askPdfPath = [path](const QString&) { return path; };
    none.findChild<QPushButton*>("导出PDF按钮")->click();
    ASSERT_TRUE(QFile::exists(path));
    // The exported PDF is parsed back and searched for the item's text, proving it holds the
    // document shown.
    const QList<PdfPage> pages = readPdf(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NE(pages[0].find("纸张测试"), nullptr);
    EXPECT_TRUE(none.statusText().contains("已导出PDF"));
}

}  // namespace
}  // namespace quorvane::testing
