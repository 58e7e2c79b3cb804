// The animated-file writers: GIF and WebP files read back with the libraries
// that wrote them.
#include "tools/AnimationFile.h"

#include "platform/Exception.h"
#include "tests/support/TempDir.h"

#if ATT_HAVE_ANIMATED_FILES
#include "tests/support/AnimationRead.h"
#endif

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Frame index: a black canvas with a block of its own colour moving right.
constexpr std::uint32_t Colours[] = {0x2040F0, 0x30C020, 0xE0E0E0};
// Replaces the canvas with a black 12 x 5 one and draws a 4 x 3 block starting at column 3 *
// index, so frame 2 covers columns 6 to 9. Index 3 would reach column 12, past the right edge. The
// test uses it both as the encoder's source and to make the expected pixels.
void DrawMovingBlock(std::size_t index, TBitmap& canvas)
{
    canvas = TBitmap(12, 5, TPixelFormat::pf24bit);
    canvas.Fill(0);
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            canvas.SetPixel(static_cast<int>(index) * 3 + x, y, Colours[index % 3]);
}

} // namespace

#if ATT_HAVE_ANIMATED_FILES

TEST(AnimationFile, GifAndWebPReadBackWithFramesDelaysLoopsAndPixels)
{
    TTempDir dir;
    struct TCase {
        bool Gif;
        int Fps, Loops;
        std::vector<int> DelaysMs;
        // The value the reader reports, which for GIF is not always the Loops asked for: 2 reads
        // back as 1, and 1 as -1. In the WebP cases both are equal.
        int LoopsRead;
    };
    // The uneven delays fit rounding each frame's end time, which keeps the total from drifting.
    // GIF counts hundredths of a second: at 8 fps the ends 12.5, 25 and 37.5 become 13, 25 and 38,
    // giving 130, 120 and 130 ms. WebP counts milliseconds: at 30 fps the ends 33, 67 and 100 give
    // 33, 34 and 33.
    const TCase cases[] = {
        {true, 10, 0, {100, 100, 100}, 0}, {true, 8, 2, {130, 120, 130}, 1}, {true, 4, 1, {250, 250, 250}, -1},
        {false, 8, 0, {125, 125, 125}, 0}, {false, 30, 5, {33, 34, 33}, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Gif ? "GIF" : "WebP") + " " + std::to_string(c.Fps));
        const std::size_t frames = c.DelaysMs.size();
        const TAnimationHeader header{12, 5, frames, c.Fps, c.Loops};
        const std::string path = dir.File(c.Gif ? "a.gif" : "a.webp");
        const std::string bytes = c.Gif ? EncodeGif(header, DrawMovingBlock) : EncodeWebP(header, DrawMovingBlock);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the reader opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        const TAnimationRead read = c.Gif ? ReadGif(path) : ReadWebP(path);
        ASSERT_EQ(read.Error, "");
        EXPECT_EQ(read.Frames, static_cast<int>(frames));
        EXPECT_EQ(read.Width, 12);
        EXPECT_EQ(read.Height, 5);
        EXPECT_EQ(read.DelaysMs, c.DelaysMs);
        EXPECT_EQ(read.Loops, c.LoopsRead);
        // Stops the test here on a wrong count, since the loop below indexes Pixels by frame.
        ASSERT_EQ(read.Pixels.size(), frames);
        // Three colours and black fit any palette: both formats give the frames
        // back exactly.
        for (std::size_t i = 0; i < frames; ++i) {
            TBitmap frame;
            DrawMovingBlock(i, frame);
            // Counting gives one failure per frame instead of one for each of its 60 pixels.
            int mismatches = 0;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 12; ++x)
                    mismatches += read.Pixels[i][static_cast<std::size_t>(y * 12 + x)] != frame.GetPixel(x, y);
            EXPECT_EQ(mismatches, 0) << "frame " << i;
        }
    }
}

TEST(AnimationFile, SizesBeyondTheFormatAreRefused)
{
    EXPECT_TRUE(CanWriteGif());
    EXPECT_TRUE(CanWriteWebP());
    // Fails the test if called, so the size must be refused before a frame is requested.
    const TFrameSource never = [](std::size_t, TBitmap&) { FAIL() << "no frame is drawn for a refused size"; };
    // GIF stores each side in 16 bits, at most 65535, and WebP allows at most 16383 pixels a side.
    // The last case has a valid size but no frames.
    EXPECT_THROW(EncodeGif({70000, 4, 2, 10, 0}, never), Exception);
    EXPECT_THROW(EncodeWebP({20000, 4, 2, 10, 0}, never), Exception);
    EXPECT_THROW(EncodeWebP({4, 4, 0, 10, 0}, never), Exception);
}

#else

// A build without the libraries says so instead of writing a file.
TEST(AnimationFile, WithoutTheLibrariesNothingIsWritten)
{
    EXPECT_FALSE(CanWriteGif());
    EXPECT_FALSE(CanWriteWebP());
    const TFrameSource never = [](std::size_t, TBitmap&) { FAIL(); };
    EXPECT_THROW(EncodeGif({4, 4, 1, 10, 0}, never), Exception);
    EXPECT_THROW(EncodeWebP({4, 4, 1, 10, 0}, never), Exception);
}

#endif
