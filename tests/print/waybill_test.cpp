// Waybills of stored orders on their carrier's template, read back from the
// PDF with pdftotext: where each field lands, the hidden fields, the numbers
// taken from the carrier's roll, the template's storage, the batch and the
// designer driven offscreen.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "db/address_repository.h"
#include "db/carrier_repository.h"
#include "db/order_shipping_repository.h"
#include "db/template_repository.h"
#include "document_renderer.h"
#include "print_fixture.h"
#include "support/scripted_prompts.h"
#include "template_designer.h"
#include "waybill_preview.h"
#include "waybill_source.h"

namespace quorvane::testing {
namespace {

// One point is 1/72 inch and an inch is 25.4 mm. This converts the point boxes of words read from
// the PDF into millimetres.
constexpr double kMmPerPoint = 25.4 / 72;

class WaybillTest : public PrintTest {
  protected:
    // Each test gets one enabled carrier whose roll starts at "YD1000", and one sender address for
    // the sender fields.
    void SetUp() override {
        PrintTest::SetUp();
        db::CarrierRow carrier;
        carrier.name = QStringLiteral("韵达快运");
        carrier.endNo = QStringLiteral("YD1000");
        carrier.enabled = true;
        ASSERT_TRUE(db::CarrierRepository(db_).insert(carrier));
        // The carrier just inserted has the highest id in express.
        carrierId_ = scalar(db_, "select max(id) as v from express");
        core::print::SenderAddress sender;
        sender.aName = QStringLiteral("仓库");
        sender.name = QStringLiteral("王小二");
        sender.mobile = QStringLiteral("13911112222");
        sender.address = QStringLiteral("杭州市西湖区文三路100号");
        ASSERT_TRUE(db::AddressRepository(db_).add(sender).has_value());
    }

    // Inserts an order for the given receiver with one line of two items. The line's colour later
    // shows in the goods text.
    QString order(const QString& name) {
        OrderSpec spec;
        spec.name = name;
        const QString id = insertOrder(db_, spec);
        insertLine(db_, id, lineOf("0", "0", "帆布包", "大号", "藏青", "45", "2", "90", "0"));
        return id;
    }
    // The date is fixed so the output does not depend on today. The carrier is chosen after
    // loading, as a preview window would.
    print::WaybillJob job(const QStringList& ids) {
        QString problem;
        std::optional<print::WaybillJob> loaded =
            print::WaybillJob::load(db_, ids, problem, QDate(2024, 5, 17));
        EXPECT_TRUE(loaded.has_value()) << problem.toStdString();
        loaded->setCarrier({carrierId_, QStringLiteral("韵达快运")});
        return std::move(*loaded);
    }
    // Writes the document to a fixture path and parses it back into pages of positioned words.
    QList<PdfPage> pdf(const print::Document& document, const QString& name) {
        const QString path = pdfPath(name);
        EXPECT_TRUE(print::writePdf(document, path));
        return readPdf(path);
    }
    // Reads the roll's next number, or "?" if it cannot be read. Each claim advances it by one,
    // e.g. YD1000 → YD1001.
    QString roll() { return db::OrderShippingRepository(db_).waybillRoll(carrierId_).value_or("?"); }

