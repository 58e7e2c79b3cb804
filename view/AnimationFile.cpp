/*
 * Turns a sequence of poses into the bytes of a GIF or WebP file, held in a string. The frames
 * come one at a time through a callback, which EncodeSequence ties to TSequenceFrames::Draw. The
 * GIF path asks for the whole sequence twice, first to build one palette and then to write the
 * frames, so the callback has to give the same picture for the same index both times. The WebP
 * path asks once, and then makes sure that the result is an animation even when a single picture
 * is left. A format whose libraries were not built in raises an Exception instead.
 */
#include "view/AnimationFile.h"

#include "partset/PoseSequence.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if ATT_HAVE_GIF
#include <gif_lib.h>
#include <libimagequant.h>
#endif
#if ATT_HAVE_WEBP
#include <webp/encode.h>
#include <webp/mux.h>
#endif

namespace {

// The canvas's pixels as R, G, B, A bytes, the form both libraries read.
void ToRgba(const TBitmap& canvas, std::vector<std::uint8_t>& rgba)
{
    // A buffer used again for frames of one size is not allocated anew. The canvas has to be
    // 24-bit, since the rows are read three bytes a pixel.
    rgba.resize(static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height()) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* row = canvas.ScanLine(y); // B, G, R
        for (int x = 0; x < canvas.Width(); ++x, out += 4) {
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
            out[3] = 255;
        }
    }
}

void CheckSize(const TAnimationHeader& header, int largest, const char* format)
{
    // The lower bound matters as well: the WebP chunks store width - 1 and height - 1, which a
    // size of 0 would wrap.
    if (header.Width < 1 || header.Height < 1 || header.Width > largest || header.Height > largest)
        throw Exception(std::string("A ") + format + " file holds pictures of at most " + std::to_string(largest) +
                        " pixels a side; these frames are " + std::to_string(header.Width) + " x " +
                        std::to_string(header.Height));
    if (header.Frames == 0)
        throw Exception("An animation needs at least one frame");
}

#if ATT_HAVE_GIF

// Owners of the libraries' objects.
struct TLiqDeleter {
    // One overload for each kind of object; the pointer's type picks the matching destroy
    // function, so a single deleter serves all four.
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T> using TLiq = std::unique_ptr<T, TLiqDeleter>;

// giflib calls this for each piece of output. UserData is the string handed to EGifOpen, and
// giflib takes a returned number other than count for a failed write.
int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

// Closes the file when an exception leaves EncodeGif early. A deleter cannot report an error, so
// the normal path closes by hand instead.
struct TGifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

void GifCheck(int result, GifFileType* gif, const char* what)
{
    // what names the step that failed; the reason is read from the file object, which therefore
    // still has to be open.
    if (result != GIF_OK)
        throw Exception(std::string("Cannot write the GIF file (") + what + "): " + GifErrorString(gif->Error));
}

// One palette for the whole animation, so that a colour does not flicker from
// frame to frame; black, the background, is kept exact.
TLiq<liq_result> AnimationPalette(const TAnimationHeader& header, const TFrameSource& source, liq_attr* attr)
{
    // The histogram gathers the colours of all frames before a palette is chosen, so a colour
    // found only in a late frame counts too.
    TLiq<liq_histogram> histogram(liq_histogram_create(attr));
    if (!histogram || liq_histogram_add_fixed_color(histogram.get(), {0, 0, 0, 255}, 0) != LIQ_OK)
        throw Exception("libimagequant cannot start a palette");
    TBitmap canvas;
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < header.Frames; ++i) {
        source(i, canvas);
        ToRgba(canvas, rgba);
        // The image refers to the bytes in rgba without copying them. It is destroyed at the end
        // of each turn, before the next frame overwrites them.
        TLiq<liq_image> image(liq_image_create_rgba(attr, rgba.data(), header.Width, header.Height, 0));
        if (!image || liq_histogram_add_image(histogram.get(), attr, image.get()) != LIQ_OK)
            throw Exception("libimagequant cannot read frame " + std::to_string(i + 1));
    }
    liq_result* result = nullptr;
    if (liq_histogram_quantize(histogram.get(), attr, &result) != LIQ_OK)
        throw Exception("libimagequant cannot make a palette of the frames");
    // Takes ownership as soon as the result exists, so the palette is freed however the function
    // is left.
    TLiq<liq_result> owned(result);
    // Dithering would move the grain of still parts from one frame to the next.
    liq_set_dithering_level(result, 0);
    return owned;
}

