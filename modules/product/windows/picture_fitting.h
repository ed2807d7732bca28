// Pictures for the catalogue: a variant's picture must fit the `pic` column.
// A picture that does not is decoded, re-encoded as JPEG at falling quality
// and then at falling size until it fits; it is never cut.
#pragma once

#include <QByteArray>
#include <QImage>

namespace quorvane::product {

// The picture's bytes as they are when they fit in limit bytes; else a JPEG of
// the same picture, the same aspect ratio, that fits. Empty when the bytes
// are no picture that can be read.
QByteArray fittedPicture(const QByteArray& bytes, int limit);
// An image encoded to fit in limit bytes (PNG when small enough, else JPEG as
// above); empty for a null image.
QByteArray fittedImage(const QImage& image, int limit);

}  // namespace quorvane::product
