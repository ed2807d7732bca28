/*
 * Reads a catalogue spreadsheet into records, builds what the check needs from the database,
 * stores a checked plan, and writes the template and the export in the same layout.
 * readCatalogueFile chains readCatalogueBytes (a regular file under kLargestCatalogueFile) and
 * catalogueFromBytes (encoding, separator, records). storeImport runs inside one repository batch.
 * It looks up the plan's codes, merges and updates stored products in steps of kProductsPerStep,
 * then adds new ones, loading pictures through the caller's loader and reporting progress through
 * a step that can cancel. When the batch fails, a server error about one value is traced back to
 * the file line by problemWithFileLine.
 */
#include "services/catalogue_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "db/catalogue_repository.h"
#include "db/product_repository.h"

namespace quorvane::services {
namespace {

using core::products::CatalogueField;
using core::products::CatalogueLabels;
using core::products::CatalogueProduct;
using core::products::ImportedProduct;
using core::products::ImportPlan;
using core::products::RowError;

// New products stored per step of the progress.
constexpr qsizetype kProductsPerStep = 500;

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed or short
// write leaves any existing file at path as it was; problem names the native path and Qt's error
// text.
bool writeFile(const QString& path, const QByteArray& bytes, QString& problem) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        problem = QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”：") +
                  file.errorString();
        return false;
    }
    return true;
}

// The field of a column of `product` or `product_s` as the server names it.
std::optional<CatalogueField> fieldOfColumn(const QString& column) {
    // Built once; the keys are lower case and the column is lowered before the lookup, so "COLOR"
    // finds Colour, while a column not listed gives nullopt.
    static const QHash<QString, CatalogueField> fields{
        {QStringLiteral("sn"), CatalogueField::Code},
        {QStringLiteral("osn"), CatalogueField::ArticleNumber},
        {QStringLiteral("class"), CatalogueField::Class},
        {QStringLiteral("product"), CatalogueField::Name},
        {QStringLiteral("size"), CatalogueField::Specs},
        {QStringLiteral("color"), CatalogueField::Colour},
        {QStringLiteral("cost"), CatalogueField::Cost},
        {QStringLiteral("price"), CatalogueField::Price},
        {QStringLiteral("stock"), CatalogueField::Stock},
    };
    const auto found = fields.constFind(column.toLower());
    return found == fields.constEnd() ? std::nullopt : std::optional<CatalogueField>(*found);
}

// The text of the server's "'\xE8\x93\x9D...'" (bytes escaped, the rest as
// it is), without a character cut at its end.
QString serverShownText(const QString& shown) {
    // Rebuilds the bytes: a backslash followed by 'x' and two hex digits becomes one byte and
    // skips four characters, and any other character, including a backslash whose digits do not
    // parse, is appended as its UTF-8.
    QByteArray bytes;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i) == QLatin1Char('\\') && i + 3 < shown.size() && shown.at(i + 1) == QLatin1Char('x')) {
            bool ok = false;
            const int byte = shown.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes += static_cast<char>(byte);
                i += 3;
                continue;
            }
        }
        bytes += shown.mid(i, 1).toUtf8();
    }
    QString text = QString::fromUtf8(bytes);
    // The server cuts the value it shows, possibly inside a multi-byte character; that broken tail
    // decodes to replacement characters, and chopping them leaves a prefix of the stored value to
    // search for.
    while (text.endsWith(QChar::ReplacementCharacter)) {
        text.chop(1);
    }
    return text;
}

