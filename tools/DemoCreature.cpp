#include "tools/DemoCreature.h"

#include "tools/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const TRgb LineColour{64, 44, 48};
const TRgb EyeWhite{250, 250, 246};
const TRgb PupilColour{40, 36, 52};
const TRgb MouthInside{150, 42, 56};
const TRgb TongueColour{236, 128, 140};
const TRgb TearColour{110, 180, 255};

// How a combination looks: its size by life stage, its colours by species and variant.
struct TLook {
    double Scale = 1;
    TRgb Skin;   // by species
    TRgb Accent; // belly, snout, tuft: by variant
    bool Stripes = false;
};

TLook MakeLook(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant)
{
    static const TRgb Skins[4] = {{226, 146, 74}, {88, 142, 214}, {112, 180, 84}, {168, 110, 200}};
    static const TRgb Accents[6] = {{246, 228, 190}, {250, 238, 150}, {200, 236, 240},
                                    {236, 214, 250}, {214, 246, 196}, {252, 206, 214}};
    TLook look;
    // Life stages grow from a small baby (0) to a large elder (6).
    look.Scale = 0.6 + 0.1 * lifeStage;
    look.Skin = Skins[speciesSex % 4];
    const int v = std::clamp(variant - 'a', 0, 25);
    look.Accent = Accents[v % 6];
    look.Stripes = v % 2 == 1;
    return look;
}

// A side slot 0..3 facing right or 4..7 facing left: the drawing's slot 0..3.
bool FacesLeft(int slot)
{
    return slot >= 4 && slot <= 7;
}

struct TLimbStyle {
    double Length;
    double Radius;
    double Side[4];  // angle of the limb for far down, down, straight, far up, facing right
    double Front[2]; // slot 8 (toward the camera) for the left and the right limb
    double Back[2];  // slot 9 (away from the camera) for the left and the right limb
};

// Angles in degrees from the forward direction, turning downward: 90 hangs down.
const TLimbStyle ThighStyle{12, 6, {112, 90, 62, 34}, {84, 96}, {96, 84}};
const TLimbStyle ShinStyle{12, 4.5, {122, 98, 72, 48}, {90, 90}, {90, 90}};
const TLimbStyle HumerusStyle{11, 4.2, {102, 68, 18, -42}, {70, 110}, {110, 70}};
const TLimbStyle RadiusStyle{10, 3.6, {88, 46, 0, -58}, {80, 100}, {100, 80}};
// Seen from the front the tail sticks out behind the body, from the back it curls
// up over it.
const TLimbStyle TailRootStyle{14, 5, {148, 172, 202, 236}, {-16, -16}, {-64, -64}};
const TLimbStyle TailTipStyle{14, 4, {128, 166, 214, 262}, {-72, -72}, {-24, -24}};

double LimbAngle(const TLimbStyle& style, int slot, bool isLeft)
{
    if (slot == 8)
        return style.Front[isLeft ? 0 : 1];
    if (slot == 9)
        return style.Back[isLeft ? 0 : 1];
    const double a = style.Side[slot % 4];
    return FacesLeft(slot) ? 180 - a : a;
}

struct TDrawnPart {
    TS16Sprite Sprite;
    TAttPoint Root;
    TAttPoint Next;
};

TAttPoint ToPoint(TVec p, int rootX, int rootY)
{
    return {rootX + static_cast<std::int32_t>(std::lround(p.X)), rootY + static_cast<std::int32_t>(std::lround(p.Y))};
}

// A limb segment from its root to its next link, drawn at the slot's angle. The
// next link is rounded to a whole pixel first and the segment drawn to it, so
// that the child's round end sits exactly on it. Hands and tufts end some limbs.
enum class TLimbEnd { None, Hand, Tuft };

TDrawnPart DrawLimb(const TLook& look, const TLimbStyle& style, int slot, bool isLeft, TLimbEnd end)
{
    const double angle = LimbAngle(style, slot, isLeft);
    TVec next = Direction(angle) * (style.Length * look.Scale);
    next = {std::round(next.X), std::round(next.Y)};
    // Pixel space throughout: the end point is already rounded.
    TDrawing d(1, 0, false);
    const double r = style.Radius * look.Scale;
    std::vector<std::pair<TShape, TRgb>> shapes{{Capsule({0, 0}, next, r), look.Skin}};
    if (end == TLimbEnd::Hand)
        shapes.push_back({Disc(next, 4.6 * look.Scale), look.Skin});
    if (end == TLimbEnd::Tuft)
        shapes.push_back(
            {Ellipse(next + Direction(angle) * (2.5 * look.Scale), 5.5 * look.Scale, 4 * look.Scale, angle),
             look.Accent});
    d.Outlined(shapes);
    TDrawnPart part;
    int rx = 0, ry = 0;
    part.Sprite = d.Render(rx, ry);
    part.Root = ToPoint({0, 0}, rx, ry);
    part.Next = ToPoint(next, rx, ry);
    return part;
}

