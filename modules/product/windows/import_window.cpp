/*
 * A batch-import window reads a delimited catalogue file through the services layer, shows its
 * rows in a read-only preview, lets the operator map each file column to a catalogue field, and
 * rebuilds an import plan after every change. loadFile decodes and parses the file into file_ and
 * derives mapping_ from the header unless the header is unchanged. fillMapping then rebuilds one
 * box per column, and check recomputes plan_, the tinted error lines and the status. startImport
 * runs storeImport on the interface thread and pumps events between steps, so the cancel button
 * and closeEvent can set cancelRequested_. While importing_ is set, reloading, rechecking and
 * closing are held back.
 */
#include "import_window.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "picture_fitting.h"
#include "ui/window_frame.h"

namespace quorvane::product {

using core::products::CatalogueField;
using core::products::TextRecord;

// The rows of the file below the header, the rows with errors tinted.
class ImportPreviewModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resets the model onto the given records. The column count is the widest record, header
    // included, so records of 3, 5 and 4 fields give 5 columns and a short header still leaves
    // room for longer data rows. Error tints are dropped until setHeaders supplies new ones.
    void setFile(const QList<TextRecord>* records) {
        beginResetModel();
        records_ = records;
        columns_ = 0;
        for (const TextRecord& record : *records_) {
            columns_ = std::max(columns_, static_cast<int>(record.fields.size()));
        }
        errorLines_.clear();
        endResetModel();
    }
    // Updates the captions and tints without a model reset, so the view keeps its selection and
    // scroll position. The change signals cover every column and every cell so all tints repaint;
    // std::max keeps the last column at 0 or above when there are no columns.
    void setHeaders(const QStringList& headers, const QSet<int>& errorLines) {
        headers_ = headers;
        errorLines_ = errorLines;
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columns_ - 1));
        if (rowCount() > 0) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columns_ - 1)));
        }
    }
    // The row that shows a line of the file, -1 for none.
    int rowOfLine(int line) const {
        // A linear scan over the shown rows, comparing each record's file line with the line asked
        // for.
        for (int row = 0; row < rowCount(); ++row) {
            if (record(row).line == line) {
                return row;
            }
        }
        return -1;
    }

    // The header record is not a row: 10 records show 9 rows. A missing or empty record list gives
    // 0 rows, so record() is never reached through a null pointer.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !records_ || records_->isEmpty() ? 0
                                                                    : static_cast<int>(records_->size()) - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        const TextRecord& row = record(index.row());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            // QStringList::value gives an empty string for a column past the end of a short
            // record, so such cells show blank.
            return row.fields.value(index.column());
        }
        // The tint is chosen by the record's file line rather than its row, because the plan
        // reports its errors by line.
        if (role == Qt::BackgroundRole && errorLines_.contains(row.line)) {
            return QColor(255, 215, 215);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (orientation == Qt::Vertical) {
            // The line of the file, as the error list names it.
            return record(section).line;
        }
        // Before check has supplied captions, value() gives an empty string for each column.
        return headers_.value(section);
    }

  private:
    // View row 0 is record 1, because record 0 is the file's header line.
    const TextRecord& record(int row) const { return (*records_)[row + 1]; }

    // Not owned: it points at ImportWindow::file_.records, which lives as long as the window that
    // owns this model.
    const QList<TextRecord>* records_ = nullptr;
    int columns_ = 0;
    QStringList headers_;
    // File lines of rows with errors, as taken from ImportPlan::errorLines().
    QSet<int> errorLines_;
};

namespace {

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Tab and semicolon get their own names; any other separator is reported under the comma's name.
QString separatorName(QChar separator) {
    if (separator == QLatin1Char('\t')) {
        return QStringLiteral("制表符");
    }
    return separator == QLatin1Char(';') ? QStringLiteral("分号") : QStringLiteral("逗号");
}

const QString kFileFilter = QStringLiteral("表格文件 (*.csv *.txt *.tsv);;所有文件 (*)");

}  // namespace

// Picture loader handed to storeImport. An unopenable file gives empty bytes, the same result
// fittedPicture gives for bytes that are not a readable image.
QByteArray pictureForImport(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fittedPicture(file.readAll(), core::products::kPictureLimit);
}

