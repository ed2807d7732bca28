// The catalogue file without a database: encodings and separators, quoting,
// the header mapped to fields, every row checked and rows of one code grouped,
// the merge into a stored product, and the written layout read back.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "core/products/catalogue_file.h"
#include "core/text/gbk_text.h"
#include "core/text/spreadsheet_cell.h"
#include "support/qt_printers.h"

namespace quorvane::core::products {
namespace {

// Parses the text with the separator detectSeparator picks for it.
QList<TextRecord> records(const QString& text) {
    return parseDelimited(text, detectSeparator(text));
}

// Each case is the same two-line text in another encoding. A byte-order mark identifies UTF-8 with
// a mark and UTF-16, while plain UTF-8 and GBK are told apart without one.
TEST(CatalogueFile, EncodingsAreDetected) {
    const QString text = QStringLiteral("产品编号,产品名称\nA1,连衣裙\n");
    const struct {
        const char* what;
        QByteArray bytes;
        FileEncoding encoding;
    } cases[] = {
        {"UTF-8", text.toUtf8(), FileEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), FileEncoding::Utf8WithBom},
        {"GBK", text::toGbk(text), FileEncoding::Gbk},
        {"UTF-16",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
         FileEncoding::Utf16},
    };
    for (const auto& c : cases) {
        // decodeFileText reports the encoding it chose through the pointer.
        FileEncoding detected{};
        EXPECT_EQ(decodeFileText(c.bytes, &detected), text) << c.what;
        EXPECT_EQ(detected, c.encoding) << c.what;
    }
}

// Without a mark, Shift-JIS, UTF-16LE and Big5 are still recognised. Bytes valid in none of the
// encodings give Unknown and an empty text rather than a guess.
TEST(CatalogueFile, EncodingsWithoutAMarkAreFoundOrNotGuessed) {
    const QString text = QStringLiteral("code,name\nA1,ワイシャツ\nA2,連衣裙\n");
    QByteArray utf16le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const struct {
        const char* what;
        QByteArray bytes;
        FileEncoding encoding;
    } cases[] = {
        {"Shift-JIS", QStringEncoder("Shift_JIS").encode(text), FileEncoding::ShiftJis},
        {"UTF-16LE", utf16le, FileEncoding::Utf16Le},
        {"Big5", QStringEncoder("Big5").encode(QStringLiteral("code,name\nA1,連衣裙\nA2,長袖襯衫\n")),
         FileEncoding::Big5},
        {"invalid UTF-8, no GBK either", QByteArray("code,name\nA1,\xC3\x28\xFF\n"), FileEncoding::Unknown},
    };
    for (const auto& c : cases) {
        FileEncoding detected{};
        const QString decoded = decodeFileText(c.bytes, &detected);
        EXPECT_EQ(detected, c.encoding) << c.what;
        if (c.encoding == FileEncoding::Unknown) {
            EXPECT_TRUE(decoded.isEmpty()) << c.what;
        } else {
            // Decoding again with the detected encoding given by hand must yield the same text.
            EXPECT_EQ(decodeFileTextAs(c.bytes, c.encoding), decoded) << c.what;
            EXPECT_TRUE(decoded.startsWith(QStringLiteral("code,name\nA1,"))) << c.what;
        }
    }
    // The encoding pointer may be left out.
    EXPECT_EQ(decodeFileText(QStringEncoder("Shift_JIS").encode(text)), text);
    // Chosen by hand: bytes that do not belong to the encoding are refused.
    EXPECT_FALSE(decodeFileTextAs(QByteArray("A1,\xC3\x28"), FileEncoding::Utf8).has_value());
    EXPECT_EQ(decodeFileTextAs(text::toGbk(QStringLiteral("长裙")), FileEncoding::Gbk),
              QStringLiteral("长裙"));
    EXPECT_TRUE(
        unknownEncodingMessage().startsWith(QStringLiteral("无法识别文件编码（可以读取的编码：UTF-8、GBK")));
}

// Each case gives the line, counted from 1, where a quote opens and is never closed, or 0 when
// every quote closes. A quote that closes on a later line, as in "x\ny", is no error.
TEST(CatalogueFile, AnUnterminatedQuoteIsFoundWhereItOpened) {
    const struct {
        const char* text;
        int openQuoteLine;
    } cases[] = {
        {"a,b\n\"x\ny\",z\nq,r\n", 0},
        {"a,b\n1,\"open\n2,3\n4,5\n", 2},
        {"a,b\n1,2\n\"x\ny\",z\n\"again,3\n", 5},
        {"a,b\n1,5\" inches\n", 0},  // a quote inside a field is a character
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that parseDelimited writes the line even when it finds nothing.
        int line = -1;
        parseDelimited(QString::fromUtf8(c.text), QLatin1Char(','), &line);
        EXPECT_EQ(line, c.openQuoteLine) << c.text;
    }
    EXPECT_EQ(openQuoteMessage(5),
              QStringLiteral("第 5 行：引号没有结束（从这一行开始的引号到文件末尾都没有配对的引号）"));
}

// A cell starting with =, +, -, @ or a tab gets an apostrophe in front when written. A cell that
// already begins with an apostrophe before such a character gets a second one. Negative numbers
// and percentages are left as they are. Unguarding removes one apostrophe only in these cases, so
// "'abc" passes through both ways unchanged.
TEST(CatalogueFile, FormulaLikeCellsAreGuardedAndComeBack) {
    const struct {
        QString cell;
        QString written;
    } cases[] = {
        {"=1+1", "'=1+1"},  {"+86 138", "'+86 138"}, {"-A1", "'-A1"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"\tX", "'\tX"},    {"'=x", "''=x"},         {"-5", "-5"},    {"-12.50", "-12.50"},
        {"-3.5%", "-3.5%"}, {"'abc", "'abc"},        {"a=b", "a=b"},  {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::guardedCell(c.cell), c.written) << c.cell.toStdString();
        EXPECT_EQ(text::unguardedCell(c.written), c.cell) << c.cell.toStdString();
    }
    // delimitedLine guards each cell as it joins them.
    EXPECT_EQ(delimitedLine({"=cmd|' /C calc'!A0", "a"}, QLatin1Char(',')), "'=cmd|' /C calc'!A0,a");
    // A long cell in a message is cut to 40 characters and followed by its full length.
    EXPECT_EQ(cellForMessage(QString(50, QLatin1Char('x'))),
              QString(40, QLatin1Char('x')) + QStringLiteral("…（共 50 个字）"));
}

// Each case gives the parsed fields and the line each record starts on, counted from 1.
TEST(CatalogueFile, QuotingLineEndsAndSeparators) {
    const struct {
        const char* what;
        const char* text;
        QList<QStringList> fields;
        QList<int> lines;
    } cases[] = {
        {"quoted commas and doubled quotes",
         "a,b\r\n\"1,5\",\"say \"\"hi\"\"\"\r\n",
         {{"a", "b"}, {"1,5", "say \"hi\""}},
         {1, 2}},
        {"line break inside quotes, LF",
         "a,b\n\"x\ny\",z\nq,r",
         {{"a", "b"}, {"x\ny", "z"}, {"q", "r"}},
         {1, 2, 4}},
        {"empty lines and rows of empty cells skipped", "a,b\n\n,\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 4}},
        {"tabs win", "a\tb,c\n1\t2,3\n", {{"a", "b,c"}, {"1", "2,3"}}, {1, 2}},
        {"semicolons", "a;b;c\n1,5;2;3\n", {{"a", "b", "c"}, {"1,5", "2", "3"}}, {1, 2}},
        {"empty last field", "a,b\n1,\n", {{"a", "b"}, {"1", ""}}, {1, 2}},
    };
    for (const auto& c : cases) {
        const QList<TextRecord> parsed = records(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.size(), c.fields.size()) << c.what;
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].fields, c.fields[i]) << c.what;
            EXPECT_EQ(parsed[i].line, c.lines[i]) << c.what;
        }
    }
}

