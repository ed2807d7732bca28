// The batch import and the export of the catalogue without a window: reading a
// spreadsheet file, what the check needs from the database (the classes, the
// picture folder), storing a checked file as one transaction, and writing
// the template and the catalogue in the same layout. The product module's
// import window and quorvane-admin products both run on it.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "core/products/catalogue_file.h"
#include "db/database.h"

namespace quorvane::services {

struct CatalogueFile {
    QList<core::products::TextRecord> records;
    core::products::FileEncoding encoding = core::products::FileEncoding::Utf8;
    QChar separator = QLatin1Char(',');
};

// The largest file the import reads: far above any catalogue a shop keeps,
// far below what would exhaust the desk's memory.
inline constexpr qint64 kLargestCatalogueFile = 200LL * 1024 * 1024;

// The bytes of the file at path. Only a regular file is read (a device, a
// pipe or a folder is refused at once, never waited on), and only up to
// kLargestCatalogueFile; nullopt with problem set otherwise.
std::optional<QByteArray> readCatalogueBytes(const QString& path, QString& problem);

// The records of a file's bytes in the encoding given, or the one found when
// none is given; nullopt with problem set when the encoding cannot be found
// or does not fit, or when a quote is never closed (the problem names its
// line).
std::optional<CatalogueFile> catalogueFromBytes(const QByteArray& bytes,
                                                std::optional<core::products::FileEncoding> encoding,
                                                QString& problem);

// Both of the above for the file at path.
std::optional<CatalogueFile> readCatalogueFile(
    const QString& path, QString& problem,
    std::optional<core::products::FileEncoding> encoding = std::nullopt);

// What the check needs: the shop's labels, the stored class names, and
// where a picture file is (no folder: none is found; a name that leads out
// of pictureFolder, through ".." or a symbolic link, is outside).
std::optional<core::products::ImportContext> importContext(db::Database& db,
                                                           const core::products::CatalogueLabels& labels,
                                                           const QString& pictureFolder, QString& problem);

// The file of a picture name inside pictureFolder, resolved through its
// symbolic links; nullopt when it leads out of the folder or is no file.
std::optional<QString> pictureInFolder(const QString& pictureFolder, const QString& name);

// The picture file at path made fit for the catalogue; empty when it is no
// picture that can be read. (Decoding and re-encoding pictures needs Qt Gui,
// which this layer does not link: the caller supplies it.)
using PictureLoader = std::function<QByteArray(const QString& path)>;
// Told how many of the file's products are stored so far; returning false
// cancels the import, which then stores nothing.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportOutcome {
    bool stored = false;
    bool cancelled = false;
    int added = 0;
    int updated = 0;
    int colours = 0;
    QString problem;  // why nothing was stored
    // The connection was lost at the commit and the server could not be
    // asked afterwards: the products may or may not be stored (problem says
    // what to check).
    bool unknown = false;
    QString summary() const { return core::products::importSummary(added, updated, colours); }
};

// Stores a plan without errors as one transaction under the catalogue lock:
// products with a new code are added, a stored code updates that product
// (mergedIntoStored: colours the file does not name are kept). Pictures are
// read from pictureFolder while the import runs.
ImportOutcome storeImport(db::Database& db, const core::products::ImportPlan& plan,
                          const QString& pictureFolder, const PictureLoader& pictures,
                          const ImportProgress& progress = {});

// What to say when the import's commit lost its connection and the server
// could not be asked afterwards.
QString importOutcomeUnknownMessage(const core::products::ImportPlan& plan);

// The template: the header row alone.
bool writeTemplate(const QString& path, const core::products::CatalogueLabels& labels, QString& problem);

struct ExportOutcome {
    int products = 0;
    int rows = 0;
    int pictures = 0;
};

// The folder the export writes the pictures into: beside the file, named
// after it ("产品.csv" → "产品_图片").
QString exportPictureFolder(const QString& path);
// Writes the whole catalogue in the import's layout, one row per variant;
// with withPictures the pictures go into exportPictureFolder(path) and the
// rows name them.
std::optional<ExportOutcome> exportCatalogue(db::Database& db, const QString& path,
                                             const core::products::CatalogueLabels& labels, bool withPictures,
                                             QString& problem);

}  // namespace quorvane::services
