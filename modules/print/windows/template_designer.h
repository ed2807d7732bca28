// The waybill template designer ("快递打印模板"): a carrier's waybill at true
// size, the background picture (a scan of the carrier's form, shown dimmed
// and never printed) and each field as a box to drag and resize, with its
// name and sample text. Beside it the fields with their visible check, the
// font of the selected field, the paper and the print offset. 保存 writes
// the carrier's `template` row; 恢复默认 brings back the built-in layout;
// the test page prints or exports sample data on the layout as it stands.
#pragma once

#include <QGraphicsRectItem>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "waybill_source.h"
#include "waybill_template.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace quorvane::services {
class Prompts;
}

namespace quorvane::print {

// One field on the paper: moved by dragging, resized by its bottom-right
// corner. Scene units are millimetres.
class FieldBoxItem : public QGraphicsRectItem {
  public:
    FieldBoxItem(QString field, const QString& caption, QString sample);

    const QString& field() const { return field_; }
    // The box in millimetres on the paper.
    QRectF boxMm() const;
    void setBoxMm(const QRectF& box);
    void setFont(double pointSize, bool bold);
    std::function<void()> changed;

  protected:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

  private:
    bool inHandle(const QPointF& local) const;

    QString field_;
    QString caption_;
    QString sample_;
    double pointSize_ = 10;
    bool bold_ = false;
    bool resizing_ = false;
};

class TemplateDesigner : public QWidget {
    Q_OBJECT

  public:
    TemplateDesigner(db::Database& db, services::Prompts& prompts, const QString& defaultCarrier,
                     const QString& waybillPrinter, QWidget* owner);
    // Drops the scene's signals first: the scene, a child, is deleted after
    // this object and announces its emptied selection on the way.
    ~TemplateDesigner() override;

    // The layout as the designer holds it now (not yet saved).
    WaybillTemplate currentTemplate() const;
    const WaybillCarrier& carrier() const { return carrier_; }
    FieldBoxItem* fieldItem(const QString& field) const { return items_.value(field); }
    QGraphicsView* view() const { return view_; }

    // Asks for the PDF file of the test page (a save dialog unless a test
    // replaces it).
    std::function<QString(const QString& suggested)> askPdfPath;

    bool save();
    void restoreDefault();
    bool exportTestPage(const QString& path);

  private:
    void chooseCarrier(int index);
    void showTemplate(const WaybillTemplate& waybill);
    void chooseBackground();
    void setBackground(const QString& path);
    void updatePaper();
    void selectField(const QString& field);
    void fontEdited();
    void printTestPage();
    Document testPage() const;
    // What keeps the layout as it stands from being saved or printed.
    std::optional<QString> currentProblem() const;

    db::Database& db_;
    services::Prompts& prompts_;
    QString printer_;
    QList<WaybillCarrier> carriers_;
    WaybillCarrier carrier_;
    WaybillTemplate base_;  // the layout shown last (keeps what the designer does not edit)
    QComboBox* carrierBox_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QGraphicsRectItem* paper_ = nullptr;
    QGraphicsPixmapItem* backgroundItem_ = nullptr;
    QMap<QString, FieldBoxItem*> items_;
    QListWidget* fieldList_ = nullptr;
    QDoubleSpinBox* sizeBox_ = nullptr;
    QCheckBox* boldBox_ = nullptr;
    QDoubleSpinBox* paperWidth_ = nullptr;
    QDoubleSpinBox* paperHeight_ = nullptr;
    QDoubleSpinBox* offsetX_ = nullptr;
    QDoubleSpinBox* offsetY_ = nullptr;
    QLabel* status_ = nullptr;
    QString selected_;
    bool loading_ = false;
};

}  // namespace quorvane::print