// A problem of the server about one value ("Incorrect string value: '...'
// for column `db`.`product_s`.`color` at row 2") told with the line of the
// file that holds the value: the server counts the rows of its own
// statement, which the operator never sees. Other problems stay as they are;
// one that names a code of the file gets that code's line.
QString problemWithFileLine(const ImportPlan& plan, const QString& problem) {
    // Group 1 is the server's wording before the quote, group 2 the quoted value with its escapes
    // kept, and group 3 the bare column after any `db`.`table`. qualifiers; the row number is
    // matched only to be dropped.
    static const QRegularExpression valueProblem(
        QStringLiteral("^(.*?)'((?:[^'\\\\]|\\\\.)*)' for column (?:`[^`]*`\\.)*`?(\\w+)`? at row \\d+"));
    const QRegularExpressionMatch match = valueProblem.match(problem);
    // The file's own header for the field when the plan recorded one, else the default caption.
    const auto columnName = [&plan](CatalogueField field) {
        return plan.columnNames.value(field, core::products::fieldCaption(field, {}));
    };
    if (match.hasMatch()) {
        const std::optional<CatalogueField> field = fieldOfColumn(match.captured(3));
        const QString needle = serverShownText(match.captured(2));
        // The server's words, value and column are kept, but its row number is left out because it
        // counts rows of its own statement.
        const QString serverText = match.captured(1).trimmed() + QStringLiteral(" '") + match.captured(2) +
                                   QStringLiteral("' (") + match.captured(3) + QStringLiteral(")");
        // An empty needle would be contained in every value and blame the first product, so it
        // falls through to the code search.
        if (field && !needle.isEmpty()) {
            // Only product-level fields give text here; colour, cost, price and stock give an
            // empty string, which never contains a non-empty needle, so those are found in the
            // variant loop below.
            const auto productValue = [&](const CatalogueProduct& product) -> QString {
                switch (*field) {
                    case CatalogueField::Code:
                        return product.sn;
                    case CatalogueField::ArticleNumber:
                        return product.osn;
                    case CatalogueField::Class:
                        return product.className;
                    case CatalogueField::Name:
                        return product.name;
                    case CatalogueField::Specs:
                        return core::products::joinSpecs(product.specs);
                    default:
                        return {};
                }
            };
            // Products are searched in file order and the first value containing the needle wins;
            // containment rather than equality is needed because the needle may be only the prefix
            // the server showed.
            for (const ImportedProduct& imported : plan.products) {
                const QString own = productValue(imported.product);
                if (own.contains(needle)) {
                    return RowError{imported.line, columnName(*field),
                                    QStringLiteral("服务器拒绝保存“") + core::products::cellForMessage(own) +
                                        QStringLiteral("”：") + serverText}
                        .text();
                }
                for (qsizetype v = 0; v < imported.product.variants.size(); ++v) {
                    const core::products::CatalogueVariant& variant = imported.product.variants[v];
                    const QString value = *field == CatalogueField::Colour  ? variant.colour
                                          : *field == CatalogueField::Cost  ? variant.cost
                                          : *field == CatalogueField::Price ? variant.price
                                          : *field == CatalogueField::Stock ? variant.stock
                                                                            : QString();
                    if (value.contains(needle)) {
                        // A variant's own line when variantLines has one for index v, else the
                        // product's line.
                        return RowError{imported.variantLines.value(v, imported.line), columnName(*field),
                                        QStringLiteral("服务器拒绝保存“") +
                                            core::products::cellForMessage(value) + QStringLiteral("”：") +
                                            serverText}
                            .text();
                    }
                }
            }
        }
    }
    // A code the repository names ("产品编号“A1”已经存在…", "A1：…").
    for (const ImportedProduct& imported : plan.products) {
        // The code counts as named when it appears inside the full-width quotes or opens the
        // problem followed by a full-width colon; the first such product in file order gets the
        // line.
        const QString& sn = imported.product.sn;
        if (problem.contains(QStringLiteral("“") + sn + QStringLiteral("”")) ||
            problem.startsWith(sn + QStringLiteral("："))) {
            return RowError{imported.line, columnName(CatalogueField::Code), problem}.text();
        }
    }
    // A problem that neither names a value nor a code is shown as the repository gave it.
    return problem;
}

}  // namespace

std::optional<QByteArray> readCatalogueBytes(const QString& path, QString& problem) {
    const QString shown = QDir::toNativeSeparators(path);
    // The path in the local file-name encoding, as open() expects.
    const QByteArray name = QFile::encodeName(path);
    // Opened without waiting (a FIFO without a writer would block the open)
    // and looked at through the open descriptor, so that what is read is
    // what was checked.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = QStringLiteral("无法打开文件“") + shown + QStringLiteral("”：") +
                  QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    // Closes the descriptor on every return below, including the early refusals.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // The type comes from fstat on the open descriptor, so a folder, device or pipe is refused
    // before any read is tried.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = QStringLiteral("“") + shown + QStringLiteral("”不是普通文件，只能导入普通文件");
        return std::nullopt;
    }
    // The size is rounded up to whole megabytes: 200 MB plus one byte is (209715201 + 1048575) /
    // 1048576 = 201, so the message never shows a size equal to the limit.
    const auto tooLarge = [&problem](qint64 size) {
        problem = QStringLiteral("文件太大（%1 MB），最多只能导入 %2 MB")
                      .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
                      .arg(kLargestCatalogueFile / (1024 * 1024));
    };
    // Refused from the size fstat reports, before reading anything; this also bounds the reserve
    // below.
    if (info.st_size > kLargestCatalogueFile) {
        tooLarge(info.st_size);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is tried again rather than reported.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = QStringLiteral("读取文件“") + shown + QStringLiteral("”失败：") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        // Zero bytes means the end of the file.
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > kLargestCatalogueFile) {
            tooLarge(bytes.size());
            return std::nullopt;
        }
    }
    return bytes;
}

