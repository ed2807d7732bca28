// The batch import on a real database: a table of files against what is
// stored or refused, one transaction (an error found while storing or a
// cancel stores nothing), the export read back by the import, the order
// windows' lookup finding what was imported, quorvane-admin products, and
// the import window driven offscreen.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>

#include "core/text/gbk_text.h"
#include "db/product_repository.h"
#include "import_window.h"
#include "product_fixture.h"
#include "services/catalogue_import.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using core::products::CatalogueLabels;

// Looks up a child widget by its object name and returns it, or null. A missing control fails the
// test without stopping it, and the failure names the control so that a renamed widget shows up in
// the log.
template <typename T = QWidget>
T* control(QWidget* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
    return found;
}

// The window as the operator sees it, for looking at.
void shoot(QWidget* window, const QString& name) {
    // Shots are written to a fixed folder with the file name import_<name>.png, so each test's
    // pictures can be compared across runs.
    QDir().mkpath(QStringLiteral("/work/tmp/shots"));
    // Pending layout and paint events are handled first, so that grab() shows the window as it was
    // last updated and not an earlier frame.
    QApplication::processEvents();
    window->grab().save(QStringLiteral("/work/tmp/shots/import_%1.png").arg(name));
}

// The ten column headers in the order that every row below fills them. The newline at the end lets
// rows be appended directly, and the template check trims it off before comparing.
const QString kHeader =
    QStringLiteral("产品编号,原编号/货号,产品分类,产品名称,产品规格,产品颜色,成本,价格,库存,图片文件名\n");

// Encodes a 40×30 red picture as PNG in memory. The expected variants strings compare length(pic)
// with this byte count, so a picture this small is expected to be stored exactly as read.
QByteArray smallPicture() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test gets its own temporary folder holding the CSV files and a picture folder, built on top
// of ProductTest's database and its value/addProduct helpers.
class CatalogueImportTest : public ProductTest {
  protected:
    void SetUp() override {
        // The class is added so that rows naming it pass the check. A class that is not added is
        // refused, as the unknown-class case shows.
        ProductTest::SetUp();
        addClass(QStringLiteral("服装"));
        pictures_ = dir_.filePath("pictures");
        QDir().mkpath(pictures_);
        write(QDir(pictures_).filePath("red.png"), smallPicture());
        write(QDir(pictures_).filePath("big.png"), noisePicture(400, 400));
        // The content is text under a picture's extension. The file exists, so planning accepts
        // the name, and it is refused only when its bytes are read while storing.
        write(QDir(pictures_).filePath("broken.jpg"), "not a picture");
    }
    // A failed ASSERT in this void helper ends only the helper, not the caller, so a write that
    // fails shows up later as a missing or wrong file.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every call without a name writes to the same products.csv, so each case in a loop overwrites
    // the file of the case before it.
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("products.csv")) {
        const QString path = dir_.filePath(name);
        write(path, bytes);
        return path;
    }
    // Reads, checks and stores a file as the window and the tool do: the
    // texts of the errors that refuse it, or the outcome.
    services::ImportOutcome import(const QString& path, QStringList* errors = nullptr,
                                   const services::ImportProgress& progress = {}) {
        QString problem;
        const auto read = services::readCatalogueFile(path, problem);
        EXPECT_TRUE(read.has_value()) << problem.toStdString();
        const auto context = services::importContext(db_, {}, pictures_, problem);
        EXPECT_TRUE(context.has_value()) << problem.toStdString();
        const core::products::ImportPlan plan = core::products::planImport(
            read->records, core::products::mapHeader(read->records.first().fields, {}), *context);
        for (const core::products::RowError& error : plan.errors) {
            if (errors) {
                *errors << error.text();
            }
        }
        // Any row error refuses the whole file. The default-constructed outcome is returned, which
        // the table test expects to report not stored.
        if (!plan.errors.isEmpty()) {
            return {};
        }
        return services::storeImport(db_, plan, pictures_, product::pictureForImport, progress);
    }
    // Gives one string for the product table in id order: fields joined by '/', products by ';'.
    // concat_ws drops NULLs but keeps empty strings, so "A1//服装" means an empty original code, and
    // an empty table compares as an empty QString.
    QString products() {
        return value(
            "select group_concat(concat_ws('/', sn, osn, class, product, size) order by id separator ';') "
            "as v from product");
    }
    // Same idea for variants. length(s.pic) is NULL without a picture and is dropped, so
    // "B2/白色//15/" reads as: empty cost, price 15, empty stock, no picture part at all.
    QString variants() {
        return value(
            "select group_concat(concat_ws('/', p.sn, s.color, s.cost, s.price, s.stock, length(s.pic)) "
            "order by s.id separator ';') as v from product_s s join product p on p.id = s.pid");
    }

    // quorvane-admin products with the scratch database; a run that does not
    // end within the time is killed and reported with exit code -1.
    struct AdminResult {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // The password is passed through the environment and the connection options are appended after
    // the caller's arguments. For example, args {"import", f} become "products import f --host …
    // --database …".
    AdminResult admin(const QStringList& args, int timeoutMs = 60000) {
        const db::ServerParams server = scratch_.params();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVANE_DB_PASSWORD", server.password);
        process.setProcessEnvironment(env);
        process.start(QDir(binDir()).filePath("quorvane-admin"),
                      QStringList{"products"} + args +
                          QStringList{"--host", server.host, "--port", QString::number(server.port), "--user",
                                      server.user, "--database", server.database});
        // On a timeout the process is killed and then waited for again, so that it is reaped
        // before the QProcess goes out of scope.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {-1, {}, QStringLiteral("(killed after %1 ms)").arg(timeoutMs)};
        }
        // A crash counts as -1 whatever exit code it left. Both output streams are decoded as
        // UTF-8.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The folder and everything in it are removed when the fixture is destroyed. pictures_ starts
    // as its "pictures" subfolder, but a test may point it elsewhere.
    QTemporaryDir dir_;
    QString pictures_;
};