// The shop's own size and colour labels map to Specs and Colour, and names are trimmed, so " 售价 "
// maps to Price. English names such as Cost and qty are recognised. The remarks column and the
// last column map to None.
TEST(CatalogueFile, HeaderNamesInChineseEnglishAndTheShopsLabels) {
    CatalogueLabels labels;
    labels.sizeLabel = QStringLiteral("尺码表");
    labels.colourLabel = QStringLiteral("款式颜色");
    const QStringList header{"Code",
                             QStringLiteral("货号"),
                             QStringLiteral("分类"),
                             QStringLiteral("商品名称"),
                             QStringLiteral("尺码表"),
                             QStringLiteral("款式颜色"),
                             "Cost",
                             QStringLiteral(" 售价 "),
                             "qty",
                             QStringLiteral("图片"),
                             QStringLiteral("备注"),
                             "price"};
    EXPECT_EQ(
        mapHeader(header, labels),
        (QList<CatalogueField>{CatalogueField::Code, CatalogueField::ArticleNumber, CatalogueField::Class,
                               CatalogueField::Name, CatalogueField::Specs, CatalogueField::Colour,
                               CatalogueField::Cost, CatalogueField::Price, CatalogueField::Stock,
                               CatalogueField::Picture, CatalogueField::None, CatalogueField::None}));
    // Specs are split on "|", the full-width comma, "、" and ";", trimmed, and empty parts are
    // dropped.
    EXPECT_EQ(specsFromCell(QStringLiteral("S|M，L、 XL ;;")), (QStringList{"S", "M", "L", "XL"}));
}

