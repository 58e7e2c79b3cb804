#include "tests/support/ArtCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <utility>

// How far suggested points lie from the truth, and whether the slots that are
// off are the ones marked for a look. Every figure is printed ("figure: ...")
// and held to its goal, or where a set falls short of it, to what it reaches.
// "Within 1 px" means each coordinate within 1 px of the truth; "off" means
// some coordinate further than 2 px.

namespace {

std::vector<TArtPoint> Exact(const TSlotPoints& points)
{
    std::vector<TArtPoint> exact;
    for (const TAttPoint& p : points)
        exact.push_back({double(p.X), double(p.Y)});
    return exact;
}

// The furthest any coordinate of a suggested point lies from the truth.
double Off(const TAttPoint& got, TArtPoint want)
{
    return std::max(std::abs(got.X - want.X), std::abs(got.Y - want.Y));
}

// One suggested slot against its truth.
struct TResult {
    std::string Where;
    int Slot = 0;
    int Points = 0;
    int Within = 0;   // points within 1 px
    double Worst = 0; // the furthest coordinate
    bool Exchanged = false;
    bool Marked = false;
    int Percent = 0;
    double CameraDegrees = 0; // how far a camera view is turned from the straight slot
};

TResult Measure(const TSlotSuggestion& s, const std::vector<TArtPoint>& truth, const std::string& where)
{
    TResult r;
    r.Where = where + " -> " + std::to_string(s.Slot);
    r.Slot = s.Slot;
    r.Marked = s.Doubtful();
    r.Percent = ConfidencePercent(s.Confidence);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const double off = Off(s.Points[i], truth[i]);
        ++r.Points;
        r.Within += off <= 1.0;
        r.Worst = std::max(r.Worst, off);
    }
    // Root and next carried the wrong way round: each lands nearer the other's
    // truth than its own.
    if (truth.size() == 2 && r.Worst > 2) {
        const double straight = Off(s.Points[0], truth[0]) + Off(s.Points[1], truth[1]);
        const double exchanged = Off(s.Points[0], truth[1]) + Off(s.Points[1], truth[0]);
        r.Exchanged = exchanged < straight;
    }
    return r;
}

// Runs jobs on a few threads; each fills its own result.
template <typename Job> void RunAll(std::size_t count, const Job& job)
{
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t i = t; i < count; i += threads)
                job(i);
        });
    for (std::thread& thread : pool)
        thread.join();
}

double Share(int part, int whole)
{
    return whole ? double(part) / whole : 1;
}

// What a set of results says about the marks.
struct TMarks {
    int Slots = 0, Off = 0, OffMarked = 0, Good = 0, GoodMarked = 0, Exchanged = 0, ExchangedUnmarked = 0;
    std::vector<std::string> OffUnmarked;

    void Add(const TResult& r)
    {
        ++Slots;
        if (r.Worst > 2) {
            ++Off;
            OffMarked += r.Marked;
            if (!r.Marked && OffUnmarked.size() < 12)
                OffUnmarked.push_back(r.Where + " (" + std::to_string(r.Percent) + " %, " +
                                      std::to_string(int(std::lround(r.Worst))) + " px)");
        }
        if (r.Within == r.Points) {
            ++Good;
            GoodMarked += r.Marked;
        }
        Exchanged += r.Exchanged;
        ExchangedUnmarked += r.Exchanged && !r.Marked;
    }
    void Print(const std::string& what) const
    {
        std::printf("figure: %s: %d slots; %d more than 2 px off, %d of them marked (%.1f %%); %d within 1 px, %d "
                    "of them marked (%.1f %%); %d with the ends exchanged, %d of them unmarked\n",
                    what.c_str(), Slots, Off, OffMarked, 100 * Share(OffMarked, Off), Good, GoodMarked,
                    100 * Share(GoodMarked, Good), Exchanged, ExchangedUnmarked);
        for (const std::string& w : OffUnmarked)
            std::printf("  off and unmarked: %s\n", w.c_str());
    }
};

// Confidence bands against the share of slots actually more than 1 px off.
struct TCalibration {
    static constexpr int Bands = 5;
    static constexpr int Lower[Bands] = {0, 70, 85, 95, 99};
    int Slots[Bands] = {}, Off[Bands] = {};