TDrawnPart DrawFoot(const TLook& look, int slot)
{
    static const double Tilt[4] = {58, 28, 0, -24};
    TDrawnPart part;
    int rx = 0, ry = 0;
    if (slot >= 8) {
        // Seen from the front or the back: a short round foot below the ankle.
        TDrawing d(look.Scale, 0, false);
        d.Outlined({{Disc({0, 0}, 3.6), look.Skin}, {Ellipse({0, 3.5}, 5.5, 3.8), look.Skin}});
        if (slot == 8)
            for (int toe = -1; toe <= 1; ++toe)
                d.Stroke({{toe * 2.2, 5.2}, {toe * 2.2, 7}}, 0.5, Shade(look.Skin, 0.6));
        part.Sprite = d.Render(rx, ry);
        part.Root = ToPoint({0, 0}, rx, ry);
        part.Next = ToPoint(d.Map({0, 6}), rx, ry);
        return part;
    }
    TDrawing d(look.Scale, Tilt[slot % 4], FacesLeft(slot));
    d.Outlined({{Disc({0, 0}, 3.6), look.Skin}, {Ellipse({4, 3}, 8.5, 4.2), look.Skin}});
    for (int toe = 0; toe < 2; ++toe)
        d.Stroke({{8.5 + toe * 2.6, 4.4}, {9.5 + toe * 2.6, 6.6}}, 0.5, Shade(look.Skin, 0.6));
    part.Sprite = d.Render(rx, ry);
    part.Root = ToPoint({0, 0}, rx, ry);
    part.Next = ToPoint(d.Map({11, 3}), rx, ry);
    return part;
}

struct TDrawnBody {
    TS16Sprite Sprite;
    std::array<TAttPoint, BodyPointCount> Points; // head, left leg, right leg, left arm, right arm, tail
};

TDrawnBody DrawBody(const TLook& look, int slot)
{
    static const double Tilt[4] = {24, 10, 0, -18};
    TDrawnBody body;
    std::array<TVec, BodyPointCount> points;
    int rx = 0, ry = 0;
    if (slot >= 8) {
        TDrawing d(look.Scale, 0, false);
        d.Outlined({{Ellipse({0, 0}, 20, 18), look.Skin}});
        if (slot == 8) {
            d.Fill(Ellipse({0, 5}, 12, 11), look.Accent, true);
            // The creature's left is the viewer's right when it faces the camera.
            points = {TVec{0, -16}, {9, 14}, {-9, 14}, {17, -3}, {-17, -3}, {0, 6}};
        } else {
            if (look.Stripes)
                for (double y : {-10.0, -3.0, 4.0})
                    d.Stroke({{-9, y}, {0, y - 2}, {9, y}}, 1.2, Shade(look.Skin, 0.72));
            else
                d.Stroke({{0, -14}, {0, 12}}, 1.3, Shade(look.Skin, 0.8));
            points = {TVec{0, -16}, {-9, 14}, {9, 14}, {-17, -3}, {17, -3}, {0, 8}};
        }
        body.Sprite = d.Render(rx, ry);
        for (int k = 0; k < BodyPointCount; ++k)
            body.Points[k] = ToPoint(d.Map(points[k]), rx, ry);
        return body;
    }
    const bool left = FacesLeft(slot);
    TDrawing d(look.Scale, Tilt[slot % 4], left);
    d.Outlined({{Ellipse({0, 0}, 22, 17), look.Skin}});
    d.Fill(Ellipse({7, 5}, 12, 9, 8), look.Accent, true);
    if (look.Stripes)
        for (double x : {-13.0, -5.0, 3.0})
            d.Stroke({{x, -15}, {x + 2, -7}}, 1.2, Shade(look.Skin, 0.72));
    // The limbs on the near side sit a little forward and lower than the far ones.
    const TVec farLeg{-6, 13}, nearLeg{-2, 15}, farArm{12, -1}, nearArm{15, 1};
    points = {TVec{14, -12},           left ? nearLeg : farLeg, left ? farLeg : nearLeg,
              left ? nearArm : farArm, left ? farArm : nearArm, TVec{-20, 5}};
    body.Sprite = d.Render(rx, ry);
    for (int k = 0; k < BodyPointCount; ++k)
        body.Points[k] = ToPoint(d.Map(points[k]), rx, ry);
    return body;
}

