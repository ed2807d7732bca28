// Row heights that fit wrapped cell text, measured with the main window's
// hidden multi-line edit box (编辑框1): the box gets the column's width minus
// 4 pixels and the text; its line count n gives the height n x 14 + 4 (n x 16
// + 4 on systems of type 8 and above) when that exceeds 24, else 24.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorvane::ui {

inline constexpr int kDefaultRowHeight = 24;

class RowHeightFitter {
  public:
    // editBox: a QPlainTextEdit or QTextEdit (or any widget whose font is
    // used); systemType: sysutil's getSystemType.
    RowHeightFitter(QWidget* editBox, std::function<int()> systemType);

    // The number of lines the text takes in a column of this width.
    int lineCount(int columnWidth, const QString& text) const;
    int height(int columnWidth, const QString& text) const;

  private:
    QPointer<QWidget> editBox_;
    std::function<int()> systemType_;
};

}  // namespace quorvane::ui
