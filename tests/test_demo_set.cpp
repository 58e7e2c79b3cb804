#include "partset/PoseSequence.h"
#include "tests/DemoSetTest.h"
#include "tests/support/TempDir.h"
#include "tools/DemoSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

std::array<std::string, PartCount> Keys(const std::string& letterKeys)
{
    // "a43j b43j ..." -> the fourteen keys
    std::array<std::string, PartCount> keys;
    for (int p = 0; p < PartCount; ++p)
        keys[p] = letterKeys.substr(std::size_t(p) * 5, 4);
    return keys;
}

void Load(TAttManager& manager, const TTempDir& dir, std::uint8_t speciesSex, std::uint8_t stage, char variant)
{
    manager.AttFolder = dir.Path() + "att/";
    manager.S16Folder = dir.Path() + "s16/";
    manager.SpeciesSex = speciesSex;
    manager.LifeStage = stage;
    manager.Variant = variant;
    manager.LoadAttachments();
    manager.LoadSprites();
}

std::string SpriteCell(const TS16Sprite& s, TAttPoint p)
{
    if (p.X < 0 || p.Y < 0 || p.X >= s.Width || p.Y >= s.Height)
        return "outside the sprite";
    return s.Pixels[std::size_t(p.Y) * s.Width + p.X] == 0 ? "transparent" : "drawn";
}

class DemoSetFiles : public TDemoSetTest {};

TEST_F(DemoSetFiles, DefaultCombinationLoadsPureWithEveryPose)
{
    TAttManager manager;
    Load(manager, *Dir, 4, 3, 'j');
    EXPECT_TRUE(manager.Pure);
    const auto expected = Keys("a43j b43j c43j d43j e43j f43j g43j h43j i43j j43j k43j l43j m43j n43j");
    EXPECT_EQ(manager.LoadedAtt, expected);
    EXPECT_EQ(manager.LoadedS16, expected);
    EXPECT_EQ(manager.SpriteFiles[Head]->Count(), 120);
    for (int p = 1; p < PartCount; ++p)
        EXPECT_EQ(manager.SpriteFiles[p]->Count(), PoseSlotCount) << "part " << p;

    // The loaded tables are the drawn ones: the ATT files round-trip.
    const TDemoPartSet drawn = DrawDemoPartSet(4, 3, 'j');
    EXPECT_EQ(manager.BodyPoints, drawn.BodyPoints);
    for (int p = 0; p < PartCount; ++p) {
        if (p != Body) {
            EXPECT_EQ(manager.PartPoints[p], drawn.PartPoints[p]) << "part " << p;
        }
    }
}

TEST_F(DemoSetFiles, PartialCombinationCascadesToTheExpectedKeys)
{
    TAttManager manager;
    Load(manager, *Dir, 5, 4, 'b');
    EXPECT_FALSE(manager.Pure);
    // Own head, body and arms; legs from life stage 3; tail from variant 'a'.
    const auto expected = Keys("a54b b54b c53b d53b e53b f53b g53b h53b i54b j54b k54b l54b m54a n54a");
    EXPECT_EQ(manager.LoadedAtt, expected);
    EXPECT_EQ(manager.LoadedS16, expected);
}

TEST_F(DemoSetFiles, EveryCombinationComposesInEveryFacingAndPose)
{
    for (const TDemoCombination& c : DemoCombinations()) {
        if (c.AttParts.find('a') == std::string::npos)
            continue; // only a supply of legs for the partial combination
        SCOPED_TRACE(DemoKey(c.SpeciesSex, c.LifeStage, c.Variant));
        TAttManager manager;
        Load(manager, *Dir, c.SpeciesSex, c.LifeStage, c.Variant);
        manager.DisplayParts.fill(true);
        for (const char* pose :
             {"000000000000000", "100000000000000", "200000000000000", "211111111111111", "222222222222222",
              "233333333333333", "241000330022333", "352301230123012", "341000330022333", "300000000000000"})
            for (int emotion = 0; emotion < 6; ++emotion) {
                manager.PoseString = pose;
                manager.Emotion = static_cast<std::uint8_t>(emotion);
                manager.Awake = emotion % 2 == 0;
                ASSERT_NO_THROW(manager.Compose()) << pose;
                EXPECT_GT(manager.Composite->Width(), 20);
                EXPECT_GT(manager.Composite->Height(), 20);
            }
    }
}