TEST_F(CatalogueImportTest, FilesAgainstWhatIsStoredOrRefused) {
    // The second A1 row leaves the class, name and size empty and adds a second colour to the same
    // product. The expected strings therefore show one product with two variants.
    const QString rows = QStringLiteral("A1,H1,服装,长裙,S|M,红色,10,20.5,5,red.png\nA1,,,,,蓝色,10,21,3,\n");
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList errors;
        QString products;
        QString variants;
    } cases[] = {
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF" + (kHeader + rows).toUtf8(),
         {},
         QStringLiteral("A1/H1/服装/长裙/S|M"),
         QStringLiteral("A1/红色/10/20.5/5/%1;A1/蓝色/10/21/3").arg(smallPicture().size())},
        {"GBK",
         core::text::toGbk(kHeader + rows),
         {},
         QStringLiteral("A1/H1/服装/长裙/S|M"),
         QStringLiteral("A1/红色/10/20.5/5/%1;A1/蓝色/10/21/3").arg(smallPicture().size())},
        {"quoted commas and quotes, CRLF",
         (kHeader + QStringLiteral("B2,,,\"长裙 \"\"夏季\"\", 新款\",\"S,M\",白色,,15,,\r\n")).toUtf8(),
         {},
         QStringLiteral("B2///长裙 \"夏季\", 新款/S|M"),
         QStringLiteral("B2/白色//15/")},
        {"an empty line between rows",
         (kHeader + QStringLiteral("C1,,,帽子,,,,,,\n\n\r\nC2,,,围巾,,,,,,\n")).toUtf8(),
         {},
         QStringLiteral("C1///帽子/;C2///围巾/"),
         QString()},
        {"a big picture is fitted, never cut",
         (kHeader + QStringLiteral("D1,,,包,,黑色,,99,,big.png\n")).toUtf8(),
         {},
         QStringLiteral("D1///包/"),
         QString()},
        {"an unknown class",
         (kHeader + QStringLiteral("E1,,鞋子,靴子,,,,,,\n")).toUtf8(),
         {QStringLiteral("第 2 行「产品分类」：分类“鞋子”不存在，请先在分类管理中添加")},
         QString(),
         QString()},
        {"a bad price among good rows",
         (kHeader + QStringLiteral("F1,,,袜子,,灰色,,5,,\nF2,,,手套,,灰色,,五元,,\n")).toUtf8(),
         {QStringLiteral("第 3 行「价格」：“五元”不是有效的金额")},
         QString(),
         QString()},
        {"a missing picture",
         (kHeader + QStringLiteral("G1,,,伞,,蓝色,,30,,blue.png\n")).toUtf8(),
         {QStringLiteral("第 2 行「图片文件名」：图片文件夹里没有“blue.png”")},
         QString(),
         QString()},
    };
    // Variants are deleted before products because they point at them. This starts every case from
    // empty tables.
    for (const auto& c : cases) {
        check_.run("delete from product_s");
        check_.run("delete from product");
        QStringList errors;
        const services::ImportOutcome outcome = import(file(c.bytes), &errors);
        EXPECT_EQ(errors, c.errors) << c.what;
        // Stored must be true exactly when no errors are expected. In the bad-price case, the good
        // F1 row is therefore not stored either.
        EXPECT_EQ(outcome.stored, c.errors.isEmpty()) << c.what << ": " << outcome.problem.toStdString();
        EXPECT_EQ(products(), c.products) << c.what;
        // The resized picture has no fixed byte count. Only its range is checked: over 1000 bytes
        // shows a picture was kept, and at most kPictureLimit shows it was made to fit.
        if (QString(c.what).startsWith("a big picture")) {
            const int size = value("select length(pic) as v from product_s").toInt();
            EXPECT_GT(size, 1000) << c.what;
            EXPECT_LE(size, core::products::kPictureLimit) << c.what;
        } else {
            EXPECT_EQ(variants(), c.variants) << c.what;
        }
    }
}

