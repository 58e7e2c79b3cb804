// The pose value: the pose page's checks of a typed string, the compositor's
// lenient reading of the same strings, the slots a pose gives, and changing one
// part's slot.
#include "partset/Pose.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TSlotOfEachPart AllSlots(std::uint8_t slot)
{
    TSlotOfEachPart slots;
    slots.fill(slot);
    return slots;
}

std::string Message(const std::string& text)
{
    try {
        TPose::ForCompose(text);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Each string the pose page refuses, with its message, beside what the
// compositor makes of it: it takes every one that has fifteen characters and a
// facing, reading a stray part digit as "Straight" and a stray head digit as "no
// change".
TEST(Pose, PagesChecksBesideTheCompositorsReading)
{
    const TSlotOfEachPart previous = AllSlots(7);
    struct TCase {
        std::string Text;
        const char* Problem; // nullptr: the page takes it
        bool Composes;
        std::vector<std::pair<int, int>> Slots; // part, slot, when it composes
    };
    const TCase cases[] = {
        {"241000330022333", nullptr, true, {{Head, 8}, {Body, 1}, {RightThigh, 3}, {LeftRadius, 2}, {TailTip, 3}}},
        {"251000330022333", nullptr, true, {{Head, 9}}},
        {"24100033002233", "Pose strings must be 15 chars in length", false, {}},
        {"2410003300223330", "Pose strings must be 15 chars in length", true, {{Head, 8}, {TailTip, 3}}},
        {"", "Pose strings must be 15 chars in length", false, {}},
        {"241000330022334", "Part Poses are between zero and three", true, {{TailTip, 2}}},
        {"341000330022337", "Part Poses are between zero and three", true, {{TailTip, 6}}},
        {"24100x330022333", "Part Poses are between zero and three", true, {{LeftFoot, 2}}},
        {"441000330022333", "Directions are between zero and three", false, {}},
        {"4x1000330022333", "Directions are between zero and three", false, {}},
        {"441040330022333", "Part Poses are between zero and three", false, {}}, // the parts come first
        {"261000330022333", "Head poses are between zero and five", true, {{Head, 7}, {Body, 1}}},
        {"2x1000330022333", "Head poses are between zero and five", true, {{Head, 7}}},
        {"391000330022333", "Head poses are between zero and five", true, {{Head, 7}, {Body, 5}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::optional<std::string> problem = TPose::Problem(c.Text);
        if (c.Problem) {
            ASSERT_TRUE(problem);
            EXPECT_EQ(*problem, c.Problem);
            try {
                TPose::Parse(c.Text);
                ADD_FAILURE() << "Parse took it";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), c.Problem);
            }
        } else {
            EXPECT_FALSE(problem);
            EXPECT_EQ(TPose::Parse(c.Text).Text(), c.Text);
        }
        if (!c.Composes) {
            EXPECT_THROW(TPose::ForCompose(c.Text), Exception);
            continue;
        }
        const TSlotOfEachPart slots = TPose::ForCompose(c.Text).Slots(previous);
        for (const auto& [part, slot] : c.Slots)
            EXPECT_EQ(slots[static_cast<std::size_t>(part)], slot) << "part " << part;
    }
    EXPECT_EQ(Message("24100033002233"), "The pose string \"24100033002233\" is too short: a pose needs 15 characters");
    EXPECT_EQ(Message("741000330022333"),
              "The pose string \"741000330022333\" starts with '7': the facing must be 0 to 3");
}

TEST(Pose, SlotsFollowTheFacingAndTheDigits)
{
    const TSlotOfEachPart previous = AllSlots(6);
    const TSlotOfEachPart right = {8, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3};
    const TSlotOfEachPart left = {8, 5, 4, 4, 4, 7, 7, 4, 4, 6, 6, 7, 7, 7};
    EXPECT_EQ(TPose::Parse("241000330022333").Slots(previous), right);
    EXPECT_EQ(TPose::Parse("341000330022333").Slots(previous), left);
    EXPECT_EQ(TPose::Parse("000000000000000").Slots(previous), AllSlots(9));
    EXPECT_EQ(TPose::ForCompose("1xxxxxxxxxxxxxx").Slots(previous), AllSlots(8));
    // A head character outside '0'..'5' keeps the head's slot.
    EXPECT_EQ(TPose::ForCompose("291000330022333").Slots(previous)[Head], 6);
    EXPECT_EQ(TPose::ForCompose("241000330022373").Slots(previous)[TailRoot], 2);
    EXPECT_EQ(TPose::ForCompose("341000330022373").Slots(previous)[TailRoot], 6);
}

TEST(Pose, FromChoicesWritesZerosForTheCameraFacings)
{
    const std::array<int, PartCount> lists = {4, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3};
    EXPECT_EQ(TPose::FromChoices(2, lists).Text(), "241000330022333");
    EXPECT_EQ(TPose::FromChoices(3, lists).Text(), "341000330022333");
    EXPECT_EQ(TPose::FromChoices(1, lists).Text(), "100000000000000");
    EXPECT_EQ(TPose::FromChoices(0, lists).Text(), "000000000000000");
    EXPECT_EQ(TPose().Text(), TPose::Start);
}

// Setting one part's slot: the part takes it, every other part keeps its digit.
TEST(Pose, WithSlotGivesThePartItsSlot)
{
    const TSlotOfEachPart none = AllSlots(0);
    struct TCase {
        const char* From;
        int Part;
        int Slot;
        const char* To;
    };
    const TCase cases[] = {
        {"241000330022333", LeftShin, 3, "241030330022333"},
        {"241000330022333", LeftShin, 6, "341020330022333"}, // the creature turns left
        {"341000330022333", Body, 0, "240000330022333"},
        {"241000330022333", Head, 9, "251000330022333"}, // the head alone turns away
        {"341000330022333", Head, 5, "311000330022333"},
        {"241000330022333", Body, 8, "141000330022333"}, // any other part: the whole creature
        {"241000330022333", TailTip, 9, "041000330022333"},
        {"000000000000000", Head, 8, "100000000000000"}, // facing the camera: the whole creature
        {"100000000000000", RightRadius, 1, "200000000000100"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.From) + ", part " + std::to_string(c.Part) + " to slot " + std::to_string(c.Slot));
        const std::optional<TPose> pose = TPose::Parse(c.From).WithSlot(c.Part, c.Slot);
        ASSERT_TRUE(pose);
        EXPECT_EQ(pose->Text(), c.To);
        EXPECT_EQ(pose->Slots(none)[static_cast<std::size_t>(c.Part)], c.Slot);
        EXPECT_FALSE(TPose::Problem(pose->Text()));
    }
    const TPose start;
    EXPECT_FALSE(start.WithSlot(Head, 10));
    EXPECT_FALSE(start.WithSlot(Head, -1));
    EXPECT_FALSE(start.WithSlot(PartCount, 0));
}