// The ready sequences are written beside the part set, read back as written,
// and each is the motion its name says, every frame composing on every
// combination with a head.
TEST_F(DemoSetFiles, ReadySequencesAreWrittenAndShowTheirMotions)
{
    std::map<std::string, TPoseSequence> read;
    for (const TDemoSequence& s : DemoSequences()) {
        SCOPED_TRACE(s.FileName);
        const TPoseSequence sequence = TPoseSequence::Load(Dir->Path() + "sequences/" + s.FileName);
        EXPECT_EQ(sequence, TPoseSequence::Parse(s.Text));
        EXPECT_GE(sequence.Frames.size(), 4u);
        read[s.FileName] = sequence;
    }
    ASSERT_EQ(read.size(), 4u);

    auto facings = [](const TPoseSequence& s) {
        std::string f;
        for (const TPose& pose : s.Frames)
            f += pose.Text()[0];
        return f;
    };
    // The two walks: every frame sideways, the same steps mirrored, each leg
    // taking every one of its positions in turn (no frame repeats).
    const TPoseSequence& right = read["walk-right.poses"];
    const TPoseSequence& left = read["walk-left.poses"];
    EXPECT_EQ(facings(right), std::string(right.Frames.size(), '2'));
    EXPECT_EQ(facings(left), std::string(left.Frames.size(), '3'));
    ASSERT_EQ(right.Frames.size(), left.Frames.size());
    std::set<std::string> steps;
    for (std::size_t i = 0; i < right.Frames.size(); ++i) {
        EXPECT_EQ(right.Frames[i].Text().substr(1), left.Frames[i].Text().substr(1));
        steps.insert(right.Frames[i].Text());
    }
    EXPECT_EQ(steps.size(), right.Frames.size());
    // Turning round passes through all four facings.
    const std::string turn = facings(read["turn-round.poses"]);
    for (const char facing : {'0', '1', '2', '3'})
        EXPECT_NE(turn.find(facing), std::string::npos) << facing;
    // The wave moves the right arm alone.
    const TPoseSequence& wave = read["arm-wave.poses"];
    for (const TPose& pose : wave.Frames) {
        const std::string& first = wave.Frames[0].Text();
        for (int part = 0; part < PartCount; ++part)
            if (part != RightHumerus && part != RightRadius) {
                EXPECT_EQ(pose.Digit(part), first[static_cast<std::size_t>(part) + 1]) << pose.Text();
            }
    }

    for (const TDemoCombination& c : DemoCombinations()) {
        if (c.AttParts.find('a') == std::string::npos)
            continue;
        TAttManager manager;
        Load(manager, *Dir, c.SpeciesSex, c.LifeStage, c.Variant);
        for (const auto& [name, sequence] : read)
            for (const TPose& pose : sequence.Frames) {
                manager.PoseString = pose.Text();
                EXPECT_NO_THROW(manager.Compose()) << name << " " << pose.Text();
            }
    }
}

// Chaining the points joins the parts only where every point lies on its part's
// drawing: a point on the transparent background would leave a gap at the joint.
TEST(DemoSet, EveryAttachmentPointLiesOnItsDrawing)
{
    for (const TDemoCombination& c : DemoCombinations()) {
        const TDemoPartSet set = DrawDemoPartSet(c.SpeciesSex, c.LifeStage, c.Variant);
        for (int slot = 0; slot < PoseSlotCount; ++slot) {
            for (int k = 0; k < BodyPointCount; ++k)
                EXPECT_EQ(SpriteCell(set.Sprites[Body][slot], set.BodyPoints[slot][k]), "drawn")
                    << "body slot " << slot << " point " << k;
            for (int p = 0; p < PartCount; ++p) {
                if (p == Body)
                    continue;
                for (int link = 0; link < 2; ++link)
                    EXPECT_EQ(SpriteCell(set.Sprites[p][slot], set.PartPoints[p][slot][link]), "drawn")
                        << "part " << p << " slot " << slot << " link " << link;
            }
        }
    }
}

TEST(DemoSet, HeadShowsSixDifferentEmotionsAwakeAndAsleep)
{
    const TDemoPartSet set = DrawDemoPartSet(4, 3, 'j');
    ASSERT_EQ(set.Sprites[Head].size(), 120u);
    // Slot 9 shows the back of the head, where no face is seen.
    for (int slot = 0; slot < 9; ++slot) {
        std::set<std::vector<std::uint16_t>> faces;
        for (int emotion = 0; emotion < 6; ++emotion)
            for (int asleep = 0; asleep < 2; ++asleep)
                faces.insert(set.Sprites[Head][HeadSpriteIndex(slot, !asleep, emotion)].Pixels);
        EXPECT_EQ(faces.size(), 12u) << "slot " << slot;
    }
}

TEST(DemoSet, LifeStagesDifferInSizeAndSpeciesInColour)
{
    auto bodyWidth = [](std::uint8_t stage) { return DrawDemoPartSet(4, stage, 'a').Sprites[Body][2].Width; };
    EXPECT_LT(bodyWidth(0), bodyWidth(3));
    EXPECT_LT(bodyWidth(3), bodyWidth(6));

    std::set<std::uint16_t> centres;
    for (std::uint8_t species = 0; species < 4; ++species) {
        const TDemoPartSet set = DrawDemoPartSet(species, 3, 'a');
        const TS16Sprite& thigh = set.Sprites[LeftThigh][2];
        centres.insert(thigh.Pixels[std::size_t(thigh.Height / 2) * thigh.Width + thigh.Width / 2]);
    }
    EXPECT_EQ(centres.size(), 4u);
}

// A stale file from an earlier run would quietly fill a gap of the partial
// combination and hide its cascade.
TEST(DemoSet, RewritingRemovesStaleFilesAndStaysSmall)
{
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "att/");
    WriteFileBytes(dir.Path() + "att/c54b.att", "stale");
    WriteFileBytes(dir.Path() + "att/notes.txt", "kept");
    WriteDemoSet(dir.Path());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "att/c54b.att"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "att/notes.txt"));

    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file())
            total += entry.file_size();
    EXPECT_LT(total, 4u * 1024 * 1024);
}

} // namespace
