#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// The middle part of `image` with the proportions of `box`: what a view that fills the box with
// the image shows of it, scaled down to the box where it is larger, never up. It has no more
// pixels than the box whatever the image's proportions (a picture 100,000 pixels wide and one
// high gives its middle pixel), and making it allocates no more than the image. A null image
// for a null image or an empty box.
QImage coverPart(const QImage& image, QSize box);

// `image` scaled to cover a `size`-unit square box (cropped at the centre), with corners
// rounded by `radius`, at the screen's pixel ratio of `ratio`. A null pixmap for a null
// image. The file itself is read off the UI thread by the image cache.
QPixmap roundedCover(const QImage& image, int size, double radius, double ratio = 1.0);
