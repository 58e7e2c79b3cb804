#include "sprites/unitS16Handler.h"

#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Reads the little-endian fields of an S16 file; every read is checked.
class TByteSource {
  public:
    explicit TByteSource(std::FILE* file) : FFile(file) {}

    std::uint16_t ReadLE16()
    {
        unsigned char b[2];
        ReadExactly(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }

    std::uint32_t ReadLE32()
    {
        unsigned char b[4];
        ReadExactly(b, 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }

    // Fills as many of the pixels as the file still holds; the rest stay as they are.
    // A file that ends inside a pixel gives that pixel its low byte. Reads through
    // a small buffer, so that a file declaring a large sprite costs no second buffer
    // of that size on top of the sprite's own.
    void ReadPixels(std::vector<std::uint16_t>& pixels)
    {
        unsigned char bytes[64 * 1024];
        std::size_t done = 0;
        while (done < pixels.size()) {
            const std::size_t want = std::min(sizeof bytes / 2, pixels.size() - done);
            const std::size_t gotBytes = std::fread(bytes, 1, want * 2, FFile);
            const std::size_t got = gotBytes / 2;
            for (std::size_t i = 0; i < got; ++i)
                pixels[done + i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            if (gotBytes % 2 != 0)
                pixels[done + got] = bytes[gotBytes - 1];
            done += got;
            if (got < want)
                return;
        }
    }

  private:
    void ReadExactly(unsigned char* buffer, std::size_t count)
    {
        if (std::fread(buffer, 1, count, FFile) != count)
            throw EInOutError("Read beyond end of file");
    }

    std::FILE* FFile;
};

} // namespace

std::uint16_t ConvertTo565(std::uint16_t p)
{
    return static_cast<std::uint16_t>((p & 0x001F) + ((p & 0x03E0) << 1) + ((p & 0x7C00) << 1));
}

std::uint16_t ConvertTo555(std::uint16_t p)
{
    std::uint16_t g = static_cast<std::uint16_t>((p & 0x07C0) >> 1);
    // A six-bit green of 1 would vanish in five bits; keep it visible.
    if ((p & 0x07E0) != 0 && g == 0)
        g = 0x0020;
    return static_cast<std::uint16_t>((p & 0x001F) + g + ((p & 0xF800) >> 1));
}

std::int32_t Scale5(std::int32_t v)
{
    return static_cast<std::int32_t>(std::lround(v * 255.0 / 31.0));
}

std::int32_t Scale6(std::int32_t v)
{
    return static_cast<std::int32_t>(std::lround(v * 255.0 / 63.0));
}

std::int32_t MakeColour(std::int32_t r, std::int32_t g, std::int32_t b)
{
    return r + 256 * g + 65536 * b;
}

void TS16Sprite::SetWidth(std::uint16_t w)
{
    Width = w;
    Pixels.assign(std::size_t{Width} * Height, 0);
}

void TS16Sprite::SetHeight(std::uint16_t h)
{
    Height = h;
    Pixels.assign(std::size_t{Width} * Height, 0);
}

void TS16Sprite::SetFormat(bool to555)
{
    if (to555 == Is555)
        return;
    for (std::uint16_t& p : Pixels)
        p = to555 ? ConvertTo555(p) : ConvertTo565(p);
    Is555 = to555;
}

std::int32_t TS16Sprite::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (x > std::int32_t{Width} - 1)
        throw ESpriteError("Pixel Reference off right of image");
    if (y > std::int32_t{Height} - 1)
        throw ESpriteError("Pixel Reference Off bottom of image");
    if (x < 0 || y < 0)
        throw ESpriteError("Negative Pixel Reference in Sprite Access");
    const std::uint16_t p = Pixels[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)];
    if (!Is555)
        return MakeColour(Scale5((p & 0xF800) >> 11), Scale6((p & 0x07E0) >> 5), Scale5(p & 0x001F));
    return MakeColour(Scale5((p & 0x7C00) >> 10), Scale5((p & 0x03E0) >> 5), Scale5(p & 0x001F));
}

void TS16File::Clear()
{
    Sprites.clear();
    Is555 = false;
}

TS16Sprite& TS16File::GetSprite(std::int32_t index)
{
    if (index < 0 || index >= Count())
        throw ESpriteError("List Index Out of Bounds");
    return *Sprites[static_cast<std::size_t>(index)];
}

const TS16Sprite& TS16File::GetSprite(std::int32_t index) const
{
    return const_cast<TS16File*>(this)->GetSprite(index);
}

void TS16File::SetFormat(bool to555)
{
    Is555 = to555;
    for (auto& sprite : Sprites)
        sprite->SetFormat(to555);
}

void TS16File::LoadFromFile(const std::string& path, std::uint64_t maxPixelBytes)
{
    Clear();
    // A name that exists but is no file (a folder) fails here like any other open.
    TFileHandle file = OpenFileForReading(path);
    if (!file)
        throw ESpriteError("Unable to open file " + path);
    TByteSource source(file.get());

    const std::uint32_t flags = source.ReadLE32();
    const std::uint16_t count = source.ReadLE16();
    Is555 = (flags & 1) == 0;

    std::uint64_t declaredBytes = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // The sprite joins the list before its entry is read: an entry cut short
        // leaves it there with the sizes read so far.
        Sprites.push_back(std::make_unique<TS16Sprite>());
        TS16Sprite& sprite = *Sprites.back();
        source.ReadLE32(); // an offset the reader does not need: blocks follow each other
        sprite.SetWidth(source.ReadLE16());
        const std::uint16_t height = source.ReadLE16();
        declaredBytes += std::uint64_t{sprite.Width} * height * 2;
        // Refused like a buffer that cannot be allocated, before allocating it.
        if (declaredBytes > maxPixelBytes)
            throw EInOutError("Sprite file " + path + " declares more pixel data than a sprite file can hold");
        sprite.SetHeight(height);
        sprite.Is555 = Is555;
    }

    // A file whose pixel data end early still loads: the pixels it does not
    // supply stay black.
    for (auto& sprite : Sprites)
        source.ReadPixels(sprite->Pixels);
}