ImportWindow::ImportWindow(db::Database& db, services::Prompts& prompts, const ProductLabels& labels,
                           QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts), labels_(labels) {
    // The window owns itself: closing it deletes it, and with it the preview model and all of its
    // widgets.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("批量导入窗口"));
    setWindowTitle(QStringLiteral("批量导入产品"));

    fileEdit_ = new QLineEdit;
    fileEdit_->setObjectName(QStringLiteral("导入文件框"));
    fileEdit_->setReadOnly(true);
    fileEdit_->setPlaceholderText(QStringLiteral("CSV 或制表符分隔的文本文件，第一行是标题"));
    folderEdit_ = new QLineEdit;
    folderEdit_->setObjectName(QStringLiteral("图片文件夹框"));
    folderEdit_->setPlaceholderText(QStringLiteral("图片文件名所在的文件夹（没有图片可不选）"));
    auto* chooseFile = button(QStringLiteral("选择文件按钮"), QStringLiteral("选择文件…"));
    reloadButton_ = button(QStringLiteral("重新读取按钮"), QStringLiteral("重新读取"));
    reloadButton_->setEnabled(false);
    auto* chooseFolder = button(QStringLiteral("选择图片文件夹按钮"), QStringLiteral("选择文件夹…"));
    connect(chooseFile, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    // Reads path_ as it is at click time, so the button always rereads the file currently chosen.
    connect(reloadButton_, &QPushButton::clicked, this, [this] { loadFile(path_); });
    connect(chooseFolder, &QPushButton::clicked, this, &ImportWindow::chooseFolder);
    // The plan depends on the picture folder, so typing a folder by hand and leaving the box
    // rechecks every row.
    connect(folderEdit_, &QLineEdit::editingFinished, this, &ImportWindow::check);

    fileInfo_ = new QLabel;
    fileInfo_->setObjectName(QStringLiteral("文件信息标签"));
    // The encoding found from the file's bytes, or the one the operator
    // chooses when it was not found or the preview shows wrong characters.
    encodingBox_ = new QComboBox;
    encodingBox_->setObjectName(QStringLiteral("编码框"));
    // Data -1 marks automatic detection; chosenEncoding turns any negative data into nullopt.
    encodingBox_->addItem(QStringLiteral("自动识别"), -1);
    for (const core::products::FileEncoding encoding : core::products::choosableEncodings()) {
        encodingBox_->addItem(core::products::encodingName(encoding), static_cast<int>(encoding));
    }
    // activated is emitted only for the operator's choice, not for setCurrentIndex, so setEncoding
    // has to reload the file itself.
    connect(encodingBox_, &QComboBox::activated, this, [this] {
        if (!path_.isEmpty()) {
            loadFile(path_);
        }
    });

    // Three columns: the file's header text, the first data row's text, and a box that picks the
    // field.
    mappingTable_ = new QTableWidget(0, 3);
    mappingTable_->setObjectName(QStringLiteral("列对应表格"));
    mappingTable_->setHorizontalHeaderLabels(
        {QStringLiteral("文件中的列"), QStringLiteral("第一行的内容"), QStringLiteral("导入为")});
    mappingTable_->verticalHeader()->hide();
    mappingTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The cells hold only information; the sole way to change a mapping is the box placed in
    // column 2.
    mappingTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingTable_->setSelectionMode(QAbstractItemView::NoSelection);

    // Parented to the window, so it is deleted together with it.
    previewModel_ = new ImportPreviewModel(this);
    preview_ = new QTableView;
    preview_->setObjectName(QStringLiteral("预览表格"));
    preview_->setModel(previewModel_);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
    preview_->verticalHeader()->setDefaultSectionSize(22);

    errorList_ = new QListWidget;
    errorList_->setObjectName(QStringLiteral("错误列表"));
    // Picking an error selects and scrolls to its row in the preview.
    connect(errorList_, &QListWidget::currentRowChanged, this, &ImportWindow::showErrorRow);

    auto* rules = new QLabel(
        QStringLiteral(
            "每行一个颜色，同一编号的多行是同一产品的不同颜色。已有的编号会更新该产品：同颜色的资料被更新，"
            "新颜色被添加，文件中没有的颜色保留不变；空白单元格不改变已有的资料。%"
            "1必须已经在分类管理中建立。")
            .arg(labels_.classLabel));
    rules->setObjectName(QStringLiteral("导入说明标签"));
    rules->setWordWrap(true);

    status_ = new QLabel(QStringLiteral("请选择要导入的文件"));
    status_->setObjectName(QStringLiteral("导入状态标签"));
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("导入进度条"));
    // A range of 0 to 1 at value 0 shows an empty bar until an import sets the real range.
    progress_->setRange(0, 1);
    progress_->setValue(0);

    auto* saveTemplate = button(QStringLiteral("保存模板按钮"), QStringLiteral("保存模板"));
    auto* exportButton = button(QStringLiteral("导出产品按钮"), QStringLiteral("导出产品"));
    importButton_ = button(QStringLiteral("开始导入按钮"), QStringLiteral("开始导入(&I)"));
    importButton_->setEnabled(false);
    cancelButton_ = button(QStringLiteral("取消导入按钮"), QStringLiteral("取消导入"));
    cancelButton_->setEnabled(false);
    auto* close = button(QStringLiteral("关闭按钮"), QStringLiteral("关闭(&C)"));
    connect(saveTemplate, &QPushButton::clicked, this, &ImportWindow::saveTemplate);
    connect(exportButton, &QPushButton::clicked, this, &ImportWindow::exportProducts);
    connect(importButton_, &QPushButton::clicked, this, &ImportWindow::startImport);
    connect(cancelButton_, &QPushButton::clicked, this, &ImportWindow::cancelImport);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("导入文件：")), 0, 0);
    files->addWidget(fileEdit_, 0, 1);
    files->addWidget(chooseFile, 0, 2);
    files->addWidget(reloadButton_, 0, 3);
    files->addWidget(new QLabel(QStringLiteral("图片文件夹：")), 1, 0);
    files->addWidget(folderEdit_, 1, 1);
    files->addWidget(chooseFolder, 1, 2);
    auto* encodingRow = new QHBoxLayout;
    encodingRow->addWidget(new QLabel(QStringLiteral("编码：")));
    encodingRow->addWidget(encodingBox_);
    encodingRow->addSpacing(12);
    encodingRow->addWidget(fileInfo_, 1);
    files->addLayout(encodingRow, 2, 1, 1, 3);

    auto* mappingBox = new QWidget;
    auto* mappingLayout = new QVBoxLayout(mappingBox);
    mappingLayout->setContentsMargins(0, 0, 0, 0);
    mappingLayout->addWidget(new QLabel(QStringLiteral("列的对应（可以修改）：")));
    mappingLayout->addWidget(mappingTable_);
    auto* previewBox = new QWidget;
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(new QLabel(QStringLiteral("预览（有错误的行标为红色）：")));
    previewLayout->addWidget(preview_);
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(mappingBox);
    top->addWidget(previewBox);
    top->setStretchFactor(1, 1);
    top->setSizes({330, 570});
    auto* errorBox = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorBox);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(new QLabel(QStringLiteral("错误（改正后才能导入）：")));
    errorLayout->addWidget(errorList_);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    split->addWidget(errorBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveTemplate);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(importButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(split, 1);
    layout->addWidget(rules);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);

    resize(920, 640);
    ui::centreOverOwner(this, owner);
}

