#pragma once

#include <QImage>

// The pictures the windows hold, drawn by the program itself.
// The first page's picture: 115 x 106.
QImage SpeciesPicture();
// The easter egg's picture: 79 x 104, 256 colours.
QImage QuibPicture();
