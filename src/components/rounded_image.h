#pragma once

#include <QImage>
#include <QPixmap>

// `image` scaled to cover a `size`-unit square box (cropped at the centre), with corners
// rounded by `radius`, at the screen's pixel ratio of `ratio`. A null pixmap for a null
// image. The file itself is read off the UI thread by the image cache.
QPixmap roundedCover(const QImage& image, int size, double radius, double ratio = 1.0);