// The shop's own labels, passed to header mapping, field captions, the import context, the
// template and the export, so all of them use the same names.
core::products::CatalogueLabels ImportWindow::catalogueLabels() const {
    return {labels_.classLabel, labels_.sizeLabel, labels_.colourLabel};
}

void ImportWindow::chooseFile() {
    const QString path = prompts_.openFileName(QStringLiteral("选择要导入的文件"), kFileFilter);
    // An empty path means the dialog was cancelled, and the current file stays loaded.
    if (!path.isEmpty()) {
        loadFile(path);
    }
}

void ImportWindow::chooseFolder() {
    const QString folder = prompts_.folderName(QStringLiteral("选择图片文件夹"));
    if (!folder.isEmpty()) {
        setPictureFolder(folder);
    }
}

void ImportWindow::setPictureFolder(const QString& folder) {
    folderEdit_->setText(folder);
    check();
}

void ImportWindow::setEncoding(std::optional<core::products::FileEncoding> encoding) {
    // nullopt selects index 0, the automatic entry; otherwise the entry whose data matches the
    // encoding is selected.
    encodingBox_->setCurrentIndex(encoding ? encodingBox_->findData(static_cast<int>(*encoding)) : 0);
    if (!path_.isEmpty()) {
        loadFile(path_);
    }
}

std::optional<core::products::FileEncoding> ImportWindow::chosenEncoding() const {
    // The automatic entry holds -1 and gives nullopt; any other entry is cast back to the encoding
    // it was added with.
    const int chosen = encodingBox_->currentData().toInt();
    return chosen < 0 ? std::nullopt : std::optional(static_cast<core::products::FileEncoding>(chosen));
}

