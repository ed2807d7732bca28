// Showing picture bytes (animated pictures included) in a picture box.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>

namespace quorvane::ui {

// Shows image file bytes scaled into the box; an animated picture plays.
// False when the bytes are no picture the program can read (the box is then
// emptied).
bool showPictureBytes(QLabel* box, const QByteArray& bytes);
void showImage(QLabel* box, const QImage& image);
void clearPicture(QLabel* box);

}  // namespace quorvane::ui
