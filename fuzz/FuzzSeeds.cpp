/*
 * Lists the fuzz targets and builds the starting inputs for most of them. Each table row joins a
 * name, the function that takes the bytes and the function that makes the seeds. The seeds pair
 * small well-formed inputs, mostly made with the program's own writers, with variants damaged or
 * stretched at one chosen point. SampleBody and SampleParts supply the attachment points for the
 * compose, ATT and part-set seeds, so a change there alters all three.
 */
#include "fuzz/FuzzSeeds.h"

#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzCompose.h"
#include "fuzz/FuzzPartSet.h"
#include "fuzz/FuzzTargets.h"
#include "partset/AttWriter.h"
#include "partset/PoseSequence.h"
#include "sprites/S16Writer.h"
#include "tools/DemoSet.h"

namespace {

using TSeed = TFuzzSeed;

std::vector<TSeed> S16Seeds()
{
    TS16FileLayout plain(1, {FlatSprite(3, 2, 0xF800), FlatSprite(1, 4, 0x07E0)});
    TS16FileLayout form555(0, {FlatSprite(2, 2, 0x7FFF), FlatSprite(2, 1, 0x8000)});
    TS16FileLayout shortPixels(1, {FlatSprite(4, 4, 0x1234), FlatSprite(4, 4, 0x4321)});
    // Cuts 20 bytes after the two directory entries. The first sprite needs 16 pixels of 2 bytes,
    // 32 in all, so the data ends inside it and the second sprite has none.
    shortPixels.CutAt = S16HeaderSize + 2 * S16DirectoryEntrySize + 20;
    TS16FileLayout shortDirectory(1, {FlatSprite(2, 2, 1), FlatSprite(2, 2, 2)});
    // Ends three bytes into the second directory entry.
    shortDirectory.CutAt = S16HeaderSize + S16DirectoryEntrySize + 3;
    TS16FileLayout countTooLarge(1, {FlatSprite(2, 2, 5)});
    // The header claims nine sprites where the file has one.
    countTooLarge.Count = 9;
    TS16FileLayout zeroSized(1, {FlatSprite(0, 5, 0), FlatSprite(5, 0, 0), FlatSprite(1, 1, 0xFFFF)});
    // Sets every bit of the first field except the lowest, where the other layouts pass 1 or 0.
    TS16FileLayout mixed(0xFFFFFFFE, {});
    for (std::uint16_t i = 0; i < 10; ++i)
        mixed.Sprites.push_back(
            FlatSprite(static_cast<std::uint16_t>(1 + i % 3), 2, static_cast<std::uint16_t>(i * 0x1111)));
    return {
        {"plain565.s16", BuildS16(plain)},
        {"form555.s16", BuildS16(form555)},
        {"empty.s16", BuildS16(TS16FileLayout(1, {}))},
        {"short-pixels.s16", BuildS16(shortPixels)},
        {"short-directory.s16", BuildS16(shortDirectory)},
        {"count-too-large.s16", BuildS16(countTooLarge)},
        {"zero-sized.s16", BuildS16(zeroSized)},
        {"ten-sprites.s16", BuildS16(mixed)},
    };
}

// X falls by one per slot and so goes below zero: point 0 is at 3 in slot 0 and at -1 in slot 4.
// This puts negative numbers into otherwise ordinary tables.
TBodyPoints SampleBody()
{
    TBodyPoints body{};
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        for (int k = 0; k < BodyPointCount; ++k)
            body[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)] = {3 + k * 2 - slot, 1 + k + slot % 3};
    return body;
}

// Part 5 in slot 1 gets (1, 2) and (1, 4). The first X is 1 throughout, which the odd-spaces seed
// in AttSeeds relies on.
TPartPoints SampleParts()
{
    TPartPoints parts{};
    for (int part = 0; part < PartCount; ++part)
        for (int slot = 0; slot < PoseSlotCount; ++slot)
            parts[static_cast<std::size_t>(part)][static_cast<std::size_t>(slot)] = {
                TAttPoint{1, part % 3}, TAttPoint{2 - slot % 2, 3 + part % 4}};
    return parts;
}