// One file case: the data rows below kHeader and the expected error texts, in order.
struct PlanCase {
    const char* what;
    const char* rows;  // below the standard header
    QStringList errors;
};

const char* const kHeader =
    "产品编号,原编号/货号,产品分类,产品名称,产品规格,产品颜色,成本,价格,库存,图片文件名\n";

// The context knows one class and finds only red.jpg among the pictures, so any other class name
// or picture name fails.
ImportPlan plan(const QString& rows) {
    const QList<TextRecord> parsed = records(QString::fromUtf8(kHeader) + rows);
    ImportContext context;
    context.classNames = {QStringLiteral("服装")};
    context.findPicture = [](const QString& name) {
        return name == QStringLiteral("red.jpg") ? PictureLookup::Found : PictureLookup::Missing;
    };
    return planImport(parsed, mapHeader(parsed.first().fields, context.labels), context);
}

// Row numbers in messages count the header as row 1. The quoted "1,0" stays one cell and is
// refused as an amount. For one code, the name on its first row binds the later rows, and each
// colour may appear only once. A later row without a name is accepted. Picture names using ".." or
// a UNC path get their own message, not the missing-picture one.
TEST(CatalogueFile, EveryRowIsCheckedAndErrorsNameRowAndColumn) {
    const PlanCase cases[] = {
        {"a quoted price with a comma is no number",
         "A1,H1,服装,长裙,S|M,红色,10,\"1,0\",5,red.jpg\n",
         {QStringLiteral("第 2 行「价格」：“1,0”不是有效的金额")}},
        {"bad price and stock",
         "A1,,,长裙,,红色,,十二,3.5,\n",
         {QStringLiteral("第 2 行「价格」：“十二”不是有效的金额"),
          QStringLiteral("第 2 行「库存」：“3.5”不是有效的整数")}},
        {"code too long",
         "ABCDEFGHIJKLMNOPQRSTU,,,长裙,,,,,,\n",
         {QStringLiteral("第 2 行「产品编号」：不能超过20个字（现有21个）")}},
        {"unknown class",
         "A1,,鞋子,长裙,,,,,,\n",
         {QStringLiteral("第 2 行「产品分类」：分类“鞋子”不存在，请先在分类管理中添加")}},
        {"missing name",
         "A1,,,,,红色,,1,,\n",
         {QStringLiteral("第 2 行「产品名称」：编号“A1”的每一行都没有名称")}},
        {"missing picture",
         "A1,,,长裙,,红色,,1,,blue.jpg\n",
         {QStringLiteral("第 2 行「图片文件名」：图片文件夹里没有“blue.jpg”")}},
        {"price without colour",
         "A1,,,长裙,,,,1,,\n",
         {QStringLiteral("第 2 行「产品颜色」：有价格、库存或图片的行要填写颜色")}},
        {"conflicting rows of one code",
         "A1,,,长裙,,红色,,1,,\nA1,,,短裙,,蓝色,,1,,\nA1,,,,,红色,,2,,\n",
         {QStringLiteral("第 3 行「产品名称」：与第 2 行同一编号的“长裙”不一致"),
          QStringLiteral("第 4 行「产品颜色」：“红色”与第 2 行重复")}},
        {"character GBK cannot hold",
         "A1,,,长裙😀,,,,,,\n",
         {QStringLiteral("第 2 行「产品名称」：含有无法保存的字符“😀”")}},
        {"picture names leading out of the folder",
         "A1,,,长裙,,红色,,1,,../red.jpg\nA2,,,长裙,,红色,,1,,\\\\server\\red.jpg\n",
         {QStringLiteral(
              "第 2 "
              "行「图片文件名」：“../red.jpg”不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）"),
          QStringLiteral("第 3 "
                         "行「图片文件名」：“\\\\server\\red.jpg”不在图片文件夹里（不能用“.."
                         "”、绝对路径或指向文件夹外的链接）")}},
    };
    // The messages are compared as a list, so both the count and the order of errors matter.
    for (const PlanCase& c : cases) {
        QStringList texts;
        const ImportPlan result = plan(QString::fromUtf8(c.rows));
        for (const RowError& error : result.errors) {
            texts << error.text();
        }
        EXPECT_EQ(texts, c.errors) << c.what;
    }
}