// The existing A1 has a red variant with a picture and a black one. The file's "a1" is expected to
// match it ignoring case.
TEST_F(CatalogueImportTest, AStoredCodeUpdatesThatProductAndKeepsColoursTheFileLeavesOut) {
    const QString id = addProduct(productOf("A1", QStringLiteral("长裙"), {},
                                            {variantOf(QStringLiteral("红色"), "20", "5", smallPicture()),
                                             variantOf(QStringLiteral("黑色"), "22", "1")}));
    // The red variant's id is kept to show that the import changes the row rather than replacing
    // it.
    const QString red = value("select id as v from product_s where color='红色'");
    const services::ImportOutcome outcome = import(
        file((kHeader + QStringLiteral("a1,,服装,新长裙,,红色,,25,,\nA1,,,,,白色,8,30,2,\nB1,,,帽子,,,,,,\n"))
                 .toUtf8()));
    ASSERT_TRUE(outcome.stored) << outcome.problem.toStdString();
    // One new product (B1), one updated (A1), and two colours from the file (red and white). B1
    // has no colour and adds none.
    EXPECT_EQ(outcome.summary(), QStringLiteral("导入完成：新增 1 个产品，更新 1 个产品，共 2 个颜色"));
    EXPECT_EQ(products(), QStringLiteral("A1//服装/新长裙/;B1///帽子/"));
    EXPECT_EQ(value("select id as v from product where sn='A1'"), id);
    // Red keeps its stock 5 and its picture because those cells are empty in the file. Black,
    // which the file leaves out, stays unchanged. White is added with the file's values.
    EXPECT_EQ(variants(),
              QStringLiteral("A1/红色/1/25/5/%1;A1/黑色/1/22/1;A1/白色/8/30/2").arg(smallPicture().size()));
    EXPECT_EQ(value("select id as v from product_s where color='红色'"), red)
        << "the variant is updated in place";
}

TEST_F(CatalogueImportTest, OneTransactionAnErrorWhileStoringOrACancelStoresNothing) {
    // 600 new products fill more than one multi-row statement; the last one's
    // picture turns out to be no picture only when it is read.
    QString rows = kHeader;
    for (int i = 0; i < 600; ++i) {
        rows += QStringLiteral("N%1,,,产品%1,,红色,,10,,%2\n").arg(i).arg(i == 599 ? "broken.jpg" : "");
    }
    // broken.jpg passes planning because the file exists. It fails only while storing, after
    // earlier statements have run, and the zero counts show they were all rolled back.
    services::ImportOutcome outcome = import(file(rows.toUtf8()));
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(outcome.problem, QStringLiteral("第 601 行「图片文件名」：“broken.jpg”不是可以读取的图片"));
    EXPECT_EQ(value("select count(*) as v from product"), "0");
    EXPECT_EQ(value("select count(*) as v from product_s"), "0");

    // Removes the bad picture name so that later runs fail only when cancelled.
    rows.replace(QStringLiteral("broken.jpg"), QString());
    int calls = 0;
    // The callback reports progress over the 600 products and returns whether to go on. ++calls
    // makes it 1 on the first call, 1 < 1 is false, so the import stops at once.
    outcome = import(file(rows.toUtf8()), nullptr, [&](int done, int total) {
        EXPECT_EQ(total, 600);
        EXPECT_GT(done, 0);
        EXPECT_LE(done, total);
        return ++calls < 1;  // cancelled at the first step
    });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.problem, QStringLiteral("导入已取消，没有保存任何产品"));
    EXPECT_EQ(value("select count(*) as v from product"), "0");

    // The same file with no cancel stores all 600 products, with exactly one variant each.
    outcome = import(file(rows.toUtf8()));
    ASSERT_TRUE(outcome.stored) << outcome.problem.toStdString();
    EXPECT_EQ(value("select count(*) as v from product_s s join product p on p.id = s.pid"), "600");
    EXPECT_EQ(value("select count(distinct sn) as v from product"), "600");
}

