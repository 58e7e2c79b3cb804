/*
 * Checks how bitmaps keep colours, change format and size, and are written to disk. Colours are
 * passed as one number with red in the lowest byte and blue in the third, whether a pixel is held
 * in 16 or 24 bits. Random pictures are saved and read again by Qt, so a mistake shared by our own
 * reading and writing could not hide. The last test asks only whether a scaled size is allowed and
 * needs no picture.
 */
#include "platform/Exception.h"
#include "platform/TBitmap.h"

#include "tests/support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>

namespace {

// A picture of pseudo-random colours, already reduced to what the format holds.
TBitmap RandomPicture(int width, int height, TPixelFormat format, unsigned seed)
{
    // The seed fixes the sequence, so a failing picture comes out the same on the next run.
    // SetPixel does the reduction, and reading the bitmap back therefore gives what the file
    // should hold.
    TBitmap bitmap(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, random() & 0xFFFFFF);
    return bitmap;
}

void ExpectSameAsQImage(const TBitmap& bitmap, const QImage& image)
{
    // Qt gives a null image for a file it cannot read. These ASSERTs leave only this helper, so
    // the first wrong pixel ends the comparison but not the calling test.
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), bitmap.Width());
    ASSERT_EQ(image.height(), bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const QRgb q = image.pixel(x, y);
            // QRgb has red in its third byte, so the channels are put in our order: red 0x56,
            // green 0x34 and blue 0x12 become 0x123456.
            const std::uint32_t colour = qRed(q) | (qGreen(q) << 8) | (qBlue(q) << 16);
            // Qt widens 5 and 6 bits by shifting alone, so 16-bit pictures are compared
            // in the bits the file holds.
            if (bitmap.PixelFormat() == TPixelFormat::pf16bit)
                ASSERT_EQ(ColourTo565(colour), ColourTo565(bitmap.GetPixel(x, y))) << "pixel " << x << "," << y;
            else
                ASSERT_EQ(colour, bitmap.GetPixel(x, y)) << "pixel " << x << "," << y;
        }
}

} // namespace

TEST(TBitmap, ColourFormRoundTripsAndReducesTo565)
{
    TBitmap b16(2, 1, TPixelFormat::pf16bit);
    b16.SetPixel(0, 0, 0x0000FF); // pure red
    b16.SetPixel(1, 0, 0x123456);
    EXPECT_EQ(b16.GetPixel(0, 0), 0x0000FFu);
    // red 0x56 keeps 5 bits (0x50) and replicates them (0x52); green 0x34 keeps 6 bits
    // exactly; blue 0x12 becomes 0x10.
    EXPECT_EQ(b16.GetPixel(1, 0), 0x103452u);
    // The order turns round: red is the lowest byte of a colour but the top five bits of a 16-bit
    // pixel.
    EXPECT_EQ(ColourTo565(0x0000FF), 0xF800);
    EXPECT_EQ(ColourTo565(0x00FF00), 0x07E0);
    EXPECT_EQ(ColourTo565(0xFF0000), 0x001F);
    TBitmap b24(1, 1, TPixelFormat::pf24bit);
    b24.SetPixel(0, 0, 0x123456);
    EXPECT_EQ(b24.GetPixel(0, 0), 0x123456u);
    const std::uint8_t* row = b24.ScanLine(0);
    EXPECT_EQ(row[0], 0x12); // blue first, as in a Windows bitmap
    EXPECT_EQ(row[2], 0x56);
}

TEST(TBitmap, WideningReplicatesBits)
{
    struct Case {
        std::uint16_t pixel;
        std::uint32_t colour;
    };
    // In the last pair each channel holds 1. Red and blue widen to 1 << 3 = 8 and green to 1 << 2
    // = 4, and the repeated top bits are still 0. The full values must reach 255, which shifting
    // alone would miss: 31 << 3 is 248.
    const Case cases[] = {{0xF800, 0x0000FF}, {0x07E0, 0x00FF00}, {0x001F, 0xFF0000},
                          {0xFFFF, 0xFFFFFF}, {0x0000, 0x000000}, {0x0821, 0x080408}};
    for (const Case& c : cases) {
        TBitmap b(1, 1, TPixelFormat::pf16bit);
        // The pixel is written as bytes, low byte first, so that widening is tested without going
        // through SetPixel.
        b.ScanLine(0)[0] = static_cast<std::uint8_t>(c.pixel);
        b.ScanLine(0)[1] = static_cast<std::uint8_t>(c.pixel >> 8);
        b.SetPixelFormat(TPixelFormat::pf24bit);
        EXPECT_EQ(b.GetPixel(0, 0), c.colour) << std::hex << c.pixel;
        b.SetPixelFormat(TPixelFormat::pf16bit);
        EXPECT_EQ(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8), c.pixel) << "narrowing back";
    }
}

