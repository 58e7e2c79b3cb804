/*
 * Converts between fuzz bytes and the state a creature is composed from. DecodeCompose reads
 * fields in a fixed order with no separators, and EncodeCompose writes that order, so a field
 * added to one has to be added at the same place in the other. Pixel colours are not part of the
 * input: Pixel derives them from part, sprite and position. The encoder takes sprite sizes from
 * its caller, not from the manager's sprite files.
 */
#include "fuzz/FuzzCompose.h"

#include "fuzz/FuzzBytes.h"

namespace {

// Sprite colours: a pattern with black (transparent) holes.
std::uint16_t Pixel(int part, int i, int x, int y)
{
    // Part 1, sprite 2 gives 0x1082 + 2 = 0x1084, and a hole wherever x + y divides by 3. Outside
    // the holes the value is never 0.
    return (x + y) % 3 == 0 ? 0 : static_cast<std::uint16_t>(0x0841 * (part + 1) + i);
}

} // namespace

void DecodeCompose(std::string_view bytes, TAttManager& manager)
{
    TFuzzReader in(bytes);
    manager.PoseString.clear();
    for (int i = 0; i < 15; ++i)
        manager.PoseString.push_back(static_cast<char>(in.Byte()));
    // Taken without a modulus, as is CurrentPart, so values up to 255 reach the composer.
    manager.Emotion = in.Byte();
    const std::uint8_t flags = in.Byte();
    manager.Awake = (flags & 1) != 0;
    manager.Hilite = (flags & 2) != 0;
    manager.SpotLite = (flags & 4) != 0;
    manager.CurrentPart = in.Byte();
    const int shown = in.Byte() | (in.Byte() << 8);
    for (int part = 0; part < PartCount; ++part)
        manager.DisplayParts[static_cast<std::size_t>(part)] = (shown >> part & 1) != 0;
    for (int part = 0; part < PartCount; ++part) {
        const int count = in.Byte() % (part == 0 ? 128 : 16);
        const int w = in.Byte(), h = in.Byte(), dw = in.Byte(), dh = in.Byte();
        TS16File& file = *manager.SpriteFiles[static_cast<std::size_t>(part)];
        // The manager may still hold sprites from earlier use.
        file.Clear();
        for (int i = 0; i < count; ++i) {
            auto sprite = std::make_unique<TS16Sprite>();
            // With w = 60 and dw = 5 the widths run 60, 1, 6 and repeat. A size of 0 is possible
            // and leaves the sprite without pixels.
            sprite->SetWidth(static_cast<std::uint16_t>((w + i % 3 * dw) % 64));
            sprite->SetHeight(static_cast<std::uint16_t>((h + i % 2 * dh) % 64));
            for (int y = 0; y < sprite->Height; ++y)
                for (int x = 0; x < sprite->Width; ++x)
                    sprite->Pixels[static_cast<std::size_t>(y) * sprite->Width + x] = Pixel(part, i, x, y);
            file.Sprites.push_back(std::move(sprite));
        }
    }
    // Braces evaluate their items from left to right, so X is read before Y.
    for (auto& row : manager.BodyPoints)
        for (TAttPoint& p : row)
            p = {in.Int32(), in.Int32()};
    for (auto& part : manager.PartPoints)
        for (auto& slot : part)
            for (TAttPoint& p : slot)
                p = {in.Int32(), in.Int32()};
}

std::string EncodeCompose(const TAttManager& manager, const std::array<TComposeSprites, PartCount>& sprites)
{
    std::string out = manager.PoseString;
    // A shorter pose is padded with zero bytes and a longer one cut, because Emotion has to land
    // at byte 15.
    out.resize(15, '\0');
    out.push_back(static_cast<char>(manager.Emotion));
    out.push_back(static_cast<char>((manager.Awake ? 1 : 0) | (manager.Hilite ? 2 : 0) | (manager.SpotLite ? 4 : 0)));
    out.push_back(static_cast<char>(manager.CurrentPart));
    int shown = 0;
    for (int part = 0; part < PartCount; ++part)
        shown |= manager.DisplayParts[static_cast<std::size_t>(part)] ? 1 << part : 0;
    out.push_back(static_cast<char>(shown & 0xFF));
    out.push_back(static_cast<char>(shown >> 8));
    // Each value keeps its low byte only, and the decoder reduces the count further: 20 sprites
    // for a part other than the head read back as 4.
    for (const TComposeSprites& s : sprites)
        for (int v : {s.Count, s.Width, s.Height, s.StepWidth, s.StepHeight})
            out.push_back(static_cast<char>(v));
    for (const auto& row : manager.BodyPoints)
        for (const TAttPoint& p : row) {
            PutInt32(out, p.X);
            PutInt32(out, p.Y);
        }
    for (const auto& part : manager.PartPoints)
        for (const auto& slot : part)
            for (const TAttPoint& p : slot) {
                PutInt32(out, p.X);
                PutInt32(out, p.Y);
            }
    return out;
}
