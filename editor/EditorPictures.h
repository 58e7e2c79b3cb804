#pragma once

#include <QImage>

// The pictures the windows hold, drawn by the program itself.
// The first page's picture: 115 x 106 logical pixels, drawn at ratio device
// pixels to each.
QImage SpeciesPicture(qreal ratio = 1);
// The easter egg's picture: 79 x 104, 256 colours.
QImage QuibPicture();