enum TEmotion { emNormal, emVeryHappy, emSad, emAngry, emSurprised, emTired };

struct TBrow {
    double Outer, Middle, Inner; // heights above the eye's centre (negative is up)
};
const TBrow Brows[6] = {
    {-6.5, -7.2, -6.5}, // normal
    {-7.8, -9.6, -7.8}, // very happy: raised and arched
    {-5.6, -7.4, -9.6}, // sad: inner ends raised
    {-8.8, -6.8, -4.2}, // angry: inner ends pulled down
    {-10, -11.6, -10},  // surprised: high
    {-5.4, -5.4, -5.0}, // tired: low and flat
};
// How far the eyes are open, awake.
const double EyeOpen[6] = {1.0, 0.72, 0.9, 0.8, 1.3, 0.45};

// One eye at centre e; inward is the direction toward the face's middle (the
// snout in profile), gaze how far the pupil looks forward.
void DrawEye(TDrawing& d, const TLook& look, TVec e, double inward, double gaze, int emotion, bool awake)
{
    const TBrow& b = Brows[emotion];
    d.Stroke({e + TVec{-3.6 * inward, b.Outer}, e + TVec{0, b.Middle}, e + TVec{3.6 * inward, b.Inner}}, 0.95,
             LineColour);
    if (!awake) {
        d.Stroke({e + TVec{-3.4, -0.3}, e + TVec{0, 1.5}, e + TVec{3.4, -0.3}}, 0.7, LineColour);
        return;
    }
    const double open = EyeOpen[emotion];
    d.Framed(Ellipse(e, 3.4, 4.4 * open), EyeWhite);
    d.Fill(Disc(e + TVec{gaze, 0.4 * open}, std::min(2.2, 2.3 * open)), PupilColour);
    d.Fill(Disc(e + TVec{gaze - 0.7, 0.4 * open - 0.9}, 0.6), EyeWhite);
    if (emotion == emTired)
        d.Stroke({e + TVec{-3.6, -1.8}, e + TVec{3.6, -1.8}}, 0.7, Shade(look.Skin, 0.55));
    if (emotion == emSad)
        d.Fill(Ellipse(e + TVec{-0.8 * inward, 6.2}, 1.2, 2.0), TearColour);
}

// The mouth around m, width factor w, on a snout of colour snout.
void DrawMouth(TDrawing& d, TVec m, double w, int emotion, TRgb snout)
{
    auto at = [&](double x, double y) { return m + TVec{x * w, y}; };
    switch (emotion) {
    case emNormal: d.Stroke({at(-3, -0.4), at(0, 0.7), at(3, -0.4)}, 0.6, LineColour); break;
    case emVeryHappy:
        d.Framed(Ellipse(at(0, 0.8), 3.9 * w, 3.2), MouthInside);
        d.Fill(Ellipse(at(0, -1.1), 4.8 * w, 2.0), snout);
        d.Fill(Ellipse(at(0, 2.6), 1.9 * w, 1.0), TongueColour);
        d.Stroke({at(-4, -0.5), at(0, 0.1), at(4, -0.5)}, 0.55, LineColour);
        break;
    case emSad: d.Stroke({at(-3, 1.6), at(0, -0.3), at(3, 1.6)}, 0.6, LineColour); break;
    case emAngry:
        d.Framed(Ellipse(at(0, 0.6), 3.8 * w, 2.0), EyeWhite);
        d.Stroke({at(-3.4, 0.6), at(3.4, 0.6)}, 0.4, LineColour);
        break;
    case emSurprised: d.Framed(Ellipse(at(0, 1.0), 2.3 * w, 3.0), MouthInside); break;
    case emTired: d.Stroke({at(-2.6, 0.5), at(2.6, 1.0)}, 0.55, LineColour); break;
    }
}