TEST(CatalogueFile, RowsOfOneCodeFormOneProductWithItsColours) {
    // The two rows of A1 become one product with one variant per colour. "¥20.50" and "21元" are
    // read as amounts and stored as plain decimals, "20.5" and "21". B2 names no colour, so it has
    // no variants.
    const ImportPlan result =
        plan(QStringLiteral("A1,H1,服装,长裙,S|M|L,红色,10,¥20.50,5,red.jpg\n"
                            "A1,,,,,蓝色,10,21元,0,\n"
                            "B2,,,帽子,,,,,,\n"));
    // first() is read only when the assertion fails, that is, when errors is non-empty.
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.first().text().toStdString();
    ASSERT_EQ(result.products.size(), 2);
    const CatalogueProduct& a1 = result.products[0].product;
    EXPECT_EQ(a1.osn, "H1");
    EXPECT_EQ(a1.className, QStringLiteral("服装"));
    EXPECT_EQ(a1.specs, (QStringList{"S", "M", "L"}));
    ASSERT_EQ(a1.variants.size(), 2);
    EXPECT_EQ(a1.variants[0].price, "20.5");
    EXPECT_EQ(a1.variants[1].price, "21");
    EXPECT_EQ(a1.variants[1].stock, "0");
    // There is one picture name per variant, empty where the row named none.
    EXPECT_EQ(result.products[0].pictureFiles, (QStringList{"red.jpg", ""}));
    EXPECT_TRUE(result.products[1].product.variants.isEmpty());
}

TEST(CatalogueFile, SpecsWrittenInAnyWayAgreeAsTheListTheyName) {
    // The same three specs written with other separators, spaces and empty
    // parts agree with the plain "S|M|L" of the code's first row.
    const ImportPlan same =
        plan(QStringLiteral("A1,,,长裙,S|M|L,红色,,,,\n"
                            "A1,,,,\"S | M，L\",蓝色,,,,\n"
                            "A1,,,,S||M|L|,黑色,,,,\n"
                            "B2,,,帽子, 均码 ,,,,,\n"));
    // Surrounding blanks are trimmed as well, so " 均码 " gives a single spec.
    ASSERT_TRUE(same.errors.isEmpty()) << same.errors.first().text().toStdString();
    EXPECT_EQ(same.products[0].product.specs, (QStringList{"S", "M", "L"}));
    EXPECT_EQ(same.products[1].product.specs, QStringList{QStringLiteral("均码")});
    // Spec lists that differ are refused on the later row, and the message quotes the first row's
    // cell.
    const ImportPlan differs = plan(QStringLiteral("A1,,,长裙,S|M,红色,,,,\nA1,,,,S|L,蓝色,,,,\n"));
    ASSERT_EQ(differs.errors.size(), 1);
    EXPECT_EQ(differs.errors[0].text(),
              QStringLiteral("第 3 行「产品规格」：与第 2 行同一编号的“S|M”不一致"));
}

// With no column mapped to the name, the whole import is refused with one error that names no row.
TEST(CatalogueFile, ACodeOrNameColumnMustBeMapped) {
    const QList<TextRecord> parsed = records(QStringLiteral("编号,颜色\nA1,红\n"));
    QList<CatalogueField> mapping = mapHeader(parsed.first().fields, {});
    ImportPlan result = planImport(parsed, mapping, {});
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors[0].text(), QStringLiteral("「产品名称」：没有对应的列，请在列的对应中选择"));
    mapping[1] = CatalogueField::Name;  // the operator maps the second column to the name
    result = planImport(parsed, mapping, {});
    EXPECT_TRUE(result.errors.isEmpty());
    // value(0) gives a default product instead of failing if nothing was planned.
    EXPECT_EQ(result.products.value(0).product.name, QStringLiteral("红"));
}