TEST_F(CatalogueImportTest, ExportReadsBackByTheImportAndTheOrderLookupFindsIt) {
    // The name holds a comma and quotes, and one colour holds a slash. The export has to quote
    // these cells and still be read back the same.
    addProduct(productOf("R1", QStringLiteral("长裙, \"夏\""), QStringLiteral("服装"),
                         {variantOf(QStringLiteral("红色"), "20.5", "5", smallPicture()),
                          variantOf(QStringLiteral("蓝/色"), "21", "0")}));
    addProduct(productOf("R2", QStringLiteral("帽子")));
    const QString before = products() + "#" + variants();
    const QString path = dir_.filePath(QStringLiteral("导出.csv"));
    QString problem;
    // The export is expected to write one picture, for R1's red variant. It gives three rows: R1's
    // two colours and R2's single row without a colour.
    const auto exported = services::exportCatalogue(db_, path, {}, true, problem);
    ASSERT_TRUE(exported.has_value()) << problem.toStdString();
    EXPECT_EQ(exported->products, 2);
    EXPECT_EQ(exported->rows, 3);
    EXPECT_EQ(exported->pictures, 1);
    // The picture folder is pointed at the export's own folder, so the re-import finds the picture
    // under the name the export wrote.
    pictures_ = services::exportPictureFolder(path);
    EXPECT_TRUE(QFile::exists(QDir(pictures_).filePath(QStringLiteral("R1_红色.png"))));

    check_.run("delete from product_s");
    check_.run("delete from product");
    const services::ImportOutcome outcome = import(path);
    ASSERT_TRUE(outcome.stored) << outcome.problem.toStdString();
    // The ids change after the delete, but the compared strings leave ids out. Code, name,
    // colours, prices and picture lengths must come back exactly.
    EXPECT_EQ(products() + "#" + variants(), before);

    // The order windows' lookup: prefix search, the product and its variants.
    db::ProductRepository lookup(db_);
    // A search by the first characters of the name finds R1 alone.
    const auto matches = lookup.prefixSearch(core::products::ProductColumn::Name, QStringLiteral("长裙"));
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 1u);
    const auto variants = lookup.variants(matches->front().id);
    ASSERT_TRUE(variants.has_value());
    ASSERT_EQ(variants->size(), 2u);
    EXPECT_EQ(variants->at(0).colour, QStringLiteral("红色"));
    EXPECT_EQ(variants->at(0).price, "20.5");
    // The picture read back byte for byte equals the original, so the export and import pass a
    // small PNG through unchanged.
    EXPECT_EQ(lookup.variantPicture(variants->at(0).id), smallPicture());
}

TEST_F(CatalogueImportTest, AdminCommandRefusesABadFileAndImportsAGoodOne) {
    const auto run = [&](const QStringList& args) { return admin(args); };
    // The file is in GBK and has two faults. The tool must report both, not stop at the first.
    const QString bad =
        file(core::text::toGbk(kHeader + QStringLiteral("A1,,,长裙,,红色,,abc,,\nA2,,,,,,,,,\n")));
    AdminResult result = run({"import", bad});
    // Exit code 1 with the errors on stderr, and nothing stored.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("第 2 行「价格」：“abc”不是有效的金额")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("第 3 行「产品名称」：编号“A2”的每一行都没有名称")))
        << result.err.toStdString();
    EXPECT_EQ(value("select count(*) as v from product"), "0");

    const QString good =
        file((kHeader + QStringLiteral("A1,,服装,长裙,,红色,,20,,red.png\n")).toUtf8(), "good.csv");
    // --pictures gives the tool the folder to find red.png in. Stdout then carries the same
    // summary the window shows.
    result = run({"import", good, "--pictures", pictures_});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), QStringLiteral("导入完成：新增 1 个产品，更新 0 个产品，共 1 个颜色"));
    // Cost and stock were empty in the file and stay empty. The picture is stored at its exact
    // size.
    EXPECT_EQ(variants(), QStringLiteral("A1/红色//20//%1").arg(smallPicture().size()));

    const QString exported = dir_.filePath("out.csv");
    result = run({"export", exported});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The export starts with a UTF-8 byte order mark and ends lines with CRLF. The picture-name
    // cell is left empty in this export.
    EXPECT_EQ(written.readAll(),
              "\xEF\xBB\xBF" +
                  (QStringLiteral("产品编号,原编号/货号,产品分类,产品名称,产品规格,产品颜色,成本,价格,库存,"
                                  "图片文件名\r\nA1,,服装,长裙,,红色,,20,,\r\n"))
                      .toUtf8());
}

