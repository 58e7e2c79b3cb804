#include "PictureFile.h"

#include "platform/Exception.h"

#include <QImage>
#include <QString>

TBitmap ReadPicture(const std::string& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path)))
        throw Exception("Cannot read the picture " + path);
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
