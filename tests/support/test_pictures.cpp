/*
 * Produces the PNG bytes of a square image of the given size, filled with one colour, for tests
 * that need picture data.
 */
#include "support/test_pictures.h"

#include <QBuffer>
#include <QImage>

namespace quorvane::testing {

QByteArray pngPicture(const QColor& colour, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace quorvane::testing
