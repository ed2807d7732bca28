#include "services/catalogue_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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

bool writeFile(const QString& path, const QByteArray& bytes, QString& problem) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        problem = QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”：") +
                  file.errorString();
        return false;
    }
    return true;
}

}  // namespace

std::optional<CatalogueFile> readCatalogueFile(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("无法打开文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”：") +
                  file.errorString();
        return std::nullopt;
    }
    CatalogueFile read;
    const QString text = core::products::decodeFileText(file.readAll(), &read.encoding);
    read.separator = core::products::detectSeparator(text);
    read.records = core::products::parseDelimited(text, read.separator);
    return read;
}

std::optional<core::products::ImportContext> importContext(db::Database& db, const CatalogueLabels& labels,
                                                           const QString& pictureFolder, QString& problem) {
    db::CatalogueRepository catalogue(db);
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
        const QDir folder(pictureFolder);
        context.pictureExists = [folder](const QString& name) {
            return QFileInfo(folder.filePath(name)).isFile();
        };
    }
    return context;
}

ImportOutcome storeImport(db::Database& db, const ImportPlan& plan, const QString& pictureFolder,
                          const PictureLoader& pictures, const ImportProgress& progress) {
    ImportOutcome outcome;
    if (!plan.errors.isEmpty()) {
        outcome.problem = plan.errors.first().text();
        return outcome;
    }
    const int total = static_cast<int>(plan.products.size());
    int done = 0;
    QString problem;
    const QDir folder(pictureFolder);
    // The product with the pictures its rows name, read and fitted.
    const auto withPictures = [&](const ImportedProduct& imported) -> std::optional<CatalogueProduct> {
        CatalogueProduct product = imported.product;
        for (qsizetype i = 0; i < product.variants.size(); ++i) {
            const QString name = imported.pictureFiles.value(i);
            if (name.isEmpty()) {
                continue;
            }
            QByteArray bytes = pictures ? pictures(folder.filePath(name)) : QByteArray();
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
    const auto step = [&](int count) {
        done += count;
        if (progress && !progress(done, total)) {
            outcome.cancelled = true;
            return false;
        }
        return true;
    };

    db::CatalogueRepository catalogue(db);
    outcome.stored = catalogue.batch([&] {
        // A batch the server aborted for another desk's write runs again
        // from the start.
        outcome.added = outcome.updated = 0;
        done = 0;
        QStringList codes;
        for (const ImportedProduct& imported : plan.products) {
            codes << imported.product.sn;
        }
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
            if (changed.size() >= kProductsPerStep && !storeChanged()) {
                return false;
            }
        }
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
    if (outcome.stored) {
        for (const ImportedProduct& imported : plan.products) {
            outcome.colours += static_cast<int>(imported.product.variants.size());
        }
    } else {
        outcome.added = outcome.updated = 0;
        if (catalogue.commitUnknown()) {
            outcome.unknown = true;
            outcome.cancelled = false;
            outcome.problem = importOutcomeUnknownMessage(plan);
        } else if (outcome.cancelled) {
            outcome.problem = QStringLiteral("导入已取消，没有保存任何产品");
        } else {
            outcome.problem = problem.isEmpty() ? catalogue.problem() : problem;
        }
    }
    return outcome;
}

QString importOutcomeUnknownMessage(const core::products::ImportPlan& plan) {
    const QString example = plan.products.isEmpty() ? QString() : plan.products.first().product.sn;
    return QStringLiteral(
               "导入结果不明：与数据库的连接在提交时中断，无法确认这 %1 个产品是否已经保存。\r\n"
               "请在数据库恢复后打开“管理产品”，查看产品（例如编号 %2）是否已在列表中："
               "已有则不要重复导入，没有再重新导入。")
        .arg(plan.products.size())
        .arg(example);
}

bool writeTemplate(const QString& path, const CatalogueLabels& labels, QString& problem) {
    return writeFile(path,
                     core::products::spreadsheetFile(
                         {core::products::headerRow(core::products::catalogueFields(), labels)}),
                     problem);
}

QString exportPictureFolder(const QString& path) {
    const QFileInfo info(path);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("_图片"));
}

std::optional<ExportOutcome> exportCatalogue(db::Database& db, const QString& path,
                                             const CatalogueLabels& labels, bool withPictures,
                                             QString& problem) {
    db::CatalogueRepository catalogue(db);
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
                const std::optional<QByteArray> picture = pictures.variantPicture(variant.id);
                if (!picture) {
                    problem = QStringLiteral("图片读取失败");
                    return std::nullopt;
                }
                if (!picture->isEmpty()) {
                    name = core::products::pictureFileName(product.sn, variant.colour, *picture);
                    if (!writeFile(QDir(folder).filePath(name), *picture, problem)) {
                        return std::nullopt;
                    }
                    ++outcome.pictures;
                }
            }
            names << name;
        }
        const QList<QStringList> productRows = core::products::productRows(product, names, fields);
        rows << productRows;
        outcome.rows += static_cast<int>(productRows.size());
        ++outcome.products;
    }
    if (!writeFile(path, core::products::spreadsheetFile(rows), problem)) {
        return std::nullopt;
    }
    return outcome;
}

}  // namespace quorvane::services