#endif

#if ATT_HAVE_WEBP

// Lowest byte first, as RIFF files store numbers: 300 in two bytes becomes 44, 1. Bits beyond the
// given bytes are dropped.
void PutLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The stored size leaves out the padding byte that brings a chunk to an even length: a payload of
// 5 bytes is written with size 5 and takes 8 + 5 + 1 = 14 bytes.
void PutChunk(std::string& out, const char* fourcc, const std::string& payload)
{
    out.append(fourcc, 4);
    PutLittle(out, static_cast<std::uint32_t>(payload.size()), 4);
    out += payload;
    if (payload.size() % 2 != 0)
        out.push_back('\0');
}

// The encoder, and libwebp's mux on assembling, turn a single full-canvas frame
// (one frame, or frames all alike and so merged) into a still picture, which
// has no frame rate or loop count. Such a file is written here as the
// animation of one frame that it is: the still picture's image chunks inside
// one ANMF chunk, with VP8X and ANIM before it.
std::string AsAnimation(const WebPData& data, const TAnimationHeader& header, int durationMs)
{
    const std::string file(reinterpret_cast<const char*>(data.bytes), data.size);
    // A WebP file starts with 12 bytes: "RIFF", a size of four bytes, and "WEBP". The chunks
    // follow from byte 12.
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WEBP") != 0)
        throw Exception("libwebp wrote no WebP file");
    std::string image;
    bool animated = false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string fourcc = file.substr(at, 4);
        std::uint32_t size = 0;
        // The size is stored lowest byte first, so it is put together from the last byte down.
        for (int i = 3; i >= 0; --i)
            size = size << 8 | static_cast<std::uint8_t>(file[at + 4 + static_cast<std::size_t>(i)]);
        const std::size_t whole = 8 + size + size % 2;
        // Tests the payload without its padding byte, so a last chunk that lacks the padding is
        // still accepted.
        if (at + 8 + size > file.size())
            throw Exception("libwebp wrote a WebP file cut short");
        animated = animated || fourcc == "ANIM";
        // These chunks hold the picture itself and are taken over with their own headers and
        // padding. Others, such as an old VP8X, are left out because new ones are written below.
        if (fourcc == "ALPH" || fourcc == "VP8 " || fourcc == "VP8L")
            image += file.substr(at, std::min(whole, file.size() - at));
        at += whole;
    }
    // An ANIM chunk shows that libwebp kept the file an animation, and it is passed on unchanged.
    if (animated)
        return file;
    if (image.empty())
        throw Exception("libwebp wrote a WebP file without a picture");

    std::string vp8x;
    PutLittle(vp8x, 0x02, 1); // the animation flag; every pixel is opaque
    PutLittle(vp8x, 0, 3);
    // The format stores each side less one, in three bytes: a width of 100 is written as 99.
    PutLittle(vp8x, static_cast<std::uint32_t>(header.Width - 1), 3);
    PutLittle(vp8x, static_cast<std::uint32_t>(header.Height - 1), 3);
    std::string anim;
    // Written lowest byte first, this becomes 0, 0, 0, 255: blue, green, red, alpha.
    PutLittle(anim, 0xFF000000, 4); // opaque black, as the encoder is told
    PutLittle(anim, static_cast<std::uint32_t>(header.Loops), 2);
    std::string frame;
    PutLittle(frame, 0, 3); // x / 2
    PutLittle(frame, 0, 3); // y / 2
    PutLittle(frame, static_cast<std::uint32_t>(header.Width - 1), 3);
    PutLittle(frame, static_cast<std::uint32_t>(header.Height - 1), 3);
    // The caller passes the end of the whole sequence, so frames merged into one picture still
    // last as long as all of them together.
    PutLittle(frame, static_cast<std::uint32_t>(durationMs), 3);
    PutLittle(frame, 0x02, 1); // no blending, no disposal
    frame += image;

    // "WEBP" is part of the body because the RIFF size counts everything after the size field
    // itself.
    std::string body = "WEBP";
    PutChunk(body, "VP8X", vp8x);
    PutChunk(body, "ANIM", anim);
    PutChunk(body, "ANMF", frame);
    std::string out = "RIFF";
    PutLittle(out, static_cast<std::uint32_t>(body.size()), 4);
    return out + body;
}

