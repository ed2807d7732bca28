/*
 * Reads a product catalogue exported as delimited text and turns it into an import plan, and
 * writes products back out in the same shape. decodeFileText guesses the encoding from byte order
 * marks, zero-byte patterns and plausibility tests, or decodeFileTextAs applies a chosen one.
 * detectSeparator and parseDelimited split the text into records, and mapHeader maps the first
 * record's cells to catalogue fields. planImport then checks every data row and groups the good
 * rows by case-folded product code. mergedIntoStored folds an imported product into a stored one,
 * and headerRow, productRows and spreadsheetFile produce a UTF-8 CSV that this same reader maps
 * back to the same fields.
 */
#include "core/products/catalogue_file.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

#include "core/text/gbk_text.h"
#include "core/text/spreadsheet_cell.h"

namespace quorvane::core::products {
namespace {

// Marks both a quoted field in parseDelimited and the quoting added by delimitedLine, where a
// quote inside a field is doubled.
const QChar kQuote = QLatin1Char('"');

// A header or name compared without blanks, case and the usual punctuation
// around it ("产品名称：", "Product Name", "*价格").
QString headerKey(const QString& text) {
    // Drops whitespace, '*', ':', the full-width colon U+FF1A, '_', '-' and U+FEFF, and
    // lower-cases the rest, so "*Product_Name：" and "productname" give the same key.
    QString key;
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('*') || c == QLatin1Char(':') || c == QChar(0xFF1A) ||
            c == QLatin1Char('_') || c == QLatin1Char('-') || c == QChar(0xFEFF)) {
            // Skipping U+FEFF lets a first header cell that still starts with a byte order mark
            // match its name.
            continue;
        }
        key += c.toLower();
    }
    return key;
}

// The names a header may give each field besides the captions and labels.
const QHash<QString, CatalogueField>& knownHeaders() {
    // Built once on first use. Each name is stored through headerKey, so fieldForHeader can look
    // keys up directly. '/' is not stripped, so "原编号/货号" keeps its slash. QHash::insert replaces,
    // so a name given to two fields would belong to the later one.
    static const QHash<QString, CatalogueField> headers = [] {
        QHash<QString, CatalogueField> map;
        const auto add = [&map](CatalogueField field, std::initializer_list<const char*> names) {
            for (const char* name : names) {
                map.insert(headerKey(QString::fromUtf8(name)), field);
            }
        };
        add(CatalogueField::Code, {"产品编号", "编号", "商品编号", "商家编码", "商品编码", "产品编码", "code",
                                   "sn", "productcode", "sku"});
        add(CatalogueField::ArticleNumber, {"原编号/货号", "原编号", "货号", "款号", "原货号", "osn",
                                            "article", "articlenumber", "articleno", "suppliercode"});
        add(CatalogueField::Class,
            {"产品分类", "分类", "类别", "商品分类", "分类名称", "class", "category", "type"});
        add(CatalogueField::Name,
            {"产品名称", "名称", "商品名称", "品名", "宝贝名称", "name", "product", "productname", "title"});
        add(CatalogueField::Specs,
            {"产品规格", "规格", "尺码", "尺寸", "型号", "size", "sizes", "spec", "specs"});
        add(CatalogueField::Colour, {"产品颜色", "颜色", "颜色分类", "款式", "colour", "color", "variant"});
        add(CatalogueField::Cost, {"成本", "成本价", "进价", "进货价", "cost", "costprice"});
        add(CatalogueField::Price, {"价格", "售价", "销售价", "单价", "一口价", "price", "saleprice"});
        add(CatalogueField::Stock, {"库存", "库存数量", "数量", "stock", "quantity", "qty"});
        add(CatalogueField::Picture, {"图片", "图片文件", "图片文件名", "图片名", "图片名称", "picture",
                                      "image", "photo", "pic", "file"});
        return map;
    }();
    return headers;
}

QString quoted(const QString& text) {
    // The text is shortened by cellForMessage and put in Chinese quotation marks.
    return QStringLiteral("“") + cellForMessage(text) + QStringLiteral("”");
}

// The characters of a value that cannot be stored, for the message (the
// first few, each once).
QString unstorableCharacters(const QString& value) {
    QString found;
    int count = 0;
    // Walks by code point: a high surrogate with a following unit is taken as one two-unit
    // character. The loop stops once three distinct unstorable characters are found.
    for (qsizetype i = 0; i < value.size() && count < 3; ++i) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QString character = value.mid(i, length);
        // Steps over the low surrogate just consumed, since the loop adds the final one.
        i += length - 1;
        if (!text::isGbkRepresentable(character) && !found.contains(character)) {
            found += character;
            ++count;
        }
    }
    return found;
}

// The rows of one code while they are read: the product, where each of its
// values came from, and the colours seen.
struct Group {
    // Position of this code's product in plan.products, fixed when the group is created.
    int index = 0;  // in plan.products
    // The line each of the code's shared values (article number, class,
    // name, specs) came from, 0 while none was given.
    std::array<int, 4> valueLine{};
    // The specs as stored, joined by "|"; split once the file is read.
    QString specs;
    // The colours seen and their lines: a product has a few colours, so a
    // short list beats a hash table for every code.
    QVarLengthArray<std::pair<QString, int>, 4> colourLine;

    // Returns a pointer to the stored line of an exactly equal colour (case matters), or nullptr.
    // The pointer is only good until colourLine is appended to.
    int* lineOfColour(const QString& colour) {
        for (auto& [seen, line] : colourLine) {
            if (seen == colour) {
                return &line;
            }
        }
        return nullptr;
    }
};