// A given encoding must decode every byte or the file is refused; without one the encoding is
// detected and recorded in read.encoding, and Unknown is refused.
std::optional<CatalogueFile> catalogueFromBytes(const QByteArray& bytes,
                                                std::optional<core::products::FileEncoding> encoding,
                                                QString& problem) {
    CatalogueFile read;
    QString text;
    if (encoding) {
        std::optional<QString> decoded = core::products::decodeFileTextAs(bytes, *encoding);
        if (!decoded) {
            problem = QStringLiteral("文件不是 %1 编码：有不属于该编码的字节")
                          .arg(core::products::encodingName(*encoding));
            return std::nullopt;
        }
        read.encoding = *encoding;
        text = std::move(*decoded);
    } else {
        text = core::products::decodeFileText(bytes, &read.encoding);
        if (read.encoding == core::products::FileEncoding::Unknown) {
            problem = core::products::unknownEncodingMessage();
            return std::nullopt;
        }
    }
    // The separator is detected from the decoded text and then used for parsing.
    read.separator = core::products::detectSeparator(text);
    int openQuote = 0;
    read.records = core::products::parseDelimited(text, read.separator, &openQuote);
    // parseDelimited sets openQuote to a positive value when a quote is left open, and that value
    // goes into the message; then no records are returned.
    if (openQuote > 0) {
        problem = core::products::openQuoteMessage(openQuote);
        return std::nullopt;
    }
    return read;
}

std::optional<CatalogueFile> readCatalogueFile(const QString& path, QString& problem,
                                               std::optional<core::products::FileEncoding> encoding) {
    const std::optional<QByteArray> bytes = readCatalogueBytes(path, problem);
    if (!bytes) {
        return std::nullopt;
    }
    return catalogueFromBytes(*bytes, encoding, problem);
}

// The name is screened before any path is built; an empty folder finds nothing.
std::optional<QString> pictureInFolder(const QString& pictureFolder, const QString& name) {
    if (pictureFolder.isEmpty() || !core::products::pictureNameStaysInFolder(name)) {
        return std::nullopt;
    }
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so a
    // missing folder or file gives nullopt here too.
    const QString folder = QFileInfo(pictureFolder).canonicalFilePath();
    const QString file = QFileInfo(QDir(pictureFolder).filePath(name)).canonicalFilePath();
    // The prefix carries a trailing '/' so that a folder "/p/pics" does not accept "/p/pics2/x";
    // the folder itself is not accepted as a file.
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/'))) {
        return std::nullopt;
    }
    return file;
}

std::optional<core::products::ImportContext> importContext(db::Database& db, const CatalogueLabels& labels,
                                                           const QString& pictureFolder, QString& problem) {
    db::CatalogueRepository catalogue(db);
    // A failed class read ends the call with the repository's problem.
    const auto classes = catalogue.classes();
    if (!classes) {
        problem = catalogue.problem();
        return std::nullopt;
    }
    core::products::ImportContext context;
    context.labels = labels;
    for (const core::products::ProductClass& productClass : *classes) {
        context.classNames.insert(productClass.name);
    }
    if (!pictureFolder.isEmpty()) {
        // Captures the folder by value. Existence is tested first on the unresolved path, because
        // pictureInFolder returns nullopt for a missing file as well. Once a file is known to
        // exist, a null result therefore means it leads outside, and a resolved path that is not a
        // regular file, such as a folder, counts as missing.
        context.findPicture = [pictureFolder](const QString& name) {
            if (!QFileInfo::exists(QDir(pictureFolder).filePath(name))) {
                return core::products::PictureLookup::Missing;
            }
            const std::optional<QString> file = pictureInFolder(pictureFolder, name);
            if (!file) {
                return core::products::PictureLookup::Outside;
            }
            return QFileInfo(*file).isFile() ? core::products::PictureLookup::Found
                                             : core::products::PictureLookup::Missing;
        };
    }
    return context;
}