// The stored red variant keeps id 70 and cost 8, since the file's cost cell is empty, but takes
// price 25 and the file's picture. Black is absent from the file, so it is kept with its id and no
// picture. White is new and is appended with an empty id. The stored id, osn and specs stay
// because the imported product leaves them empty, while its non-empty name replaces the stored
// one.
TEST(CatalogueFile, MergeKeepsStoredColoursAndValuesTheFileLeavesOut) {
    CatalogueProduct stored;
    stored.id = "7";
    stored.sn = "A1";
    stored.name = QStringLiteral("长裙");
    stored.osn = "H1";
    stored.specs = {"S"};
    // Variant values in order are id, colour, cost, price, stock and the optional picture bytes.
    stored.variants = {{"70", QStringLiteral("红色"), "8", "20", "5", std::nullopt},
                       {"71", QStringLiteral("黑色"), "8", "20", "1", std::nullopt}};
    CatalogueProduct imported;
    imported.sn = "A1";
    imported.name = QStringLiteral("新长裙");
    imported.variants = {{{}, QStringLiteral("红色"), "", "25", "", QByteArray("pic")},
                         {{}, QStringLiteral("白色"), "9", "30", "2", std::nullopt}};
    const CatalogueProduct merged = mergedIntoStored(stored, imported);
    EXPECT_EQ(merged.id, "7");
    EXPECT_EQ(merged.name, QStringLiteral("新长裙"));
    EXPECT_EQ(merged.osn, "H1");
    EXPECT_EQ(merged.specs, QStringList{"S"});
    ASSERT_EQ(merged.variants.size(), 3);
    EXPECT_EQ(merged.variants[0].id, "70");
    EXPECT_EQ(merged.variants[0].price, "25");
    EXPECT_EQ(merged.variants[0].cost, "8") << "an empty cell keeps the stored value";
    EXPECT_EQ(merged.variants[0].picture, QByteArray("pic"));
    EXPECT_EQ(merged.variants[1].id, "71") << "a colour the file leaves out is kept";
    EXPECT_FALSE(merged.variants[1].picture.has_value());
    EXPECT_TRUE(merged.variants[2].id.isEmpty());
    EXPECT_EQ(merged.variants[2].colour, QStringLiteral("白色"));
}

// The osn containing a comma and the name containing quotes exercise quoting on the way out and
// back in.
TEST(CatalogueFile, WrittenLayoutReadsBackTheSame) {
    CatalogueProduct product;
    product.sn = "A1";
    product.osn = "H,1";
    product.className = QStringLiteral("服装");
    product.name = QStringLiteral("长裙 \"夏\"");
    product.specs = {"S", "M"};
    product.variants = {{"1", QStringLiteral("红色"), "10", "20.5", "5", std::nullopt},
                        {"2", QStringLiteral("蓝色"), "", "21", "", std::nullopt}};
    // The header is written with empty labels and read back with empty labels, so it must map to
    // the same fields.
    const QList<CatalogueField> fields = catalogueFields();
    QList<QStringList> rows{headerRow(fields, {})};
    rows << productRows(product, {"A1_红色.jpg", ""}, fields);
    // spreadsheetFile puts a UTF-8 byte-order mark first, and the file is then decoded without
    // naming an encoding.
    const QByteArray file = spreadsheetFile(rows);
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF"));

    const QList<TextRecord> parsed = records(decodeFileText(file));
    ImportContext context;
    context.classNames = {QStringLiteral("服装")};
    context.findPicture = [](const QString&) { return PictureLookup::Found; };
    const ImportPlan result = planImport(parsed, mapHeader(parsed.first().fields, {}), context);
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.first().text().toStdString();
    ASSERT_EQ(result.products.size(), 1);
    const CatalogueProduct& back = result.products[0].product;
    EXPECT_EQ(back.osn, product.osn);
    EXPECT_EQ(back.name, product.name);
    EXPECT_EQ(back.specs, product.specs);
    ASSERT_EQ(back.variants.size(), 2);
    // The blue variant's empty cost and stock come back without errors, and its price returns as
    // "21".
    EXPECT_EQ(back.variants[1].price, "21");
    EXPECT_EQ(result.products[0].pictureFiles, (QStringList{QStringLiteral("A1_红色.jpg"), ""}));
    // "/" and ":" become "_" in the file name, and the extension is taken from the picture bytes.
    EXPECT_EQ(pictureFileName("A/1", QStringLiteral("红:色"), QByteArray("\x89PNG")),
              QStringLiteral("A_1_红_色.png"));
}

}  // namespace
}  // namespace quorvane::core::products
