#pragma once

#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"

#include <cstdint>
#include <vector>

// One frame of a played sequence: the creature picture of one pose, and the
// point in it that stays put from frame to frame. Compose places every part
// from the body, so the body's top-left pixel is that point; the canvas around
// it grows and shrinks with the limbs, and aligning frames by their top-left
// corners would make the body jump where nothing moved.
struct TAnimationFrame {
    TBitmap Picture;
    TAttPoint Anchor;
};

// The anchor of the creature picture at percent that TCreaturePicture draws from
// manager's composite, after Compose.
TAttPoint CreatureAnchor(const TAttManager& manager, int percent);
// The anchor of the part picture of part in slot at magnification: the pixel of
// its root link, where it joins its parent; the body's top-left for the body,
// which joins nothing.
TAttPoint PartAnchor(const TAttManager& manager, int part, int slot, int magnification);

// A frame's size and anchor, known from Compose before any picture is scaled.
struct TFrameExtent {
    int Width = 0;
    int Height = 0;
    TAttPoint Anchor;
};
// The extent of the creature picture at percent of manager's composite, after
// Compose.
TFrameExtent CreatureExtent(const TAttManager& manager, int percent);

// Where each frame's picture goes on one canvas that holds them all with their
// anchors on the same pixel.
struct TFrameLayout {
    int Width = 0;
    int Height = 0;
    std::vector<TAttPoint> At; // each frame's top-left on the canvas
};
TFrameLayout LayOutFrames(const std::vector<TFrameExtent>& frames);

// A strip of frames (att-tool animate's .png) holds at most this many pixels:
// 8192 x 8192, eight frames of a large creature at "600%"; more would take
// memory out of proportion to a picture anyone looks at.
inline constexpr std::int64_t MaxStripPixels = std::int64_t{8192} * 8192;
// The strip of layout's frames side by side: black, 24 bits. Raises Exception,
// before anything is allocated, when it would hold more than MaxStripPixels.
TBitmap EmptyStrip(const TFrameLayout& layout);

// Puts picture, frame index of layout, on canvas: at its place on a canvas of
// the layout's size, or in its cell of a strip (cell left = index x
// layout.Width). Pixels go over in their colour form, so a 16-bit picture's
// colours are widened as its PNG file holds them.
void PlaceFrame(const TBitmap& picture, const TFrameLayout& layout, std::size_t index, TBitmap& canvas, bool inStrip);

// Onion skins: the frames before and after the current one, tinted, faint and
// under it. The colours are the usual ones of animation tools: red for what
// came before, green for what comes next.
inline constexpr std::uint32_t OnionBeforeColour = 0x4848FF; // red + 256 x green + 65536 x blue
inline constexpr std::uint32_t OnionAfterColour = 0x48FF48;
// How strongly a skin shows, in 256ths of its tint: faint beside the picture.
inline constexpr int OnionStrength = 112;

// The colour a skin gives a drawn pixel of colour (black, the background, stays
// black): the tint shaded by the pixel's lightness, so lines stay visible, then
// made faint.
std::uint32_t OnionColour(std::uint32_t colour, std::uint32_t tint);

// picture becomes current over the onion skins of before and after (either may
// be null), all three anchored on the same pixel, on a canvas that holds them
// all, in current's pixel format. Where current draws anything but black its
// pixel is taken unchanged; elsewhere the skins show, the brighter of the two in
// each channel where they meet. current itself is not touched, so a picture
// saved from it never holds a skin. Returns where current's top-left lies.
TAttPoint DrawOnionSkins(const TAnimationFrame& current, const TAnimationFrame* before, const TAnimationFrame* after,
                         TBitmap& picture);