bool ImportWindow::loadFile(const QString& path) {
    // Refused during an import, because storeImport is still working from plan_, which was built
    // from file_.
    if (importing_) {
        return false;
    }
    QString problem;
    const std::optional<QByteArray> bytes = services::readCatalogueBytes(path, problem);
    // When the bytes cannot be read at all, the previously loaded file, mapping and plan stay as
    // they were and only an error dialog appears.
    if (!bytes) {
        prompts_.error(problem);
        return false;
    }
    std::optional<services::CatalogueFile> file =
        services::catalogueFromBytes(*bytes, chosenEncoding(), problem);
    if (!file) {
        // The file stays chosen: another encoding or a corrected file is read
        // with 重新读取. What is wrong shows in the window.
        path_ = path;
        // The old records, mapping and plan are emptied so that no rows from the previous file
        // remain in the preview or the mapping table.
        file_ = services::CatalogueFile();
        mapping_.clear();
        plan_ = core::products::ImportPlan();
        // While this is non-empty, check and startImport return at once; a later successful read
        // clears it.
        fileProblem_ = problem;
        fileEdit_->setText(QDir::toNativeSeparators(path));
        reloadButton_->setEnabled(true);
        fileInfo_->clear();
        previewModel_->setFile(&file_.records);
        fillMapping();
        errorList_->clear();
        errorList_->addItem(problem);
        // The status suggests choosing an encoding when detection failed or an encoding was chosen
        // by hand, since a wrong encoding is then a likely cause. Otherwise it asks for the file
        // to be corrected.
        status_->setText(problem.startsWith(QStringLiteral("无法识别文件编码")) || chosenEncoding()
                             ? QStringLiteral("请在“编码”中选择文件的编码，预览中的文字正确后再导入")
                             : QStringLiteral("请改正文件后重新读取"));
        importButton_->setEnabled(false);
        return false;
    }
    fileProblem_.clear();
    // Reading the same file again keeps the operator's mapping while the
    // header stays the same.
    const bool sameHeader = path == path_ && !file_.records.isEmpty() && !file->records.isEmpty() &&
                            file_.records.first().fields == file->records.first().fields;
    path_ = path;
    file_ = std::move(*file);
    fileEdit_->setText(QDir::toNativeSeparators(path));
    reloadButton_->setEnabled(true);
    // The count includes the header line: a header with 20 products' rows below it shows 21.
    fileInfo_->setText(QStringLiteral("编码：%1，分隔符：%2，共 %3 行（含标题行）")
                           .arg(core::products::encodingName(file_.encoding), separatorName(file_.separator))
                           .arg(file_.records.size()));
    if (!sameHeader) {
        // A file with no records gets an empty mapping, and the padding below then adds nothing
        // because there are no columns.
        mapping_ = file_.records.isEmpty()
                       ? QList<CatalogueField>()
                       : core::products::mapHeader(file_.records.first().fields, catalogueLabels());
    }
    previewModel_->setFile(&file_.records);
    // Gives every preview column a mapping entry. With a 4-field header and a 6-field data row
    // there are 6 columns, so entries 5 and 6 are added as None.
    while (mapping_.size() < previewModel_->columnCount()) {
        mapping_ << CatalogueField::None;
    }
    fillMapping();
    check();
    return true;
}

// Rebuilds the table from mapping_, one row per file column. setItem and setCellWidget replace the
// previous items and boxes, and the table deletes the old ones.
void ImportWindow::fillMapping() {
    const QStringList header = file_.records.isEmpty() ? QStringList() : file_.records.first().fields;
    // The second record is the first data row; a file with only a header shows blank samples.
    const QStringList first = file_.records.size() > 1 ? file_.records[1].fields : QStringList();
    mappingTable_->setRowCount(static_cast<int>(mapping_.size()));
    for (int column = 0; column < mapping_.size(); ++column) {
        mappingTable_->setItem(column, 0, new QTableWidgetItem(header.value(column)));
        mappingTable_->setItem(column, 1, new QTableWidgetItem(first.value(column)));
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("对应框%1").arg(column + 1));
        // None comes first, so index 0 always means the column is not imported; mapColumn relies
        // on this.
        box->addItem(core::products::fieldCaption(CatalogueField::None, {}),
                     static_cast<int>(CatalogueField::None));
        for (const CatalogueField field : core::products::catalogueFields()) {
            box->addItem(core::products::fieldCaption(field, catalogueLabels()), static_cast<int>(field));
        }
        box->setCurrentIndex(box->findData(static_cast<int>(mapping_[column])));
        // The lambda holds the column index and the box, and the box is rebuilt on each
        // fillMapping, so a stale index cannot outlive its row.
        connect(box, &QComboBox::activated, this, [this, box, column] {
            mapColumn(column, static_cast<CatalogueField>(box->currentData().toInt()));
        });
        mappingTable_->setCellWidget(column, 2, box);
    }
    mappingTable_->resizeColumnToContents(0);
    mappingTable_->setColumnWidth(2, 110);
}

