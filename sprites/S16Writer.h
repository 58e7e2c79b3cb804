#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One sprite as an S16 file declares it. Pixels are written as given, and only as
// many as are given: a short list makes a file whose pixel data end early.
struct TS16SpriteLayout {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::vector<std::uint16_t> Pixels;
    std::uint32_t Offset = 0; // the directory value the reader skips
};

struct TS16FileLayout {
    TS16FileLayout(std::uint32_t flags = 1, std::vector<TS16SpriteLayout> sprites = {})
        : Flags(flags), Sprites(std::move(sprites))
    {
    }

    std::uint32_t Flags; // bit 0 set: 5-6-5
    std::vector<TS16SpriteLayout> Sprites;
    // The sprite count written in the header; by default the number of sprites.
    std::optional<std::uint16_t> Count;
    // Cut the file short after this many bytes.
    std::optional<std::size_t> CutAt;
};

class TS16File;

// The bytes of an S16 file.
std::string BuildS16(const TS16FileLayout& layout);
// Writes BuildS16(layout) to path; raises EInOutError on failure.
void WriteS16(const std::string& path, const TS16FileLayout& layout);
// Writes BuildS16(layout) to path all or nothing, as the editor saves: a temporary
// file beside it renamed into place, so that a file watcher sees one whole change
// and a failure leaves the old file (or none) behind. Raises EInOutError.
void SaveS16(const std::string& path, const TS16FileLayout& layout);
// The layout that writes file back: its form in the flags, its sprites' sizes and
// pixels as they are held.
TS16FileLayout LayoutOf(const TS16File& file);
// A sprite of one colour.
TS16SpriteLayout FlatSprite(std::uint16_t width, std::uint16_t height, std::uint16_t pixel);
