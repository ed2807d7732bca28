// The filter bar above the order list: the operator box, the search condition
// and, depending on the condition, the search text, the two date boxes or the
// status list, with the query button beside the last of them. Controls keep their names as object
// names.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace quorvane::orders {

class OrderFilterBar : public QWidget {
    Q_OBJECT

  public:
    // The bar's usual height; it grows when its controls need more.
    static constexpr int kHeight = 35;

    explicit OrderFilterBar(QWidget* parent = nullptr);

    QComboBox* operatorBox() const { return operatorBox_; }     // 客服组合框
    QComboBox* conditionBox() const { return conditionBox_; }   // 条件组合框
    QLabel* conditionLabel() const { return conditionLabel_; }  // 条件标签
    QLineEdit* textBox() const { return textBox_; }             // 条件编辑框
    QLabel* fuzzyLabel() const { return fuzzyLabel_; }          // 模糊查询标签
    QPushButton* queryButton() const { return queryButton_; }   // 查询按钮
    QLabel* dateLabel() const { return dateLabel_; }            // 日期标签
    QDateEdit* fromBox() const { return fromBox_; }             // 日期框1
    QDateEdit* toBox() const { return toBox_; }                 // 日期框2
    QComboBox* statusBox() const { return statusBox_; }         // 状态组合框

    // Shows the controls of a condition entry (hiding all others first) and
    // prepares them: the date entry sets the start date a week back. Does not
    // search.
    void showCondition(int entry);

    // The operator filter: empty for entry 0 ("显示所有"), else the box's text.
    QString operatorFilter() const;

  private:
    QComboBox* operatorBox_;
    QComboBox* conditionBox_;
    QLabel* conditionLabel_;
    QLineEdit* textBox_;
    QLabel* fuzzyLabel_;
    QPushButton* queryButton_;
    QLabel* dateLabel_;
    QDateEdit* fromBox_;
    QDateEdit* toBox_;
    QComboBox* statusBox_;
};

}  // namespace quorvane::orders
