// The catalogue as a spreadsheet file: a CSV or tab-separated text with a
// header row and one row per colour variant, as shops keep it in a
// spreadsheet program. Reading (encoding and separator detected, RFC 4180
// quoting), mapping the header to the catalogue's fields, checking every row
// before anything is stored, grouping the rows of one code into one product,
// and writing the same layout back (the template and the export).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/products/catalogue.h"

namespace quorvane::core::products {

// ---- Reading delimited text ---------------------------------------------

enum class FileEncoding { Utf8, Utf8WithBom, Utf16, Gbk, Utf16Le, Utf16Be, ShiftJis, Big5, Unknown };

// The file's text in the encoding found: UTF-8 or UTF-16 with their byte
// order marks; UTF-16 without one (read from its zero bytes); else the first
// of UTF-8, GBK, Big5 and Shift-JIS that reads every byte and gives text of
// that language (GBK text that is mostly rare characters is Japanese or
// Chinese of another encoding). Unknown, with an empty text, when none fits:
// the text is never guessed.
QString decodeFileText(const QByteArray& bytes, FileEncoding* detected = nullptr);
// The file's text read in the encoding the operator chose (a byte order mark
// is skipped); nullopt when a byte does not belong to that encoding.
std::optional<QString> decodeFileTextAs(const QByteArray& bytes, FileEncoding encoding);
// The encodings an operator can choose, and their names.
QList<FileEncoding> choosableEncodings();
QString encodingName(FileEncoding encoding);
// "无法识别文件编码", with the encodings the import reads.
QString unknownEncodingMessage();

// One record of a delimited text: its fields and the line it starts on
// (1 for the first line of the file).
struct TextRecord {
    int line = 0;
    QStringList fields;
};

// The separator of the header line: a tab when it holds one, else a comma or
// a semicolon, whichever occurs more often outside quotes (spreadsheet
// programs set to a Chinese or European locale write semicolons).
QChar detectSeparator(const QString& text);

// The records of a delimited text (RFC 4180: a field in double quotes may
// hold separators, line breaks and doubled quotes; CRLF and LF both end a
// line). Lines without any content are skipped. A quote that opens a field
// and is never closed leaves openQuoteLine at the line it opened on (0 when
// every quote is closed): the records after it would be one cell.
QList<TextRecord> parseDelimited(const QString& text, QChar separator, int* openQuoteLine = nullptr);
// The message for such a quote.
QString openQuoteMessage(int line);

// One record written with the separator, quoting the fields that need it.
// Cells that a spreadsheet would take for a formula get a leading
// apostrophe (core/text/spreadsheet_cell.h); the check takes it off again.
QString delimitedLine(const QStringList& fields, QChar separator);

// A cell's text for a message: up to 40 characters, a longer one cut with
// "…（共 N 个字）".
QString cellForMessage(const QString& text);

// ---- The catalogue's columns ----------------------------------------------

enum class CatalogueField {
    None,
    Code,
    ArticleNumber,
    Class,
    Name,
    Specs,
    Colour,
    Cost,
    Price,
    Stock,
    Picture
};

// The fields in the order of the template and the export.
QList<CatalogueField> catalogueFields();

// The labels the shop chose for the class, the spec list and the colour.
struct CatalogueLabels {
    QString classLabel = QStringLiteral("产品分类");
    QString sizeLabel = QStringLiteral("产品规格");
    QString colourLabel = QStringLiteral("产品颜色");
};

// The header the template and the export write for a field (the shop's
// labels for class, specs and colour).
QString fieldCaption(CatalogueField field, const CatalogueLabels& labels);
// The field a header names: the captions above, the shop's labels and common
// Chinese and English names ("货号", "颜色分类", "price", "Stock" ...);
// None when it names none.
CatalogueField fieldForHeader(const QString& header, const CatalogueLabels& labels);
// The mapping of a header row: one field per column, a field used once only
// (a later column naming a field already taken stays None).
QList<CatalogueField> mapHeader(const QStringList& header, const CatalogueLabels& labels);

// The specs of a spec cell: split by "|", "｜", "、", "，", ",", ";" or "；",
// blanks trimmed, empty parts dropped.
QStringList specsFromCell(const QString& cell);

// ---- Checking and grouping ------------------------------------------------

// A problem of one row and column ("第 5 行「价格」：不是数字"); row 0 for
// a problem of the whole file, column empty when no column is to blame.
struct RowError {
    int line = 0;
    QString column;
    QString message;
    QString text() const;
};

enum class PictureLookup { Found, Missing, Outside };

// Whether a picture name stays in the folder by its text: relative, without
// ".." or an empty part; a symbolic link is the folder's business.
bool pictureNameStaysInFolder(const QString& name);

// What the check needs to know about the shop's data.
struct ImportContext {
    CatalogueLabels labels;
    // The names of the classes that exist. A class that is not among them is
    // refused: the import creates no class, so a misspelt class cannot scatter
    // products over new classes; the shop adds it in the class window first.
    QSet<QString> classNames;
    // Where a picture file of that name is in the chosen folder: found,
    // missing, or outside the folder (an absolute path, "..", a symbolic
    // link leading out); null when no folder was chosen, which refuses every
    // row naming one. Names with "..", absolute names are refused before.
    std::function<PictureLookup(const QString& fileName)> findPicture;
};

// One product of the file, with the picture file names of its variants (in
// the order of its variants; empty for a variant without picture).
struct ImportedProduct {
    CatalogueProduct product;
    QStringList pictureFiles;
    int line = 0;             // the line of its first row
    QList<int> variantLines;  // the line of each variant's row
};

struct ImportPlan {
    QList<ImportedProduct> products;
    QList<RowError> errors;
    int rows = 0;  // the data rows read
    // The header text of each mapped field, as messages name its column.
    QHash<CatalogueField, QString> columnNames;
    // The lines that have an error, for marking rows.
    QSet<int> errorLines() const;
};

// Checks every record below the header under the mapping and groups the rows
// of one code into one product, in the order of first appearance. Rows of
// the same code must agree on the product's data (a cell left empty takes
// the value of the rows before); each row names a different colour. Nothing
// is dropped silently: every problem is listed.
ImportPlan planImport(const QList<TextRecord>& records, const QList<CatalogueField>& mapping,
                      const ImportContext& context);

// An imported product merged into the stored one of the same code: the
// stored id, the product's data from the file (cells left empty keep the
// stored value), variants of the same colour updated in place (a picture
// only when the file names one), new colours added, and stored colours the
// file does not name kept as they are.
CatalogueProduct mergedIntoStored(const CatalogueProduct& stored, const CatalogueProduct& imported);

// The summary the import shows when it is done.
QString importSummary(int added, int updated, int colours);

// ---- Writing ---------------------------------------------------------------

// A text file for a spreadsheet program: UTF-8 with a byte order mark (so the
// program reads Chinese right), CRLF line ends, commas.
QByteArray spreadsheetFile(const QList<QStringList>& rows);

// The header row in the fields' order.
QStringList headerRow(const QList<CatalogueField>& fields, const CatalogueLabels& labels);
// The rows of one product in the fields' order: one per variant, or one
// without colour when it has none; pictureFiles names the variants' pictures.
QList<QStringList> productRows(const CatalogueProduct& product, const QStringList& pictureFiles,
                               const QList<CatalogueField>& fields);

// A file name for a variant's picture: the code and colour with the
// characters file systems refuse replaced, and the extension of the
// picture's format (jpg, png, gif, bmp).
QString pictureFileName(const QString& sn, const QString& colour, const QByteArray& picture);

}  // namespace quorvane::core::products