// Keeps each real field on at most one column. Mapping column 2 to a field that column 0 held sets
// column 0 to None and its box to index 0. An index outside the mapping is ignored.
void ImportWindow::mapColumn(int column, CatalogueField field) {
    if (column < 0 || column >= mapping_.size()) {
        return;
    }
    for (int other = 0; other < mapping_.size(); ++other) {
        if (other != column && field != CatalogueField::None && mapping_[other] == field) {
            mapping_[other] = CatalogueField::None;
            if (auto* box = qobject_cast<QComboBox*>(mappingTable_->cellWidget(other, 2))) {
                // setCurrentIndex does not emit activated, so resetting the other box does not
                // call mapColumn again.
                box->setCurrentIndex(0);
            }
        }
    }
    mapping_[column] = field;
    if (auto* box = qobject_cast<QComboBox*>(mappingTable_->cellWidget(column, 2))) {
        box->setCurrentIndex(box->findData(static_cast<int>(field)));
    }
    check();
}

void ImportWindow::check() {
    // No rechecking without a file, during an import, or while the file could not be parsed.
    if (path_.isEmpty() || importing_ || !fileProblem_.isEmpty()) {
        return;
    }
    QString problem;
    const auto context =
        services::importContext(db_, catalogueLabels(), folderEdit_->text().trimmed(), problem);
    // When the context cannot be built, the error is shown and the previous plan, preview and
    // status are left in place.
    if (!context) {
        prompts_.error(QStringLiteral("读取分类失败：") + problem);
        return;
    }
    // The plan covers the whole file each time; nothing is carried over from the previous check.
    plan_ = core::products::planImport(file_.records, mapping_, *context);

    QStringList headers;
    const QStringList header = file_.records.isEmpty() ? QStringList() : file_.records.first().fields;
    for (int column = 0; column < previewModel_->columnCount(); ++column) {
        const CatalogueField field = mapping_.value(column);
        // Each preview header shows the file's header text and, on a second line, the field it is
        // imported as.
        headers << header.value(column) + QStringLiteral("\n→ ") +
                       core::products::fieldCaption(field, catalogueLabels());
    }
    previewModel_->setHeaders(headers, plan_.errorLines());

    errorList_->clear();
    for (const core::products::RowError& error : plan_.errors) {
        auto* item = new QListWidgetItem(error.text());
        // The line is stored on the item so showErrorRow can find the matching preview row.
        item->setData(Qt::UserRole, error.line);
        errorList_->addItem(item);
    }
    // Colours are counted as variants across all products: 4 products with 3, 3, 2 and 1 variants
    // give 9.
    int colours = 0;
    for (const core::products::ImportedProduct& product : plan_.products) {
        colours += static_cast<int>(product.product.variants.size());
    }
    if (plan_.errors.isEmpty()) {
        status_->setText(QStringLiteral("共 %1 行，%2 个产品，%3 个颜色，没有错误，可以导入")
                             .arg(plan_.rows)
                             .arg(plan_.products.size())
                             .arg(colours));
    } else {
        status_->setText(QStringLiteral("共 %1 行，有 %2 个错误，请改正文件或列的对应后重新读取")
                             .arg(plan_.rows)
                             .arg(plan_.errors.size()));
    }
    // Import needs a plan with no errors and at least one product, so a file of header only cannot
    // be imported.
    importButton_->setEnabled(plan_.errors.isEmpty() && !plan_.products.isEmpty());
}

void ImportWindow::showErrorRow(int index) {
    // After the list is cleared the index is -1 and item is null; a line with no preview row also
    // leads to nothing.
    const QListWidgetItem* item = errorList_->item(index);
    const int row = item ? previewModel_->rowOfLine(item->data(Qt::UserRole).toInt()) : -1;
    if (row >= 0) {
        preview_->selectRow(row);
        preview_->scrollTo(previewModel_->index(row, 0));
    }
}