    void Add(const TResult& r)
    {
        int band = Bands - 1;
        while (r.Percent < Lower[band])
            --band;
        ++Slots[band];
        Off[band] += r.Within < r.Points;
    }
    void Print(const std::string& what) const
    {
        std::printf("figure: calibration, %s: confidence band, slots, share more than 1 px off\n", what.c_str());
        for (int b = 0; b < Bands; ++b) {
            const std::string band = b + 1 < Bands ? std::to_string(Lower[b]) + "-" + std::to_string(Lower[b + 1] - 1)
                                                   : ">= " + std::to_string(Lower[b]);
            if (Slots[b])
                std::printf("  %-8s %%  %6d slots  %5.1f %% off\n", band.c_str(), Slots[b], 100.0 * Off[b] / Slots[b]);
            else
                std::printf("  %-8s %%  %6d slots\n", band.c_str(), 0);
        }
    }
};

// Points within 1 px, by points.
struct TShare {
    int Points = 0, Within = 0;
    void Add(int points, int within)
    {
        Points += points;
        Within += within;
    }
    double Value() const { return Share(Within, Points); }
    void Print(const std::string& what) const
    {
        std::printf("figure: %-72s %6d points, %5.1f %%\n", what.c_str(), Points, 100 * Value());
    }
};

} // namespace

// Every message shows a confidence through one rounding: down, so that a fit
// short of perfect never reads 100 %, and a product such as 0.29 x 100
// (28.999...) still reads 29.
TEST(ArtConfidence, PercentIsRoundedDownInOnePlace)
{
    const std::pair<double, int> rows[] = {{1.0, 100},  {0.9999, 99}, {0.995, 99},    {0.99, 99},
                                           {0.985, 98}, {0.85, 85},   {0.849999, 84}, {0.57, 57},
                                           {0.29, 29},  {0.0, 0},     {-0.2, 0},      {1.3, 100}};
    for (const auto& [confidence, percent] : rows)
        EXPECT_EQ(ConfidencePercent(confidence), percent) << confidence;
    // Nothing fits better than every slot at 100 %.
    EXPECT_EQ(FitInEverySlot(1.0), "fit 100 % in every slot");
    EXPECT_EQ(FitInEverySlot(0.995), "fit 99 % or better in every slot");
}

TEST(ArtCases, TurnOfATinySpriteCarriesPixelsAndPointsAlike)
{
    // Three pixels in an L; a quarter turn about (1, 0) carries +X to +Y.
    TS16Sprite sprite;
    sprite.SetWidth(3);
    sprite.SetHeight(2);
    sprite.Pixels = {0x1111, 0x2222, 0, 0, 0x3333, 0};
    const TArtMap map = TArtMap::Move(1, 0).After(TArtMap::Turn(90).After(TArtMap::Move(-1, 0)));
    const TMappedSprite turned = MapSprite(sprite, map, 2);
    for (int y = 0; y < sprite.Height; ++y)
        for (int x = 0; x < sprite.Width; ++x) {
            const TArtPoint to = turned.Map({double(x), double(y)});
            const long tx = std::lround(to.X), ty = std::lround(to.Y);
            EXPECT_NEAR(to.X, double(tx), 1e-9);
            EXPECT_NEAR(to.Y, double(ty), 1e-9);
            ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < turned.Sprite.Width && ty < turned.Sprite.Height);
            EXPECT_EQ(turned.Sprite.Pixels[std::size_t(ty) * turned.Sprite.Width + std::size_t(tx)],
                      sprite.Pixels[std::size_t(y) * sprite.Width + std::size_t(x)])
                << "pixel " << x << ", " << y;
        }
    int drawn = 0;
    for (std::uint16_t p : turned.Sprite.Pixels)
        drawn += p != 0;
    EXPECT_EQ(drawn, 3) << "nothing drawn but the three pixels";
    // The pixel right of the turn's centre lands below it.
    const TArtPoint right = turned.Map({2, 0}), centre = turned.Map({1, 0});
    EXPECT_NEAR(right.X - centre.X, 0, 1e-9);
    EXPECT_NEAR(right.Y - centre.Y, 1, 1e-9);
}

