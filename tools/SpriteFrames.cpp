/*
 * Does the work on pixels, names and layouts for the sprite commands, in memory and without
 * touching files. For an export, FrameOfSprite turns 16-bit pixels into the colours shown and
 * LayOutSheet places them on a sheet. For an import, TS16Builder takes frames one at a time, maps
 * each colour to the nearest pixel and keeps running totals against the format's limits. Both
 * directions rest on one rule: a pixel of 0 is transparent, so an opaque colour from a picture
 * with alpha must not end up as 0.
 */
#include "tools/SpriteFrames.h"

#include "art/Suggest.h"
#include "checks/PartSetCheck.h"
#include "partset/Parts.h"
#include "platform/Exception.h"
#include "platform/TBitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The levels a channel can show: red and blue always five bits widened; green six
// bits widened, or in a 5-5-5 file five bits that the editor widens as six. Widened
// as the editor and render widen them, so that an exported colour is the one shown.
enum TChannel { Five, Six, FiveAsSix, ChannelKinds };

// FiveAsSix has 32 levels like Five; it differs only in how they are shown.
int LevelCount(TChannel kind)
{
    return kind == Six ? 64 : 32;
}

int Shown(TChannel kind, int level)
{
    switch (kind) {
    case Five: return Widen5(level);
    case Six: return Widen6(level);
    // A five-bit green level is doubled to a six-bit one before widening, so level 3 is shown as
    // six-bit level 6.
    default: return Widen6(2 * level);
    }
}

// For each kind and 8-bit value, the level whose shown value is nearest (the lower
// one at a tie).
const std::array<std::array<std::uint8_t, 256>, ChannelKinds>& NearestLevels()
{
    // Built on the first call and kept, so the search through the levels is not repeated for each
    // pixel.
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, ChannelKinds> levels{};
        for (int kind = 0; kind < ChannelKinds; ++kind)
            for (int v = 0; v < 256; ++v) {
                int best = 0;
                // The strict comparison keeps the lower level when two are equally near.
                for (int level = 1; level < LevelCount(TChannel(kind)); ++level)
                    if (std::abs(Shown(TChannel(kind), level) - v) < std::abs(Shown(TChannel(kind), best) - v))
                        best = level;
                levels[std::size_t(kind)][std::size_t(v)] = static_cast<std::uint8_t>(best);
            }
        return levels;
    }();
    return table;
}

// Expects levels that fit their fields; nothing is masked. Red 31 alone gives 0x7C00 in 5-5-5 and
// 0xF800 in 5-6-5.
std::uint16_t Pack(int red, int green, int blue, bool is555)
{
    return static_cast<std::uint16_t>(is555 ? (red << 10) | (green << 5) | blue : (red << 11) | (green << 5) | blue);
}

} // namespace

