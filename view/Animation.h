#pragma once

#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"
#include "resample/resample.h"
#include "view/CreaturePicture.h"

#include <cstdint>
#include <memory>
#include <string>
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
// which joins nothing. A point so far out that its pixel is beyond 32 bits is
// held at the end of the range: no canvas reaches it either way.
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
// anchors on the same pixel. Raises Exception when that canvas would be wider
// or taller than 32 bits count.
struct TFrameLayout {
    int Width = 0;
    int Height = 0;
    std::vector<TAttPoint> At; // each frame's top-left on the canvas
};
TFrameLayout LayOutFrames(const std::vector<TFrameExtent>& frames);

// A strip of frames (the .png of att-tool animate or of the motion panel's
// export) holds at most this many pixels: 8192 x 8192, eight frames of a large
// creature at "600%"; more would take memory out of proportion to a picture
// anyone looks at.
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
// saved from it never holds a skin. A skin reaches at most as far beyond current
// as the largest of the three pictures is long, so a far-off anchor cannot make
// a canvas of its distance. Returns where current's top-left lies.
TAttPoint DrawOnionSkins(const TAnimationFrame& current, const TAnimationFrame* before, const TAnimationFrame* after,
                         TBitmap& picture);

// While it lives, the manager composes into a composite of its own; when it
// goes, the pose string, every part's slot, sprite and place and the composite
// shown are as they were, whether the composing in between went through or
// failed. Onion skins and exports compose other poses with it, so that what is
// shown and edited never becomes one of theirs.
class TComposedAside {
  public:
    explicit TComposedAside(TAttManager& manager);
    ~TComposedAside();
    TComposedAside(const TComposedAside&) = delete;
    TComposedAside& operator=(const TComposedAside&) = delete;
    // The composite that was shown, and its body's place.
    const TBitmap& Shown() const { return *FComposite; }
    TAttPoint ShownBody() const { return FPartPos[Body]; }

  private:
    TAttManager& FManager;
    std::string FPoseString;
    std::array<std::uint8_t, PartCount> FPartPose;
    std::array<std::int32_t, PartCount> FSpriteIndex;
    std::array<TAttPoint, PartCount> FPartPos;
    std::unique_ptr<TBitmap> FComposite;
};

// canvas becomes width x height, 16 bits, black, with composite's pixels at
// (at.X, at.Y); what falls outside is cut. Two composites put on canvases of one
// size with their bodies on one pixel scale alike at any zoom: each scaled on
// its own, a picture of another width takes another phase of the filter, and
// the body moves by a pixel.
void PlaceComposite(const TBitmap& composite, TAttPoint at, int width, int height, TBitmap& canvas);

// A sequence of poses drawn as an animation: every frame the same size, the
// body on the same pixel in each at any zoom and filter. Each composite is put
// on a full-size canvas that holds them all and then scaled.
class TSequenceFrames {
  public:
    // Composes each pose on manager, whose other settings (parts shown,
    // emotion, highlights, part under edit) stay as they are, to lay the frames
    // out. Raises Exception (a pose that does not compose, a zoomed frame over
    // the scaled-picture budget) before any frame is drawn.
    TSequenceFrames(TAttManager& manager, std::vector<std::string> poses, int percent, const TFilterEntry& filter);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::size_t Count() const { return FPoses.size(); }
    // Composes frame index and draws it: 24 bits, Width() x Height().
    void Draw(std::size_t index, TBitmap& picture);
    // Every frame side by side (EmptyStrip's limits).
    TBitmap Strip();

  private:
    TAttManager& FManager;
    std::vector<std::string> FPoses;
    int FPercent;
    const TFilterEntry& FFilter;
    TFrameLayout FFullSize;
    int FWidth = 0, FHeight = 0;
    TBitmap FCanvas;
    TCreaturePicture FCreature;
};