// The file's headers are not the import's own. 标题 matches no field, so the name field is unmapped
// and the rows are not checked until it is mapped.
TEST_F(CatalogueImportTest, TheWindowShowsErrorsTakesAMappingAndImports) {
    // The name column has a header the import does not know, and one price is bad.
    const QString path =
        file(core::text::toGbk(QStringLiteral("编号,标题,颜色,价格,图片\n"
                                              "W1,羊毛围巾,红色,39,red.png\n"
                                              "W1,羊毛围巾,灰色,三十九,\n"
                                              "W2,真丝围巾,蓝色,59,\n")));
    // prompts_ stands in for dialogs. As used here, file() sets the path the window's next file or
    // folder choice receives.
    auto* window = new product::ImportWindow(db_, prompts_, {}, nullptr);
    window->show();
    prompts_.file(path);
    control<QPushButton>(window, "选择文件按钮")->click();
    EXPECT_EQ(control<QLabel>(window, "文件信息标签")->text(),
              QStringLiteral("编码：GBK，分隔符：逗号，共 4 行（含标题行）"));
    auto* errors = control<QListWidget>(window, "错误列表");
    auto* importButton = control<QPushButton>(window, "开始导入按钮");
    ASSERT_EQ(errors->count(), 1);
    // With the name field unmapped, only this header-level error is listed, and the import is held
    // back.
    EXPECT_EQ(errors->item(0)->text(), QStringLiteral("「产品名称」：没有对应的列，请在列的对应中选择"));
    EXPECT_FALSE(importButton->isEnabled());

    // The operator maps 标题 to the name: now the rows are checked.
    auto* nameBox = control<QComboBox>(window, "对应框2");
    nameBox->setCurrentIndex(nameBox->findText(QStringLiteral("产品名称")));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand as an operator's pick would.
    emit nameBox->activated(nameBox->currentIndex());
    QStringList texts;
    for (int i = 0; i < errors->count(); ++i) {
        texts << errors->item(i)->text();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("第 2 行「图片」：没有选择图片文件夹，找不到“red.png”"),
                                  QStringLiteral("第 3 行「价格」：“三十九”不是有效的金额")}));
    errors->setCurrentRow(1);
    auto* preview = control<QTableView>(window, "预览表格");
    EXPECT_EQ(preview->currentIndex().row(), 1) << "the row of the error is shown";
    // The column header shows the file's own header and, under it, the field it is mapped to.
    EXPECT_EQ(preview->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("标题\n→ 产品名称"));
    // Only the row with the selected error is highlighted, so row 2 has no background.
    EXPECT_TRUE(preview->model()->data(preview->model()->index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(preview->model()->data(preview->model()->index(2, 0), Qt::BackgroundRole).isValid());
    // Calling startImport directly while errors remain stores nothing.
    EXPECT_FALSE(window->startImport());
    EXPECT_EQ(value("select count(*) as v from product"), "0");
    shoot(window, "errors");

    // The folder is chosen and the file corrected and read again.
    prompts_.file(pictures_);
    control<QPushButton>(window, "选择图片文件夹按钮")->click();
    write(path, core::text::toGbk(QStringLiteral("编号,标题,颜色,价格,图片\n"
                                                 "W1,羊毛围巾,红色,39,red.png\n"
                                                 "W1,羊毛围巾,灰色,39,\n"
                                                 "W2,真丝围巾,蓝色,59,\n")));
    // Re-reading the corrected file keeps the operator's mapping of column 1 to the name. All
    // errors clear.
    control<QPushButton>(window, "重新读取按钮")->click();
    EXPECT_EQ(window->mapping().value(1), core::products::CatalogueField::Name) << "the mapping is kept";
    EXPECT_EQ(errors->count(), 0);
    ASSERT_TRUE(importButton->isEnabled());
    importButton->click();
    // Two products from three rows: W1 has two colours and W2 one.
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("导入完成：新增 2 个产品，更新 0 个产品，共 3 个颜色"));
    EXPECT_EQ(control<QLabel>(window, "导入状态标签")->text(), prompts_.lastText());
    EXPECT_EQ(products(), QStringLiteral("W1///羊毛围巾/;W2///真丝围巾/"));
    // After a successful import the button stays disabled, so the same file can't be stored a
    // second time.
    EXPECT_FALSE(importButton->isEnabled()) << "not imported twice by a second click";
    shoot(window, "done");

    // The template and the export through the same window.
    const QString templatePath = dir_.filePath("template.csv");
    prompts_.file(templatePath);
    control<QPushButton>(window, "保存模板按钮")->click();
    QFile written(templatePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The saved template starts with the byte order mark and the known header, ending in CRLF.
    EXPECT_TRUE(written.readAll().startsWith("\xEF\xBB\xBF" + kHeader.trimmed().toUtf8() + "\r\n"));
    const QString exportPath = dir_.filePath("export.csv");
    prompts_.file(exportPath);
    // Whatever question the export asks is answered No. The export still runs and reports 2
    // products in 3 rows.
    prompts_.answer(services::Answer::No);
    control<QPushButton>(window, "导出产品按钮")->click();
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("已导出 2 个产品，共 3 行"));
}

// ---- Hostile files ----------------------------------------------------------

// What reading, checking and storing a file said: the read problem or the
// row errors, and the outcome when it got that far.
struct Attempt {
    QStringList errors;
    services::ImportOutcome outcome;
};