// Where each shared value keeps its line in Group::valueLine.
int sharedValueSlot(CatalogueField field) {
    // Specs and every other field share slot 3; only the four shared values are ever passed here.
    switch (field) {
        case CatalogueField::ArticleNumber:
            return 0;
        case CatalogueField::Class:
            return 1;
        case CatalogueField::Name:
            return 2;
        default:
            return 3;
    }
}

bool isSpecSeparator(QChar c) {
    // Covers the ASCII and full-width pipe, the enumeration comma, ASCII and full-width commas,
    // and both semicolons.
    static const QString separators = QStringLiteral("|｜、，,;；");
    return separators.contains(c);
}

// The specs of a cell joined by "|" as they are stored. A cell written that
// way already (the common case) is returned as it is, without splitting it.
QString joinedSpecsOfCell(const QString& cell) {
    // "Plain" means the cell uses only '|' between specs, and every '|' has a non-blank neighbour
    // on each side. An empty cell is never plain, so front() and back() below are only read on a
    // non-empty cell.
    bool plain = !cell.isEmpty();
    for (qsizetype i = 0; plain && i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == QLatin1Char('|')) {
            // An empty spec, or spaces around one, needs the long way.
            plain = i > 0 && i + 1 < cell.size() && cell.at(i + 1) != QLatin1Char('|') &&
                    !cell.at(i - 1).isSpace() && !cell.at(i + 1).isSpace();
        } else {
            // Any other separator, such as "S、M", also forces the full split and rejoin.
            plain = !isSpecSeparator(c);
        }
    }
    if (plain && !cell.front().isSpace() && !cell.back().isSpace()) {
        return cell;
    }
    // For example, "S, M,,L" is split into S, M and L and joined again by joinSpecs.
    return joinSpecs(specsFromCell(cell));
}

}  // namespace

// ---- Reading delimited text ---------------------------------------------

namespace {

// The bytes decoded by the named decoder; nullopt when one does not belong
// to the encoding.
std::optional<QString> strictDecode(const char* name, QByteArrayView bytes) {
    // An encoding name the decoder does not know makes it invalid, which gives nullopt.
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    QString text = decoder.decode(bytes);
    // Text holding U+FFFD is also rejected, even when that character was really in the file, so a
    // lenient decoder cannot pass off bad bytes.
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter)) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> strictUtf16(QByteArrayView bytes, bool littleEndian) {
    // UTF-16 is made of byte pairs, so an odd byte count cannot be UTF-16.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter)) {
        return std::nullopt;
    }
    return text;
}

// UTF-16 without a byte order mark, told by its zero bytes: a text of this
// kind has a header and codes in ASCII, whose high bytes are zero, and text
// of any other encoding has no zero bytes at all. Nullopt when the bytes do
// not look like it; else whether the low byte comes first.
std::optional<bool> utf16Order(QByteArrayView bytes) {
    // Looks at no more than the first 8192 bytes, rounded down to an even count so every pair is
    // whole.
    const qsizetype checked = std::min<qsizetype>(bytes.size(), 8192) & ~qsizetype(1);
    if (checked < 4) {
        return std::nullopt;
    }
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < checked; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype pairs = checked / 2;
    // For example, 100 pairs with 60 zero odd bytes and 2 zero even bytes gives 480 ≥ 100 and 40 <
    // 60, so the text is little-endian: ASCII 'A' is 41 00 there, with the zero at the odd index.
    if (oddZeros * 8 >= pairs && evenZeros * 20 < oddZeros) {
        return true;
    }
    if (evenZeros * 8 >= pairs && oddZeros * 20 < evenZeros) {
        return false;
    }
    return std::nullopt;
}

// Whether GBK text reads as Chinese: most of its characters lie in GB2312's
// rows (first and second byte from 0xA1), where the common characters are.
// Japanese or traditional Chinese of another encoding, read as GBK, falls
// mostly into GBK's extension rows of rare characters instead.
bool plausibleGbk(QByteArrayView bytes) {
    // Pairs each byte of 0x80 or above with the next byte and classes the pair. The pair's second
    // byte is then skipped by the ++i below.
    qsizetype common = 0;
    qsizetype rare = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            continue;
        }
        // A lead byte at the very end has no trail and is not counted.
        if (i + 1 >= bytes.size()) {
            break;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1) {
            ++common;
        } else {
            ++rare;
        }
        ++i;
    }
    // For example, 30 common and 10 rare pairs passes, but 30 and 11 does not. With no high bytes
    // at all, 0 ≤ 0 passes, though such text has already been taken as UTF-8.
    return rare * 3 <= common;
}

// Shift-JIS text reads as Japanese: it has kana, or at least no half-width
// katakana runs, which GBK text read as Shift-JIS turns into.
bool plausibleShiftJis(const QString& text) {
    qsizetype kana = 0;
    qsizetype halfWidth = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x3040–0x30FF is hiragana and katakana; 0xFF61–0xFF9F is half-width katakana.
        kana += (u >= 0x3040 && u <= 0x30FF);
        halfWidth += (u >= 0xFF61 && u <= 0xFF9F);
    }
    // Text without any kana fails even when it holds no half-width katakana. For example, 10 kana
    // with 2 half-width characters passes (8 ≤ 10).
    return kana > 0 && halfWidth * 4 <= kana;
}

