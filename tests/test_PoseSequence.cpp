// The pose sequence's text: what it takes, and each line it refuses with the
// pose page's own message and the line's number.
#include "partset/PoseSequence.h"

#include "platform/Exception.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The UTF-8 byte-order mark.
const std::string Bom = "\xEF\xBB\xBF";

// Flattens the frames to their fifteen-character texts in order, so a sequence can be compared
// with the plain strings in a case table and a mismatch prints readable poses.
std::vector<std::string> Texts(const std::vector<TPose>& frames)
{
    std::vector<std::string> texts;
    for (const TPose& pose : frames)
        texts.push_back(pose.Text());
    return texts;
}

} // namespace

TEST(PoseSequence, TakesPosesCommentsAndAFrameRate)
{
    struct TCase {
        const char* Name;
        std::string Text;
        std::vector<std::string> Frames;
        int Fps;
    };
    const TCase cases[] = {
        {"one pose, no line end", "241000330022333", {"241000330022333"}, DefaultSequenceFps},
        {"LF, CR LF and CR line ends",
         "241000330022333\n341000330022333\r\n100000000000000\r000000000000000",
         {"241000330022333", "341000330022333", "100000000000000", "000000000000000"},
         DefaultSequenceFps},
        {"comments, blank lines, blanks around a line",
         "# a walk\n\n  fps 12  # quick\n\t241000330022333\t# contact\n   \n251000330022333",
         {"241000330022333", "251000330022333"},
         12},
        {"fps after the poses, at either end of its range", "241000330022333\nfps 30\n", {"241000330022333"}, 30},
        {"fps 1", "fps\t1\n241000330022333\n", {"241000330022333"}, 1},
        // The head digit 5 turns the head away; every facing 0 to 3 is taken.
        {"head away, facing away", "051000330022333\n251000330022333\n", {"051000330022333", "251000330022333"}, 10},
        // As a Windows editor saves UTF-8: a byte-order mark, then CR LF lines.
        {"a byte-order mark before a comment",
         Bom + "# a walk\r\nfps 8\r\n241000330022333\r\n",
         {"241000330022333"},
         8},
        {"a byte-order mark before a pose", Bom + "241000330022333", {"241000330022333"}, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TPoseSequence::Problems(c.Text), std::vector<TSequenceProblem>{});
        const TPoseSequence sequence = TPoseSequence::Parse(c.Text);
        EXPECT_EQ(Texts(sequence.Frames), c.Frames);
        EXPECT_EQ(sequence.Fps, c.Fps);
        // Its own text reads back as the same sequence.
        EXPECT_EQ(TPoseSequence::Parse(sequence.Text()), sequence);
    }
}