TDrawnPart DrawHead(const TLook& look, int slot, int emotion, bool awake)
{
    static const double Look[4] = {28, 12, 0, -22};
    TDrawnPart part;
    int rx = 0, ry = 0;
    const TRgb innerEar = Shade(look.Accent, 0.92);
    if (slot >= 8) {
        TDrawing d(look.Scale, 0, false);
        d.Outlined({{Ellipse({-11, -28}, 4.5, 8.5, -20), look.Skin},
                    {Ellipse({11, -28}, 4.5, 8.5, 20), look.Skin},
                    {Disc({0, -15}, 16), look.Skin}});
        if (slot == 9) {
            // The back of the head: no face.
            d.Fill(Ellipse({0, -9}, 8, 4.5), Shade(look.Skin, 0.85), true);
        } else {
            d.Fill(Ellipse({-11, -27}, 2.2, 5.5, -20), innerEar);
            d.Fill(Ellipse({11, -27}, 2.2, 5.5, 20), innerEar);
            d.Fill(Ellipse({0, -8}, 9.5, 6.5), look.Accent, true);
            DrawEye(d, look, {-6.5, -18}, 1, 0, emotion, awake);
            DrawEye(d, look, {6.5, -18}, -1, 0, emotion, awake);
            d.Fill(Ellipse({0, -11.2}, 2.2, 1.5), LineColour);
            DrawMouth(d, {0, -6}, 1.25, emotion, look.Accent);
        }
        part.Sprite = d.Render(rx, ry);
        part.Root = ToPoint({0, 0}, rx, ry);
        part.Next = ToPoint(d.Map({0, -28}), rx, ry);
        return part;
    }
    TDrawing d(look.Scale, Look[slot % 4], FacesLeft(slot));
    d.Outlined({{Ellipse({-5, -28}, 4.5, 8.5, -15), look.Skin},
                {Disc({2, -15}, 16), look.Skin},
                {Ellipse({15, -9}, 9, 6.5, 10), look.Accent}});
    d.Fill(Ellipse({-5, -27}, 2.2, 5.5, -15), innerEar);
    DrawEye(d, look, {8, -18}, 1, 1.2, emotion, awake);
    d.Fill(Ellipse({22.5, -10.5}, 1.7, 1.4), LineColour);
    DrawMouth(d, {17.5, -5}, 0.8, emotion, look.Accent);
    part.Sprite = d.Render(rx, ry);
    part.Root = ToPoint({0, 0}, rx, ry);
    part.Next = ToPoint(d.Map({2, -28}), rx, ry);
    return part;
}

void PutPart(TDemoPartSet& set, int part, int slot, TDrawnPart drawn)
{
    set.PartPoints[part][slot] = {drawn.Root, drawn.Next};
    set.Sprites[part].push_back(std::move(drawn.Sprite));
}

} // namespace

TDemoPartSet DrawDemoPartSet(std::uint8_t speciesSex, std::uint8_t lifeStage, char variant)
{
    const TLook look = MakeLook(speciesSex, lifeStage, variant);
    TDemoPartSet set;
    for (int emotion = 0; emotion < EmotionCount; ++emotion)
        for (bool awake : {true, false})
            for (int slot = 0; slot < PoseSlotCount; ++slot) {
                TDrawnPart head = DrawHead(look, slot, emotion, awake);
                // The attachment points are the same for every emotion.
                set.PartPoints[Head][slot] = {head.Root, head.Next};
                set.Sprites[Head].push_back(std::move(head.Sprite));
            }
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        TDrawnBody body = DrawBody(look, slot);
        set.BodyPoints[slot] = body.Points;
        set.Sprites[Body].push_back(std::move(body.Sprite));

        for (bool left : {true, false}) {
            PutPart(set, left ? LeftThigh : RightThigh, slot, DrawLimb(look, ThighStyle, slot, left, TLimbEnd::None));
            PutPart(set, left ? LeftShin : RightShin, slot, DrawLimb(look, ShinStyle, slot, left, TLimbEnd::None));
            PutPart(set, left ? LeftFoot : RightFoot, slot, DrawFoot(look, slot));
            PutPart(set, left ? LeftHumerus : RightHumerus, slot,
                    DrawLimb(look, HumerusStyle, slot, left, TLimbEnd::None));
            PutPart(set, left ? LeftRadius : RightRadius, slot,
                    DrawLimb(look, RadiusStyle, slot, left, TLimbEnd::Hand));
        }
        PutPart(set, TailRoot, slot, DrawLimb(look, TailRootStyle, slot, true, TLimbEnd::None));
        PutPart(set, TailTip, slot, DrawLimb(look, TailTipStyle, slot, true, TLimbEnd::Tuft));
    }
    return set;
}