// Big5 text reads as Chinese: its characters beyond ASCII are mostly
// ideographs and common punctuation.
bool plausibleBig5(const QString& text) {
    qsizetype ideographs = 0;
    qsizetype other = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            continue;
        }
        // Counts CJK unified ideographs, CJK symbols and punctuation, and full-width forms as
        // expected. Any other non-ASCII character counts against the text, and at most one such
        // character per four expected ones is allowed.
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFF5E)) {
            ++ideographs;
        } else {
            ++other;
        }
    }
    return ideographs > 0 && other * 4 <= ideographs;
}

}  // namespace

QString decodeFileText(const QByteArray& bytes, FileEncoding* detected) {
    // detected may be null; every return path reports exactly once.
    const auto report = [detected](FileEncoding encoding) {
        if (detected) {
            *detected = encoding;
        }
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // A UTF-8 mark on bytes that are not valid UTF-8 ends the search with Unknown; no other
        // encoding is tried.
        if (std::optional<QString> text = strictDecode("UTF-8", QByteArrayView(bytes).sliced(3))) {
            report(FileEncoding::Utf8WithBom);
            return *text;
        }
        report(FileEncoding::Unknown);
        return {};
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Spreadsheet programs' "Unicode text" export.
        if (std::optional<QString> text =
                strictUtf16(QByteArrayView(bytes).sliced(2), bytes.startsWith("\xFF\xFE"))) {
            report(FileEncoding::Utf16);
            return *text;
        }
        report(FileEncoding::Unknown);
        return {};
    }
    // This runs before the UTF-8 test because zero bytes are valid UTF-8, so UTF-16 ASCII text
    // would otherwise decode as UTF-8 full of NULs.
    if (const std::optional<bool> littleEndian = utf16Order(bytes)) {
        if (std::optional<QString> text = strictUtf16(bytes, *littleEndian)) {
            report(*littleEndian ? FileEncoding::Utf16Le : FileEncoding::Utf16Be);
            return *text;
        }
    }
    // Bytes with a zero byte that failed the UTF-16 tests are not tried as any 8-bit encoding and
    // end as Unknown.
    if (!bytes.contains('\0')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        // The UTF-8 decode here is not checked for U+FFFD the way strictDecode is, so only real
        // decoding errors reject it.
        if (!utf8.hasError()) {
            report(FileEncoding::Utf8);
            return text;
        }
        // Each legacy encoding is taken only if it decodes strictly and also looks like its
        // language. They are tried in the order GBK, Shift-JIS, then Big5, and the first that
        // passes wins.
        if (plausibleGbk(bytes)) {
            if (std::optional<QString> gbk = strictDecode("GBK", bytes)) {
                report(FileEncoding::Gbk);
                return *gbk;
            }
        }
        if (std::optional<QString> japanese = strictDecode("Shift_JIS", bytes);
            japanese && plausibleShiftJis(*japanese)) {
            report(FileEncoding::ShiftJis);
            return *japanese;
        }
        if (std::optional<QString> traditional = strictDecode("Big5", bytes);
            traditional && plausibleBig5(*traditional)) {
            report(FileEncoding::Big5);
            return *traditional;
        }
    }
    report(FileEncoding::Unknown);
    return {};
}

std::optional<QString> decodeFileTextAs(const QByteArray& bytes, FileEncoding encoding) {
    // Unlike decodeFileText, failure here is nullopt, so a caller can tell it apart from an empty
    // file.
    QByteArrayView view(bytes);
    switch (encoding) {
        case FileEncoding::Utf8:
        case FileEncoding::Utf8WithBom:
            // A UTF-8 mark is dropped when present, whichever of the two UTF-8 entries was chosen.
            return strictDecode("UTF-8", view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view);
        case FileEncoding::Utf16:
            if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
                return strictUtf16(view.sliced(2), view.startsWith("\xFF\xFE"));
            }
            // Generic UTF-16 without a mark is read as little-endian.
            return strictUtf16(view, true);
        case FileEncoding::Utf16Le:
            return strictUtf16(view.startsWith("\xFF\xFE") ? view.sliced(2) : view, true);
        case FileEncoding::Utf16Be:
            return strictUtf16(view.startsWith("\xFE\xFF") ? view.sliced(2) : view, false);
        case FileEncoding::Gbk:
            // The legacy encodings get the bytes as they are, without any mark handling.
            return strictDecode("GBK", view);
        case FileEncoding::ShiftJis:
            return strictDecode("Shift_JIS", view);
        case FileEncoding::Big5:
            return strictDecode("Big5", view);
        case FileEncoding::Unknown:
            break;
    }
    return std::nullopt;
}

QList<FileEncoding> choosableEncodings() {
    // These are the entries a user may pick. Utf8WithBom and Utf16 are left out because Utf8 and
    // the mark handling in decodeFileTextAs already cover them. The order here is also the order
    // the names appear in unknownEncodingMessage.
    return {FileEncoding::Utf8,    FileEncoding::Gbk,      FileEncoding::Utf16Le,
            FileEncoding::Utf16Be, FileEncoding::ShiftJis, FileEncoding::Big5};
}

