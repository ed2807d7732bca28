/*
 * Shows picture bytes in a QLabel. Multi-frame animated data plays as a QMovie owned by the label,
 * and anything else is decoded into a still image that is shrunk to fit. Every function first
 * detaches and disposes of a playing movie, so at most one movie is attached at a time.
 */
#include "ui/picture_box.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

namespace quorvane::ui {
namespace {

void stopMovie(QLabel* box) {
    if (QMovie* movie = box->movie()) {
        box->setMovie(nullptr);
        // Detached before stopping, so the label no longer shows its frames; deleteLater leaves
        // the deletion to the event loop.
        movie->stop();
        movie->deleteLater();
    }
}

QSize boxSize(const QLabel* box) {
    const QSize size = box->contentsRect().size();
    // An empty contents rect falls back to the whole widget size.
    return size.isEmpty() ? box->size() : size;
}

}  // namespace

bool showPictureBytes(QLabel* box, const QByteArray& bytes) {
    if (!box) {
        return false;
    }
    stopMovie(box);
    {
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        QImageReader reader(&probe);
        // An animatable format with exactly one frame goes to the still-image path instead.
        if (reader.supportsAnimation() && reader.imageCount() != 1) {
            auto* buffer = new QBuffer;
            buffer->setData(bytes);
            buffer->open(QIODevice::ReadOnly);
            auto* movie = new QMovie(buffer, QByteArray(), box);
            // The buffer becomes the movie's child, so the two are freed together, and the movie,
            // child of the box, goes with the box.
            buffer->setParent(movie);
            if (movie->isValid()) {
                // Unlike stills, animations are also enlarged: 400 x 200 frames in a 123 x 123 box
                // play at 123 x 61.
                movie->setScaledSize(reader.size().scaled(boxSize(box), Qt::KeepAspectRatio));
                box->setMovie(movie);
                movie->start();
                return true;
            }
            // An unusable movie is deleted with its buffer and the bytes are tried as a still
            // image.
            delete movie;
        }
    }
    QImage image;
    if (!image.loadFromData(bytes)) {
        box->clear();
        return false;
    }
    showImage(box, image);
    return true;
}

void showImage(QLabel* box, const QImage& image) {
    if (!box) {
        return;
    }
    stopMovie(box);
    const QSize size = boxSize(box);
    QPixmap pixmap = QPixmap::fromImage(image);
    // Only shrinks: a 100 x 80 image in a 123 x 123 box stays 100 x 80, while 246 x 100 becomes
    // 123 x 50.
    if (pixmap.width() > size.width() || pixmap.height() > size.height()) {
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    box->setPixmap(pixmap);
}

void clearPicture(QLabel* box) {
    if (!box) {
        return;
    }
    stopMovie(box);
    box->clear();
}

}  // namespace quorvane::ui
