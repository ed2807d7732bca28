// The product catalogue as the product module keeps it: the two-level product
// classes (table `class`), and products with their colour variants (tables
// `product` and `product_s`). Every change that touches more than one row runs
// in one transaction, and every change of the catalogue holds the shop-wide
// catalogue lock of the server meanwhile, so that the unique product code and
// the unique class names are checked atomically across desks. The order
// windows' lookup reads the same tables through ProductRepository.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/products/catalogue.h"
#include "db/database.h"

namespace quorvane::db {

// One product of the manager's list: no pictures, its variants summed up.
struct CatalogueListRow {
    QString id;
    QString sn;
    QString osn;
    QString className;
    QString name;
    int variants = 0;
    // The lowest and highest variant price (0 and 0 without variants).
    double lowestPrice = 0;
    double highestPrice = 0;
    long long stock = 0;
    // The first variant's id, for a picture read on demand; empty for none.
    QString firstVariantId;
};

// The product codes, one row per code with a unique key, beside the
// thirteen tables. The catalogue lock (a named lock) is granted by each server
// on its own, so on a cluster it cannot keep two desks from storing one code
// twice; this table can: it is written in the same transaction as the
// products, and of two desks storing one code the second is refused by the
// key (one server) or fails its certification (a cluster), and stores
// nothing. Codes compare as `product`.`sn` does (the table's collation).
inline const QString kProductCodeTable = QStringLiteral("product_code");
// Creates the table when it is missing and fills it from the stored products
// (the oldest product of a code holds it); false when a statement failed.
bool ensureProductCodeTable(Database& db);

class CatalogueRepository {
  public:
    explicit CatalogueRepository(Database& db) : db_(db) {}

    // ---- Classes ---------------------------------------------------------
    // Every class, top classes and sub-classes, ordered by name; nullopt when
    // the statement fails.
    std::optional<QList<core::products::ProductClass>> classes();
    // Adds a class under parentId ("0": a top class). The new id, or nullopt
    // with problem() set.
    std::optional<QString> addClass(const QString& name, const QString& parentId = QStringLiteral("0"));
    // Renames a class; the products of the class follow the new name.
    bool renameClass(const QString& id, const QString& name);
    // Puts a class under another top class, or at the top with "0".
    bool moveClass(const QString& id, const QString& parentId);
    // Deletes a class; refused while products or sub-classes use it.
    bool deleteClass(const QString& id);

    // ---- Products --------------------------------------------------------
    // Every product for the manager, in id order; nullopt when a statement fails.
    std::optional<std::vector<CatalogueListRow>> list();
    // One product with its variants and their pictures; nullopt when it cannot
    // be read or does not exist (problem() tells which).
    std::optional<core::products::CatalogueProduct> product(const QString& id);
    // Adds a product with its variants. The new id, or nullopt with problem()
    // set (a duplicate code is refused).
    std::optional<QString> add(const core::products::CatalogueProduct& product);
    // Rewrites a product and its variants: variants without an id are added,
    // those with one changed, stored ones that are missing removed (refused
    // while order lines use them).
    bool update(const core::products::CatalogueProduct& product);
    // Deletes a product with its variants; refused while order lines use it.
    bool remove(const QString& id);

    // ---- Import and export ---------------------------------------------
    // The stored products that have one of these codes, with their variants
    // (no pictures), by code; nullopt when a statement fails.
    std::optional<QHash<QString, core::products::CatalogueProduct>> productsByCode(const QStringList& codes);
    // Adds new products with their variants a few hundred at a time (one
    // statement for many rows), for the batch import. Each product is checked
    // as add() checks it; a code that is stored already refuses the whole
    // call. Stops with false when progress (given the products added so far)
    // returns false.
    bool addMany(const QList<core::products::CatalogueProduct>& products,
                 const std::function<bool(int added)>& progress = {});
    // Rewrites many stored products as update() does, a few hundred per
    // statement, for the batch import: all of them or, when one is refused,
    // none.
    bool updateMany(const QList<core::products::CatalogueProduct>& products);
    // Every product with its variants in id order, without pictures; nullopt
    // when a statement fails.
    std::optional<QList<core::products::CatalogueProduct>> catalogue();

    // Runs several changes of this repository (add, update, remove, the
    // class changes) as one: one transaction under the catalogue lock, stored
    // only when changes returns true and every change inside succeeded.
    bool batch(const std::function<bool()>& changes);

    // Why the latest change was refused: the operator's message, or the
    // database's error text.
    const QString& problem() const { return problem_; }
    // The latest change lost its connection at the commit and the server
    // could not be asked afterwards: it may or may not be stored.
    bool commitUnknown() const { return commitUnknown_; }

  private:
    // Runs change inside a transaction that holds the catalogue lock; commits
    // when change returns true.
    bool locked(const std::function<bool()>& change);
    bool lockedOnce(const std::function<bool()>& change);
    // Whether the product code table exists (looked up once).
    bool codesAvailable();
    // Runs a statement that writes product code rows; a code another product
    // holds is refused with the duplicate message (the products written from
    // fromId on are searched for it). True without the table.
    bool claimCodes(const QString& sql, const QVariantList& values, const QVariant& fromId);
    bool failed(const Query& query);
    bool refuse(const QString& message);
    // The number of rows of a count statement, -1 when it fails.
    int count(const QString& sql, const QVariantList& values);
    bool codeTaken(const QString& sn, const QString& exceptId);
    // Adds variants, each with the id of its product, in one local load.
    bool insertVariants(const QList<std::pair<QVariant, const core::products::CatalogueVariant*>>& rows);
    bool insertChunk(const QList<core::products::CatalogueProduct>& products);
    bool updateChunk(const QList<core::products::CatalogueProduct>& products);
    // Loads count rows of tab-separated text with a local load statement:
    // whether they were stored, or nullopt when the server allows no local
    // loads and the caller stores them with statements instead.
    std::optional<bool> loadRows(const QString& statement, const QByteArray& rows, qsizetype count);

    Database& db_;
    QString problem_;
    bool localLoadsRefused_ = false;
    bool commitUnknown_ = false;
    std::optional<bool> codesAvailable_;
    bool inBatch_ = false;
    bool batchFailed_ = false;
    QString batchProblem_;
};

}  // namespace quorvane::db