#endif

} // namespace

// Lets a caller find out beforehand whether EncodeGif can work in this build or would only raise
// an Exception.
bool CanWriteGif()
{
    return ATT_HAVE_GIF != 0;
}

bool CanWriteWebP()
{
    return ATT_HAVE_WEBP != 0;
}

std::string EncodeGif([[maybe_unused]] const TAnimationHeader& header, [[maybe_unused]] const TFrameSource& source)
{
#if ATT_HAVE_GIF
    // GIF stores each side of a picture in 16 bits, so 65535 is the largest it can name.
    CheckSize(header, 65535, "GIF");
    TLiq<liq_attr> attr(liq_attr_create());
    if (!attr)
        throw Exception("libimagequant cannot start");
    // A GIF colour table has at most 256 entries, and the fixed black takes one of them.
    liq_set_max_colors(attr.get(), 256);
    const TLiq<liq_result> palette = AnimationPalette(header, source, attr.get());
    // These entries belong to the palette result, which has to stay alive while they and the
    // remapping below are used.
    const liq_palette* colours = liq_get_palette(palette.get());

    // A GIF colour table has a power of two entries; the rest stay black.
    int tableSize = 2;
    // Five colours give a table of 8, a single one gives 2, and 256 fill the table exactly.
    while (tableSize < static_cast<int>(colours->count))
        tableSize *= 2;
    std::vector<GifColorType> table(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
    for (unsigned i = 0; i < colours->count; ++i)
        table[i] = {colours->entries[i].r, colours->entries[i].g, colours->entries[i].b};
    ColorMapObject* map = GifMakeMapObject(tableSize, table.data());
    if (!map)
        throw Exception("Cannot make the GIF colour table");
    // giflib makes its own copy of the map for the file, so this one is freed here, apart from it.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> ownedMap(map, GifFreeMapObject);

    // Declared before the file object, so that it is destroyed after it: closing the file on an
    // exception may still append bytes here.
    std::string bytes;
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpen(&bytes, AppendGifBytes, &error));
    if (!gif)
        throw Exception(std::string("Cannot write the GIF file: ") + GifErrorString(error));
    // The loop and delay blocks belong to the GIF89a version. It is chosen before the screen
    // description, which writes the file's signature.
    EGifSetGifVersion(gif.get(), true);
    GifCheck(EGifPutScreenDesc(gif.get(), header.Width, header.Height, 8, 0, map), gif.get(), "screen");

    // The loop count: NETSCAPE2.0 counts the repeats after the first play, and
    // a file without it plays once.
    if (header.Loops != 1) {
        // Three plays are two repeats, written as the bytes 1, 2, 0. No block is written for a
        // single play, because a count of 0 means without end.
        const int repeats = header.Loops == 0 ? 0 : header.Loops - 1;
        const GifByteType loop[3] = {1, static_cast<GifByteType>(repeats & 0xFF),
                                     static_cast<GifByteType>((repeats >> 8) & 0xFF)};
        GifCheck(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), gif.get(), "loop");
        GifCheck(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), gif.get(), "loop");
        GifCheck(EGifPutExtensionBlock(gif.get(), 3, loop), gif.get(), "loop");
        GifCheck(EGifPutExtensionTrailer(gif.get()), gif.get(), "loop");
    }

    TBitmap canvas;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(header.Width) * static_cast<std::size_t>(header.Height));
    int start = 0;
    for (std::size_t i = 0; i < header.Frames; ++i) {
        source(i, canvas);
        ToRgba(canvas, rgba);
        TLiq<liq_image> image(liq_image_create_rgba(attr.get(), rgba.data(), header.Width, header.Height, 0));
        // Every frame is mapped to the same palette, one byte a pixel, into a buffer that is used
        // again for the next frame.
        if (!image || liq_write_remapped_image(palette.get(), image.get(), indices.data(), indices.size()) != LIQ_OK)
            throw Exception("libimagequant cannot map frame " + std::to_string(i + 1) + " to the palette");

        const int end = FrameEndMs(i, header.Fps, 10);
        // GIF counts delays in hundredths of a second. Each is the difference of two frame ends
        // and not a rounded length of its own, so rounding errors do not add up: ends at 70 and
        // 100 ms give a delay of 3.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = (end - start) / 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        start = end;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        GifCheck(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), gif.get(),
                 "frame delay");
        // Each frame covers the whole canvas, so nothing has to be cleared before it. The null
        // colour map makes it use the table of the whole file.
        GifCheck(EGifPutImageDesc(gif.get(), 0, 0, header.Width, header.Height, false, nullptr), gif.get(), "frame");
        // giflib compresses the rows as they come, so all of them have to be given, from top to
        // bottom.
        for (int y = 0; y < header.Height; ++y)
            GifCheck(EGifPutLine(gif.get(), indices.data() + static_cast<std::size_t>(y) * header.Width, header.Width),
                     gif.get(), "frame");
    }
    // Closing writes the trailer.
    GifFileType* raw = gif.release();
    // The pointer was released first, so the deleter does not close the file a second time. The
    // bytes are complete only after this call.
    if (EGifCloseFile(raw, &error) != GIF_OK)
        throw Exception(std::string("Cannot write the GIF file: ") + GifErrorString(error));
    return bytes;