std::uint32_t ShownColour(std::uint16_t pixel, bool is555)
{
    // The colour form is red + 256 x green + 65536 x blue; this is 0xRRGGBB.
    const std::uint32_t c = ColourFrom565(is555 ? ConvertTo565(pixel) : pixel);
    // Swaps red and blue and leaves green in the middle: 0x0000FF, full red in the colour form,
    // becomes 0xFF0000.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Each channel is looked up by itself, and bits above the lowest 24 are ignored. Black and colours
// close to it give 0, which reads as transparent.
std::uint16_t NearestPixel(std::uint32_t colour, bool is555)
{
    const auto& levels = NearestLevels();
    return Pack(levels[Five][(colour >> 16) & 0xFF], levels[is555 ? FiveAsSix : Six][(colour >> 8) & 0xFF],
                levels[Five][colour & 0xFF], is555);
}

std::uint16_t NearestVisiblePixel(std::uint32_t colour, bool is555)
{
    const std::uint16_t nearest = NearestPixel(colour, is555);
    if (nearest != 0)
        return nearest;
    // Every channel sits at level 0, the nearest to it; the nearest colour that is not
    // 0 raises the one channel whose first level up adds least to the distance.
    const TChannel kinds[3] = {is555 ? FiveAsSix : Six, Five, Five};
    // In the order of kinds: green, red, blue. The Pack call at the end relies on the same order.
    const int values[3] = {int(colour >> 8) & 0xFF, int(colour >> 16) & 0xFF, int(colour) & 0xFF};
    int best = 0;
    long bestCost = 0;
    for (int c = 0; c < 3; ++c) {
        const long up = Shown(kinds[c], 1);
        // The change in squared distance when the channel goes from 0 to up: (up - v)² - v² = up²
        // - 2 x up x v. With up 8 and v 3 that is 25 - 9 = 16, the same as 64 - 48.
        const long cost = up * up - 2 * up * values[c];
        // The first channel sets the mark, and at a tie the earlier one stays, green before red
        // before blue.
        if (c == 0 || cost < bestCost)
            best = c, bestCost = cost;
    }
    // The comparisons serve as levels 0 or 1, so exactly one channel is raised. Green gives pixel
    // 32, blue 1.
    return Pack(best == 1, best == 0, best == 2, is555);
}

TRgbaFrame FrameOfSprite(const TS16Sprite& sprite, bool is555)
{
    TRgbaFrame frame{sprite.Width, sprite.Height, std::vector<std::uint32_t>(sprite.Pixels.size())};
    for (std::size_t i = 0; i < sprite.Pixels.size(); ++i) {
        const std::uint16_t p = sprite.Pixels[i];
        // What the editor draws as transparent: 0 once the file is in 5-6-5 form.
        const bool transparent = (is555 ? ConvertTo565(p) : p) == 0;
        // Transparent pixels become 0 throughout, colour included; the others get full alpha, as a
        // sprite has nothing in between.
        frame.Pixels[i] = transparent ? 0 : 0xFF000000u | ShownColour(p, is555);
    }
    return frame;
}

// Changes nothing, so it can be asked with a size from a picture's header or a sheet's JSON before
// memory is spent on pixels.
void TS16Builder::CheckRoom(int width, int height, const std::string& name) const
{
    if (width > MaxSpriteSide || height > MaxSpriteSide)
        throw Exception(name + " is " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels; a sprite is at most " + std::to_string(MaxSpriteSide) + " pixels a side");
    // The next sprite's index is the number already held, so a full file is one that holds
    // MaxSpriteCount.
    if (FLayout.Sprites.size() >= std::size_t(MaxSpriteCount))
        throw Exception(name + " would be sprite " + std::to_string(FLayout.Sprites.size()) +
                        "; an S16 file holds at most " + std::to_string(MaxSpriteCount) + " sprites");
    // Two bytes a pixel: a sprite of 100 x 50 adds 10000 bytes to those already counted.
    if (FPixelBytes + 2 * std::uint64_t(width) * std::uint64_t(height) > MaxS16PixelBytes)
        throw Exception(name + " makes the sprites larger than the editor reads from one S16 file (" +
                        std::to_string(MaxS16PixelBytes / 1024) + " KiB of pixels)");
}

void TS16Builder::Add(const TRgbaFrame& frame, const std::string& name)
{
    CheckRoom(frame.Width, frame.Height, name);
    const bool is555 = FLayout.Flags == 0;
    // The pixels start as 0, so the loop can simply skip the transparent ones. CheckRoom has run
    // before the sides are narrowed to 16 bits.
    TS16SpriteLayout sprite{static_cast<std::uint16_t>(frame.Width), static_cast<std::uint16_t>(frame.Height),
                            std::vector<std::uint16_t>(frame.Pixels.size()), 0};
    // Counts once for each frame without alpha, and keeps the name of the first.
    if (!frame.HasAlpha && BlackTransparent++ == 0)
        FirstBlackTransparent = name;
    for (std::size_t i = 0; i < frame.Pixels.size(); ++i) {
        const std::uint32_t argb = frame.Pixels[i];
        // Alpha is cut in the middle: 127 becomes transparent, 128 opaque.
        if ((argb >> 24) < 128)
            continue; // transparent: 0
        const std::uint16_t nearest = NearestPixel(argb & 0xFFFFFF, is555);
        // Without an alpha channel there is no other mark for transparency, so colours that map to
        // 0 stay 0.
        if (!frame.HasAlpha) {
            sprite.Pixels[i] = nearest;
            continue;
        }
        // This pixel is opaque, so it is given the nearest colour that is not 0 and counted. The
        // first one's place comes from its position: in a frame 10 wide, pixel 23 is at 3, 2.
        sprite.Pixels[i] = nearest != 0 ? nearest : NearestVisiblePixel(argb & 0xFFFFFF, is555);
        if (nearest == 0 && Blackened++ == 0)
            FirstBlackened = "sprite " + std::to_string(FLayout.Sprites.size()) + " (" + name + ") at " +
                             std::to_string(i % std::size_t(frame.Width)) + ", " +
                             std::to_string(i / std::size_t(frame.Width));
    }
    FPixelBytes += 2 * std::uint64_t(sprite.Pixels.size());
    FLayout.Sprites.push_back(std::move(sprite));
}

// Pads to the width of the last index, so that names sort like numbers: 10 sprites give 0.png to
// 9.png, 11 give 00.png to 10.png.
std::string FrameFileName(int index, int count)
{
    const std::size_t digits = std::to_string(std::max(count - 1, 0)).size();
    std::string name = std::to_string(index);
    // Without this test a longer name would make the unsigned difference wrap around to a huge
    // count.
    if (name.size() < digits)
        name.insert(0, digits - name.size(), '0');
    return name + ".png";
}

std::optional<int> FrameIndexOfName(const std::string& name)
{
    const std::string stem = name.substr(0, name.rfind('.'));
    // Nine digits are at most 999999999, which an int holds, so stoi cannot overflow. Leading
    // zeros are accepted: 007.png is 7.
    if (stem.empty() || stem.size() > 9 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(stem);
}

// Packs sprites from left to right without gaps, each row as high as its highest sprite. With 2
// columns, sprites of 10 x 5, 20 x 8 and 15 x 4 go to (0, 0), (10, 0) and (0, 8) on a sheet of 30
// x 12.
TSheetLayout LayOutSheet(const TS16File& file, int columns)
{
    TSheetLayout sheet;
    std::int64_t x = 0, y = 0, rowHeight = 0;
    for (int i = 0; i < file.Count(); ++i) {
        if (columns > 0 && i > 0 && i % columns == 0) {
            y += rowHeight;
            x = rowHeight = 0;
        }
        const TS16Sprite& s = file.GetSprite(i);
        sheet.Cells.push_back({int(x), int(y), s.Width, s.Height});
        x += s.Width;
        rowHeight = std::max<std::int64_t>(rowHeight, s.Height);
        sheet.Width = std::max(sheet.Width, x);
    }
    // The loop adds a row's height when the next row begins, so the last row's is still missing
    // here.
    sheet.Height = y + rowHeight;
    return sheet;
}

std::optional<int> PartOfFileName(const std::string& fileName)
{
    // The length is tested first, so that a short name is not passed to IsPartKey as if it were a
    // whole key.
    if (fileName.size() < 4 || !IsPartKey(fileName.substr(0, 4)))
        return std::nullopt;
    return fileName[0] - 'a';
}

// An empty text means that the count fits.
std::string SpriteCountProblem(int part, int count)
{
    const int needed = SpriteCount(part);
    if (count == needed)
        return {};
    return std::string("a ") + PartNames[std::size_t(part)] + " file needs " + std::to_string(needed) + " sprites" +
           (part == Head ? " (each pose slot awake and asleep for each of the six emotions)"
                         : " (one for each pose slot)") +
           ", not " + std::to_string(count);
}

std::vector<std::string> SizeDifferences(const TS16FileLayout& made, const std::vector<std::string>& names,
                                         const TS16File& like, const std::string& likeName)
{
    std::vector<std::string> warnings;
    if (std::size_t(like.Count()) != made.Sprites.size())
        warnings.push_back(std::to_string(made.Sprites.size()) + " sprites where " + likeName + " has " +
                           std::to_string(like.Count()));
    // After a difference in count, the sprites both files have are still compared, so one run
    // shows every size that differs.
    for (std::size_t i = 0; i < made.Sprites.size() && i < std::size_t(like.Count()); ++i) {
        const TS16SpriteLayout& m = made.Sprites[i];
        const TS16Sprite& l = like.GetSprite(int(i));
        if (m.Width != l.Width || m.Height != l.Height)
            warnings.push_back("sprite " + std::to_string(i) + " (" + names[i] + ") is " + std::to_string(m.Width) +
                               " x " + std::to_string(m.Height) + " pixels; in " + likeName + " it is " +
                               std::to_string(l.Width) + " x " + std::to_string(l.Height));
    }
    return warnings;
}

bool DrawingsDiffer(const TS16File& before, const TS16File& after, int part)
{
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        const int index = ArtSpriteIndex(part, slot);
        // Where a file has no sprite for this slot, the earlier slots have matched and the numbers
        // of sprites decide.
        if (index >= before.Count() || index >= after.Count())
            return before.Count() != after.Count();
        const TS16Sprite &a = before.GetSprite(index), &b = after.GetSprite(index);
        // The sides are compared first, because std::equal walks b's pixels by a's count. Only
        // transparency counts: a pixel going from 5 to 9 is no difference, from 5 to 0 it is.
        if (a.Width != b.Width || a.Height != b.Height ||
            !std::equal(a.Pixels.begin(), a.Pixels.end(), b.Pixels.begin(),
                        [](std::uint16_t p, std::uint16_t q) { return (p == 0) == (q == 0); }))
            return true;
    }
    return false;
}
