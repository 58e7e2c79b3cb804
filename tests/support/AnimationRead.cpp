/*
 * Reads an animated GIF or WebP file back into one common form, so that tests can compare frames,
 * delays, loops and pixels whatever the format. ReadGif takes everything from the structure giflib
 * fills in. ReadWebP goes over the same bytes twice: the demuxer supplies counts and durations,
 * the animation decoder the composed canvases. Failures to open or decode are reported in Error,
 * not thrown.
 */
#include "tests/support/AnimationRead.h"

#include "tests/support/TempDir.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

namespace {

// Red is in the lowest byte: (1, 2, 3) gives 1 + 2 * 256 + 3 * 65536 = 197121.
std::uint32_t Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return r | (g << 8) | (static_cast<std::uint32_t>(b) << 16);
}

} // namespace

TAnimationRead ReadGif(const std::string& path)
{
    TAnimationRead read;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        read.Error = GifErrorString(error);
        return read;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The error code is read before closing, which frees gif.
        read.Error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return read;
    }
    read.Frames = gif->ImageCount;
    read.Width = gif->SWidth;
    read.Height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        // GIF delays count hundredths of a second, so 5 becomes 50 ms. A frame without a control
        // block adds no entry, which can leave DelaysMs shorter than Frames.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
            read.DelaysMs.push_back(control.DelayTime * 10);
        // The writer draws every frame over the whole canvas.
        const SavedImage& image = gif->SavedImages[i];
        // A frame's own colour table takes precedence over the file's shared one.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        std::vector<std::uint32_t> pixels;
        for (int p = 0; p < image.ImageDesc.Width * image.ImageDesc.Height; ++p) {
            const GifColorType c = map->Colors[image.RasterBits[p]];
            pixels.push_back(Colour(c.Red, c.Green, c.Blue));
        }
        read.Pixels.push_back(std::move(pixels));
        // The repeat count sits in the block after the NETSCAPE2.0 name, so blocks are examined in
        // pairs. Its bytes 1 and 2 are the count, low byte first: 1, 5, 0 gives 5.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3)
                read.Loops = data.Bytes[1] | (data.Bytes[2] << 8);
        }
    }
    DGifCloseFile(gif, &error);
    return read;
}

TAnimationRead ReadWebP(const std::string& path)
{
    TAnimationRead read;
    const std::string bytes = ReadFileBytes(path);
    // WebPData only points into bytes, which must therefore outlive both the demuxer and the
    // decoder.
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
    if (!demux) {
        read.Error = "not a WebP file";
        return read;
    }
    read.Frames = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT));
    read.Loops = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT));
    read.Width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    read.Height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    WebPIterator frame;
    // Frame numbers start at 1 here; 0 would ask for the last frame.
    if (WebPDemuxGetFrame(demux.get(), 1, &frame)) {
        do
            read.DelaysMs.push_back(frame.duration);
        while (WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
    }

    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                         WebPAnimDecoderDelete);
    if (!decoder) {
        read.Error = "libwebp cannot decode the animation";
        return read;
    }
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    // The decoder owns the rgba buffer and reuses it for the next frame, so each canvas is copied
    // out at once.
    while (WebPAnimDecoderHasMoreFrames(decoder.get()) && WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
        std::vector<std::uint32_t> pixels;
        // Four bytes per pixel, with alpha left out: pixel 2 takes its colour from bytes 8, 9 and
        // 10.
        for (int p = 0; p < read.Width * read.Height; ++p)
            pixels.push_back(Colour(rgba[4 * p], rgba[4 * p + 1], rgba[4 * p + 2]));
        read.Pixels.push_back(std::move(pixels));
    }
    return read;
}