QString encodingName(FileEncoding encoding) {
    switch (encoding) {
        case FileEncoding::Utf8:
            return QStringLiteral("UTF-8");
        case FileEncoding::Utf8WithBom:
            return QStringLiteral("UTF-8（带BOM）");
        case FileEncoding::Utf16:
            return QStringLiteral("Unicode（UTF-16）");
        case FileEncoding::Utf16Le:
            return QStringLiteral("UTF-16LE");
        case FileEncoding::Utf16Be:
            return QStringLiteral("UTF-16BE");
        case FileEncoding::Gbk:
            return QStringLiteral("GBK");
        case FileEncoding::ShiftJis:
            return QStringLiteral("Shift-JIS");
        case FileEncoding::Big5:
            return QStringLiteral("Big5");
        case FileEncoding::Unknown:
            break;
    }
    // Reached for Unknown and for any value the switch does not name.
    return QStringLiteral("未知");
}

QString unknownEncodingMessage() {
    QStringList names;
    for (const FileEncoding encoding : choosableEncodings()) {
        names << encodingName(encoding);
    }
    // The names are joined with the Chinese enumeration comma inside full-width parentheses.
    return QStringLiteral("无法识别文件编码（可以读取的编码：") + names.join(QStringLiteral("、")) +
           QStringLiteral("）");
}

QChar detectSeparator(const QString& text) {
    // Counts separators outside quotes on the first line that has any. Blank lines and lines
    // without separators before it are passed over.
    int tabs = 0;
    int commas = 0;
    int semicolons = 0;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == kQuote) {
            // A doubled quote toggles twice, so an escaped quote leaves the state unchanged.
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (tabs + commas + semicolons > 0) {
                break;  // the first line that has any separator is the header
            }
        } else if (!inQuotes) {
            tabs += c == QLatin1Char('\t');
            commas += c == QLatin1Char(',');
            semicolons += c == QLatin1Char(';');
        }
    }
    // A tab wins whenever one is present. Otherwise ';' is chosen only with strictly more
    // semicolons than commas, so "a;b;c,d" gives ';', while a tie or no separator gives ','.
    if (tabs > 0) {
        return QLatin1Char('\t');
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

// Each record carries the physical line it starts on, which later error messages use. A quote
// opens a quoted field only at the start of a field. Inside quotes, separators and line breaks are
// kept as data.
QList<TextRecord> parseDelimited(const QString& text, QChar separator, int* openQuoteLine) {
    QList<TextRecord> records;
    TextRecord record;
    QString field;
    bool inQuotes = false;
    int quoteLine = 0;          // where the open quote opened
    bool fieldStarted = false;  // a quoted field is open or was closed
    // Counts physical lines: every '\n' inside quotes, and every CRLF, lone CR or lone LF outside
    // them.
    int line = 1;
    record.line = 1;
    const auto endField = [&] {
        record.fields << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        endField();
        // Records whose fields are all blank are dropped. The line counter still advances, so
        // later records keep their real line numbers.
        const bool blank = std::all_of(record.fields.cbegin(), record.fields.cend(),
                                       [](const QString& f) { return f.trimmed().isEmpty(); });
        if (!blank) {
            records << record;
        }
        // The next record has as many fields as this one, most likely.
        const qsizetype fields = record.fields.size();
        record = TextRecord();
        // line was already advanced before endRecord is called, so the next record starts on the
        // following line.
        record.line = line;
        record.fields.reserve(fields);
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == kQuote) {
                // "" inside a quoted field stands for one quote.
                if (i + 1 < size && text.at(i + 1) == kQuote) {
                    field += kQuote;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Only '\n' advances the count inside quotes, so a CRLF in a quoted field counts
                // once and a lone '\r' not at all.
                if (c == QLatin1Char('\n')) {
                    ++line;
                }
                field += c;
            }
            continue;
        }
        // Spaces before the opening quote are discarded by the clear(). A quote anywhere else
        // outside quotes, such as after a closing quote or mid-field, is kept as a literal
        // character by the last branch.
        if (c == kQuote && !fieldStarted && field.trimmed().isEmpty()) {
            field.clear();
            inQuotes = true;
            quoteLine = line;
            fieldStarted = true;
        } else if (c != separator && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != kQuote) {
            // A run of plain characters is taken at once.
            qsizetype end = i + 1;
            while (end < size) {
                const QChar next = text.at(end);
                if (next == separator || next == QLatin1Char('\r') || next == QLatin1Char('\n') ||
                    next == kQuote) {
                    break;
                }
                ++end;
            }
            // Appends the whole run in one step, then sets i so the loop's ++i lands on the
            // stopping character.
            field += QStringView(text).mid(i, end - i);
            i = end - 1;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CRLF pair ends one record, not two.
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    // Keeps a last record that has no final line break. After a trailing line break, nothing is
    // pending, so no empty record is added.
    if (!field.isEmpty() || fieldStarted || !record.fields.isEmpty()) {
        endRecord();
    }
    // Gives the line where an unclosed quote opened, or 0. The records are still returned, with
    // the open field holding the rest of the text.
    if (openQuoteLine) {
        *openQuoteLine = inQuotes ? quoteLine : 0;
    }
    return records;
}

QString openQuoteMessage(int line) {
    return QStringLiteral("第 %1 行：引号没有结束（从这一行开始的引号到文件末尾都没有配对的引号）").arg(line);
}

QString delimitedLine(const QStringList& fields, QChar separator) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& cell : fields) {
        // guardedCell is applied first, the counterpart of the unguardedCell that planImport
        // applies when reading.
        const QString field = text::guardedCell(cell);
        // Quotes a field holding the separator, a quote, or CR or LF, and also one with a space at
        // either end. For example, He said "hi" becomes "He said ""hi""".
        const bool needsQuotes = field.contains(separator) || field.contains(kQuote) ||
                                 field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
                                 field.startsWith(QLatin1Char(' ')) || field.endsWith(QLatin1Char(' '));
        if (needsQuotes) {
            QString inner = field;
            inner.replace(kQuote, QStringLiteral("\"\""));
            written << kQuote + inner + kQuote;
        } else {
            written << field;
        }
    }
    // No line break is added; spreadsheetFile appends CRLF.
    return written.join(separator);
}