TEST(TBitmap, FillAssignAndResize)
{
    TBitmap a(3, 2, TPixelFormat::pf24bit);
    a.Fill(0x00FF00);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(a.GetPixel(x, y), 0x00FF00u);
    TBitmap b;
    b.Assign(a);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPixel(2, 1), 0x00FF00u);
    b.SetHeight(5);
    EXPECT_EQ(b.Height(), 5);
    // Row 4 did not exist before the height grew from 2 to 5, and new rows have to be black.
    EXPECT_EQ(b.GetPixel(2, 4), 0u);
    EXPECT_EQ(a.GetPixel(2, 1), 0x00FF00u) << "a copy is independent";
    // The product is 2 to the power 40, whose low 32 bits are all 0. Multiplied in 32 bits, the
    // size would look like an empty picture and get through.
    EXPECT_THROW(b.SetSize(1 << 20, 1 << 20), Exception);
}

TEST(TBitmap, SavedFilesReadBackPixelForPixel)
{
    TTempDir dir;
    // Widths 1..5 cover every row padding.
    for (TPixelFormat format : {TPixelFormat::pf16bit, TPixelFormat::pf24bit})
        for (int width = 1; width <= 5; ++width) {
            // Rows of a bitmap file are filled up to a multiple of 4 bytes. In 24 bits the widths
            // 1 to 5 take 3, 6, 9, 12 and 15 bytes and need 1, 2, 3, 0 and 1 more.
            const TBitmap bitmap = RandomPicture(width, 3, format, 17u * width);
            const std::string path = dir.File("p.bmp");
            bitmap.SaveToFile(path);
            const std::string bytes = ReadFileBytes(path);
            const bool is16 = format == TPixelFormat::pf16bit;
            // Byte 28 holds the bits per pixel and byte 30 the compression. The 3 there announces
            // colour masks, without which a 16-bit bitmap is read as 5-5-5.
            EXPECT_EQ(static_cast<unsigned char>(bytes[28]), is16 ? 16 : 24);
            EXPECT_EQ(static_cast<unsigned char>(bytes[30]), is16 ? 3 : 0) << "compression";
            ExpectSameAsQImage(bitmap, QImage(QString::fromStdString(path), "BMP"));
        }
}

TEST(TBitmap, SaveIntoMissingFolderFailsWithFileName)
{
    TBitmap bitmap(2, 2, TPixelFormat::pf24bit);
    try {
        bitmap.SaveToFile("/nonexistent-folder/x.bmp");
        // FAIL leaves the test if nothing is thrown. An exception of another kind is not caught
        // below and fails the test as well.
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message.find("/nonexistent-folder/x.bmp"), std::string::npos) << e.Message;
    }
}

TEST(TBitmap, ScaledPicturesHaveABudget)
{
    struct Case {
        int Width, Height, ScaledWidth, ScaledHeight;
        bool Refused;
    };
    // The budget is 4096 * 4096 = 16777216 pixels, and it is the product that counts: 4092 squared
    // is 16744464 and passes, 4098 squared is 16793604 and does not. In the last case 2147483647 *
    // 2 would wrap to -2 in 32 bits and look small.
    const Case cases[] = {
        {683, 683, 4098, 4098, true},      // "600%" of a composite just too large
        {682, 682, 4092, 4092, false},     // and of one just small enough
        {4096, 4096, 4096, 4096, false},   // exactly at the budget
        {2048, 2049, 4096, 4098, true},    // a doubled part one row over
        {8192, 8192, 49152, 49152, true},  // the largest composite at "600%"
        {1 << 30, 1, 2147483647, 2, true}, // sizes whose product needs 64 bits
    };
    for (const Case& c : cases) {
        if (!c.Refused) {
            EXPECT_NO_THROW(CheckScaledSize(c.Width, c.Height, c.ScaledWidth, c.ScaledHeight)) << c.ScaledWidth;
            continue;
        }
        try {
            CheckScaledSize(c.Width, c.Height, c.ScaledWidth, c.ScaledHeight);
            // ADD_FAILURE notes the error and goes on to the next case, where FAIL would end the
            // test.
            ADD_FAILURE() << "no error for " << c.ScaledWidth << " x " << c.ScaledHeight;
        } catch (const Exception& e) {
            const std::string sizes = std::to_string(c.ScaledWidth) + " x " + std::to_string(c.ScaledHeight);
            EXPECT_NE(e.Message.find(sizes), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("4096 x 4096"), std::string::npos) << e.Message;
        }
    }
}
