/*
 * Builds a manager without selecting or loading anything and checks what a caller reads before the
 * first load: zero numbers, false flags, empty strings, default points, and sprite files and a
 * composite that already exist but hold nothing.
 */
#include "partset/unitAttFiles.h"

#include <gtest/gtest.h>

TEST(AttManager, FreshManagerHasItsInitialState)
{
    const TAttManager m;
    EXPECT_EQ(m.CurrentPart, 0);
    EXPECT_FALSE(m.Pure);
    EXPECT_FALSE(m.Awake);
    EXPECT_FALSE(m.Hilite);
    EXPECT_FALSE(m.SpotLite);
    EXPECT_EQ(m.Emotion, 0);
    EXPECT_EQ(m.SpeciesSex, 0);
    EXPECT_EQ(m.LifeStage, 0);
    EXPECT_EQ(m.Variant, '\0');
    EXPECT_TRUE(m.PoseString.empty());
    EXPECT_TRUE(m.AttFolder.empty());
    EXPECT_TRUE(m.S16Folder.empty());
    for (const auto& slot : m.BodyPoints)
        for (const TAttPoint& p : slot)
            EXPECT_EQ(p, TAttPoint{});
    for (const auto& part : m.PartPoints)
        for (const auto& slot : part)
            for (const TAttPoint& p : slot)
                EXPECT_EQ(p, TAttPoint{});
    for (int part = 0; part < PartCount; ++part) {
        EXPECT_EQ(m.PartPos[part], TAttPoint{});
        EXPECT_EQ(m.PartPose[part], 0);
        EXPECT_EQ(m.SpriteIndex[part], 0);
        EXPECT_FALSE(m.DisplayParts[part]);
        EXPECT_TRUE(m.LoadedAtt[part].empty());
        EXPECT_TRUE(m.LoadedS16[part].empty());
        // ASSERT rather than EXPECT, since the next check dereferences the pointer: a null one
        // ends the test here instead of crashing it.
        ASSERT_TRUE(m.SpriteFiles[part]);
        EXPECT_EQ(m.SpriteFiles[part]->Count(), 0);
    }
    ASSERT_TRUE(m.Composite);
    EXPECT_EQ(m.Composite->Width(), 0);
    EXPECT_EQ(m.Composite->Height(), 0);
}
