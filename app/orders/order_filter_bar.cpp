#include "orders/order_filter_bar.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHBoxLayout>

#include "core/orders/order_search.h"
#include "core/orders/order_status.h"

namespace quorvane::orders {
namespace {

// The condition box's drop-down is 20 pixels high per entry.
constexpr int kEntryHeight = 20;

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

// A date box that, on getting the focus from the keyboard or the program,
// puts the cursor on the day rather than on the year: the day is what is
// changed nearly every time. A click still lands on the section clicked.
class DayFirstDateEdit : public QDateEdit {
  public:
    using QDateEdit::QDateEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QDateEdit::focusInEvent(event);
        switch (event->reason()) {
            case Qt::MouseFocusReason:
            case Qt::PopupFocusReason:
            case Qt::ActiveWindowFocusReason:
                return;
            default:
                setSelectedSection(QDateTimeEdit::DaySection);
        }
    }
};

QDateEdit* dateBox(QWidget* parent, const char* name) {
    auto* box = named(new DayFirstDateEdit(QDate::currentDate(), parent), name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

}  // namespace

OrderFilterBar::OrderFilterBar(QWidget* parent)
    : QWidget(parent),
      operatorBox_(named(new QComboBox(this), "客服组合框")),
      conditionBox_(named(new QComboBox(this), "条件组合框")),
      conditionLabel_(named(new QLabel(this), "条件标签")),
      textBox_(named(new QLineEdit(this), "条件编辑框")),
      fuzzyLabel_(named(new QLabel(QStringLiteral("支持模糊查询"), this), "模糊查询标签")),
      queryButton_(named(new QPushButton(QStringLiteral("查询"), this), "查询按钮")),
      dateLabel_(named(new QLabel(this), "日期标签")),
      fromBox_(dateBox(this, "日期框1")),
      toBox_(dateBox(this, "日期框2")),
      statusBox_(named(new QComboBox(this), "状态组合框")) {
    setObjectName(QStringLiteral("订单过滤栏"));
    setMinimumHeight(kHeight);

    conditionBox_->addItems(core::orders::searchConditionEntries());
    conditionBox_->setMaxVisibleItems(core::orders::kSearchConditionCount);
    conditionBox_->view()->setMinimumHeight(kEntryHeight * core::orders::kSearchConditionCount);
    conditionLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    conditionLabel_->setMinimumWidth(100);
    textBox_->setMinimumWidth(150);
    statusBox_->addItems(core::orders::statusFilterEntries());
    statusBox_->setMinimumWidth(160);

    // "从" and "到" around the two date boxes, in the date label.
    auto* dates = new QHBoxLayout(dateLabel_);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(new QLabel(QStringLiteral("从"), dateLabel_));
    fromBox_->setParent(dateLabel_);
    dates->addWidget(fromBox_, 1);
    dates->addSpacing(6);
    dates->addWidget(new QLabel(QStringLiteral("到"), dateLabel_));
    toBox_->setParent(dateLabel_);
    dates->addWidget(toBox_, 1);
    for (QDateEdit* box : {fromBox_, toBox_}) {
        box->setMinimumWidth(150);
    }

    // One row: the operator and the condition, then the controls of the
    // condition shown (the others are hidden), then the query button.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(5);
    row->addWidget(operatorBox_);
    row->addWidget(conditionBox_);
    row->addWidget(conditionLabel_);
    row->addWidget(textBox_);
    row->addWidget(statusBox_);
    row->addWidget(dateLabel_);
    row->addWidget(fuzzyLabel_);
    row->addWidget(queryButton_);
    row->addStretch();
    showCondition(0);
}

void OrderFilterBar::showCondition(int entry) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{conditionLabel_, textBox_, queryButton_, statusBox_, dateLabel_,
                                         fromBox_, toBox_, fuzzyLabel_}) {
        control->hide();
    }
    conditionLabel_->setText(conditionBox_->itemText(entry) + QStringLiteral("："));

    const auto condition = static_cast<core::orders::SearchCondition>(entry);
    if (condition == core::orders::SearchCondition::DateRange) {
        dateLabel_->show();
        fromBox_->show();
        toBox_->show();
        queryButton_->show();
        fromBox_->setDate(QDate::currentDate().addDays(-7));
        fromBox_->setFocus();
    } else if (core::orders::isTextSearch(condition)) {
        conditionLabel_->show();
        textBox_->show();
        queryButton_->show();
        fuzzyLabel_->show();
        textBox_->setFocus();
    } else if (condition == core::orders::SearchCondition::Status) {
        conditionLabel_->show();
        statusBox_->show();
        statusBox_->setFocus();
    }
    // The row closes up around the controls now shown.
    layout()->activate();
}

QString OrderFilterBar::operatorFilter() const {
    return operatorBox_->currentIndex() <= 0 ? QString() : operatorBox_->currentText();
}

}  // namespace quorvane::orders