// Every case is refused with the file line it comes from, and nothing is stored. One name in a
// subfolder is checked at the end to show that inside names still work.
TEST_F(CatalogueImportTest, HostileFilesAreRefusedWithTheirLineAndNothingIsStored) {
    // A picture outside the picture folder, reached by a relative name, an
    // absolute path and a symbolic link; one in a subfolder is inside.
    write(dir_.filePath("outside.png"), smallPicture());
    QDir(pictures_).mkpath("sub");
    write(QDir(pictures_).filePath("sub/inner.png"), smallPicture());
    // link.png lies inside the folder but points at outside.png. Where a name resolves to, not
    // just how it is spelled, decides whether it is inside.
    ASSERT_TRUE(QFile::link(dir_.filePath("outside.png"), QDir(pictures_).filePath("link.png")));
    // A name of about 100 KiB. The message is expected to cut it to its first 40 characters and
    // add its full length.
    const QString longName = QString(100 * 1024, QLatin1Char('x')) + QStringLiteral(".png");
    const struct {
        const char* what;
        QString rows;
        QStringList errors;
    } cases[] = {
        {"an unterminated quote swallows no rows",
         QStringLiteral("A1,,,\"长裙,,红色,,10,,\nA2,,,帽子,,,,,,\nA3,,,围巾,,,,,,\n"),
         {QStringLiteral("第 2 行：引号没有结束（从这一行开始的引号到文件末尾都没有配对的引号）")}},
        {"a quote opened on a later line",
         QStringLiteral("A1,,,长裙,,,,,,\nA2,,,\"帽子,,,,,,\n"),
         {QStringLiteral("第 3 行：引号没有结束（从这一行开始的引号到文件末尾都没有配对的引号）")}},
        {"a relative name leading out",
         QStringLiteral("B1,,,长裙,,红色,,10,,../outside.png\n"),
         {QStringLiteral("第 2 "
                         "行「图片文件名」：“../"
                         "outside.png”不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）")}},
        {"an absolute path",
         QStringLiteral("B2,,,长裙,,红色,,10,,%1\n").arg(dir_.filePath("outside.png")),
         {QStringLiteral(
              "第 2 行「图片文件名」：“%1”不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）")
              .arg(dir_.filePath("outside.png"))}},
        {"a symbolic link leading out",
         QStringLiteral("B3,,,长裙,,红色,,10,,link.png\nB3,,,,,蓝色,,10,,sub/../link.png\n"),
         {QStringLiteral(
              "第 2 "
              "行「图片文件名」：“link.png”不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）"),
          QStringLiteral("第 3 "
                         "行「图片文件名」：“sub/../"
                         "link.png”不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）")}},
        {"a huge picture name is cut in the message",
         QStringLiteral("C1,,,长裙,,红色,,10,,%1\n").arg(longName),
         {QStringLiteral("第 2 行「图片文件名」：图片文件夹里没有“%1…（共 %2 个字）”")
              .arg(longName.left(40))
              .arg(longName.size())}},
        {"characters the server's GBK refuses",
         QStringLiteral("D1,,,长裙€,,红色,,10,,\nD1,,,,,%1色,,10,,\n").arg(QChar(0xE000)),
         {QStringLiteral("第 2 行「产品名称」：含有无法保存的字符“€”"),
          QStringLiteral("第 3 行「产品颜色」：含有无法保存的字符“%1”").arg(QChar(0xE000))}},
    };
    // Refusals from reading, planning and storing are collected into one list, so each case states
    // a single expected list whatever stage refuses it.
    for (const auto& c : cases) {
        QStringList errors;
        QString problem;
        const QString path = file((kHeader + c.rows).toUtf8());
        const auto read = services::readCatalogueFile(path, problem);
        services::ImportOutcome outcome;
        if (!read) {
            errors << problem;
        } else {
            const auto context = services::importContext(db_, {}, pictures_, problem);
            ASSERT_TRUE(context.has_value()) << problem.toStdString();
            const core::products::ImportPlan plan = core::products::planImport(
                read->records, core::products::mapHeader(read->records.first().fields, {}), *context);
            for (const core::products::RowError& error : plan.errors) {
                errors << error.text();
            }
            if (plan.errors.isEmpty()) {
                // Storing runs only when planning found nothing. A refusal while storing, such as
                // the server's GBK refusal, is added to the list too.
                outcome = services::storeImport(db_, plan, pictures_, product::pictureForImport);
                if (!outcome.stored) {
                    errors << outcome.problem;
                }
            }
        }
        EXPECT_EQ(errors, c.errors) << c.what;
        // No case may leave a product behind, including cases whose error appears only while
        // storing.
        EXPECT_EQ(value("select count(*) as v from product"), "0") << c.what;
    }
    // A name in a subfolder of the picture folder is inside it.
    const services::ImportOutcome inner =
        import(file((kHeader + QStringLiteral("E1,,,长裙,,红色,,10,,sub/inner.png\n")).toUtf8()));
    EXPECT_TRUE(inner.stored) << inner.problem.toStdString();
}

