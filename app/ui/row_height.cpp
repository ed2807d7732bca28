#include "ui/row_height.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

namespace quorvane::ui {

RowHeightFitter::RowHeightFitter(QWidget* editBox, std::function<int()> systemType)
    : editBox_(editBox), systemType_(std::move(systemType)) {}

int RowHeightFitter::lineCount(int columnWidth, const QString& text) const {
    const int width = std::max(1, columnWidth - 4);
    QFont font;
    int margins = 0;
    if (editBox_) {
        editBox_->resize(width, editBox_->height());
        font = editBox_->font();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(editBox_.data())) {
            plain->setPlainText(text);
            margins = 2 * static_cast<int>(plain->document()->documentMargin()) + 2 * plain->frameWidth();
        } else if (auto* rich = qobject_cast<QTextEdit*>(editBox_.data())) {
            rich->setPlainText(text);
            margins = 2 * static_cast<int>(rich->document()->documentMargin()) + 2 * rich->frameWidth();
        }
    }
    // Like the edit box of the desk's first platform, blanks at the end of a
    // line take room and wrap onto the next line: the padded status texts use
    // two lines. Qt lets trailing blanks hang past the edge, so their overflow
    // is counted as further lines.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    const qreal lineWidth = std::max(1, width - margins);
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int paragraphLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            ++paragraphLines;
            const qreal natural = line.naturalTextWidth();
            if (natural > lineWidth) {
                paragraphLines += static_cast<int>(std::ceil(natural / lineWidth)) - 1;
            }
        }
        layout.endLayout();
        lines += std::max(1, paragraphLines);
    }
    return std::max(1, lines);
}

int RowHeightFitter::height(int columnWidth, const QString& text) const {
    const int lines = lineCount(columnWidth, text);
    if (lines * 14 + 4 <= kDefaultRowHeight) {
        return kDefaultRowHeight;
    }
    const int systemType = systemType_ ? systemType_() : 0;
    return systemType > 7 ? lines * 16 + 4 : lines * 14 + 4;
}

}  // namespace quorvane::ui
