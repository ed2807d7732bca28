/*
 * Serves the order list to a Qt view from its ordered ids alone: pageOf reads a page of records
 * through the reader the first time a row of it is needed, puts the records back into row order by
 * id, and keeps at most keptPageLimit_ pages, dropping the least recently used one. Each page
 * holds the rows' texts and colour for data() and cellText(), and the entries (id, plat, status,
 * tOrder) that listRows_ fetches through entryAt. appendIds, clear and setPaging change which rows
 * exist; reread and the status setters rewrite kept rows in place and emit dataChanged.
 */
#include "orders/order_list_model.h"

#include "core/orders/order_status.h"

#include <QColor>

#include <algorithm>
#include <unordered_map>

namespace quorvane::orders {
namespace {

const QString& header(int column) {
    // The column must lie in 0 to 8; headerData checks this before calling.
    static const std::array<QString, OrderListModel::kColumnCount> headers = {
        QStringLiteral("付款日期"), QStringLiteral("所属网店"), QStringLiteral("姓名"),
        QStringLiteral("手机号码"), QStringLiteral("联系电话"), QStringLiteral("收货地址"),
        QStringLiteral("买家帐号"), QStringLiteral("所属客服"), QStringLiteral("订单状态")};
    return headers[static_cast<size_t>(column)];
}

using Entry = core::orders::OrderListRows::Entry;

Entry entryOf(const db::OrderRecord& record) {
    return {record.id, record.plat, record.status, record.tOrder};
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.id == b.id && a.plat == b.plat && a.status == b.status && a.tOrder == b.tOrder;
}

}  // namespace

OrderListModel::OrderListModel(RecordReader reader, QObject* parent)
    : QAbstractTableModel(parent),
      reader_(std::move(reader)),
      listRows_([this](qsizetype row) { return entryAt(row); }) {}

// The page size is at least 1, so the row-to-page divisions never divide by zero, and at least two
// pages are kept; the reset is needed because every page number changes with the size.
void OrderListModel::setPaging(int pageSize, int keptPages) {
    beginResetModel();
    pageSize_ = std::max(1, pageSize);
    keptPageLimit_ = std::max(2, keptPages);
    pages_.clear();
    endResetModel();
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(listRows_.size());
}

int OrderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

OrderListModel::Row OrderListModel::rowOf(const db::OrderRecord& record) {
    Row row;
    row.cells = {record.payDate, record.account, record.name, record.mobile,
                 record.tel,     record.address, record.user, record.service};
    row.statusCell = core::orders::statusText(record.status);
    row.red = core::orders::isTemporary(record.status);
    return row;
}

OrderListModel::Page* OrderListModel::pageOf(int row) const {
    if (row < 0 || row >= listRows_.size()) {
        return nullptr;
    }
    // Example with pageSize 200 and 420 rows: row 450 is outside the list and gets null, row 410
    // is page 2, its first row is 400 and the page holds 20 rows.
    const int number = row / pageSize_;
    auto it = pages_.find(number);
    if (it == pages_.end()) {
        const int first = number * pageSize_;
        const int count = std::min(pageSize_, static_cast<int>(listRows_.size()) - first);
        std::vector<qint64> ids(listRows_.ids().begin() + first, listRows_.ids().begin() + first + count);
        Page page;
        page.rows.resize(static_cast<size_t>(count));
        page.entries.resize(static_cast<size_t>(count));
        // Every entry gets its id before the read, so an order that is no longer stored still has
        // its id in listRows_, with empty texts.
        for (int i = 0; i < count; ++i) {
            page.entries[static_cast<size_t>(i)].id = QString::number(ids[static_cast<size_t>(i)]);
        }
        // A failed read leaves the page's texts empty until the rows on
        // screen are read again; it is not retried on every paint.
        if (const auto records = reader_(ids)) {
            // The reader returns records in any order, so they are matched to positions by id; an
            // id with no record keeps its empty row and entry.
            std::unordered_map<qint64, const db::OrderRecord*> byId;
            byId.reserve(records->size());
            for (const db::OrderRecord& record : *records) {
                byId.emplace(record.id.toLongLong(), &record);
            }
            for (int i = 0; i < count; ++i) {
                const auto found = byId.find(ids[static_cast<size_t>(i)]);
                if (found != byId.end()) {
                    page.rows[static_cast<size_t>(i)] = rowOf(*found->second);
                    page.entries[static_cast<size_t>(i)] = entryOf(*found->second);
                }
            }
        }
        ++pagesRead_;
        // The oldest page is dropped before the new one is added, so the number of kept pages
        // never exceeds the limit; the search is a linear scan of the kept pages.
        if (static_cast<int>(pages_.size()) >= keptPageLimit_) {
            const auto oldest = std::min_element(
                pages_.begin(), pages_.end(),
                [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            pages_.erase(oldest);
        }
        it = pages_.emplace(number, std::move(page)).first;
    }
    // Every access refreshes the page's stamp, not only the first read, so pages the view keeps
    // painting stay kept.
    it->second.lastUse = ++useClock_;
    return &it->second;
}

const OrderListModel::Row* OrderListModel::rowAt(int row) const {
    Page* page = pageOf(row);
    return page ? &page->rows[static_cast<size_t>(row % pageSize_)] : nullptr;
}

const Entry* OrderListModel::entryAt(qsizetype row) const {
    Page* page = pageOf(static_cast<int>(row));
    return page ? &page->entries[static_cast<size_t>(row % pageSize_)] : nullptr;
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            // Only the address column has a tooltip, and it shows the full cell text.
            if (role == Qt::ToolTipRole && index.column() != Address) {
                return {};
            }
            return cellText(index.row(), index.column());
        }
        case Qt::ForegroundRole:
            if (isRed(index.row())) {
                return QColor(255, 0, 0);
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == Status && index.row() == wrappedRow_) {
                // The rating label sits below the wrapped text.
                return QVariant(Qt::AlignLeft | Qt::AlignTop);
            }
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount) {
        return header(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The paging settings survive a clear; the read-page count and the wrapped row start again.
void OrderListModel::clear() {
    beginResetModel();
    listRows_.clear();
    pages_.clear();
    pagesRead_ = 0;
    wrappedRow_ = -1;
    endResetModel();
}

void OrderListModel::appendIds(const std::vector<qint64>& ids) {
    if (ids.empty()) {
        return;
    }
    const int first = static_cast<int>(listRows_.size());
    // The last page may have been read while it was shorter.
    if (first % pageSize_ != 0) {
        pages_.erase(first / pageSize_);
    }
    beginInsertRows({}, first, first + static_cast<int>(ids.size()) - 1);
    listRows_.append(ids);
    endInsertRows();
}

QString OrderListModel::cellText(int row, int column) const {
    if (column < 0 || column >= kColumnCount) {
        return {};
    }
    const Row* r = rowAt(row);
    if (!r) {
        return {};
    }
    // cells holds columns 0 to 7; the status column reads statusCell instead.
    return column == Status ? r->statusCell : r->cells[static_cast<size_t>(column)];
}

bool OrderListModel::isRed(int row) const {
    const Row* r = rowAt(row);
    return r && r->red;
}

void OrderListModel::setRowStatus(int row, const QString& statusCell, bool red) {
    Page* page = pageOf(row);
    if (!page) {
        return;
    }
    Row& r = page->rows[static_cast<size_t>(row % pageSize_)];
    r.statusCell = statusCell;
    r.red = red;
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::DisplayRole, Qt::ForegroundRole});
}

void OrderListModel::setRowStatusCode(int row, int code) {
    // pageOf may read the page from the server first when it is not kept; the entry's status is
    // stored as the code's decimal text.
    if (Page* page = pageOf(row)) {
        page->entries[static_cast<size_t>(row % pageSize_)].status = QString::number(code);
        // The row turns red only for code 0.
        setRowStatus(row, core::orders::statusText(code), code == 0);
    }
}

void OrderListModel::setWrappedRow(int row) {
    const int previous = wrappedRow_;
    wrappedRow_ = row;
    // Both the old and the new wrapped row are told of the change, so the old one goes back to
    // centred alignment; -1 and rows outside the list are skipped.
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < rowCount()) {
            emit dataChanged(index(changed, Status), index(changed, Status), {Qt::TextAlignmentRole});
        }
    }
}