    QString carrierId_;
};

// Custom boxes are set on the built-in layout with an offset of (2.5, −1.5) mm. Each word's
// top-left in mm must sit at its box origin plus the offset: c_name at 120 + 2.5 = 122.5 within 1
// mm across, and 20 − 1.5 = 18.5 within 1.5 mm down.
TEST_F(WaybillTest, FieldsLandWhereTheTemplatePlacesThemAndHiddenOnesAreLeftOut) {
    struct Case {
        const char* field;
        QRectF box;
        const char* text;
    };
    const Case cases[] = {
        {"c_name", {120, 20, 40, 8}, "张三"},
        {"c_mobile", {165, 20, 50, 8}, "13800000000"},
        {"c_address", {120, 32, 95, 12}, "浙江省杭州市西湖区文三路1号"},
        {"s_name", {15, 20, 40, 8}, "王小二"},
        {"s_mobile", {60, 45, 45, 8}, "13911112222"},
        {"explain", {15, 70, 90, 20}, "帆布包"},
    };
    print::WaybillTemplate layout = print::builtInTemplate(QStringLiteral("韵达快运"));
    layout.offsetMm = QPointF(2.5, -1.5);
    // Hidden fields are not drawn. That covers the sender's address and the code, which would
    // otherwise print the roll number.
    layout.hidden = {QStringLiteral("s_address"), QStringLiteral("code")};
    for (const Case& c : cases) {
        layout.fields[QLatin1String(c.field)] = print::FieldBox{c.box, 10, false, print::FieldAlign::Left};
    }
    ASSERT_TRUE(print::saveWaybillTemplate(db_, carrierId_, layout));

    print::WaybillJob waybills = job({order(QStringLiteral("张三"))});
    const print::Document document = waybills.preview();
    // The page size is the template's paper, 230 × 127 for this carrier.
    EXPECT_EQ(document.pageSizeMm, QSizeF(230, 127));
    const QList<PdfPage> pages = pdf(document, "fields");
    ASSERT_EQ(pages.size(), 1);
    for (const Case& c : cases) {
        const PdfWord* word = pages[0].find(QString::fromUtf8(c.text));
        ASSERT_NE(word, nullptr) << c.field << " in " << pages[0].text().toStdString();
        EXPECT_NEAR(word->box.left() * kMmPerPoint, c.box.x() + 2.5, 1.0) << c.field;
        EXPECT_NEAR(word->box.top() * kMmPerPoint, c.box.y() - 1.5, 1.5) << c.field;
    }
    const QString text = pages[0].text();
    EXPECT_FALSE(text.contains(QStringLiteral("文三路100号"))) << "s_address is hidden";
    EXPECT_FALSE(text.contains(QStringLiteral("YD1000"))) << "code is hidden";
    // The goods text includes the line's colour.
    EXPECT_TRUE(text.contains(QStringLiteral("藏青"))) << "the goods carry the colour";
}

// The preview claims no number. Each export claims one only for orders that have none recorded for
// this carrier.
TEST_F(WaybillTest, PrintingClaimsOneRollNumberPerWaybillAndThePreviewNone) {
    const QString id = order(QStringLiteral("张三"));
    QString problem;
    std::unique_ptr<print::DocumentPreviewWindow> window(
        print::openWaybillPreview(db_, {id}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    ASSERT_NE(window, nullptr) << problem.toStdString();
    // The unique_ptr owns the window, so delete-on-close is turned off to avoid a second deletion.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(window->document().pageSizeMm, QSizeF(230, 127));
    EXPECT_EQ(roll(), "YD1000") << "the preview claims nothing";

    // The first print takes the roll's number and records it for the order;
    // a reprint shows the same number and takes none.
    for (const char* attempt : {"first", "reprint"}) {
        // The first export claims YD1000 and records it for the order. The reprint finds it
        // recorded, prints it again and leaves the roll at YD1001.
        const QString path = pdfPath(attempt);
        ASSERT_TRUE(window->exportPdf(path));
        const QList<PdfPage> pages = readPdf(path);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NE(pages[0].find("YD1000"), nullptr) << attempt << pages[0].text().toStdString();
        EXPECT_EQ(roll(), "YD1001") << attempt;
    }
    // The status line must not announce a number the order did not get.
    EXPECT_TRUE(window->statusText().isEmpty() || !window->statusText().contains("YD1001"))
        << window->statusText().toStdString();
    EXPECT_EQ(db::OrderShippingRepository(db_).printedWaybill(id, carrierId_), QString("YD1000"));

    // Another desk takes the number a second order's preview shows: the print
    // takes the next and says so.
    const QString second = order(QStringLiteral("李四"));
    std::unique_ptr<print::DocumentPreviewWindow> other(
        print::openWaybillPreview(db_, {second}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    ASSERT_NE(other, nullptr) << problem.toStdString();
    other->setAttribute(Qt::WA_DeleteOnClose, false);
    // The second preview shows YD1001. Claiming it here first makes the export's claim fail on it
    // and take YD1002, leaving the roll at YD1003 and naming both numbers in the status line.
    ASSERT_TRUE(db::OrderShippingRepository(db_).claimWaybillNumber(carrierId_, "YD1001"));
    ASSERT_TRUE(other->exportPdf(pdfPath("lost")));
    EXPECT_NE(readPdf(pdfPath("lost")).value(0).find("YD1002"), nullptr);
    EXPECT_TRUE(other->statusText().contains(QStringLiteral("单号 YD1001 已被其他电脑使用")))
        << other->statusText().toStdString();
    EXPECT_TRUE(other->statusText().contains(QStringLiteral("快递单号：YD1002")))
        << other->statusText().toStdString();
    EXPECT_EQ(roll(), "YD1003");

    // An order already shipped with this carrier prints its shipment's number.
    ASSERT_TRUE(db_.run("insert into order_express (oid, wdate, wname, wno, wprice, whttp, wnote) values "
                        "(?, '2024-05-17 10:00:00', '韵达快运', 'YD0999', '0', '', '')",
                        {id.toLongLong()})
                    .ok());
    // A shipment row under this carrier's name supplies the tracking number, which claimForOutput
    // prints instead of claiming a new one, so the roll stays at YD1003.
    print::WaybillJob shipped = job({id});
    QStringList notes;
    const print::Document reprint = shipped.claimForOutput(notes);
    EXPECT_NE(pdf(reprint, "reprint").value(0).find("YD0999"), nullptr);
    EXPECT_EQ(roll(), "YD1003");
}

// Five orders in one job produce five preview pages without claims. Output then claims one number
// per page in order, each page showing only its own receiver and number, and the roll ends five
// further on.
TEST_F(WaybillTest, BatchGivesEachOrderItsOwnPageReceiverAndNumber) {
    QStringList ids;
    const QStringList names{"赵一", "钱二", "孙三", "李四", "周五"};
    for (const QString& name : names) {
        ids << order(name);
    }
    print::WaybillJob waybills = job(ids);
    EXPECT_EQ(waybills.preview().pages.size(), 5);
    EXPECT_EQ(roll(), "YD1000");
    QStringList notes, claimed;
    const QList<PdfPage> pages = pdf(waybills.claimForOutput(notes, &claimed), "batch");
    EXPECT_TRUE(notes.isEmpty()) << notes.join(";").toStdString();
    EXPECT_EQ(claimed, (QStringList{"YD1000", "YD1001", "YD1002", "YD1003", "YD1004"}));
    ASSERT_EQ(pages.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(pages[i].find(names[i]), nullptr) << i;
        EXPECT_NE(pages[i].find(claimed[i]), nullptr) << i;
        for (int other = 0; other < 5; ++other) {
            if (other != i) {
                EXPECT_EQ(pages[i].find(names[other]), nullptr) << i << " shows " << other;
            }
        }
    }
    EXPECT_EQ(roll(), "YD1005");
}

// The roll cannot be claimed (another connection holds the carrier's row, as
// a frozen server would): the preview window prints nothing of those orders
// and says why in its status line; nothing is taken from the roll.
TEST_F(WaybillTest, AWaybillWhoseNumberCannotBeHadIsNotPrinted) {
    const QStringList ids{order(QStringLiteral("赵一")), order(QStringLiteral("钱二"))};
    // A one-second lock wait makes the claim give up quickly while the carrier row is held,
    // instead of waiting out the server default.
    ASSERT_TRUE(db_.run("SET SESSION innodb_lock_wait_timeout = 1").ok());
    QString problem;
    std::unique_ptr<print::DocumentPreviewWindow> window(
        print::openWaybillPreview(db_, ids, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    ASSERT_NE(window, nullptr) << problem.toStdString();
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    // A second connection opens a transaction and locks the carrier row with SELECT ... FOR
    // UPDATE. The export's claim times out, no file is written and the roll stays at YD1000.
    db::Database holder;
    ASSERT_TRUE(scratch_.connect(holder));
    ASSERT_TRUE(holder.begin());
    ASSERT_TRUE(holder.run("select * from express where id = ? for update", {carrierId_.toLongLong()}).ok());
    EXPECT_FALSE(window->exportPdf(pdfPath("held")));
    // The rollback releases the lock, so the retry below claims two numbers.
    holder.rollback();
    EXPECT_FALSE(QFile::exists(pdfPath("held")));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("没有导出PDF")))
        << window->statusText().toStdString();
    // Every unprinted order is named, joined with "、", after the fixed lead-in.
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("以下订单的快递单没有打印：") +
                                              ids.join(QStringLiteral("、"))))
        << window->statusText().toStdString();
    EXPECT_EQ(roll(), "YD1000");

    // Once the roll can be claimed again, the same window prints both.
    ASSERT_TRUE(window->exportPdf(pdfPath("free")));
    EXPECT_EQ(readPdf(pdfPath("free")).size(), 2);
    EXPECT_EQ(roll(), "YD1002");
}

// Offsets set in the preview's spin boxes are stored per printer in the config file named by
// QUORVANE_CONFIG, here in a temporary folder. exportPdf ignores the offset, while printOn shifts
// the drawing by it.
TEST_F(WaybillTest, ThePrintersOffsetMovesWhatIsPrintedThereAndNotThePdf) {
    QTemporaryDir folder;
    qputenv("QUORVANE_CONFIG", folder.filePath("config.ini").toUtf8());
    const QString id = order(QStringLiteral("张三"));
    // Opens the order's preview for the given printer, with a fixed installed list and default.
    // Delete-on-close is off because the unique_ptr owns the window.
    auto open = [&](const QString& printer) {
        QString problem;
        std::unique_ptr<print::DocumentPreviewWindow> window(print::openWaybillPreview(
            db_, {id}, carrierId_, printer, nullptr, problem, QStringList{"LQ-630K", "Brother"}, "Brother"));
        EXPECT_NE(window, nullptr) << problem.toStdString();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    };
    // The top-left corner of the word, in millimetres (the page is kept
    // while its word is read).
    auto cornerOf = [](const QString& path, const char* text) {
        const PdfPage page = readPdf(path).value(0);
        const PdfWord* word = page.find(text);
        // A missing word yields a far-off corner, so the difference check fails instead of reading
        // a null word.
        return word ? word->box.topLeft() * kMmPerPoint : QPointF(-1000, -1000);
    };
    {
        // This window only sets the offsets, 4 right and −2.5 down. Leaving the block destroys it,
        // and the next window for the same printer must show them again.
        auto window = open("LQ-630K");
        window->findChild<QDoubleSpinBox*>("打印偏移右框")->setValue(4);
        window->findChild<QDoubleSpinBox*>("打印偏移下框")->setValue(-2.5);
    }
    auto window = open("LQ-630K");
    EXPECT_EQ(window->findChild<QDoubleSpinBox*>("打印偏移右框")->value(), 4) << "kept for this printer";
    const QString pdf = pdfPath("unmoved");
    ASSERT_TRUE(window->exportPdf(pdf));
    // The QPrinter writes a PDF file, so the printed position can be read back. The difference
    // between the two corners is the offset applied, within 0.3 mm.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = pdfPath("moved");
    printer.setOutputFileName(printed);
    ASSERT_TRUE(window->printOn(printer));
    const QPointF moved = cornerOf(printed, "张三") - cornerOf(pdf, "张三");
    EXPECT_NEAR(moved.x(), 4, 0.3);
    EXPECT_NEAR(moved.y(), -2.5, 0.3);

    auto other = open("Brother");
    EXPECT_EQ(other->findChild<QDoubleSpinBox*>("打印偏移右框")->value(), 0) << "another printer, no offset";
    // Cleared so later tests read their usual config.
    qunsetenv("QUORVANE_CONFIG");
}

// Range 0 shows only the chosen orders. Range 1 shows every order waiting for shipping, so the
// order moved to status 3 is left out.
TEST_F(WaybillTest, TheOrderRangeSwitchesToEveryOrderWaitingForShipping) {
    const QString chosen = order(QStringLiteral("赵一"));
    order(QStringLiteral("钱二"));
    const QString shipped = order(QStringLiteral("孙三"));
    ASSERT_TRUE(db_.run("update `order` set status = 3 where id = ?", {shipped.toLongLong()}).ok());
    QString problem;
    std::unique_ptr<print::DocumentPreviewWindow> window(
        print::openWaybillPreview(db_, {chosen}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    ASSERT_NE(window, nullptr) << problem.toStdString();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(window->document().pages.size(), 1);
    auto* range = window->findChild<QComboBox*>("订单范围框");
    ASSERT_NE(range, nullptr);
    range->setCurrentIndex(1);
    EXPECT_EQ(window->document().pages.size(), 2) << "the two paid orders, not the shipped one";

    // Called with no orders at all, the preview starts with every waiting order;
    // with none waiting it says so and opens nothing.
    std::unique_ptr<print::DocumentPreviewWindow> all(
        print::openWaybillPreview(db_, {}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    // An empty id list opens the batch window over every waiting order. Once all orders are status
    // 3, the call returns null and sets problem instead.
    ASSERT_NE(all, nullptr) << problem.toStdString();
    all->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(all->document().pages.size(), 2);
    EXPECT_EQ(all->windowTitle(), "批量打印快递单");
    ASSERT_TRUE(db_.run("update `order` set status = 3").ok());
    EXPECT_EQ(print::openWaybillPreview(db_, {}, carrierId_, "", nullptr, problem, QStringList{}, QString()),
              nullptr);
    EXPECT_EQ(problem, "没有等待发货的订单。");
}

// The barcode a scanner reads off the printed waybill: the PDF rendered at a
// printer's resolution and decoded with zbar.
TEST_F(WaybillTest, TheBarcodeDecodesBackToTheTrackingNumber) {
    // Three rolls of different forms are tried: letters with digits, digits only, and lowercase
    // with '/'. Each must come back through a Code 128 barcode.
    QTemporaryDir folder;
    for (const char* roll : {"YD1000", "9876543210123", "jt-2024/a7"}) {
        SCOPED_TRACE(roll);
        // Setting end_no makes the next claimed number this exact text.
        ASSERT_TRUE(
            db_.run("update express set end_no = ? where id = ?", {QString::fromUtf8(roll), carrierId_})
                .ok());
        print::WaybillJob waybills = job({order(QStringLiteral("张三"))});
        QStringList notes, claimed;
        const print::Document document = waybills.claimForOutput(notes, &claimed);
        const QString pdf = folder.filePath("code.pdf");
        ASSERT_TRUE(print::writePdf(document, pdf));
        expectSoundPdf(pdf);
        QProcess render;
        // Renders at 300 dpi. With -singlefile, pdftoppm writes the one page to code.png.
        render.start("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, folder.filePath("code")});
        ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0)
            << render.readAllStandardError().constData();
        QProcess decode;
        // All symbologies are disabled except Code 128. --raw prints only the decoded data and -q
        // silences status output.
        decode.start("zbarimg",
                     {"--raw", "-q", "-Sdisable", "-Scode128.enable", folder.filePath("code.png")});
        ASSERT_TRUE(decode.waitForFinished(30000)) << "zbarimg (package zbar-tools) is needed";
        const QString read = QString::fromUtf8(decode.readAllStandardOutput()).trimmed();
        ASSERT_EQ(claimed, QStringList{QString::fromUtf8(roll)});
        EXPECT_EQ(read, claimed.value(0));
    }
}

// Chinese in the background path, a negative offset, hidden fields and an edited box must survive
// save and load. The second save must update the carrier's one row rather than add another.
TEST_F(WaybillTest, TemplateStoresChineseAndReadsBackTheSame) {
    print::WaybillTemplate layout = print::builtInTemplate(QStringLiteral("韵达快运"));
    layout.background = QStringLiteral("/home/店主/扫描件/韵达面单（新版）.png");
    layout.offsetMm = QPointF(-1.2, 0.8);
    layout.hidden = {QStringLiteral("c_company"), QStringLiteral("notes2")};
    layout.fields[QStringLiteral("c_name")] = {QRectF(101.5, 22.5, 33, 9), 14, true,
                                               print::FieldAlign::Center};
    ASSERT_TRUE(print::saveWaybillTemplate(db_, carrierId_, layout));
    layout.fields[QStringLiteral("c_zip")].rect.moveTo(5, 5);
    ASSERT_TRUE(print::saveWaybillTemplate(db_, carrierId_, layout)) << "the second save updates the row";
    EXPECT_EQ(scalar(db_, "select count(*) as v from `template` where eid = ?", {carrierId_.toLongLong()}),
              "1");
    // The set column holds paper, offset and background, in that order.
    EXPECT_EQ(
        scalar(db_, "select `set` as v from `template`"),
        QStringLiteral("paper=230x127;offset=-1.2,0.8;background=/home/店主/扫描件/韵达面单（新版）.png"));

    const print::WaybillTemplate back =
        print::loadWaybillTemplate(db_, {carrierId_, QStringLiteral("韵达快运")});
    EXPECT_EQ(back.background, layout.background);
    EXPECT_EQ(back.offsetMm, layout.offsetMm);
    EXPECT_EQ(back.hidden, layout.hidden);
    EXPECT_EQ(back.fields, layout.fields);
}

// Real mouse events on the viewport drag the box's centre by (20, 10) in scene units, which are
// millimetres here. The box must move that much within 0.6 mm and keep its size.
TEST_F(WaybillTest, DesignerMovesAFieldBoxAndSavesItsPlace) {
    ScriptedPrompts prompts;
    // The unique_ptr owns the heap object, so delete-on-close is turned off to avoid freeing it
    // twice.
    auto* designer = new print::TemplateDesigner(db_, prompts, carrierId_, "", nullptr);
    designer->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<print::TemplateDesigner> owned(designer);
    designer->show();
    // The drag needs the window shown and exposed, so the view's scene-to-viewport mapping matches
    // what is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
    print::FieldBoxItem* box = designer->fieldItem("c_name");
    ASSERT_NE(box, nullptr);
    const QRectF before = box->boxMm();

    // Drag the box by its middle 20 mm right and 10 mm down.
    QGraphicsView* view = designer->view();
    const QPointF grip = before.center();
    const QPoint from = view->mapFromScene(grip);
    const QPoint to = view->mapFromScene(grip + QPointF(20, 10));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), (from + to) / 2);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    const QRectF moved = box->boxMm();
    EXPECT_NEAR(moved.x(), before.x() + 20, 0.6);
    EXPECT_NEAR(moved.y(), before.y() + 10, 0.6);
    EXPECT_EQ(moved.size(), before.size());

    // Hide a field through the list, then save.
    auto* list = designer->findChild<QListWidget*>("字段列表");
    ASSERT_NE(list, nullptr);
    // List rows follow waybillFieldNames order, so the field's index picks its row. Unchecking the
    // row hides the field.
    list->item(print::waybillFieldNames().indexOf("c_tel"))->setCheckState(Qt::Unchecked);
    designer->findChild<QPushButton*>("保存按钮")->click();

    const print::WaybillTemplate stored = print::loadWaybillTemplate(db_, {carrierId_, "韵达快运"});
    // Stored within 0.05 mm of where the drag left the box.
    EXPECT_NEAR(stored.fields.value("c_name").rect.x(), moved.x(), 0.05);
    EXPECT_NEAR(stored.fields.value("c_name").rect.y(), moved.y(), 0.05);
    EXPECT_TRUE(stored.isHidden("c_tel"));

    // A designer opened afterwards shows the stored place; 恢复默认 brings the built-in one back.
    print::TemplateDesigner again(db_, prompts, carrierId_, "", nullptr);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_NEAR(again.fieldItem("c_name")->boxMm().x(), moved.x(), 0.05);
    // Restoring the default returns the box exactly to the built-in place read before the drag.
    again.findChild<QPushButton*>("恢复默认按钮")->click();
    EXPECT_EQ(again.fieldItem("c_name")->boxMm(), before);
}

// Each case writes one absurd column over a valid built-in template. The problem message must name
// the field label, key and value as printed, e.g. 1e308 as 1e+308. Preview, job, PDF and designer
// must all refuse, and the roll stays at YD1000.
TEST_F(WaybillTest, ATemplateWithAbsurdValuesIsReportedAndNeverRendered) {
    const QString id = order(QStringLiteral("张三"));
    const struct {
        const char* what;
        db::TemplateColumns columns;
        QString named;  // the field and value the message names
    } cases[] = {
        {"a huge position",
         {{"c_name", "x=1e308;y=20;w=30;h=8;size=10"}},
         QStringLiteral("收件人姓名（c_name） x=1e+308 mm")},
        {"a huge paper",
         {{"set", "paper=1e300x1e300;offset=0,0;background="}},
         QStringLiteral("纸张宽=1e+300 mm")},
        {"a tiny paper",
         {{"set", "paper=0.0001x0.0001;offset=0,0;background="}},
         QStringLiteral("纸张宽=0.0001 mm")},
        {"a huge offset",
         {{"set", "paper=230x127;offset=1e308,0;background="}},
         QStringLiteral("打印偏移 x=1e+308 mm")},
        {"a huge font",
         {{"notes", "x=128;y=64;w=92;h=12;size=500"}},
         QStringLiteral("备注（notes） size=500")},
        {"an unreadable width",
         {{"c_tel", "x=176;y=25;w=abc;h=7;size=10"}},
         QStringLiteral("收件人电话（c_tel） w=abc")},
    };
    for (const auto& c : cases) {
        // Clearing the table first makes each case start from the built-in template alone.
        ASSERT_TRUE(db_.run("delete from `template`").ok());
        ASSERT_TRUE(
            print::saveWaybillTemplate(db_, carrierId_, print::builtInTemplate(QStringLiteral("韵达快运"))));
        // TemplateRepository::save writes the raw column text as given, over the row just saved.
        ASSERT_TRUE(db::TemplateRepository(db_).save(carrierId_, c.columns)) << c.what;

        // The print preview opens nothing and says why.
        QString problem;
        std::unique_ptr<print::DocumentPreviewWindow> window(
            print::openWaybillPreview(db_, {id}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
        EXPECT_EQ(window, nullptr) << c.what;
        EXPECT_TRUE(problem.contains(c.named)) << c.what << ": " << problem.toStdString();
        // The job renders nothing and claims no number.
        print::WaybillJob waybills = job({id});
        EXPECT_TRUE(waybills.preview().pages.isEmpty()) << c.what;
        QStringList notes;
        // The job yields no pages, writePdf returns false and no file is created.
        EXPECT_FALSE(print::writePdf(waybills.claimForOutput(notes), pdfPath("absurd"))) << c.what;
        EXPECT_FALSE(QFile::exists(pdfPath("absurd"))) << c.what;
        EXPECT_EQ(roll(), "YD1000") << c.what;

        // The designer reports it and shows the built-in layout, which it saves.
        ScriptedPrompts prompts;
        // On opening, the designer reports the problem through prompts and takes the built-in
        // layout instead. That layout passes templateProblems and saves, so a later load reports
        // nothing left.
        print::TemplateDesigner designer(db_, prompts, carrierId_, "", nullptr);
        designer.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(prompts.lastText().contains(c.named))
            << c.what << ": " << prompts.lastText().toStdString();
        EXPECT_TRUE(print::templateProblems(designer.currentTemplate()).isEmpty()) << c.what;
        EXPECT_TRUE(designer.save()) << c.what;
        QStringList left;
        print::loadWaybillTemplate(db_, {carrierId_, QStringLiteral("韵达快运")}, &left);
        EXPECT_TRUE(left.isEmpty()) << c.what << ": " << left.join(';').toStdString();
    }
}

// A box at x = 400 mm lies beyond the 230 mm paper. Saving and the test-page export both refuse,
// and the message names the field and the value.
TEST_F(WaybillTest, DesignerRefusesToSaveABoxOffThePaper) {
    ScriptedPrompts prompts;
    print::TemplateDesigner designer(db_, prompts, carrierId_, "", nullptr);
    designer.setAttribute(Qt::WA_DeleteOnClose, false);
    designer.fieldItem("c_zip")->setBoxMm(QRectF(400, 20, 22, 7));
    EXPECT_FALSE(designer.save());
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("收件邮编（c_zip） x=400 mm")))
        << prompts.lastText().toStdString();
    EXPECT_FALSE(designer.exportTestPage(pdfPath("off")));
    EXPECT_FALSE(QFile::exists(pdfPath("off")));
}

// 2000 characters and an end marker cannot fit the notes box even shrunk. The text is cut with
// "…", the status line warns, and the marker is absent from the PDF.
TEST_F(WaybillTest, ATextTallerThanItsBoxIsShrunkThenCutWithAMarkAndAWarning) {
    const QString id = order(QStringLiteral("张三"));
    ASSERT_TRUE(db_.run("update `order` set notes = ? where id = ?",
                        {QString(2000, QChar(0x5B57)) + QStringLiteral("尾"), id.toLongLong()})  // 字字字…尾
                    .ok());
    QString problem;
    std::unique_ptr<print::DocumentPreviewWindow> window(
        print::openWaybillPreview(db_, {id}, carrierId_, "", nullptr, problem, QStringList{}, QString()));
    ASSERT_NE(window, nullptr) << problem.toStdString();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("「备注」放不下，已截断（…）")))
        << window->statusText().toStdString();
    const QString pdf = pdfPath("cut");
    ASSERT_TRUE(window->exportPdf(pdf));
    // Spaces are removed because the extracted text can split a run of characters into separate
    // words.
    const QString text = readPdf(pdf).value(0).text().remove(' ');
    EXPECT_TRUE(text.contains(QStringLiteral("字…"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("尾")));
}

}  // namespace
}  // namespace quorvane::testing