#else
    throw Exception("This program was built without giflib and libimagequant, so it writes no .gif file; "
                    "write a .png strip instead");
#endif
}

std::string EncodeWebP([[maybe_unused]] const TAnimationHeader& header, [[maybe_unused]] const TFrameSource& source)
{
#if ATT_HAVE_WEBP
    CheckSize(header, WEBP_MAX_DIMENSION, "WebP");
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        throw Exception("libwebp's animation encoder is not the version this program was built with");
    // WebP counts all plays, with 0 for without end, so the number goes in as it is, without the
    // GIF's step from plays to repeats.
    options.anim_params.loop_count = header.Loops;
    options.anim_params.bgcolor = 0xFF000000; // opaque black, the creature's background
    options.allow_mixed = 0;
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(header.Width, header.Height, &options), WebPAnimEncoderDelete);
    if (!encoder)
        throw Exception("libwebp cannot start an animation of " + std::to_string(header.Width) + " x " +
                        std::to_string(header.Height));
    WebPConfig config;
    if (!WebPConfigInit(&config))
        throw Exception("libwebp is not the version this program was built with");
    // Lossless, every pixel exact; a middle effort keeps a long sequence quick.
    config.lossless = 1;
    config.exact = 1;
    config.method = 2;
    // For lossless pictures this sets how hard the encoder tries to make the file small, not how
    // much of the picture is kept.
    config.quality = 50;

    TBitmap canvas;
    std::vector<std::uint8_t> rgba;
    int start = 0;
    for (std::size_t i = 0; i < header.Frames; ++i) {
        source(i, canvas);
        ToRgba(canvas, rgba);
        WebPPicture picture;
        if (!WebPPictureInit(&picture))
            throw Exception("libwebp is not the version this program was built with");
        // Set before the import, which would otherwise convert the pixels to YUV and lose exact
        // colours.
        picture.use_argb = 1;
        picture.width = header.Width;
        picture.height = header.Height;
        // The picture itself lies on the stack; WebPPictureFree releases only the pixel memory
        // that the import allocated.
        std::unique_ptr<WebPPicture, void (*)(WebPPicture*)> owned(&picture, WebPPictureFree);
        // start is the time at which this frame begins, counted from 0. The encoder works out its
        // length from the time given with the next call.
        if (!WebPPictureImportRGBA(&picture, rgba.data(), header.Width * 4) ||
            !WebPAnimEncoderAdd(encoder.get(), &picture, start, &config))
            throw Exception("libwebp cannot encode frame " + std::to_string(i + 1) + ": " +
                            WebPAnimEncoderGetError(encoder.get()));
        // This frame's end is the next one's start, so there is no gap between them. After the
        // loop start holds the length of the whole sequence.
        start = FrameEndMs(i, header.Fps, 1);
    }
    // The last frame's end, which gives its duration.
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, start, nullptr) || !WebPAnimEncoderAssemble(encoder.get(), &data))
        throw Exception(std::string("libwebp cannot finish the animation: ") + WebPAnimEncoderGetError(encoder.get()));
    // AsAnimation copies the bytes into a string of its own before libwebp's memory is released
    // here.
    std::unique_ptr<WebPData, void (*)(WebPData*)> owned(&data, WebPDataClear);
    return AsAnimation(data, header, start);
