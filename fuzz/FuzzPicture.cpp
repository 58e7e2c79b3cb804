// The picture target: att-tool's picture reading, then the resampler on what it
// read. Built only with Qt (ATT_FUZZ_PICTURE).
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"

#include "platform/Exception.h"
#include "resample/resample.h"
#include "tools/PictureFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdlib>

void FuzzPicture(std::string_view bytes)
{
    // Qt refuses pictures that would take more than this many MiB. Its default
    // (256) lets a few bytes of PNG ask for a picture that takes the fuzzer
    // seconds to convert; the refusal is Qt's either way.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)limited;

    // No suffix: the readers go by the content, as they do for a misnamed file.
    const std::string path = FuzzScratch().Write("picture", bytes);
    TBitmap picture;
    try {
        picture = ReadPicture(path);
    } catch (const Exception&) {
        return;
    }
    if (picture.PixelFormat() != TPixelFormat::pf24bit || picture.Width() < 1 || picture.Height() < 1)
        std::abort();
    // Scaled as "att-tool resample" would, to a small size the input chooses.
    const int width = 1 + static_cast<unsigned char>(bytes.back()) % 16;
    const int height = 1 + static_cast<unsigned char>(bytes.front()) % 16;
    const TFilterEntry& filter = FilterTable[bytes.size() % FilterCount];
    TBitmap scaled;
    scaled.SetHeight(height);
    scaled.SetWidth(width);
    ResampleBitmap(picture, scaled, filter.Kernel, filter.Support);
    if (scaled.Width() != width || scaled.Height() != height)
        std::abort();
}

namespace {

std::string Png(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string Bmp(const TBitmap& bitmap)
{
    const std::vector<std::uint8_t> bytes = bitmap.ToBmp();
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<TFuzzSeed> PictureSeeds()
{
    // Stripes on black, like a composed creature, in both pixel formats; odd widths
    // give padded rows.
    std::vector<TFuzzSeed> seeds;
    for (TPixelFormat format : {TPixelFormat::pf16bit, TPixelFormat::pf24bit})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{12, 9}}) {
            TBitmap bitmap(w, h, format);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    bitmap.SetPixel(x, y, (x + y) % 3 == 0 ? 0 : 0x1F3F7F * static_cast<std::uint32_t>(x + 1));
            seeds.push_back({std::string(format == TPixelFormat::pf16bit ? "bmp16-" : "bmp24-") + std::to_string(w) +
                                 "x" + std::to_string(h) + ".bmp",
                             Bmp(bitmap)});
        }
    // PNG as "att-tool render" writes it, a grey one, and one with alpha (refused).
    QImage rgb(7, 4, QImage::Format_RGB888);
    rgb.fill(QColor(200, 40, 10));
    seeds.push_back({"rgb.png", Png(rgb)});
    seeds.push_back({"grey.png", Png(rgb.convertToFormat(QImage::Format_Grayscale8))});
    QImage alpha(3, 3, QImage::Format_ARGB32);
    alpha.fill(QColor(1, 2, 3, 100));
    seeds.push_back({"alpha.png", Png(alpha)});
    return seeds;
}