ImportOutcome storeImport(db::Database& db, const ImportPlan& plan, const QString& pictureFolder,
                          const PictureLoader& pictures, const ImportProgress& progress) {
    ImportOutcome outcome;
    // A plan with errors touches nothing; the first error is the problem.
    if (!plan.errors.isEmpty()) {
        outcome.problem = plan.errors.first().text();
        return outcome;
    }
    const int total = static_cast<int>(plan.products.size());
    int done = 0;
    QString problem;
    // The product with the pictures its rows name, read and fitted.
    const auto withPictures = [&](const ImportedProduct& imported) -> std::optional<CatalogueProduct> {
        CatalogueProduct product = imported.product;
        for (qsizetype i = 0; i < product.variants.size(); ++i) {
            const QString name = imported.pictureFiles.value(i);
            if (name.isEmpty()) {
                continue;
            }
            // Resolved again as it is read: a name that leads out of the folder
            // now (a link changed since the check) reads nothing.
            const std::optional<QString> file = pictureInFolder(pictureFolder, name);
            // With no loader, or a name that now leads out of the folder, bytes stay empty and the
            // same error is reported.
            QByteArray bytes = pictures && file ? pictures(*file) : QByteArray();
            if (bytes.isEmpty()) {
                problem = RowError{imported.line, core::products::fieldCaption(CatalogueField::Picture, {}),
                                   QStringLiteral("“") + name + QStringLiteral("”不是可以读取的图片")}
                              .text();
                return std::nullopt;
            }
            product.variants[i].picture = std::move(bytes);
        }
        return product;
    };
    // done runs over updates first and then additions; a progress callback returning false marks
    // the outcome cancelled and makes the batch lambda return false.
    const auto step = [&](int count) {
        done += count;
        if (progress && !progress(done, total)) {
            outcome.cancelled = true;
            return false;
        }
        return true;
    };

    db::CatalogueRepository catalogue(db);
    // The batch stores everything or nothing: any false returned from the lambda leaves the
    // catalogue as it was.
    outcome.stored = catalogue.batch([&] {
        // A batch the server aborted for another desk's write runs again
        // from the start.
        outcome.added = outcome.updated = 0;
        done = 0;
        QStringList codes;
        for (const ImportedProduct& imported : plan.products) {
            codes << imported.product.sn;
        }
        // The stored products are fetched for all the file's codes at once, keyed by case-folded
        // code.
        const auto stored = catalogue.productsByCode(codes);
        if (!stored) {
            return false;
        }
        QList<const ImportedProduct*> fresh;
        QList<CatalogueProduct> changed;
        const auto storeChanged = [&] {
            if (changed.isEmpty()) {
                return true;
            }
            if (!catalogue.updateMany(changed)) {
                return false;
            }
            outcome.updated += static_cast<int>(changed.size());
            const int count = static_cast<int>(changed.size());
            changed.clear();
            return step(count);
        };
        for (const ImportedProduct& imported : plan.products) {
            // The lookup folds case, so a code that differs from a stored one only in case updates
            // that product.
            const auto same = stored->constFind(imported.product.sn.toCaseFolded());
            if (same == stored->constEnd()) {
                fresh << &imported;
                continue;
            }
            const std::optional<CatalogueProduct> product = withPictures(imported);
            if (!product) {
                return false;
            }
            changed << core::products::mergedIntoStored(*same, *product);
            // Merged products, pictures included, are flushed every kProductsPerStep, so at most
            // that many are held at once.
            if (changed.size() >= kProductsPerStep && !storeChanged()) {
                return false;
            }
        }
        // Flushes the last partial step; all updates are stored before any new product is added.
        if (!storeChanged()) {
            return false;
        }
        // New products are read with their pictures a step at a time, so the
        // pictures of a large file never sit in memory together; without
        // pictures they go in one call, which the repository stores in large
        // steps, telling each.
        const bool pictured = std::any_of(fresh.cbegin(), fresh.cend(), [](const ImportedProduct* imported) {
            return std::any_of(imported->pictureFiles.cbegin(), imported->pictureFiles.cend(),
                               [](const QString& name) { return !name.isEmpty(); });
        });
        // For example, 1200 new products with pictures go in calls of 500, 500 and 200, and
        // without pictures in one call of 1200; the max keeps the stride at least 1.
        const qsizetype perCall = pictured ? kProductsPerStep : std::max<qsizetype>(1, fresh.size());
        for (qsizetype start = 0; start < fresh.size(); start += perCall) {
            QList<CatalogueProduct> chunk;
            chunk.reserve(std::min(perCall, fresh.size() - start));
            for (qsizetype i = start; i < std::min(fresh.size(), start + perCall); ++i) {
                std::optional<CatalogueProduct> product = withPictures(*fresh[i]);
                if (!product) {
                    return false;
                }
                chunk << std::move(*product);
            }
            int told = 0;
            // addMany reports a running count within the chunk; told turns it into increments, so
            // reports of 200 then 500 call step(200) then step(300). told starts again at zero for
            // each chunk.
            const bool chunkStored = catalogue.addMany(chunk, [&](int count) {
                const int more = count - told;
                told = count;
                return step(more);
            });
            if (!chunkStored) {
                return false;
            }
            outcome.added += static_cast<int>(chunk.size());
        }
        return true;
    });
    // Colours are counted over every variant of the plan, only once the batch is stored.
    if (outcome.stored) {
        for (const ImportedProduct& imported : plan.products) {
            outcome.colours += static_cast<int>(imported.product.variants.size());
        }
    } else {
        // Nothing was stored, so counts from a failed or cancelled run are cleared.
        outcome.added = outcome.updated = 0;
        // An unknown commit wins over cancellation: cancelled is cleared because the products may
        // have been stored.
        if (catalogue.commitUnknown()) {
            outcome.unknown = true;
            outcome.cancelled = false;
            outcome.problem = importOutcomeUnknownMessage(plan);
        } else if (outcome.cancelled) {
            outcome.problem = QStringLiteral("导入已取消，没有保存任何产品");
        } else {
            // A picture problem set by withPictures is reported as it is; otherwise the
            // repository's problem is tied to a file line where possible.
            outcome.problem = problem.isEmpty() ? problemWithFileLine(plan, catalogue.problem()) : problem;
        }
    }
    return outcome;
}

