// The lines of one order below the order list (the grid 高级表格2): eleven
// columns, at least five rows (empty ones below the lines), the last column
// left free for the picture box.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace quorvane::orders {

class LineGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumnCount = 11;
    // Rows shown even when an order has fewer lines.
    static constexpr int kMinimumRows = 5;
    enum Column {
        Number = 0,
        Code = 1,
        Class = 2,
        Name = 3,
        Spec = 4,
        Colour = 5,
        Price = 6,
        Quantity = 7,
        Discount = 8,
        Due = 9,
        Picture = 10,
    };
    using Cells = std::array<QString, 10>;

    explicit LineGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The headers of columns 2, 4 and 5 are the class, spec and colour labels.
    void setLabels(const QString& classLabel, const QString& specLabel, const QString& colourLabel);

    // Five empty rows, no lines.
    void reset();
    // Appends a filled row with the line's id. A cell with a tip (an amount
    // that counted as 0) is shown in red with the tip.
    void appendLine(const QString& lineId, const Cells& cells, const Cells& tips = {});

    // The order_product ids of the shown lines, entry n for row n.
    const QStringList& lineIds() const { return lineIds_; }
    QString cellText(int row, int column) const;

  private:
    std::vector<Cells> rows_;
    std::vector<Cells> tips_;
    QStringList lineIds_;
    std::array<QString, kColumnCount> headers_;
};

}  // namespace quorvane::orders