std::vector<TSeed> ComposeSeeds()
{
    // One manager serves all the seeds below, and each keeps the changes made before it: from the
    // second seed on the creature is asleep with its left foot hidden, unless a later line sets
    // that again.
    TAttManager m;
    m.PoseString = "241000330022333";
    m.Emotion = 3;
    m.Awake = true;
    m.Hilite = true;
    m.SpotLite = true;
    m.CurrentPart = LeftThigh;
    m.DisplayParts.fill(true);
    m.BodyPoints = SampleBody();
    m.PartPoints = SampleParts();
    std::array<TComposeSprites, PartCount> sprites{};
    // Head counts have to stay below 128 and others below 16 to survive the decoder's modulus.
    // Widths grow by 1 and heights by 2 from sprite to sprite within their cycles.
    for (int part = 0; part < PartCount; ++part)
        sprites[static_cast<std::size_t>(part)] = {SpriteCount(part), 4 + part % 3, 5 + part % 2, 1, 2};

    std::vector<TSeed> seeds{{"default-pose.bin", EncodeCompose(m, sprites)}};
    m.PoseString = "352123012301230";
    m.CurrentPart = Body;
    m.Awake = false;
    m.DisplayParts[LeftFoot] = false;
    seeds.push_back({"left-facing-asleep.bin", EncodeCompose(m, sprites)});
    m.PoseString = "000000000000000";
    m.Emotion = 5;
    seeds.push_back({"away.bin", EncodeCompose(m, sprites)});
    m.PoseString = "100000000000000";
    sprites[Head].Count = 100; // no sprite 8 + 20 x 5 in a head of 100
    seeds.push_back({"missing-head-sprite.bin", EncodeCompose(m, sprites)});
    // Puts the full head back, so that the next two seeds differ by their points and not by a
    // missing sprite.
    sprites[Head].Count = HeadSpriteCount;
    m.PoseString = "241000330022333";
    // Head and tail links end up 1000 apart on both axes.
    m.BodyPoints[1][HeadLink] = {-500, 500};
    m.BodyPoints[1][TailLink] = {500, -500};
    seeds.push_back({"near-the-bound.bin", EncodeCompose(m, sprites)});
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int. Opposite extremes on the two linked tail parts make sums and differences of these
    // points exceed 32 bits.
    m.PartPoints[TailRoot][3][NextLink] = {2147483647, -2147483647 - 1};
    m.PartPoints[TailTip][3][RootLink] = {-2147483647 - 1, 2147483647};
    seeds.push_back({"extreme-points.bin", EncodeCompose(m, sprites)});
    return seeds;
}

std::vector<TSeed> AttSeeds()
{
    const TBodyPoints body = SampleBody();
    TPartPoints parts = SampleParts();
    // Carries negative numbers and both 32-bit limits through the text form, in one slot of an
    // otherwise plain part.
    parts[LeftShin][4] = {TAttPoint{-3, -12}, TAttPoint{2147483647, -2147483647 - 1}};
    const std::string part = BuildPartAtt(parts[LeftShin]);
    std::string spaced = part;
    // Replaces the leading 1 by the same number with blanks and a tab around it, so the values
    // stay as they were and only the spacing differs.
    spaced.replace(0, 1, "  \t1   ");
    return {
        {"body.att", BuildBodyAtt(body)},
        {"part.att", part},
        {"extra-numbers-and-lines.att", BuildBodyAtt(body) + "1 2 3 4 5\r\nmore\r\n"},
        {"odd-spaces.att", spaced},
        {"tab-separated.att", "1\t2 3 4\r\n" + part},
        {"lf-only.att", "1 2 3 4\n5 6 7 8\n"},
        {"too-few-numbers.att", AttPartLine({TAttPoint{1, 2}, TAttPoint{3, 4}}) + "\r\n1 2 3\r\n"},
        {"short.att", AttPartLine({TAttPoint{1, 2}, TAttPoint{3, 4}}) + "\r\n"},
        {"no-final-line-end.att", part.substr(0, part.size() - 2)},
        {"plus-and-hex.att", "+1 0x10 3 4\r\n"},
    };
}