// Each text refused, with every problem it has in line order; the first is the
// message Parse raises.
TEST(PoseSequence, RefusesEachBadLineWithThePosePagesMessageAndItsNumber)
{
    struct TCase {
        const char* Name;
        std::string Text;
        std::vector<TSequenceProblem> Problems;
    };
    const std::string good = "241000330022333\n";
    const TCase cases[] = {
        {"too short", good + "24100033002233\n", {{2, "Pose strings must be 15 chars in length"}}},
        {"too long", good + good + "2410003300223330", {{3, "Pose strings must be 15 chars in length"}}},
        {"a part digit", "241000330022334", {{1, "Part Poses are between zero and three"}}},
        {"a letter among the parts", "\n\n24100x330022333", {{3, "Part Poses are between zero and three"}}},
        {"the facing", "441000330022333", {{1, "Directions are between zero and three"}}},
        // The box tests the parts before the facing and the facing before the head.
        {"facing and a part", "441040330022333", {{1, "Part Poses are between zero and three"}}},
        {"facing and head", "4x1000330022333", {{1, "Directions are between zero and three"}}},
        {"the head", "261000330022333", {{1, "Head poses are between zero and five"}}},
        {"a blank inside the pose", "2410003300 22333", {{1, "Pose strings must be 15 chars in length"}}},
        {"several lines, CR LF",
         "fps 8\r\n241000330022333\r\n2410003\r\n# fine\r\n941000330022333\r\n",
         {{3, "Pose strings must be 15 chars in length"}, {5, "Directions are between zero and three"}}},
        {"fps out of range",
         "fps 31\n" + good,
         {{1, "fps takes a whole number of frames per second from 1 to 30, not \"31\""}}},
        {"fps zero", "fps 0\n" + good, {{1, "fps takes a whole number of frames per second from 1 to 30, not \"0\""}}},
        {"fps not a number",
         "fps 7.5\n" + good,
         {{1, "fps takes a whole number of frames per second from 1 to 30, not \"7.5\""}}},
        {"fps without a number",
         good + "fps\n",
         {{2, "fps takes a whole number of frames per second from 1 to 30, not \"\""}}},
        {"fps twice", "fps 8\n" + good + "fps 8\n", {{3, "The frame rate is given twice, first on line 1"}}},
        // A word that only starts like the frame-rate line is a pose that fails.
        {"fpsx", "fps12\n" + good, {{1, "Pose strings must be 15 chars in length"}}},
        {"empty", "", {{0, "The sequence holds no pose"}}},
        {"comments only", "# nothing\n\nfps 5\n", {{0, "The sequence holds no pose"}}},
        // Only the text's first bytes can be a byte-order mark.
        {"a byte-order mark on line 2",
         good + Bom + "241000330022333\n",
         {{2, "Pose strings must be 15 chars in length"}}},
        {"a byte-order mark only", Bom, {{0, "The sequence holds no pose"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TPoseSequence::Problems(c.Text), c.Problems);
        try {
            TPoseSequence::Parse(c.Text);
            ADD_FAILURE() << "taken";
        } catch (const Exception& e) {
            ASSERT_FALSE(c.Problems.empty());
            EXPECT_EQ(e.Message, c.Problems.front().Text());
            std::string details;
            for (const TSequenceProblem& p : c.Problems)
                details += p.Text() + "\n";
            EXPECT_EQ(e.Details, details);
        }
    }
    EXPECT_EQ((TSequenceProblem{4, "Part Poses are between zero and three"}.Text()),
              "Line 4: Part Poses are between zero and three");
}

TEST(PoseSequence, HoldsAtMostItsLimitOfPoses)
{
    // The limit itself is still taken; only the pose after it is refused.
    std::string text;
    for (int i = 0; i < MaxSequenceFrames; ++i)
        text += "241000330022333\n";
    EXPECT_EQ(TPoseSequence::Parse(text).Frames.size(), static_cast<std::size_t>(MaxSequenceFrames));
    text += "# one more\n341000330022333\n341000330022333\n";
    const std::vector<TSequenceProblem> expected{
        {MaxSequenceFrames + 2, "A sequence holds at most " + std::to_string(MaxSequenceFrames) + " poses"}};
    EXPECT_EQ(TPoseSequence::Problems(text), expected);
}

TEST(PoseSequence, LoadsAFileAndNamesItInItsMessages)
{
    TTempDir dir;
    const std::string good = dir.File("walk.poses"), bad = dir.File("bad.poses");
    std::ofstream(good, std::ios::binary) << "fps 4\n241000330022333\n341000330022333\n";
    std::ofstream(bad, std::ios::binary) << "241000330022333\n24100033002233x\n";
    const TPoseSequence sequence = TPoseSequence::Load(good);
    EXPECT_EQ(Texts(sequence.Frames), (std::vector<std::string>{"241000330022333", "341000330022333"}));
    EXPECT_EQ(sequence.Fps, 4);
    try {
        TPoseSequence::Load(bad);
        ADD_FAILURE() << "taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, bad + ", line 2: Part Poses are between zero and three");
    }
    // A file a Windows editor saved, read at once or through a text box.
    const std::string marked = dir.File("marked.poses");
    std::ofstream(marked, std::ios::binary) << Bom << "# walk\r\nfps 4\r\n241000330022333\r\n";
    EXPECT_EQ(TPoseSequence::Load(marked).Fps, 4);
    EXPECT_EQ(TPoseSequence::Parse(TPoseSequence::ReadText(marked)), TPoseSequence::Load(marked));
    EXPECT_THROW(TPoseSequence::Load(dir.File("missing.poses")), EInOutError);
    EXPECT_THROW(TPoseSequence::Load(dir.Path()), EInOutError);
    const std::string huge = dir.File("huge.poses");
    std::ofstream(huge, std::ios::binary) << std::string(2 * 1024 * 1024, '#');
    EXPECT_THROW(TPoseSequence::Load(huge), EInOutError);
}

TEST(PoseSequence, FramesFallDueWithoutDrift)
{
    struct TCase {
        int Fps, Unit;
        std::vector<int> Durations; // of the first frames
    };
    // Each frame's end is rounded to the unit, not its length. At 8 fps in units of 10 the ends
    // 125, 250, 375 and 500 become 130, 250, 380 and 500, which gives lengths of 130, 120, 130 and
    // 120, so the rounding never adds up.
    const TCase cases[] = {
        {10, 10, {100, 100, 100}},
        {8, 10, {130, 120, 130, 120}}, // 125 ms in hundredths of a second
        {30, 10, {30, 40, 30, 30, 40, 30}},
        {30, 1, {33, 34, 33, 33, 34, 33}},
        {7, 1, {143, 143, 143, 142, 143, 143, 143}},
        {1, 10, {1000}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Fps) + " fps, unit " + std::to_string(c.Unit));
        std::vector<int> durations;
        int start = 0;
        // A frame's length is its end less the end of the frame before it, with 0 before the
        // first.
        for (std::size_t i = 0; i < c.Durations.size(); ++i) {
            durations.push_back(FrameEndMs(i, c.Fps, c.Unit) - start);
            start = FrameEndMs(i, c.Fps, c.Unit);
        }
        EXPECT_EQ(durations, c.Durations);
        // After a whole second's frames, exactly a second has passed.
        EXPECT_EQ(FrameEndMs(static_cast<std::size_t>(c.Fps) - 1, c.Fps, c.Unit), 1000);
        // The index counts from 0, so a minute at 8 fps ends with frame 479.
        EXPECT_EQ(FrameEndMs(static_cast<std::size_t>(c.Fps) * 60 - 1, c.Fps, c.Unit), 60000);
    }
}

// A player's timer that fires late shows the frame due then, not the next one.
TEST(PoseSequence, TheFrameDueAtAnElapsedTime)
{
    struct TCase {
        std::int64_t ElapsedMs;
        int Fps;
        bool Loop;
        std::size_t Frame;
    };
    // With four frames at 8 fps a round lasts 500 ms: 1130 ms is 130 ms into the third round,
    // hence frame 1. Played once, any time past the end stays on frame 3, and a time before the
    // start gives frame 0. At 30 fps frame 1 is due at 33.3 ms, so 33 still shows frame 0 and 34
    // shows frame 1.
    const TCase cases[] = {
        {0, 8, true, 0},   {124, 8, true, 0},  {125, 8, true, 1},  {480, 8, true, 3},
        {500, 8, true, 0}, {1130, 8, true, 1}, {500, 8, false, 3}, {99000, 8, false, 3},
        {-5, 8, true, 0},  {34, 30, true, 1},  {33, 30, true, 0},  {3600000, 30, true, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FrameDueAt(c.ElapsedMs, c.Fps, 4, c.Loop), c.Frame)
            << c.ElapsedMs << " ms at " << c.Fps << (c.Loop ? " looping" : " once");
    // With no frames there is nothing to take a remainder by; the answer is index 0, which the
    // caller must not use to index the empty sequence.
    EXPECT_EQ(FrameDueAt(1000, 8, 0, true), 0u);
}

// A player that sleeps until MsToNextFrame wakes exactly when FrameDueAt moves on,
// and one that goes on from a frame starts its clock where that frame is due.
TEST(PoseSequence, TheNextFrameIsDueWhenThePlayerWakes)
{
    struct TCase {
        int Fps;
        bool Loop;
    };
    for (const TCase c : {TCase{30, true}, TCase{7, true}, TCase{8, false}, TCase{1, false}}) {
        SCOPED_TRACE(std::to_string(c.Fps) + (c.Loop ? " fps looping" : " fps once"));
        const std::size_t frames = 4;
        // Two rounds, to show that FrameStartMs keeps counting past the last frame: index 5 is the
        // second round's frame 1.
        for (std::size_t i = 0; i < 2 * frames; ++i)
            EXPECT_EQ(FrameDueAt(FrameStartMs(i, c.Fps), c.Fps, frames, true), i % frames) << i;
        // The simulated clock: it moves only by the sleeps returned, so an error in one of them
        // would show in the final time.
        std::int64_t at = 0;
        std::size_t wakes = 0;
        while (const std::optional<std::int64_t> sleep = MsToNextFrame(at, c.Fps, frames, c.Loop)) {
            // A sleep of zero would leave the clock standing; ASSERT ends the test there.
            ASSERT_GT(*sleep, 0);
            const std::size_t before = FrameDueAt(at, c.Fps, frames, c.Loop);
            // Nothing changes before the wake, and the wake shows the next frame.
            EXPECT_EQ(FrameDueAt(at + *sleep - 1, c.Fps, frames, c.Loop), before);
            at += *sleep;
            // Looping playback never returns an empty sleep, so the 13th wake ends the loop. The
            // clock has already moved by then, which is why the looping totals below are 3 *
            // frames + 1.
            if (++wakes > 3 * frames)
                break;
            // Played once, the fourth wake only marks the end of the last frame: frame 3 stays
            // due, and the wrapped index 0 would be wrong.
            if (c.Loop || wakes < frames) {
                EXPECT_EQ(FrameDueAt(at, c.Fps, frames, c.Loop), (before + 1) % frames) << at << " ms";
            }
        }
        // Once through, held on the last frame; looping, round and round.
        EXPECT_EQ(wakes, c.Loop ? 3 * frames + 1 : frames);
        // Played once at 8 fps the clock stops at 500 ms, the start a fifth frame would have, so
        // the last frame gets its full time too.
        EXPECT_EQ(at, c.Loop ? FrameStartMs(3 * frames + 1, c.Fps) : FrameStartMs(frames, c.Fps));
        // Woken late, the sleep is only what is left of the frame due.
        EXPECT_EQ(MsToNextFrame(FrameStartMs(2, c.Fps) - 1, c.Fps, frames, true), 1);
        EXPECT_EQ(MsToNextFrame(FrameStartMs(2, c.Fps), c.Fps, frames, true),
                  FrameStartMs(3, c.Fps) - FrameStartMs(2, c.Fps));
    }
    EXPECT_EQ(MsToNextFrame(0, 10, 0, true), std::nullopt);
}

TEST(PoseSequence, StepsGoRoundAndNeighboursRoundTheEndsOnlyWhileLooping)
{
    // Going 7 back from frame 2 gives -5, which wraps to 3 of 4. The remainder operator alone
    // would give -1 for a signed value, so negative steps need their own cases. Zero frames give 0
    // rather than a division by zero.
    const struct {
        std::size_t Index;
        int Steps;
        std::size_t Frames;
        std::size_t Want;
    } steps[] = {{0, 1, 4, 1}, {3, 1, 4, 0}, {0, -1, 4, 3}, {2, -7, 4, 3}, {0, 1, 1, 0}, {0, 1, 0, 0}};
    for (const auto& c : steps)
        EXPECT_EQ(SteppedFrame(c.Index, c.Steps, c.Frames), c.Want)
            << c.Index << " by " << c.Steps << " of " << c.Frames;

    using TAround = std::array<std::optional<std::size_t>, 2>;
    // The pair is the frame before and the frame after, empty where there is none.
    EXPECT_EQ(NeighbourFrames(1, 4, false), (TAround{0, 2}));
    EXPECT_EQ(NeighbourFrames(0, 4, false), (TAround{std::nullopt, 1}));
    EXPECT_EQ(NeighbourFrames(3, 4, false), (TAround{2, std::nullopt}));
    EXPECT_EQ(NeighbourFrames(0, 4, true), (TAround{3, 1}));
    EXPECT_EQ(NeighbourFrames(3, 4, true), (TAround{2, 0}));
    // With two frames looping, the other frame is both the one before and the one after, so it
    // appears twice.
    EXPECT_EQ(NeighbourFrames(0, 2, true), (TAround{1, 1}));
    EXPECT_EQ(NeighbourFrames(0, 1, true), TAround{}) << "a single frame has no other";
}