TEST_F(CatalogueImportTest, ARowTheServerRefusesIsReportedWithItsFileLine) {
    // A shop database whose colour column holds Latin-1 only: the check lets
    // Chinese pass, the server refuses it, and the message names the line of
    // the file, not the row of the server's load.
    check_.run("alter table product_s modify color varchar(255) character set latin1");
    const services::ImportOutcome outcome = import(
        file((kHeader + QStringLiteral("F1,,,长裙,,red,,10,,\nF1,,,,,蓝色,,10,,\nF2,,,帽子,,grey,,5,,\n"))
                 .toUtf8()));
    EXPECT_FALSE(outcome.stored);
    EXPECT_TRUE(outcome.problem.startsWith(QStringLiteral("第 3 行「产品颜色」：服务器拒绝保存“蓝色”")))
        << outcome.problem.toStdString();
    EXPECT_FALSE(outcome.problem.contains(QLatin1String("at row"))) << outcome.problem.toStdString();
    // The F1 red and F2 rows fit the column, but they are not stored either, because the whole
    // load is one transaction.
    EXPECT_EQ(value("select count(*) as v from product"), "0");
}

TEST_F(CatalogueImportTest, EncodingsAreDetectedOrRefusedNeverGuessedWrong) {
    // A Shift-JIS file cannot hold the Chinese header: the English one.
    const QString text = QStringLiteral(
        "code,osn,class,name,size,colour,cost,price,stock,picture\n"
        "G1,,,ワイシャツ 夏,,白,,10,,\n");
    QStringEncoder shiftJis("Shift_JIS");
    // Copies the string's 16-bit units as they lie in memory, with no byte order mark. The case
    // label calls this the little-end-first form.
    QByteArray utf16le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray utf16be = utf16le;
    // Swapping each pair of bytes gives the other byte order. The i+1 bound keeps each pair whole.
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2) {
        std::swap(utf16be[i], utf16be[i + 1]);
    }
    const struct {
        const char* what;
        QByteArray bytes;
        QString problem;  // empty: stored as written
    } cases[] = {
        {"Shift-JIS", shiftJis.encode(text), {}},
        {"UTF-16 without a byte order mark (little end first)", utf16le, {}},
        {"UTF-16 without a byte order mark (big end first)", utf16be, {}},
        {"invalid UTF-8 that is no GBK either", text.toUtf8() + "G2,,,\xC3\x28\xFF\xFF,,,,,,\n",
         QStringLiteral("无法识别文件编码")},
    };
    for (const auto& c : cases) {
        check_.run("delete from product_s");
        check_.run("delete from product");
        QString problem;
        const auto read = services::readCatalogueFile(file(c.bytes), problem);
        // For refused files only the start of the problem is checked, and the import is not
        // attempted.
        if (!c.problem.isEmpty()) {
            EXPECT_FALSE(read.has_value()) << c.what;
            EXPECT_TRUE(problem.startsWith(c.problem)) << c.what << ": " << problem.toStdString();
            continue;
        }
        ASSERT_TRUE(read.has_value()) << c.what << ": " << problem.toStdString();
        // The same bytes are written again and go through the full import. Each detected encoding
        // must store the Japanese text exactly.
        const services::ImportOutcome outcome = import(file(c.bytes));
        EXPECT_TRUE(outcome.stored) << c.what << ": " << outcome.problem.toStdString();
        EXPECT_EQ(products(), QStringLiteral("G1///ワイシャツ 夏/")) << c.what;
        EXPECT_EQ(variants(), QStringLiteral("G1/白//10/")) << c.what;
    }
}

// Shift-JIS text without kana is expected to be neither GBK nor detectable. The window must ask
// the operator instead of guessing.
TEST_F(CatalogueImportTest, TheWindowLetsTheOperatorChooseAnEncodingItCannotFind) {
    // Japanese in Shift-JIS without kana: neither GBK nor plainly Japanese.
    const QString path = file(QStringEncoder("Shift_JIS").encode(QStringLiteral("code,name\nJ1,連衣裙\n")));
    auto* window = new product::ImportWindow(db_, prompts_, {}, nullptr);
    window->show();
    prompts_.file(path);
    control<QPushButton>(window, "选择文件按钮")->click();
    auto* errors = control<QListWidget>(window, "错误列表");
    ASSERT_EQ(errors->count(), 1);
    EXPECT_TRUE(errors->item(0)->text().startsWith(QStringLiteral("无法识别文件编码")))
        << errors->item(0)->text().toStdString();
    EXPECT_EQ(control<QLabel>(window, "导入状态标签")->text(),
              QStringLiteral("请在“编码”中选择文件的编码，预览中的文字正确后再导入"));
    auto* importButton = control<QPushButton>(window, "开始导入按钮");
    EXPECT_FALSE(importButton->isEnabled());
    shoot(window, "encoding_unknown");

    auto* encoding = control<QComboBox>(window, "编码框");
    encoding->setCurrentIndex(encoding->findText(QStringLiteral("Shift-JIS")));
    // As with the mapping box, activated is emitted by hand because setCurrentIndex does not send
    // it.
    emit encoding->activated(encoding->currentIndex());
    auto* preview = control<QTableView>(window, "预览表格");
    // Preview row 0 is the first data row, and column 1 holds the name, now decoded correctly.
    EXPECT_EQ(preview->model()->data(preview->model()->index(0, 1)).toString(), QStringLiteral("連衣裙"));
    EXPECT_EQ(errors->count(), 0);
    EXPECT_EQ(control<QLabel>(window, "文件信息标签")->text(),
              QStringLiteral("编码：Shift-JIS，分隔符：逗号，共 2 行（含标题行）"));
    shoot(window, "encoding_chosen");
    ASSERT_TRUE(importButton->isEnabled());
    importButton->click();
    EXPECT_EQ(products(), QStringLiteral("J1///連衣裙/"));
}

