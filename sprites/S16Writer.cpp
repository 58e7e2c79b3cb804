/*
 * Serialises a sprite layout into S16 bytes and puts them on disk. BuildS16 assembles the whole
 * image in memory, so WriteS16 and SaveS16 differ only in how the finished bytes reach the path.
 * LayoutOf and FlatSprite produce layouts that can be passed to them.
 */
#include "sprites/S16Writer.h"

#include "platform/SafeSave.h"
#include "sprites/unitS16Handler.h"

#include <fstream>

namespace {

void PutLE16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutLE32(std::string& out, std::uint32_t v)
{
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

} // namespace

std::string BuildS16(const TS16FileLayout& layout)
{
    std::string out;
    PutLE32(out, layout.Flags);
    PutLE16(out, layout.Count.value_or(static_cast<std::uint16_t>(layout.Sprites.size())));
    // Counts the sprites present, not the declared Count: two sprites put the first pixels at 6 +
    // 8 * 2 = 22.
    std::uint32_t offset = S16HeaderSize + S16DirectoryEntrySize * static_cast<std::uint32_t>(layout.Sprites.size());
    for (const TS16SpriteLayout& sprite : layout.Sprites) {
        PutLE32(out, sprite.Offset ? sprite.Offset : offset);
        PutLE16(out, sprite.Width);
        PutLE16(out, sprite.Height);
        // Advances by the declared size, whatever Pixels holds: a 10 x 8 sprite adds 160 bytes.
        offset += 2u * sprite.Width * sprite.Height;
    }
    for (const TS16SpriteLayout& sprite : layout.Sprites)
        for (std::uint16_t p : sprite.Pixels)
            PutLE16(out, p);
    // A cut at or beyond the end changes nothing, so the file is never padded.
    if (layout.CutAt && *layout.CutAt < out.size())
        out.resize(*layout.CutAt);
    return out;
}

void WriteS16(const std::string& path, const TS16FileLayout& layout)
{
    const std::string bytes = BuildS16(layout);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw EInOutError("Cannot write " + path);
}

void SaveS16(const std::string& path, const TS16FileLayout& layout)
{
    SaveFiles({{path, BuildS16(layout)}});
}

TS16FileLayout LayoutOf(const TS16File& file)
{
    // Matches LoadFromFile, which takes a clear bit 0 as 5-5-5.
    TS16FileLayout layout(file.Is555 ? 0 : 1);
    layout.Sprites.reserve(file.Sprites.size());
    for (const auto& sprite : file.Sprites)
        layout.Sprites.push_back({sprite->Width, sprite->Height, sprite->Pixels, 0});
    return layout;
}

TS16SpriteLayout FlatSprite(std::uint16_t width, std::uint16_t height, std::uint16_t pixel)
{
    return {width, height, std::vector<std::uint16_t>(std::size_t{width} * height, pixel), 0};
}
