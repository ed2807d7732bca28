// The two built-in 123 x 123 pictures of the picture boxes: one shown while a
// product picture loads, one shown when a line has no picture.
#pragma once

#include <QImage>

namespace quorvane::ui {

inline constexpr int kBuiltInPictureSize = 123;

// Two lines of black lettering on white asking the user to wait.
QImage loadingImage();
// Red lettering on white saying that there is no picture yet.
QImage noPictureImage();

}  // namespace quorvane::ui
