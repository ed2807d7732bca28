// Small pictures for tests that store, send or show images.
#pragma once

#include <QByteArray>
#include <QColor>

namespace quorvane::testing {

// A square PNG of one colour, `size` pixels wide.
QByteArray pngPicture(const QColor& colour, int size = 40);

}  // namespace quorvane::testing
