// quorvane-admin products: the batch import and the export of the catalogue
// for shops that keep it in a spreadsheet, with the rules and messages of the
// product module's import window. A file with any error is refused whole:
// every row error goes to stderr and nothing is stored.
#include <QHash>
#include <QTextStream>

#include "commands.h"
#include "core/settings/settings_text.h"
#include "db/database.h"
#include "db/database_setup.h"
#include "db/settings_repository.h"
#include "import_window.h"
#include "options.h"
#include "services/catalogue_import.h"

namespace quorvane::admin {
namespace {

// Starts this command's own messages. The row errors of a plan are printed without it.
const QString kPrefix = QStringLiteral("quorvane-admin products: ");

// The shop's labels: the class, spec and colour names of the settings.
core::products::CatalogueLabels shopLabels(db::Database& db) {
    // Each label keeps its CatalogueLabels default unless the settings give a non-empty name, so
    // an empty setting never blanks a header name.
    core::products::CatalogueLabels labels;
    core::settings::SystemSettings settings;
    if (const db::ReadResult<QString> stored = db::SettingsRepository(db).systemValue(); stored && *stored) {
        settings.applyStored(**stored);
    }
    // Pointers into labels let one loop fill all three fields.
    for (const auto& [label, value] : {std::pair{&labels.classLabel, settings.classLabel()},
                                       std::pair{&labels.sizeLabel, settings.sizeLabel()},
                                       std::pair{&labels.colourLabel, settings.colourLabel()}}) {
        if (!value.isEmpty()) {
            *label = value;
        }
    }
    return labels;
}

// The encodings --encoding names.
std::optional<core::products::FileEncoding> encodingOption(const QString& name) {
    // Case, hyphens and underscores are ignored, so "UTF-8", "utf_8" and "utf8" all name the same
    // encoding. "sjis" is a second name for Shift-JIS.
    const QString key = name.toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    static const QHash<QString, core::products::FileEncoding> names{
        {QStringLiteral("utf8"), core::products::FileEncoding::Utf8},
        {QStringLiteral("gbk"), core::products::FileEncoding::Gbk},
        {QStringLiteral("utf16le"), core::products::FileEncoding::Utf16Le},
        {QStringLiteral("utf16be"), core::products::FileEncoding::Utf16Be},
        {QStringLiteral("shiftjis"), core::products::FileEncoding::ShiftJis},
        {QStringLiteral("sjis"), core::products::FileEncoding::ShiftJis},
        {QStringLiteral("big5"), core::products::FileEncoding::Big5},
    };
    const auto found = names.constFind(key);
    // An unknown name gives nullopt, which runProducts reports with exit code 2.
    return found == names.constEnd() ? std::nullopt : std::optional(*found);
}

int importFile(db::Database& db, const QString& path, const QString& pictureFolder,
               std::optional<core::products::FileEncoding> encoding) {
    QTextStream err(stderr);
    QString problem;
    // With no encoding given, readCatalogueFile finds the encoding from the file's bytes.
    const std::optional<services::CatalogueFile> file = services::readCatalogueFile(path, problem, encoding);
    if (!file) {
        err << kPrefix << problem << "\n";
        // The hint is added only when the encoding was left to detection and the problem starts
        // with the text the check matches.
        if (!encoding && problem.startsWith(QStringLiteral("无法识别文件编码"))) {
            err << kPrefix
                << "name the encoding with --encoding utf-8|gbk|utf-16le|utf-16be|shift-jis|big5\n";
        }
        return 1;
    }
    const core::products::CatalogueLabels labels = shopLabels(db);
    const auto context = services::importContext(db, labels, pictureFolder, problem);
    if (!context) {
        err << kPrefix << problem << "\n";
        return 1;
    }
    // The header is mapped from the first record with the shop's labels. An empty file passes an
    // empty field list instead of reading a first record that is not there.
    const core::products::ImportPlan plan = core::products::planImport(
        file->records,
        file->records.isEmpty() ? QList<core::products::CatalogueField>()
                                : core::products::mapHeader(file->records.first().fields, labels),
        *context);
    // Every row error is printed, then their count; any error at all stops the import before
    // storing.
    if (!plan.errors.isEmpty()) {
        for (const core::products::RowError& error : plan.errors) {
            err << error.text() << "\n";
        }
        err << kPrefix << "文件中有 " << plan.errors.size() << " 个错误，没有导入任何产品\n";
        return 1;
    }
    const services::ImportOutcome outcome =
        services::storeImport(db, plan, pictureFolder, product::pictureForImport);
    // unknown is checked before stored and prints only its problem text, without the import-failed
    // wording.
    if (outcome.unknown) {
        err << kPrefix << outcome.problem << "\n";
        return 1;
    }
    if (!outcome.stored) {
        err << kPrefix << "导入失败，没有保存任何产品：" << outcome.problem << "\n";
        return 1;
    }
    QTextStream(stdout) << outcome.summary() << "\n";
    return 0;
}

// Uses the same shopLabels as importFile, so the header names written are the ones an import with
// these settings maps.
int exportFile(db::Database& db, const QString& path, bool withPictures) {
    QString problem;
    const auto outcome = services::exportCatalogue(db, path, shopLabels(db), withPictures, problem);
    if (!outcome) {
        QTextStream(stderr) << kPrefix << "导出失败：" << problem << "\n";
        return 1;
    }
    QTextStream out(stdout);
    // The summary counts products and rows separately, since the file has one row per colour. The
    // picture count and folder are added only with --with-pictures.
    out << "已导出 " << outcome->products << " 个产品，共 " << outcome->rows << " 行";
    if (withPictures) {
        out << "，" << outcome->pictures << " 张图片（" << services::exportPictureFolder(path) << "）";
    }
    out << "\n";
    return 0;
}

}  // namespace

int runProducts(const QStringList& args) {
    QTextStream err(stderr);
    const QString action = args.value(0);
    // The action and FILE are positional and come first; the options start at the third argument.
    if (action != QLatin1String("import") && action != QLatin1String("export")) {
        err << kPrefix << "name the action: import FILE or export FILE\n";
        return 2;
    }
    const QString path = args.value(1);
    if (path.isEmpty() || path.startsWith(QLatin1String("--"))) {
        err << kPrefix << "name the file: products " << action << " FILE\n";
        return 2;
    }
    const bool importing = action == QLatin1String("import");
    // --pictures and --encoding are taken only by import and --with-pictures only by export.
    // Either given to the other action is an unknown option.
    const Options options =
        importing
            ? parseOptions(args.mid(2),
                           {"--host", "--port", "--user", "--database", "--pictures", "--encoding"})
            : parseOptions(args.mid(2), {"--host", "--port", "--user", "--database"}, {"--with-pictures"});
    if (!options.error.isEmpty()) {
        err << kPrefix << options.error << "\n";
        return 2;
    }
    std::optional<core::products::FileEncoding> encoding;
    // A bad --encoding is refused before any connection is made.
    if (const QString name = options.values.value("--encoding"); !name.isEmpty()) {
        encoding = encodingOption(name);
        if (!encoding) {
            err << kPrefix << "--encoding takes utf-8, gbk, utf-16le, utf-16be, shift-jis or big5\n";
            return 2;
        }
    }
    db::ServerParams server;
    if (const std::optional<QString> problem = readServer(options, server)) {
        err << kPrefix << *problem << "\n";
        return 2;
    }
    QStringList missing;
    for (const char* option : {"--host", "--user", "--database"}) {
        if (options.values.value(QLatin1String(option)).isEmpty()) {
            missing << QLatin1String(option);
        }
    }
    if (!missing.isEmpty()) {
        err << kPrefix << "missing " << missing.join(", ") << "\n";
        return 2;
    }
    db::Database db;
    if (!db.open(server)) {
        err << kPrefix << "cannot open database " << server.database << " at " << server.host << ": "
            << db.lastError() << "\n";
        return 1;
    }
    // A database made by an older version gets the program's own tables here,
    // once, before any work.
    db::ensureProgramTables(db);
    // An import without --pictures passes an empty folder name on to importFile.
    return importing ? importFile(db, path, options.values.value("--pictures"), encoding)
                     : exportFile(db, path, options.flags.contains(QStringLiteral("--with-pictures")));
}

}  // namespace quorvane::admin