bool ImportWindow::startImport() {
    if (importing_ || path_.isEmpty() || !fileProblem_.isEmpty()) {
        return false;
    }
    // Rechecked right before storing, so the plan reflects the current folder and database.
    check();
    if (!plan_.errors.isEmpty()) {
        prompts_.warning(QStringLiteral("文件中还有 %1 个错误，请改正后再导入").arg(plan_.errors.size()));
        return false;
    }
    importing_ = true;
    cancelRequested_ = false;
    importButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    // A maximum of at least 1 avoids a 0 to 0 range, which QProgressBar shows as a busy indicator.
    progress_->setRange(0, std::max(1, static_cast<int>(plan_.products.size())));
    progress_->setValue(0);
    status_->setText(QStringLiteral("正在导入…"));
    // The callback returns false once cancel was asked for, and that stops storeImport at its next
    // step.
    const services::ImportOutcome outcome = services::storeImport(db_, plan_, folderEdit_->text().trimmed(),
                                                                  pictureForImport, [this](int done, int) {
                                                                      progress_->setValue(done);
                                                                      // The import runs on the interface
                                                                      // thread: the cancel button and the
                                                                      // window's painting get their turn
                                                                      // between steps.
                                                                      QCoreApplication::processEvents();
                                                                      return !cancelRequested_;
                                                                  });
    importing_ = false;
    cancelButton_->setEnabled(false);
    // Four outcomes: stored; result unknown; cancelled; or failed with nothing saved. Every
    // outcome other than stored resets the bar to 0.
    if (outcome.stored) {
        status_->setText(outcome.summary());
        prompts_.information(outcome.summary());
    } else if (outcome.unknown) {
        progress_->setValue(0);
        status_->setText(QStringLiteral("导入结果不明"));
        prompts_.warning(outcome.problem);
    } else if (outcome.cancelled) {
        progress_->setValue(0);
        status_->setText(outcome.problem);
        prompts_.information(outcome.problem);
    } else {
        progress_->setValue(0);
        status_->setText(QStringLiteral("导入失败，没有保存任何产品"));
        prompts_.error(QStringLiteral("导入失败，没有保存任何产品：") + outcome.problem);
    }
    // A stored file is not imported twice by a second click; reading it
    // again allows it.
    importButton_->setEnabled(!outcome.stored && plan_.errors.isEmpty() && !plan_.products.isEmpty());
    return outcome.stored;
}

void ImportWindow::cancelImport() {
    // Only sets a flag; the running import reads it the next time it reports progress.
    if (importing_) {
        cancelRequested_ = true;
    }
}

void ImportWindow::closeEvent(QCloseEvent* event) {
    if (importing_) {
        // The running import is cancelled first; the window stays until it
        // has rolled back.
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ImportWindow::saveTemplate() {
    const QString path =
        prompts_.saveFileName(QStringLiteral("保存模板"), QStringLiteral("CSV 文件 (*.csv)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    QString problem;
    // The template is written with the shop's labels, the same ones used for mapping headers.
    if (!services::writeTemplate(path, catalogueLabels(), problem)) {
        prompts_.error(problem);
        return;
    }
    prompts_.information(QStringLiteral("模板已保存到“") + QDir::toNativeSeparators(path) +
                         QStringLiteral("”"));
}

void ImportWindow::exportProducts() {
    const QString path =
        prompts_.saveFileName(QStringLiteral("导出产品"), QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    // The picture folder shown in the question is derived from the chosen CSV path.
    const bool withPictures = prompts_.askYesNo(
        QStringLiteral("是否同时导出图片？图片将保存在“") +
        QDir::toNativeSeparators(services::exportPictureFolder(path)) + QStringLiteral("”文件夹中"));
    QString problem;
    const auto outcome = services::exportCatalogue(db_, path, catalogueLabels(), withPictures, problem);
    if (!outcome) {
        prompts_.error(QStringLiteral("导出失败：") + problem);
        return;
    }
    QString text = QStringLiteral("已导出 %1 个产品，共 %2 行").arg(outcome->products).arg(outcome->rows);
    // The picture count is reported only when pictures were asked for.
    if (withPictures) {
        text += QStringLiteral("，%1 张图片").arg(outcome->pictures);
    }
    prompts_.information(text);
}

}  // namespace quorvane::product
