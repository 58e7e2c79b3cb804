// The sprite import target: att-tool's reading of frames and of a sheet with its
// JSON, then the frames made into an S16 file that must read back as built. Built
// only with Qt (ATT_FUZZ_PICTURE).
#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"

#include "platform/Exception.h"
#include "sprites/S16Writer.h"
#include "tools/SpriteFiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdlib>

namespace {

// Every frame's opaque pixels, and only those, are pixels that show in the file; in
// a frame without alpha, the ones that do not come out black.
void CheckBuilt(const std::vector<TRgbaFrame>& frames, const TS16Builder& builder)
{
    const std::string path = FuzzScratch().Write("built.s16", BuildS16(builder.Layout()));
    TS16File file;
    file.LoadFromFile(path);
    if (file.Count() != int(frames.size()) || file.Is555 != (builder.Layout().Flags == 0))
        std::abort();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const TS16Sprite& sprite = file.GetSprite(int(i));
        if (sprite.Width != frames[i].Width || sprite.Height != frames[i].Height)
            std::abort();
        const TRgbaFrame back = FrameOfSprite(sprite, file.Is555);
        for (std::size_t p = 0; p < frames[i].Pixels.size(); ++p) {
            const std::uint32_t in = frames[i].Pixels[p];
            const bool shows = frames[i].HasAlpha ? in >> 24 >= 128 : NearestPixel(in & 0xFFFFFF, file.Is555) != 0;
            if (shows != (back.Pixels[p] >> 24 == 0xFF) || (back.Pixels[p] >> 24 != 0xFF && back.Pixels[p] != 0))
                std::abort();
        }
    }
}

} // namespace

void FuzzSpriteImport(std::string_view bytes)
{
    // As the picture target: Qt's decoding limit kept small.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)limited;
    if (bytes.size() < 3)
        return;
    const TTempDir& scratch = FuzzScratch();
    scratch.Empty();
    const std::size_t jsonSize = std::min<std::size_t>(
        static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8, bytes.size() - 3);
    const bool is555 = bytes[0] & 1;
    const std::string_view json = bytes.substr(3, jsonSize), picture = bytes.substr(3 + jsonSize);
    std::vector<TRgbaFrame> frames;
    TS16Builder builder(is555);
    try {
        if (json.empty()) {
            // No suffix: the readers go by the content, as for a misnamed file.
            const std::string path = scratch.Write("frame", picture);
            frames.push_back(ReadFrame(path, [&](int w, int h) { builder.CheckRoom(w, h, path); }));
            builder.Add(frames.back(), "frame");
        } else {
            const std::string sheet = scratch.Write("sheet.png", picture);
            const std::string jsonPath = scratch.Write("sheet.json", json);
            const TSheetDescription description = ReadSheetDescription(jsonPath);
            if (description.Picture != sheet)
                return; // another file of this machine: not the input's
            const TRgbaFrame whole = ReadSheetPicture(description, jsonPath);
            for (const TSheetCell& cell : description.Cells) {
                builder.CheckRoom(cell.Width, cell.Height, "frame");
                frames.push_back(CutFrame(whole, cell));
                builder.Add(frames.back(), "frame");
            }
        }
    } catch (const Exception&) {
        return;
    }
    CheckBuilt(frames, builder);
}

namespace {

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The target's input: the pixel form, the JSON's length, the JSON, the picture.
std::string Input(bool is555, const std::string& json, const std::string& picture)
{
    std::string input{char(is555), char(json.size() & 0xFF), char(json.size() >> 8)};
    return input + json + picture;
}

} // namespace

std::vector<TFuzzSeed> SpriteImportSeeds()
{
    // Frames with transparency, black and colours, in the forms a paint program saves.
    QImage frame(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            frame.setPixel(x, y, qRgba(x * 60, y * 100, 0, (x + y) % 3 ? 255 : 100));
    std::vector<TFuzzSeed> seeds{
        {"rgba-frame.png", Input(false, "", Encoded(frame, "PNG"))},
        {"frame-555.bmp", Input(true, "", Encoded(frame, "BMP"))},
        {"indexed-frame.png", Input(false, "", Encoded(frame.convertToFormat(QImage::Format_Indexed8), "PNG"))},
    };
    // A sheet and its JSON as the export writes them, of a small file.
    const TTempDir& scratch = FuzzScratch();
    scratch.Empty();
    const std::string s16 = scratch.File("small.s16");
    WriteS16(s16, TS16FileLayout{1, {FlatSprite(3, 2, 0xF800), FlatSprite(2, 4, 0), {2, 1, {0x0020, 0}, 0}}});
    try {
        ExportSprites(s16, scratch.File("sheet.png"), 2);
    } catch (const Exception&) {
        return seeds;
    }
    const std::string json = ReadFileBytes(scratch.File("sheet.json")),
                      sheet = ReadFileBytes(scratch.File("sheet.png"));
    seeds.push_back({"sheet.bin", Input(false, json, sheet)});
    // The same frames keyed by name, without indexes or sizes.
    const std::string byName = R"({"frames": {"2.png": {"frame": {"x": 3, "y": 2, "w": 2, "h": 1}},)"
                               R"( "0.png": {"frame": {"x": 0, "y": 0, "w": 3, "h": 2}},)"
                               R"( "1.png": {"frame": {"x": 3, "y": 0, "w": 2, "h": 2}}}})";
    seeds.push_back({"sheet-by-name.bin", Input(true, byName, sheet)});
    return seeds;
}