// One part set: every part's S16 and ATT file under the key of set, small sprites,
// a head of six emotions by twenty drawings.
void AddWholeSet(TFuzzPartSet& set, int stage, char variant, bool otherSex)
{
    // Files are added as ATT then S16 for each part in order, so part p has its ATT file at 2p and
    // its S16 file at 2p + 1 in a set that started empty. PartSetSeeds picks files by these
    // positions.
    const TBodyPoints body = SampleBody();
    const TPartPoints parts = SampleParts();
    for (int part = 0; part < PartCount; ++part) {
        TFuzzFile att{
            part,  false,   otherSex,
            stage, variant, part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[static_cast<std::size_t>(part)])};
        // Odd parts pass 1 and even parts 0, so one set mixes both pixel forms.
        TS16FileLayout layout(part % 2 ? 1 : 0, {});
        const int sprites = SpriteCount(part);
        for (int i = 0; i < sprites; ++i)
            layout.Sprites.push_back(FlatSprite(static_cast<std::uint16_t>(2 + part % 3),
                                                static_cast<std::uint16_t>(3 + i % 2),
                                                static_cast<std::uint16_t>(0x1234 * (part + 1) + i)));
        TFuzzFile s16{part, true, otherSex, stage, variant, BuildS16(layout)};
        set.Files.push_back(std::move(att));
        set.Files.push_back(std::move(s16));
    }
}

std::vector<TSeed> PartSetSeeds()
{
    // The files carry the same stage and variant as the selection, 3 and j, so each part has a
    // file under the exact key.
    TFuzzPartSet whole;
    whole.SpeciesSex = 4;
    whole.LifeStage = 3;
    whole.Variant = 'j';
    whole.Hilite = true;
    whole.SpotLite = true;
    whole.CurrentPart = LeftThigh;
    AddWholeSet(whole, 3, 'j', false);

    // Found only by the cascade: a younger stage of variant a, and the other sex.
    TFuzzPartSet cascade = whole;
    // The copy brought the files of the exact key along; left in, they would be found first and
    // the cascade would not be needed.
    cascade.Files.clear();
    cascade.PoseString = "352123012301230";
    AddWholeSet(cascade, 1, 'a', false);
    // Six entries are the ATT and S16 files of parts 0 to 2. They are removed here and supplied
    // below from the other sex, so these parts can be found only there and the remaining ones only
    // at stage 1, variant a.
    cascade.Files.erase(cascade.Files.begin(), cascade.Files.begin() + 6);
    // Serves only as a source of files; its own selection is never encoded.
    TFuzzPartSet otherSex;
    AddWholeSet(otherSex, 3, 'j', true);
    cascade.Files.insert(cascade.Files.end(), otherSex.Files.begin(), otherSex.Files.begin() + 6);

    TFuzzPartSet facingCamera = whole;
    facingCamera.PoseString = "100000000000000";
    facingCamera.Awake = false;
    facingCamera.Emotion = 5;

    // A body whose points throw the parts far apart: a canvas near its bound.
    TFuzzPartSet farApart = whole;
    TBodyPoints body = SampleBody();
    body[1][HeadLink] = {-500, 500};
    body[1][TailLink] = {500, -500};
    // Entry 2 is the ATT file of part 1, the body. The head and tail links now differ by 1000 on
    // both axes.
    farApart.Files[2].Bytes = BuildBodyAtt(body);

    return {
        {"whole.set", EncodePartSet(whole)},
        {"cascade.set", EncodePartSet(cascade)},
        {"facing-camera.set", EncodePartSet(facingCamera)},
        {"far-apart.set", EncodePartSet(farApart)},
    };
}