std::optional<std::vector<int>> OrderListModel::reread(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    std::vector<int> changed;
    // An empty or clamped-away range yields an empty list of changed rows, not nullopt; nullopt
    // means only that the read failed.
    if (first > last) {
        return changed;
    }
    const std::vector<qint64> ids(listRows_.ids().begin() + first, listRows_.ids().begin() + last + 1);
    const auto records = reader_(ids);
    if (!records) {
        return std::nullopt;
    }
    std::unordered_map<qint64, const db::OrderRecord*> byId;
    for (const db::OrderRecord& record : *records) {
        byId.emplace(record.id.toLongLong(), &record);
    }
    for (int row = first; row <= last; ++row) {
        const auto found = byId.find(listRows_.idAt(row));
        // A page that is not kept is read by pageOf itself; its texts then match the fresh record,
        // and the row is not reported.
        Page* page = pageOf(row);
        if (found == byId.end() || !page) {
            continue;
        }
        Row fresh = rowOf(*found->second);
        Entry entry = entryOf(*found->second);
        const auto at = static_cast<size_t>(row % pageSize_);
        // Only rows whose texts, colour or entry differ are rewritten, signalled and returned, so
        // an unchanged screen emits nothing.
        if (page->rows[at] == fresh && sameEntry(page->entries[at], entry)) {
            continue;
        }
        page->rows[at] = std::move(fresh);
        page->entries[at] = std::move(entry);
        changed.push_back(row);
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::DisplayRole, Qt::ForegroundRole});
    }
    return changed;
}

}  // namespace quorvane::orders