TEST(ArtCases, OutlineMovesInAndOutWithItsColour)
{
    // A 3x3 square outlined in 1 and filled with 2, on a 7x7 canvas. Grown, the
    // outline moves out and the fill follows it wherever a side has an inside
    // to take it from (not at the corners).
    const std::uint16_t O = 1, F = 2;
    TS16Sprite square;
    square.SetWidth(7);
    square.SetHeight(7);
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x)
            square.Pixels[std::size_t(y) * 7 + std::size_t(x)] = x == 3 && y == 3 ? F : O;
    const std::vector<std::uint16_t> grown{
        0, 0, 0, 0, 0, 0, 0, //
        0, 0, O, O, O, 0, 0, //
        0, O, O, F, O, O, 0, //
        0, O, F, F, F, O, 0, //
        0, O, O, F, O, O, 0, //
        0, 0, O, O, O, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, //
    };
    EXPECT_EQ(Outlined(square, 1).Pixels, grown);
    std::vector<std::uint16_t> eroded(49, 0);
    eroded[3 * 7 + 3] = O;
    EXPECT_EQ(Outlined(square, -1).Pixels, eroded);
    EXPECT_EQ(Outlined(square, 0).Pixels, square.Pixels);
}

TEST(ArtCases, GeneratedSlotsHoldTheirTruePoints)
{
    // As the demo draws it, and drawn half as long again and shifted on its canvas.
    const std::pair<double, int> rows[] = {{1, 0}, {1.5, 3}};
    for (const auto& [limbStretch, shift] : rows) {
        SCOPED_TRACE("stretch " + std::to_string(limbStretch) + ", shift " + std::to_string(shift));
        TArtRecipe recipe;
        recipe.Part = LeftHumerus;
        recipe.FromSlot = 1;
        recipe.TurnJitter = 0;
        recipe.StretchJitter = 0;
        recipe.CameraDegrees = {60, -60};
        recipe.LimbStretch = limbStretch;
        recipe.Shift = shift;
        const TDemoPartSet& set = DemoPartSet(recipe.SpeciesSex, recipe.LifeStage, recipe.Variant);
        const TArtCase c = MakeArtCase(set, recipe);
        const auto& demo = set.PartPoints[LeftHumerus];
        const TS16Sprite& source = set.Sprites[LeftHumerus][1];
        EXPECT_EQ(c.FromPoints, TSlotPoints(demo[1].begin(), demo[1].end()));
        const double length = std::hypot(demo[1][1].X - demo[1][0].X, demo[1][1].Y - demo[1][0].Y);
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            const auto& truth = c.Truth[std::size_t(slot)];
            ASSERT_EQ(truth.size(), 2u);
            // Both ends lie on the drawing made for the slot.
            for (const TArtPoint& p : truth)
                EXPECT_EQ(c.Art[std::size_t(slot)].DistanceToDrawing(std::round(p.X), std::round(p.Y)), 0) << slot;
            // Every drawn pixel is the source's pixel its map carries there, so the
            // map the truth goes through is the one the drawing went through.
            const TS16Sprite& sprite = c.Sprites[std::size_t(slot)];
            const TArtMap back = c.Maps[std::size_t(slot)].Inverse();
            int drawn = 0, carried = 0;
            for (int y = 0; y < sprite.Height; ++y)
                for (int x = 0; x < sprite.Width; ++x)
                    if (const std::uint16_t p = sprite.Pixels[std::size_t(y) * sprite.Width + std::size_t(x)]) {
                        const TArtPoint q = back({double(x), double(y)});
                        const long sx = std::lround(q.X), sy = std::lround(q.Y);
                        ++drawn;
                        carried += sx >= 0 && sy >= 0 && sx < source.Width && sy < source.Height &&
                                   source.Pixels[std::size_t(sy) * source.Width + std::size_t(sx)] == p;
                    }
            EXPECT_GT(drawn, 0) << slot;
            EXPECT_EQ(carried, drawn) << slot;
            const double dx = truth[1].X - truth[0].X, dy = truth[1].Y - truth[0].Y;
            if (slot == 1)
                EXPECT_NEAR(std::hypot(dx, dy), length, 1e-9) << "the source keeps its length";
            else if (slot < 8) {
                // A side slot points the limb where the demo's slot does.
                const double want = std::atan2(demo[slot][1].Y - demo[slot][0].Y, demo[slot][1].X - demo[slot][0].X);
                EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - want, 2 * std::numbers::pi), 0, 1e-9) << slot;
                EXPECT_NEAR(std::hypot(dx, dy), length * limbStretch, 1e-9) << slot;
            } else {
                // Turned 60 degrees from the straight slot of its facing, foreshortened.
                const double shortening = 1 - (1 - CameraShortening) * 60 / 70;
                const int straight = slot == 8 ? 2 : 6;
                const double want =
                    std::atan2(demo[straight][1].Y - demo[straight][0].Y, demo[straight][1].X - demo[straight][0].X) +
                    (slot == 8 ? 60 : -60) * std::numbers::pi / 180;
                EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - want, 2 * std::numbers::pi), 0, 1e-9) << slot;
                EXPECT_NEAR(std::hypot(dx, dy), length * limbStretch * shortening, 1e-9) << slot;
            }
        }
        EXPECT_EQ(c.Sprites[1].Pixels, source.Pixels) << "the source slot is the demo's own";
    }
}