TEST_F(CatalogueImportTest, AdminImportRefusesWhatIsNoRegularFileOrTooLarge) {
    const QString fifo = dir_.filePath("fifo.csv");
    // mkfifo makes a named pipe. Opening it to read would wait for a writer, and the shorter
    // timeout below bounds such a wait.
    ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
    const QString large = dir_.filePath("large.csv");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kHeader.toUtf8());
        // Resizing past the header leaves a 201 MB file whose rest takes no disk space, as the
        // inline note says. It is just over the 200 MB limit in the message.
        ASSERT_TRUE(file.resize(201LL * 1024 * 1024));  // sparse: no disk taken
    }
    const struct {
        const char* what;
        QString path;
        QString message;
    } cases[] = {
        {"a device", "/dev/zero", QStringLiteral("“/dev/zero”不是普通文件，只能导入普通文件")},
        {"a FIFO", fifo, QStringLiteral("“%1”不是普通文件，只能导入普通文件").arg(fifo)},
        {"a folder", dir_.path(), QStringLiteral("“%1”不是普通文件，只能导入普通文件").arg(dir_.path())},
        {"over 200 MB", large, QStringLiteral("文件太大（201 MB），最多只能导入 200 MB")},
    };
    for (const auto& c : cases) {
        // Each run is allowed 20 seconds. A run that hangs is killed and reports -1, which fails
        // the exit-code check.
        const AdminResult result = admin({"import", c.path}, 20000);
        EXPECT_EQ(result.exitCode, 1) << c.what << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << c.what << ": " << result.err.toStdString();
    }
    EXPECT_EQ(value("select count(*) as v from product"), "0");
}

TEST_F(CatalogueImportTest, FormulaLikeCellsLeaveTheExportNeutralisedAndComeBackUnchanged) {
    // Cells starting with -, =, @ or + could be taken as formulas by a spreadsheet. One colour
    // already starts with an apostrophe, and one plain colour is kept for comparison.
    addProduct(
        productOf("-A1", QStringLiteral("=HYPERLINK(\"http://x\",\"点我\")"), QStringLiteral("服装"),
                  {variantOf(QStringLiteral("@SUM(1+1)"), "20"), variantOf(QStringLiteral("+红色"), "21"),
                   variantOf(QStringLiteral("'=已是文本"), "22"), variantOf(QStringLiteral("绿色"), "23")}));
    const QString before = products() + "#" + variants();
    const QString path = dir_.filePath("formulas.csv");
    QString problem;
    ASSERT_TRUE(services::exportCatalogue(db_, path, {}, false, problem).has_value())
        << problem.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The export is expected to put an apostrophe before each formula-like cell. The one already
    // starting with an apostrophe gets a second one. The HYPERLINK name is also quoted because it
    // holds commas and quotes, so its apostrophe sits inside the quotes.
    for (const QString& cell :
         {QStringLiteral("'-A1,"), QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\""),
          QStringLiteral(",'@SUM(1+1),"), QStringLiteral(",'+红色,"), QStringLiteral(",''=已是文本,"),
          QStringLiteral(",绿色,")}) {
        EXPECT_TRUE(text.contains(cell)) << cell.toStdString() << " in " << text.toStdString();
    }
    check_.run("delete from product_s");
    check_.run("delete from product");
    // Importing the export is expected to remove exactly one leading apostrophe, so every cell,
    // including ''=已是文本 back to '=已是文本, matches what was stored before.
    const services::ImportOutcome outcome = import(path);
    ASSERT_TRUE(outcome.stored) << outcome.problem.toStdString();
    EXPECT_EQ(products() + "#" + variants(), before);
}

}  // namespace
}  // namespace quorvane::testing