#else
    throw Exception("This program was built without libwebp, so it writes no .webp file; write a .png strip instead");
#endif
}

std::optional<TAnimationFormat> AnimationFormatOf(const std::string& path)
{
    std::string lower = path;
    // The parameter is an unsigned char because std::tolower is undefined for the negative values
    // a plain char may have. The lower case lets ".GIF" count as ".gif".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto endsWith = [&](const std::string& end) {
        // The length is compared first; for a shorter path the subtraction would wrap to a huge
        // position.
        return lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".png"))
        return TAnimationFormat::Strip;
    if (endsWith(".gif"))
        return TAnimationFormat::Gif;
    if (endsWith(".webp"))
        return TAnimationFormat::WebP;
    // Any other ending is left to the caller, which has to be ready for an empty result.
    return std::nullopt;
}

std::string EncodeSequence(TSequenceFrames& frames, TAnimationFormat format, int fps, int loops)
{
    const TAnimationHeader header{frames.Width(), frames.Height(), frames.Count(), fps, loops};
    const TFrameSource source = [&](std::size_t index, TBitmap& canvas) { frames.Draw(index, canvas); };
    // format has to be Gif or WebP here: whatever is not Gif goes to EncodeWebP. A strip is made
    // by TSequenceFrames::Strip.
    return format == TAnimationFormat::Gif ? EncodeGif(header, source) : EncodeWebP(header, source);
}

std::string WrittenText(const std::string& name, const TSequenceFrames& frames, int fps)
{
    // Without the test for an empty sequence, Count() - 1 would wrap to the largest index.
    const int ms = frames.Count() == 0 ? 0 : FrameEndMs(frames.Count() - 1, fps);
    // Rounds to the nearest hundredth: 1234 ms gives 123 and prints as "1.23 s", 1235 ms gives
    // 124. The two digits keep the zero in "1.05 s".
    const int hundredths = (ms + 5) / 10;
    char length[32];
    std::snprintf(length, sizeof length, "%d.%02d s", hundredths / 100, hundredths % 100);
    return name + ": " + std::to_string(frames.Count()) + (frames.Count() == 1 ? " frame, " : " frames, ") +
           std::to_string(frames.Width()) + " x " + std::to_string(frames.Height()) + ", " + length;
}