// Every part of every demo combination, every slot to every other: the demo's
// own points are the truth.
TEST(ArtAccuracy, DemoSetEverySlotToEveryOther)
{
    struct TJob {
        const TDemoPartSet* Set;
        int Part, From;
    };
    std::vector<TJob> jobs;
    for (const TDemoPartSet& set : DemoPartSets())
        for (int part = 0; part < PartCount; ++part)
            for (int from = 0; from < PoseSlotCount; ++from)
                jobs.push_back({&set, part, from});
    std::vector<std::vector<TResult>> results(jobs.size());
    RunAll(jobs.size(), [&](std::size_t i) {
        const TJob& job = jobs[i];
        const TPartArt art = DemoPartArt(*job.Set, job.Part);
        const TSlotPoints from = SlotPoints(job.Set->BodyPoints, job.Set->PartPoints, job.Part, job.From);
        for (int to = 0; to < PoseSlotCount; ++to)
            if (to != job.From)
                results[i].push_back(Measure(SuggestSlot(art, job.Part, from, job.From, to),
                                             Exact(SlotPoints(job.Set->BodyPoints, job.Set->PartPoints, job.Part, to)),
                                             std::string(PartNames[std::size_t(job.Part)]) + " set " +
                                                 std::to_string(job.Set - DemoPartSets().data()) + " " +
                                                 std::to_string(job.From)));
    });
    TMarks marks;
    TCalibration calibration;
    for (const auto& rs : results)
        for (const TResult& r : rs) {
            marks.Add(r);
            calibration.Add(r);
        }
    marks.Print("demo set, every slot to every other");
    calibration.Print("demo set");
    EXPECT_EQ(marks.OffMarked, marks.Off) << "every suggestion more than 2 px off is marked";
}