QString cellForMessage(const QString& text) {
    // The length is in UTF-16 units, as QString::size counts.
    constexpr qsizetype kShown = 40;
    if (text.size() <= kShown) {
        return text;
    }
    qsizetype cut = kShown;
    // Backs off one unit so the cut never splits a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    // For example, a 50-unit text shows its first 40 units followed by "…（共 50 个字）".
    return text.left(cut) + QStringLiteral("…（共 %1 个字）").arg(text.size());
}

// ---- The catalogue's columns ----------------------------------------------

QList<CatalogueField> catalogueFields() {
    // The full column order, without None, as used for a complete export.
    return {CatalogueField::Code,   CatalogueField::ArticleNumber, CatalogueField::Class,
            CatalogueField::Name,   CatalogueField::Specs,         CatalogueField::Colour,
            CatalogueField::Cost,   CatalogueField::Price,         CatalogueField::Stock,
            CatalogueField::Picture};
}

QString fieldCaption(CatalogueField field, const CatalogueLabels& labels) {
    // Class, Specs and Colour take the shop's own labels. Every fixed caption is also a name in
    // knownHeaders, so a header written by headerRow maps back to the same field.
    switch (field) {
        case CatalogueField::None:
            return QStringLiteral("不导入");
        case CatalogueField::Code:
            return QStringLiteral("产品编号");
        case CatalogueField::ArticleNumber:
            return QStringLiteral("原编号/货号");
        case CatalogueField::Class:
            return labels.classLabel;
        case CatalogueField::Name:
            return QStringLiteral("产品名称");
        case CatalogueField::Specs:
            return labels.sizeLabel;
        case CatalogueField::Colour:
            return labels.colourLabel;
        case CatalogueField::Cost:
            return QStringLiteral("成本");
        case CatalogueField::Price:
            return QStringLiteral("价格");
        case CatalogueField::Stock:
            return QStringLiteral("库存");
        case CatalogueField::Picture:
            return QStringLiteral("图片文件名");
    }
    // Reached only for a value the switch does not name.
    return {};
}

CatalogueField fieldForHeader(const QString& header, const CatalogueLabels& labels) {
    const QString key = headerKey(header);
    // This check comes first so that a blank header cannot match an empty shop label, whose key is
    // empty too.
    if (key.isEmpty()) {
        return CatalogueField::None;
    }
    // The shop's own labels come first: they may reuse a common name.
    if (key == headerKey(labels.classLabel)) {
        return CatalogueField::Class;
    }
    if (key == headerKey(labels.sizeLabel)) {
        return CatalogueField::Specs;
    }
    if (key == headerKey(labels.colourLabel)) {
        return CatalogueField::Colour;
    }
    // A header no name matches gives None, so its column is not imported.
    return knownHeaders().value(key, CatalogueField::None);
}

QList<CatalogueField> mapHeader(const QStringList& header, const CatalogueLabels& labels) {
    QList<CatalogueField> mapping;
    QSet<CatalogueField> taken;
    for (const QString& name : header) {
        // The first column for a field keeps it; a later column with the same field becomes None.
        // For example, "名称" followed by "商品名称" gives Name, then None.
        CatalogueField field = fieldForHeader(name, labels);
        if (field != CatalogueField::None && taken.contains(field)) {
            field = CatalogueField::None;
        }
        // Inserting None into taken is harmless, since None is never tested against it.
        taken.insert(field);
        mapping << field;
    }
    return mapping;
}

QStringList specsFromCell(const QString& cell) {
    QStringList specs;
    qsizetype start = 0;
    // The extra pass at i == size closes the last spec. Every separator kind splits, pieces are
    // trimmed, and empty pieces are dropped, so "S, M,,L " gives S, M and L.
    for (qsizetype i = 0; i <= cell.size(); ++i) {
        if (i == cell.size() || isSpecSeparator(cell.at(i))) {
            const QString spec = cell.mid(start, i - start).trimmed();
            if (!spec.isEmpty()) {
                specs << spec;
            }
            start = i + 1;
        }
    }
    return specs;
}

// ---- Checking and grouping ------------------------------------------------

QString RowError::text() const {
    QString text;
    if (line > 0) {
        text = QStringLiteral("第 %1 行").arg(line);
    }
    if (!column.isEmpty()) {
        text += QStringLiteral("「") + column + QStringLiteral("」");
    }
    return text.isEmpty() ? message : text + QStringLiteral("：") + message;
}

bool pictureNameStaysInFolder(const QString& name) {
    // Refuses a name starting with '/' or '\', and any name whose second character is ':', as in
    // "C:pic.jpg".
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() >= 2 && name.at(1) == QLatin1Char(':'))) {
        return false;  // an absolute path, also one written for Windows
    }
    // Any ".." component refuses the name, whichever slash kind separates it.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

QSet<int> ImportPlan::errorLines() const {
    QSet<int> lines;
    for (const RowError& error : errors) {
        if (error.line > 0) {
            lines.insert(error.line);
        }
    }
    return lines;
}

