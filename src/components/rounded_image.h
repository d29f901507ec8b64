#pragma once

#include <QPixmap>
#include <QString>

// The image file at `path` scaled to cover a `size`-pixel square box (cropped at the
// centre), with corners rounded by `radius`, at the screen's pixel ratio of `ratio`.
// A null pixmap when the file is missing or cannot be read.
QPixmap roundedCoverImage(const QString& path, int size, double radius, double ratio = 1.0);