namespace {

// A generated case and the kind of drawing it makes, for the figures by kind.
struct TKindedRecipe {
    TArtRecipe Recipe;
    std::size_t Kind = 0;
};

// What a set of generated cases reaches. Kind 0 is the turned copies, whose
// camera views are also counted by how far they turn.
struct TGeneratedFigures {
    std::vector<TShare> Side, Camera; // by kind; a marked camera slot's points count as caught
    static constexpr double CameraBands[] = {5, 25, 45, 70};
    TShare CameraWithin[3], CameraCaught[3];
    TMarks Marks;
    std::vector<TMarks> MarksByKind;
    TCalibration Calibration;
    std::vector<std::vector<TResult>> Results; // by recipe
};

// Suggests every slot of every case from its source slot and prints the
// figures, each line led by prefix.
TGeneratedFigures MeasureGenerated(const std::vector<TKindedRecipe>& recipes, const std::vector<std::string>& kindNames,
                                   const std::string& prefix, const std::string& what)
{
    std::vector<std::vector<TResult>> results(recipes.size());
    RunAll(recipes.size(), [&](std::size_t i) {
        const TArtRecipe& r = recipes[i].Recipe;
        const TArtCase c = MakeArtCase(DemoPartSet(r.SpeciesSex, r.LifeStage, r.Variant), r);
        const std::string where = c.Name + " (camera " + std::to_string(int(r.CameraDegrees[0])) + ", " +
                                  std::to_string(int(r.CameraDegrees[1])) + " deg, outline " +
                                  std::to_string(r.Outline) + ")";
        for (int to = 0; to < PoseSlotCount; ++to)
            if (to != r.FromSlot) {
                results[i].push_back(
                    Measure(SuggestSlot(c.Art, r.Part, c.FromPoints, r.FromSlot, to), c.Truth[std::size_t(to)], where));
                if (to >= 8)
                    results[i].back().CameraDegrees = std::abs(r.CameraDegrees[std::size_t(to - 8)]);
            }
    });

    TGeneratedFigures f;
    f.Side.resize(kindNames.size());
    f.Camera.resize(kindNames.size());
    f.MarksByKind.resize(kindNames.size());
    const auto& bands = TGeneratedFigures::CameraBands;
    for (std::size_t i = 0; i < results.size(); ++i)
        for (const TResult& r : results[i]) {
            const std::size_t kind = recipes[i].Kind;
            if (r.Slot < 8)
                f.Side[kind].Add(r.Points, r.Within);
            else {
                f.Camera[kind].Add(r.Points, r.Marked ? r.Points : r.Within);
                if (kind == 0)
                    for (int b = 0; b < 3; ++b)
                        if (r.CameraDegrees < bands[b + 1] || b == 2) {
                            f.CameraCaught[b].Add(r.Points, r.Marked ? r.Points : r.Within);
                            f.CameraWithin[b].Add(r.Points, r.Within);
                            break;
                        }
            }
            f.Marks.Add(r);
            f.MarksByKind[kind].Add(r);
            f.Calibration.Add(r);
        }
    for (std::size_t k = 0; k < kindNames.size(); ++k) {
        f.Side[k].Print(prefix + "side slots within 1 px, " + kindNames[k]);
        f.Camera[k].Print(prefix + "camera slots within 1 px or marked, " + kindNames[k]);
    }
    for (int b = 0; b < 3; ++b) {
        const std::string band = std::to_string(int(bands[b])) + "-" + std::to_string(int(bands[b + 1]));
        f.CameraWithin[b].Print(prefix + "camera slots within 1 px, " + kindNames[0] + ", " + band + " deg");
        f.CameraCaught[b].Print(prefix + "camera slots within 1 px or marked, " + kindNames[0] + ", " + band + " deg");
    }
    f.Marks.Print(what);
    for (std::size_t k = 0; k < kindNames.size(); ++k)
        f.MarksByKind[k].Print(what + ", " + kindNames[k]);
    f.Calibration.Print(what);
    f.Results = std::move(results);
    return f;
}

// Both camera views, each turned 5 to 70 degrees from the straight slot either way.
std::array<double, 2> CameraViews(std::mt19937& random)
{
    std::uniform_real_distribution<double> camera(5, 70);
    std::array<double, 2> views{camera(random), camera(random)};
    for (double& degrees : views)
        degrees *= random() % 2 ? 1 : -1;
    return views;
}

} // namespace

// The limb and tail parts of several life stages, each slot made from one
// source slot by a known map: turned copies (clean and with colour noise) and
// outlines redrawn 1 or 2 px thinner or thicker, the camera views 5 to 70
// degrees from the straight slot.
TEST(ArtAccuracy, GeneratedLimbsTurnedStretchedAndRedrawn)
{
    enum TKind { Turned, Redrawn1, Redrawn2 };
    struct TVariant {
        TKind Kind;
        int Outline, Noise;
    };
    const TVariant variants[] = {{Turned, 0, 0},     {Turned, 0, 24},  {Redrawn1, 1, 0},
                                 {Redrawn1, -1, 12}, {Redrawn2, 2, 0}, {Redrawn2, -2, 0}};
    struct TStage {
        std::uint8_t SpeciesSex, LifeStage;
        char Variant;
    };
    const TStage stages[] = {{4, 3, 'j'}, {4, 0, 'a'}, {0, 6, 'a'}};
    std::vector<TKindedRecipe> recipes;
    std::mt19937 random(36);
    for (const TStage& stage : stages)
        for (int part : LimbAndTailParts())
            for (int from : {0, 5})
                for (const TVariant& v : variants) {
                    TArtRecipe r;
                    r.Part = part;
                    r.SpeciesSex = stage.SpeciesSex;
                    r.LifeStage = stage.LifeStage;
                    r.Variant = stage.Variant;
                    r.FromSlot = from;
                    r.CameraDegrees = CameraViews(random);
                    r.Outline = v.Outline;
                    r.Noise = v.Noise;
                    r.Seed = std::uint32_t(random());
                    recipes.push_back({r, std::size_t(v.Kind)});
                }

    const TGeneratedFigures f =
        MeasureGenerated(recipes, {"turned copies", "1-px redraws", "2-px redraws"}, "", "generated limbs and tails");
    EXPECT_GE(f.Side[Turned].Value(), 0.99);
    EXPECT_GE(f.Side[Redrawn1].Value(), 0.97);
    EXPECT_GE(f.Camera[Turned].Value(), 0.95);
    EXPECT_GE(f.Camera[Redrawn1].Value(), 0.90);
    EXPECT_GE(Share(f.Marks.OffMarked, f.Marks.Off), 0.90) << "slots more than 2 px off that are marked";
    EXPECT_LE(Share(f.Marks.GoodMarked, f.Marks.Good), 0.10) << "slots within 1 px that are marked";
    EXPECT_EQ(f.Marks.ExchangedUnmarked, 0) << "slots with their ends exchanged and no mark";
}