ImportPlan planImport(const QList<TextRecord>& records, const QList<CatalogueField>& mapping,
                      const ImportContext& context) {
    ImportPlan plan;
    // An empty record list gives one file-wide error and no rows.
    if (records.isEmpty()) {
        plan.errors << RowError{0, {}, QStringLiteral("文件是空的")};
        return plan;
    }
    // The first record is the header. mapping is indexed by the same column positions as the
    // header's cells.
    const QStringList& header = records.first().fields;
    // The column of each field, and the header text a message names it by.
    QHash<CatalogueField, int> columnOf;
    for (int i = 0; i < mapping.size(); ++i) {
        // The first column mapped to a field is the one read, matching what mapHeader keeps.
        if (mapping[i] != CatalogueField::None && !columnOf.contains(mapping[i])) {
            columnOf.insert(mapping[i], i);
        }
    }
    const auto columnName = [&](CatalogueField field) {
        const int column = columnOf.value(field, -1);
        const QString name = column >= 0 && column < header.size() ? header[column].trimmed() : QString();
        // A column with a blank header is named by the field's caption.
        return name.isEmpty() ? fieldCaption(field, context.labels) : name;
    };
    for (auto it = columnOf.cbegin(); it != columnOf.cend(); ++it) {
        plan.columnNames.insert(it.key(), columnName(it.key()));
    }
    // Without a Code or a Name column no row can be grouped or named, so their absence ends the
    // plan before any row is read.
    for (const CatalogueField required : {CatalogueField::Code, CatalogueField::Name}) {
        if (!columnOf.contains(required)) {
            plan.errors << RowError{0, fieldCaption(required, context.labels),
                                    QStringLiteral("没有对应的列，请在列的对应中选择")};
        }
    }
    if (!plan.errors.isEmpty()) {
        return plan;
    }

    // Whether GBK holds a text, asked once for each distinct text (names and
    // colours repeat over the rows).
    QHash<QString, bool> gbkChecked;
    // Caches the GBK check per distinct text. Only values that are not pure ASCII reach it,
    // through fits.
    const auto storable = [&gbkChecked](const QString& value) {
        auto known = gbkChecked.constFind(value);
        if (known == gbkChecked.constEnd()) {
            known = gbkChecked.insert(value, text::isGbkRepresentable(value));
        }
        return *known;
    };
    // The column of each field, -1 when none.
    int columns[static_cast<int>(CatalogueField::Picture) + 1];
    for (int field = 0; field <= static_cast<int>(CatalogueField::Picture); ++field) {
        columns[field] = columnOf.value(static_cast<CatalogueField>(field), -1);
    }

    // Keyed by the case-folded code, so "ab1" and "AB1" fall into one product.
    QHash<QString, Group> groups;
    groups.reserve(records.size());
    plan.products.reserve(records.size());
    QString lastCode;
    QString lastKey;
    // r starts at 1 to skip the header. plan.rows counts the data records, which include no blank
    // ones since parseDelimited drops those.
    for (qsizetype r = 1; r < records.size(); ++r) {
        const TextRecord& record = records[r];
        ++plan.rows;
        const int line = record.line;
        // Any error added while checking this row keeps the row out of the grouping below.
        const int errorsBefore = static_cast<int>(plan.errors.size());
        const auto cell = [&](CatalogueField field) {
            const int column = columns[static_cast<int>(field)];
            // A cell the export guarded against spreadsheet formulas comes back
            // without its apostrophe.
            return column >= 0 && column < record.fields.size()
                       ? text::unguardedCell(record.fields[column].trimmed())
                       : QString();
        };
        const auto fail = [&](CatalogueField field, const QString& message) {
            plan.errors << RowError{line, columnName(field), message};
        };
        // Width is measured in UTF-16 units. Each failed check records one error and returns
        // false.
        const auto fits = [&](CatalogueField field, const QString& value, int width) {
            if (value.size() > width) {
                fail(field, QStringLiteral("不能超过%1个字（现有%2个）").arg(width).arg(value.size()));
                return false;
            }
            if (!text::isAscii(value) && !storable(value)) {
                fail(field, QStringLiteral("含有无法保存的字符") + quoted(unstorableCharacters(value)));
                return false;
            }
            return true;
        };

        const QString sn = cell(CatalogueField::Code);
        const QString osn = cell(CatalogueField::ArticleNumber);
        const QString className = cell(CatalogueField::Class);
        const QString name = cell(CatalogueField::Name);
        const QString specCell = cell(CatalogueField::Specs);
        const QString colour = cell(CatalogueField::Colour);
        const QString picture = cell(CatalogueField::Picture);

        // An empty code is reported, but the row's other cells are still checked so every problem
        // of the row is listed.
        if (sn.isEmpty()) {
            fail(CatalogueField::Code, QStringLiteral("不能为空"));
        } else {
            fits(CatalogueField::Code, sn, kCodeWidth);
        }
        fits(CatalogueField::ArticleNumber, osn, kCodeWidth);
        // A class name is only looked up when it fits its width and is not empty. It must match a
        // name in context.classNames exactly.
        if (fits(CatalogueField::Class, className, kClassNameWidth) && !className.isEmpty() &&
            !context.classNames.contains(className)) {
            fail(CatalogueField::Class,
                 QStringLiteral("分类") + quoted(className) + QStringLiteral("不存在，请先在分类管理中添加"));
        }
        fits(CatalogueField::Name, name, kProductNameWidth);
        // Specs are normalised before they are measured and compared, so "S,M" and "S|M" give the
        // same value.
        const QString specs = joinedSpecsOfCell(specCell);
        fits(CatalogueField::Specs, specs, 65535);
        fits(CatalogueField::Colour, colour, kColourWidth);

        CatalogueVariant variant;
        variant.colour = colour;
        for (const auto& [field, target] : {std::pair{CatalogueField::Cost, &variant.cost},
                                            std::pair{CatalogueField::Price, &variant.price}}) {
            const QString text = cell(field);
            if (text.isEmpty()) {
                continue;
            }
            // The rule of the product window and the order windows.
            const VariantNumberEntry amount = variantNumberEntry(
                field == CatalogueField::Cost ? VariantNumber::Cost : VariantNumber::Price, text);
            if (!amount.problem.isEmpty()) {
                fail(field, amount.problem);
            } else if (fits(field, amount.stored, kNumberWidth)) {
                *target = amount.stored;
            }
        }
        if (const QString text = cell(CatalogueField::Stock); !text.isEmpty()) {
            const VariantNumberEntry stock = variantNumberEntry(VariantNumber::Stock, text);
            if (!stock.problem.isEmpty()) {
                fail(CatalogueField::Stock, stock.problem);
            } else if (fits(CatalogueField::Stock, stock.stored, kNumberWidth)) {
                variant.stock = stock.stored;
            }
        }
        // A row giving any cost, price, stock or picture needs a colour. A row with only shared
        // values is still valid but adds no colour.
        const bool hasVariantData = !colour.isEmpty() || !cell(CatalogueField::Cost).isEmpty() ||
                                    !cell(CatalogueField::Price).isEmpty() ||
                                    !cell(CatalogueField::Stock).isEmpty() || !picture.isEmpty();
        if (hasVariantData && colour.isEmpty()) {
            fail(CatalogueField::Colour, QStringLiteral("有价格、库存或图片的行要填写颜色"));
        }
        if (!picture.isEmpty()) {
            // A name that leaves the folder is refused without asking findPicture. Without
            // findPicture the lookup is Missing, but the second branch below reports that no
            // folder was chosen before the Missing branch is reached.
            const PictureLookup lookup = !pictureNameStaysInFolder(picture) ? PictureLookup::Outside
                                         : context.findPicture              ? context.findPicture(picture)
                                                                            : PictureLookup::Missing;
            if (lookup == PictureLookup::Outside) {
                fail(CatalogueField::Picture,
                     quoted(picture) +
                         QStringLiteral("不在图片文件夹里（不能用“..”、绝对路径或指向文件夹外的链接）"));
            } else if (!context.findPicture) {
                fail(CatalogueField::Picture, QStringLiteral("没有选择图片文件夹，找不到") + quoted(picture));
            } else if (lookup == PictureLookup::Missing) {
                fail(CatalogueField::Picture, QStringLiteral("图片文件夹里没有") + quoted(picture));
            }
        }
        // A row with an error adds nothing to its product, so values from bad rows never reach the
        // plan.
        if (sn.isEmpty() || plan.errors.size() > errorsBefore) {
            continue;
        }

        // The row is good on its own; now it joins the other rows of its code.
        // Codes compare without case, as the database compares them. The
        // rows of one code usually follow each other: the key of the row
        // before serves again when the code is written the same.
        if (sn != lastCode) {
            lastCode = sn;
            lastKey = sn.toCaseFolded();
        }
        auto found = groups.find(lastKey);
        // A new product keeps the code as written in its first good row, and that row's line.
        if (found == groups.end()) {
            ImportedProduct product;
            product.line = line;
            product.product.sn = sn;
            product.product.variants.reserve(4);
            product.pictureFiles.reserve(4);
            Group group;
            group.index = static_cast<int>(plan.products.size());
            found = groups.insert(lastKey, group);
            plan.products << std::move(product);
        }
        Group& group = *found;
        ImportedProduct& imported = plan.products[group.index];
        CatalogueProduct& product = imported.product;
        // Empty values never conflict. The first non-empty value is stored with its line, and a
        // later different value is reported against that line.
        const auto agree = [&](CatalogueField field, QString& stored, const QString& value) {
            if (value.isEmpty()) {
                return;
            }
            int& valueLine = group.valueLine[sharedValueSlot(field)];
            if (stored.isEmpty()) {
                stored = value;
                valueLine = line;
            } else if (stored != value) {
                fail(field, QStringLiteral("与第 %1 行同一编号的").arg(valueLine) + quoted(stored) +
                                QStringLiteral("不一致"));
            }
        };
        agree(CatalogueField::ArticleNumber, product.osn, osn);
        agree(CatalogueField::Class, product.className, className);
        agree(CatalogueField::Name, product.name, name);
        agree(CatalogueField::Specs, group.specs, specs);
        // A repeated colour within one code is reported against the line where it was first seen.
        if (!colour.isEmpty()) {
            if (const int* seen = group.lineOfColour(colour)) {
                fail(CatalogueField::Colour, quoted(colour) + QStringLiteral("与第 %1 行重复").arg(*seen));
            } else {
                // variants, pictureFiles and variantLines grow together, so one index finds a
                // colour's picture name and line.
                group.colourLine.append({colour, line});
                product.variants << variant;
                imported.pictureFiles << picture;
                imported.variantLines << line;
            }
        }
    }
    // Specs are split only once, after every row of each code has been compared in joined form.
    for (const Group& group : std::as_const(groups)) {
        plan.products[group.index].product.specs = splitSpecs(group.specs);
    }
    // A product whose good rows all left the name empty is reported at the line of its first good
    // row.
    for (const ImportedProduct& imported : plan.products) {
        if (imported.product.name.isEmpty()) {
            plan.errors << RowError{
                imported.line, columnName(CatalogueField::Name),
                QStringLiteral("编号") + quoted(imported.product.sn) + QStringLiteral("的每一行都没有名称")};
        }
    }
    std::stable_sort(plan.errors.begin(), plan.errors.end(),
                     [](const RowError& a, const RowError& b) { return a.line < b.line; });
    // Appended after the sort, so this file-wide error comes last.
    if (plan.rows == 0) {
        plan.errors << RowError{0, {}, QStringLiteral("文件中只有标题行，没有产品")};
    }
    return plan;
}

