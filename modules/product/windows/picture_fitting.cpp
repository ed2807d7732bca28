/*
 * Fits pictures into a byte limit. Bytes that decode and are already small enough are returned
 * unchanged; otherwise the image is flattened onto white and re-encoded as JPEG at qualities 90,
 * 75, 60 and 45, shrinking it to four fifths in each round until one encoding fits. fittedImage
 * tries PNG first.
 */
#include "picture_fitting.h"

#include <QBuffer>
#include <QPainter>

namespace quorvane::product {
namespace {

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save gives empty bytes, which jpegThatFits treats as not fitting.
    if (!image.save(&buffer, format, quality)) {
        return {};
    }
    return bytes;
}

// JPEG has no transparency: transparent parts become white, as on paper.
QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

QByteArray jpegThatFits(const QImage& image, int limit) {
    static constexpr int kQualities[] = {90, 75, 60, 45};
    QImage current = opaque(image);
    while (true) {
        for (const int quality : kQualities) {
            QByteArray bytes = encoded(current, "JPEG", quality);
            if (!bytes.isEmpty() && bytes.size() <= limit) {
                return bytes;
            }
        }
        // Gives up with empty bytes once either side is 1 pixel and no quality fits.
        if (current.width() <= 1 || current.height() <= 1) {
            return {};
        }
        // Four fifths of the size in each direction, keeping the aspect ratio.
        const int width = std::max(1, current.width() * 4 / 5);
        // Height is scaled from the new width in 64-bit: 1000x800 becomes 800x640, then 640x512.
        const int height = std::max(1, static_cast<int>(static_cast<qint64>(current.height()) * width /
                                                        std::max(1, current.width())));
        current = current.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

}  // namespace

QByteArray fittedPicture(const QByteArray& bytes, int limit) {
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return {};
    }
    // The size test comes after decoding, so small bytes that are not a picture are still
    // rejected.
    if (bytes.size() <= limit) {
        return bytes;
    }
    return jpegThatFits(image, limit);
}

QByteArray fittedImage(const QImage& image, int limit) {
    if (image.isNull()) {
        return {};
    }
    const QByteArray png = encoded(image, "PNG", -1);
    if (!png.isEmpty() && png.size() <= limit) {
        return png;
    }
    return jpegThatFits(image, limit);
}

}  // namespace quorvane::product
