// The carrier edit window "添加物流信息..." / "修改物流信息...": the fields of
// one `express` row, the tracking template split at its number mark into
// 网址框1 and 网址框2, and the suggestion list 列表框1 of the built-in
// carriers that fills the code, CODID and template of a picked one.
#pragma once

#include <QList>
#include <QWidget>

#include "core/shipping/carrier_defaults.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace quorvane {
class AppContext;
}

namespace quorvane::shipping {

class CarrierEditWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 220;
    // The suggestion list grows by this much per item, one step each 20 ms.
    static constexpr int kItemHeight = 14;
    static constexpr int kStepMilliseconds = 20;

    // id: the carrier of modify mode.
    CarrierEditWindow(AppContext& context, bool addMode, const QString& id, QWidget* owner);

    bool addMode() const { return addMode_; }
    // The suggestion list's height once its growth has ended.
    int suggestionTargetHeight() const { return targetHeight_; }
    // The 1-based index of the highlighted suggestion (0: none).
    int highlighted() const { return highlighted_; }

    // 按钮1.
    void save();
    // Enter, Space or a double click in the list.
    void pickHighlighted();

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load(const QString& id);
    void showTemplate(const QString& trackingTemplate, bool clearWhenPlain);
    void suggest(const QString& typed);
    void setStatusBox(bool enabled);
    void growList();
    bool checkValues();

    AppContext& context_;
    bool addMode_;
    QString id_;
    QLineEdit* name_;
    QLineEdit* phone_;
    QLineEdit* endNo_;
    QLineEdit* code_;
    QLineEdit* codid_;
    QLineEdit* address1_;
    QLineEdit* address2_;
    QCheckBox* numberBox_;
    QLineEdit* note_;
    QCheckBox* statusBox_;
    QListWidget* suggestions_;
    QPushButton* save_;
    QPushButton* cancel_;
    QTimer* growth_;
    QList<core::shipping::DefaultCarrier> suggested_;
    int highlighted_ = 0;
    int targetHeight_ = 0;
};

}  // namespace quorvane::shipping