// Cases made as above but from what the fits were never tried on while they
// were shaped: the other demo combinations, the other side slots as the source,
// other turn and stretch jitters, drawings shifted on their canvases, limbs
// drawn a third to a half longer, and the outlines and noise mixed at random.
TEST(ArtAccuracy, HeldOutLimbsNothingWasShapedOn)
{
    enum TKind { Turned, Redrawn1, Redrawn2, Longer };
    struct TStage {
        std::uint8_t SpeciesSex, LifeStage;
        char Variant;
    };
    const TStage stages[] = {{2, 1, 'a'}, {5, 4, 'a'}, {7, 2, 'a'}, {5, 4, 'b'}, {5, 3, 'b'}};
    const int sources[] = {1, 2, 3, 4, 6, 7};
    std::vector<TKindedRecipe> recipes;
    std::mt19937 random(20270104);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto sign = [&] { return random() % 2 ? 1 : -1; };
    for (const TStage& stage : stages)
        for (int part : LimbAndTailParts())
            for (TKind kind : {Turned, Turned, Redrawn1, Redrawn1, Redrawn2, Longer}) {
                TArtRecipe r;
                r.Part = part;
                r.SpeciesSex = stage.SpeciesSex;
                r.LifeStage = stage.LifeStage;
                r.Variant = stage.Variant;
                r.FromSlot = sources[random() % std::size(sources)];
                r.TurnJitter = uniform(4, 12);
                r.StretchJitter = uniform(0.03, 0.12);
                r.CameraDegrees = CameraViews(random);
                r.Shift = int(random() % 4);
                switch (kind) {
                case Turned: r.Outline = 0; break;
                case Redrawn1: r.Outline = sign(); break;
                case Redrawn2: r.Outline = 2 * sign(); break;
                case Longer:
                    r.LimbStretch = uniform(1.3, 1.5);
                    r.Outline = int(random() % 3) - 1;
                    break;
                }
                r.Noise = random() % 2 ? int(8 + random() % 33) : 0;
                r.Seed = std::uint32_t(random());
                recipes.push_back({r, std::size_t(kind)});
            }

    const TGeneratedFigures f =
        MeasureGenerated(recipes, {"turned copies", "1-px redraws", "2-px redraws", "limbs 1.3-1.5x as long"},
                         "held-out ", "held-out limbs and tails");
    // The limbs drawn longer fit less closely than the rest, so they are also
    // left out of the marks once.
    TMarks sameLength;
    for (std::size_t i = 0; i < recipes.size(); ++i)
        if (recipes[i].Kind != Longer)
            for (const TResult& r : f.Results[i])
                sameLength.Add(r);
    sameLength.Print("held-out limbs and tails, all but the longer limbs");

    EXPECT_GE(f.Side[Turned].Value(), 0.99);
    EXPECT_GE(f.Side[Redrawn1].Value(), 0.97);
    EXPECT_GE(f.Camera[Turned].Value(), 0.95);
    EXPECT_GE(f.Camera[Redrawn1].Value(), 0.90);
    // The 2-px redraws and the longer limbs (redrawn up to 1 px) to the 1-px redraws' marks.
    for (TKind kind : {Redrawn2, Longer}) {
        EXPECT_GE(f.Side[kind].Value(), 0.97) << kind;
        EXPECT_GE(f.Camera[kind].Value(), 0.90) << kind;
    }
    EXPECT_GE(Share(f.Marks.OffMarked, f.Marks.Off), 0.90) << "slots more than 2 px off that are marked";
    EXPECT_EQ(f.Marks.ExchangedUnmarked, 0) << "slots with their ends exchanged and no mark";
    EXPECT_LE(Share(sameLength.GoodMarked, sameLength.Good), 0.10)
        << "slots within 1 px that are marked, all but the longer limbs";
    EXPECT_LE(Share(f.Marks.GoodMarked, f.Marks.Good), 0.10) << "slots within 1 px that are marked";
}
