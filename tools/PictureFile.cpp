/*
 * Turns a picture file into a 24-bit TBitmap with Qt's reader: it checks the size in the header,
 * decodes, checks the pixel format and then copies pixel by pixel.
 */
#include "tools/PictureFile.h"

#include "platform/Exception.h"

#include <QImage>
#include <QImageReader>
#include <QString>

TBitmap ReadPicture(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // The size comes from the header alone; nothing is decoded yet.
    const QSize size = reader.size();
    // Both limits matter: 16384 x 1024 is exactly 4096 x 4096 pixels and passes, 16384 x 1025 does
    // not. A size the reader cannot tell is left to the read below.
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
                           std::int64_t{size.width()} * size.height() > MaxScaledPixels))
        throw Exception("The picture " + path + " is " + std::to_string(size.width()) + " x " +
                        std::to_string(size.height()) + " pixels, more than att-tool scales (at most " +
                        std::to_string(MaxPictureSide) + " pixels a side and 4096 x 4096 in all)");
    QImage image;
    if (!reader.read(&image))
        throw Exception("Cannot read the picture " + path);
    // This has to come before the conversion, which would drop the alpha channel and the extra
    // bits silently.
    if (image.hasAlphaChannel() || image.depth() > 32)
        throw Exception(path + " has an alpha channel or more than 8 bits per channel; only pictures of at most 24 "
                               "bits per pixel are scaled");
    image.convertTo(QImage::Format_RGB888);
    TBitmap picture(image.width(), image.height(), TPixelFormat::pf24bit);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            picture.SetPixel(x, y, row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    }
    return picture;
}