CatalogueProduct mergedIntoStored(const CatalogueProduct& stored, const CatalogueProduct& imported) {
    // Starts from the stored product, so anything the import leaves empty keeps its stored value.
    CatalogueProduct merged = stored;
    const auto take = [](QString& target, const QString& value) {
        if (!value.isEmpty()) {
            target = value;
        }
    };
    take(merged.osn, imported.osn);
    take(merged.className, imported.className);
    take(merged.name, imported.name);
    // An empty spec list in the import keeps the stored specs.
    if (!imported.specs.isEmpty()) {
        merged.specs = imported.specs;
    }
    for (const CatalogueVariant& variant : imported.variants) {
        // Colours are matched by exact text.
        auto same = std::find_if(merged.variants.begin(), merged.variants.end(),
                                 [&](const CatalogueVariant& v) { return v.colour == variant.colour; });
        if (same == merged.variants.end()) {
            CatalogueVariant added = variant;
            // A new colour gets its id cleared; a matched colour keeps the stored variant and its
            // id.
            added.id.clear();
            merged.variants << added;
            continue;
        }
        take(same->cost, variant.cost);
        take(same->price, variant.price);
        take(same->stock, variant.stock);
        // A stored picture stays unless the file names a new one.
        same->picture = variant.picture;
    }
    return merged;
}