// The demo creature's ready sequences, one as a Windows editor saves it, and texts
// that reach each refusal.
std::vector<TSeed> PoseSequenceSeeds()
{
    std::vector<TSeed> seeds;
    for (const TDemoSequence& sequence : DemoSequences())
        seeds.push_back({sequence.FileName, sequence.Text});
    // The UTF-8 byte order mark, which the reader meets before the first line.
    std::string windows = "\xEF\xBB\xBF";
    for (const char c : DemoSequences().front().Text)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Parses three poses and writes them back as text, so this seed follows the writer's format if
    // that changes.
    TPoseSequence written;
    written.Fps = 30;
    for (const char* pose : {"241000330022333", "051000330022333", "100000000000000"})
        written.Frames.push_back(TPose::Parse(pose));
    std::string tooMany;
    // The comparison includes the limit itself, which makes one frame more than MaxSequenceFrames.
    for (int i = 0; i <= MaxSequenceFrames; ++i)
        tooMany += "222222001011111\n";
    // Among the bad lines are a pose of fourteen digits instead of fifteen, a second fps line and
    // an fps with no space before its number. The cr-only text separates its lines with a bare
    // carriage return.
    seeds.insert(seeds.end(), {
                                  {"windows.poses", windows},
                                  {"written.poses", written.Text()},
                                  {"cr-only.poses", "fps 1\r241000330022333\r341000330022333"},
                                  {"bad-lines.poses", "fps 31\n24100033002233\n441000330022333\n261000330022333\n"
                                                      "241040330022333\nfps 8\nfps 9\nfps12\n"},
                                  {"comments-only.poses", "# nothing\n\n  \t\nfps 5 # rate\n"},
                                  {"too-many.poses", tooMany},
                              });
    return seeds;
}

std::vector<TSeed> StartOptionsSeeds()
{
    // Covers a value given as the next argument and after an equals sign, several spellings of
    // help, the demo together with a folder, an option whose value is missing at the end of the
    // line, and an empty argument.
    const std::vector<std::vector<std::string>> commandLines = {
        {"--demo"},
        {"--att-folder", "/sets/att/", "--s16-folder", "/sets/s16/"},
        {"--att-folder=D:\\My Sets\\att\\", "--s16-folder=s16"},
        {"-h"},
        {"/?", "--help-all", "-?"},
        {"--demo", "--att-folder", "x"},
        {"--bogus", "left-over", "--s16-folder"},
        {"", "--demo"},
    };
    std::vector<TSeed> seeds;
    // Names follow the position, line-0 to line-7, so a command line inserted in the middle
    // renames those after it.
    for (std::size_t i = 0; i < commandLines.size(); ++i)
        seeds.push_back({"line-" + std::to_string(i), FuzzArgumentBytes(commandLines[i])});
    return seeds;
}

} // namespace

// Declared outside the unnamed namespace, since inside it the name would mean a separate function
// local to this source and the definition elsewhere would not be linked to it.
std::vector<TFuzzSeed> ArtSeeds(); // in FuzzArt.cpp, with the demo drawings it starts from

#ifdef ATT_FUZZ_PICTURE
// These definitions need Qt, so the declarations and their table rows depend on the same macro; a
// row without its source built in would fail to link.
std::vector<TFuzzSeed> PictureSeeds();        // in FuzzPicture.cpp, with the Qt it needs
std::vector<TFuzzSeed> SpriteImportSeeds();   // in FuzzSprites.cpp
std::vector<TFuzzSeed> AttToolOptionsSeeds(); // in FuzzAttTool.cpp
#endif

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its rows name the seed functions without calling them.
const std::vector<TFuzzTarget>& FuzzTargetTable()
{
    static const std::vector<TFuzzTarget> table = {
        {"S16Reader", FuzzS16Reader, S16Seeds},
        {"Compose", FuzzCompose, ComposeSeeds},
        {"AttReader", FuzzAttReader, AttSeeds},
        {"PartSet", FuzzPartSet, PartSetSeeds},
        {"PoseSequence", FuzzPoseSequence, PoseSequenceSeeds},
        {"StartOptions", FuzzStartOptions, StartOptionsSeeds},
        {"Checks", FuzzChecks, CheckSeeds},
        {"Art", FuzzArt, ArtSeeds},
#ifdef ATT_FUZZ_PICTURE
        {"Picture", FuzzPicture, PictureSeeds},
        {"SpriteImport", FuzzSpriteImport, SpriteImportSeeds},
        {"AttToolOptions", FuzzAttToolOptions, AttToolOptionsSeeds},
#endif
    };
    return table;
}
