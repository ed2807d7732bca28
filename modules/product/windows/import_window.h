// The batch import of products ("批量导入产品"): choose a CSV or tab-separated
// file and a picture folder, see every row in a preview with the column
// mapping (one box per column, changeable) and every error by row and
// column, then import it as one transaction with a progress bar and a cancel
// that stores nothing. Also saves the template and exports the catalogue in
// the same layout. Not modal; it deletes itself when closed.
#pragma once

#include <QWidget>

#include <optional>

#include "core/products/catalogue_file.h"
#include "db/database.h"
#include "product_labels.h"
#include "services/catalogue_import.h"
#include "services/prompts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;

namespace quorvane::product {

class ImportPreviewModel;

// A picture file read and fitted into the catalogue's picture column; empty
// when it cannot be read as a picture.
QByteArray pictureForImport(const QString& path);

class ImportWindow : public QWidget {
    Q_OBJECT

  public:
    ImportWindow(db::Database& db, services::Prompts& prompts, const ProductLabels& labels, QWidget* owner);

    // Reads the file (and shows it) in the chosen encoding, or the one
    // found; false when it cannot be read (a file that was read but cannot
    // be decoded or parsed stays chosen, its problem shown).
    bool loadFile(const QString& path);
    // Chooses the encoding (nullopt: found from the bytes) and reads the
    // file again.
    void setEncoding(std::optional<core::products::FileEncoding> encoding);
    void setPictureFolder(const QString& folder);
    // Maps a column of the file to a field (the column that had the field
    // before is no longer imported).
    void mapColumn(int column, core::products::CatalogueField field);
    // Checks every row again (after the file, the mapping or the folder changed).
    void check();
    // Imports the checked file; refused while errors remain.
    bool startImport();
    void cancelImport();
    void saveTemplate();
    void exportProducts();

    const core::products::ImportPlan& plan() const { return plan_; }
    const QList<core::products::CatalogueField>& mapping() const { return mapping_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void chooseFile();
    void chooseFolder();
    void fillMapping();
    void showErrorRow(int index);
    core::products::CatalogueLabels catalogueLabels() const;
    std::optional<core::products::FileEncoding> chosenEncoding() const;

    db::Database& db_;
    services::Prompts& prompts_;
    ProductLabels labels_;
    QString path_;
    services::CatalogueFile file_;
    QList<core::products::CatalogueField> mapping_;
    core::products::ImportPlan plan_;
    QString fileProblem_;  // why the chosen file could not be read as a catalogue
    bool importing_ = false;
    bool cancelRequested_ = false;

    QLineEdit* fileEdit_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
    QLabel* fileInfo_ = nullptr;
    QComboBox* encodingBox_ = nullptr;
    QTableWidget* mappingTable_ = nullptr;
    QTableView* preview_ = nullptr;
    ImportPreviewModel* previewModel_ = nullptr;
    QListWidget* errorList_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* reloadButton_ = nullptr;
};

}  // namespace quorvane::product
