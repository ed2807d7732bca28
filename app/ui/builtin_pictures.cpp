/*
 * Draws each built-in picture once and returns the cached copy: a white square with a light grey
 * border and two centred lines of bold 14-pixel text in the given colour.
 */
#include "ui/builtin_pictures.h"

#include <QFont>
#include <QPainter>

namespace quorvane::ui {
namespace {

QImage lettering(const QString& first, const QString& second, const QColor& colour) {
    QImage image(kBuiltInPictureSize, kBuiltInPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(0, 0, kBuiltInPictureSize - 1, kBuiltInPictureSize - 1);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    // With 123 pixels half is 61, so the first line's box covers rows 37 to 58 and the second's
    // rows 63 to 84, leaving a 4-pixel gap at the middle.
    const int half = kBuiltInPictureSize / 2;
    painter.drawText(QRect(2, half - 24, kBuiltInPictureSize - 4, 22), Qt::AlignCenter, first);
    painter.drawText(QRect(2, half + 2, kBuiltInPictureSize - 4, 22), Qt::AlignCenter, second);
    return image;
}

}  // namespace

QImage loadingImage() {
    // Function-local static: drawn on the first call, every later call returns the same image.
    static const QImage image =
        lettering(QStringLiteral("图片加载中"), QStringLiteral("请稍候……"), QColor(0, 0, 0));
    return image;
}

QImage noPictureImage() {
    static const QImage image =
        lettering(QStringLiteral("该产品暂时"), QStringLiteral("还没有图片"), QColor(255, 0, 0));
    return image;
}

}  // namespace quorvane::ui