QString importOutcomeUnknownMessage(const core::products::ImportPlan& plan) {
    // The first product's code is the example to look for; an empty plan leaves it empty.
    const QString example = plan.products.isEmpty() ? QString() : plan.products.first().product.sn;
    return QStringLiteral(
               "导入结果不明：与数据库的连接在提交时中断，无法确认这 %1 个产品是否已经保存。\r\n"
               "请在数据库恢复后打开“管理产品”，查看产品（例如编号 %2）是否已在列表中："
               "已有则不要重复导入，没有再重新导入。")
        .arg(plan.products.size())
        .arg(example);
}

bool writeTemplate(const QString& path, const CatalogueLabels& labels, QString& problem) {
    // The template is the header row alone, saved through writeFile.
    return writeFile(path,
                     core::products::spreadsheetFile(
                         {core::products::headerRow(core::products::catalogueFields(), labels)}),
                     problem);
}

QString exportPictureFolder(const QString& path) {
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: "/a/产品.csv" gives "/a/产品_图片", and "x.tar.csv"
    // gives "x.tar_图片".
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_图片"));
}

std::optional<ExportOutcome> exportCatalogue(db::Database& db, const QString& path,
                                             const CatalogueLabels& labels, bool withPictures,
                                             QString& problem) {
    db::CatalogueRepository catalogue(db);
    // The whole catalogue is read before any file is written; the folder is made only when
    // pictures are wanted.
    const auto products = catalogue.catalogue();
    if (!products) {
        problem = catalogue.problem();
        return std::nullopt;
    }
    const QString folder = exportPictureFolder(path);
    if (withPictures && !QDir().mkpath(folder)) {
        problem =
            QStringLiteral("无法建立图片文件夹“") + QDir::toNativeSeparators(folder) + QStringLiteral("”");
        return std::nullopt;
    }
    const QList<CatalogueField> fields = core::products::catalogueFields();
    QList<QStringList> rows{core::products::headerRow(fields, labels)};
    ExportOutcome outcome;
    db::ProductRepository pictures(db);
    for (const CatalogueProduct& product : *products) {
        QStringList names;
        for (const core::products::CatalogueVariant& variant : product.variants) {
            QString name;
            if (withPictures) {
                // A picture is read per variant id; nullopt from the repository ends the export,
                // while an empty picture leaves that row's name empty.
                const std::optional<QByteArray> picture = pictures.variantPicture(variant.id);
                if (!picture) {
                    problem = QStringLiteral("图片读取失败");
                    return std::nullopt;
                }
                if (!picture->isEmpty()) {
                    // The file name comes from the product code, the colour and the picture bytes,
                    // and the file is written into the folder before the next variant is read.
                    name = core::products::pictureFileName(product.sn, variant.colour, *picture);
                    if (!writeFile(QDir(folder).filePath(name), *picture, problem)) {
                        return std::nullopt;
                    }
                    ++outcome.pictures;
                }
            }
            // names keeps one entry per variant in variant order, empty where there is no picture,
            // matching what productRows is given.
            names << name;
        }
        const QList<QStringList> productRows = core::products::productRows(product, names, fields);
        rows << productRows;
        outcome.rows += static_cast<int>(productRows.size());
        ++outcome.products;
    }
    // The spreadsheet is written last, in one save, after all pictures.
    if (!writeFile(path, core::products::spreadsheetFile(rows), problem)) {
        return std::nullopt;
    }
    return outcome;
}

}  // namespace quorvane::services