QString importSummary(int added, int updated, int colours) {
    return QStringLiteral("导入完成：新增 %1 个产品，更新 %2 个产品，共 %3 个颜色")
        .arg(added)
        .arg(updated)
        .arg(colours);
}

// ---- Writing ---------------------------------------------------------------

QByteArray spreadsheetFile(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        // Every row ends with CRLF and uses ',' as the separator.
        text += delimitedLine(row, QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark makes decodeFileText report Utf8WithBom when this file is read
    // back.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList headerRow(const QList<CatalogueField>& fields, const CatalogueLabels& labels) {
    QStringList row;
    for (const CatalogueField field : fields) {
        // The captions map back through fieldForHeader to the same fields.
        row << fieldCaption(field, labels);
    }
    return row;
}

QList<QStringList> productRows(const CatalogueProduct& product, const QStringList& pictureFiles,
                               const QList<CatalogueField>& fields) {
    // Builds one row in the order of fields. A null variant leaves the colour, cost, price and
    // stock cells empty.
    const auto row = [&](const CatalogueVariant* variant, const QString& picture) {
        QStringList cells;
        for (const CatalogueField field : fields) {
            switch (field) {
                case CatalogueField::None:
                    cells << QString();
                    break;
                case CatalogueField::Code:
                    cells << product.sn;
                    break;
                case CatalogueField::ArticleNumber:
                    cells << product.osn;
                    break;
                case CatalogueField::Class:
                    cells << product.className;
                    break;
                case CatalogueField::Name:
                    cells << product.name;
                    break;
                case CatalogueField::Specs:
                    cells << joinSpecs(product.specs);
                    break;
                case CatalogueField::Colour:
                    cells << (variant ? variant->colour : QString());
                    break;
                case CatalogueField::Cost:
                    cells << (variant ? variant->cost : QString());
                    break;
                case CatalogueField::Price:
                    cells << (variant ? variant->price : QString());
                    break;
                case CatalogueField::Stock:
                    cells << (variant ? variant->stock : QString());
                    break;
                case CatalogueField::Picture:
                    cells << picture;
                    break;
            }
        }
        return cells;
    };
    QList<QStringList> rows;
    // A product without colours still gets one row, which carries its shared values.
    if (product.variants.isEmpty()) {
        rows << row(nullptr, {});
    }
    for (qsizetype i = 0; i < product.variants.size(); ++i) {
        // The shared values are repeated on every colour's row. value(i) gives an empty picture
        // name when pictureFiles is shorter than the variant list.
        rows << row(&product.variants[i], pictureFiles.value(i));
    }
    return rows;
}

QString pictureFileName(const QString& sn, const QString& colour, const QByteArray& picture) {
    // The extension comes from the first bytes of the picture: PNG, GIF or BMP signatures,
    // otherwise jpg.
    QString extension = QStringLiteral("jpg");
    if (picture.startsWith("\x89PNG")) {
        extension = QStringLiteral("png");
    } else if (picture.startsWith("GIF8")) {
        extension = QStringLiteral("gif");
    } else if (picture.startsWith("BM")) {
        extension = QStringLiteral("bmp");
    }
    QString base = sn + QLatin1Char('_') + colour;
    // Compiled once. It matches the characters the name may not hold: backslash, slash, ':', '*',
    // '?', '"', '<', '>', '|' and control characters.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    base.replace(refused, QStringLiteral("_"));
    // For example, code "A/1", colour "红" and PNG bytes give "A_1_红.png".
    return base + QLatin1Char('.') + extension;
}

}  // namespace quorvane::core::products
