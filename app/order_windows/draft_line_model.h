// The lines of an order draft as the lines grid (表格) of the order windows
// shows them: eight columns 序号, 产品名称, the spec label, the colour label,
// 价格, 数量, 优惠, 总金额. The model owns the lines; each keeps its product and
// variant ids, its picture source and, for a line loaded from the database,
// its stored line id, so that nothing has to be kept in step with the rows.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>

#include "core/orders/order_draft.h"

namespace quorvane::orders {

class DraftLineModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumnCount = 8;

    // specLabel and colourLabel head columns 2 and 3.
    DraftLineModel(const QString& specLabel, const QString& colourLabel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<core::orders::DraftLine>& lines() const { return lines_; }
    // The line of a row; a default line for a row that is not there.
    core::orders::DraftLine line(int row) const;
    bool hasRow(int row) const { return row >= 0 && row < lines_.size(); }

    // Replaces every line (cells as given; empty ids become "0").
    void setLines(const QList<core::orders::DraftLine>& lines);
    // Appends a line (cells as given; empty ids become "0").
    void appendLine(core::orders::DraftLine line);
    // Replaces a row's line, keeping its number.
    void replaceLine(int row, core::orders::DraftLine line);
    // Removes a row; the rows after it are numbered again.
    void removeLine(int row);
    // Sets the picture source of a row.
    void setPictureSource(int row, const QString& source);
    // Replaces the picture sources (entry n for row n; missing entries empty).
    void setPictureSources(const QStringList& sources);

  private:
    void renumberFrom(int row);

    QList<core::orders::DraftLine> lines_;
    std::array<QString, kColumnCount> headers_;
};

}  // namespace quorvane::orders
