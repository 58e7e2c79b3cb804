// A new variant: a combination's own files copied under another key, all or
// nothing, never over a file of the new key.
#include "partset/Parts.h"
#include "partset/Variant.h"
#include "platform/Exception.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exercises CopyVariant, FreeVariants and ParseCombination, the first two on real files in a
// temporary directory that each test gets anew. WriteKey fills the att and s16 folders with the
// files of one key, a test then copies 43j to 43k or asks for the free letters, and the folders
// are compared with what was expected. Where a copy must be refused or undone, Everything is taken
// before and after the call, so a snapshot has to come after all the setup.
class VariantCopy : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Att);
        std::filesystem::create_directories(S16);
    }
    // Each file holds its own name, so that a copy shows where it came from.
    void WriteKey(const std::string& key, int parts = PartCount)
    {
        for (int part = 0; part < parts; ++part) {
            const std::string name = PartLetter(part) + key;
            WriteFileBytes(Att + name + ".att", "points of " + name);
            // The length 11 keeps the zero byte after "sprites of", so a copy that stopped at a
            // zero would lose the name behind it and fail the comparison.
            WriteFileBytes(S16 + name + ".s16", std::string("sprites of\0", 11) + name);
        }
    }
    std::vector<std::string> Everything() const
    {
        // Names only, not contents: a file overwritten in place leaves this list unchanged. The
        // prefix below keeps the two folders apart.
        std::vector<std::string> names = FileNames(Att);
        for (const std::string& name : FileNames(S16))
            names.push_back("s16/" + name);
        return names;
    }

    // Dir must stay declared before Att and S16, which are initialised from its path in
    // declaration order. Their closing slash matters because file names are appended directly.
    TTempDir Dir;
    const std::string Att = Dir.Path() + "att/", S16 = Dir.Path() + "s16/";
    const TCombination J{4, 3, 'j'}, K{4, 3, 'k'};
};

} // namespace

TEST_F(VariantCopy, EveryOwnFileIsCopiedByteForByteUnderTheNewKey)
{
    WriteKey("43j");
    WriteKey("42j"); // another stage: not part of the combination
    const TVariantCopy copy = CopyVariant(Att, S16, J, K);
    EXPECT_EQ(copy.AttFiles, PartCount);
    EXPECT_EQ(copy.S16Files, PartCount);
    ASSERT_EQ(copy.Files.size(), 2u * PartCount);
    // The list runs through the ATT files first and then the S16 files, each from part a to part
    // n.
    EXPECT_EQ(copy.Files.front(), Att + "a43k.att");
    EXPECT_EQ(copy.Files.back(), S16 + "n43k.s16");
    for (int part = 0; part < PartCount; ++part) {
        const std::string from = PartLetter(part) + std::string("43j"), to = PartLetter(part) + std::string("43k");
        EXPECT_EQ(ReadFileBytes(Att + to + ".att"), ReadFileBytes(Att + from + ".att")) << to;
        EXPECT_EQ(ReadFileBytes(S16 + to + ".s16"), ReadFileBytes(S16 + from + ".s16")) << to;
    }
    EXPECT_EQ(copy.Message, "Copied 28 files of 43j to 43k: 14 ATT files in " + Att + ", 14 S16 files in " + S16);
    // Three keys of 14 parts: 43j, 42j and the new 43k make 42 files.
    EXPECT_EQ(FileNames(Att).size(), 3u * PartCount) << "nothing else is written";
}

TEST_F(VariantCopy, APartWithoutItsOwnFileIsNamedAndLeftToTheFallback)
{
    // Parts a to m only, so 13 files in each folder and 26 copied; the absent part n is reported,
    // not refused.
    WriteKey("43j", PartCount - 1);
    const TVariantCopy copy = CopyVariant(Att, S16, J, K);
    EXPECT_EQ(copy.Files.size(), 2u * (PartCount - 1));
    EXPECT_FALSE(std::filesystem::exists(Att + "n43k.att"));
    EXPECT_NE(copy.Message.find("; not there, so falling back as before: n43j.att, n43j.s16"), std::string::npos)
        << copy.Message;
}

TEST_F(VariantCopy, RefusalsLeaveTheFoldersAsTheyWere)
{
    WriteKey("43j");
    // One file of the new key, of whichever part and in either folder, is enough to refuse the
    // whole copy.
    const std::string theirs = S16 + "g43k.s16", alsoTheirs = Att + "a43k.att";
    const struct {
        const char* Case;
        std::string Existing;
        TCombination From, To;
        const char* Message;
    } cases[] = {
        {"an S16 file of the new key is there", theirs, J, K,
         "There are files of 43k already, which a new variant would overwrite"},
        {"an ATT file of the new key is there", alsoTheirs, J, K,
         "There are files of 43k already, which a new variant would overwrite"},
        {"the same key", "", J, J, "43j is the combination copied: the new variant needs another key"},
        {"nothing to copy", "", TCombination{4, 3, 'z'}, K, "There is no file of 43z to copy"},
    };
    for (const auto& c : cases) {
        if (!c.Existing.empty())
            WriteFileBytes(c.Existing, "mine");
        // Taken after the existing file is written, so that file belongs to the state that must
        // survive.
        const std::vector<std::string> before = Everything();
        try {
            CopyVariant(Att, S16, c.From, c.To);
            // Not fatal, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.Case << ": no refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Message) << c.Case;
        }
        EXPECT_EQ(Everything(), before) << c.Case;
        if (!c.Existing.empty()) {
            EXPECT_EQ(ReadFileBytes(c.Existing), "mine") << c.Case << ": never overwritten";
            // The cases share the folders: a leftover file of 43k would still be there when the
            // last case copies to 43k and expects another message.
            std::filesystem::remove(c.Existing);
        }
    }
}

// The last file cannot be written (a folder stands in its place): the files
// already written go again.
TEST_F(VariantCopy, AFailureMidwayLeavesNoneOfTheNewFiles)
{
    WriteKey("43j");
    // This is the last name in the copy order, so 27 files come before it. The folder is part of
    // the snapshot too, and undoing the copy must leave it.
    std::filesystem::create_directories(S16 + "n43k.s16");
    const std::vector<std::string> before = Everything();
    EXPECT_THROW(CopyVariant(Att, S16, J, K), EInOutError);
    EXPECT_EQ(Everything(), before);
}

TEST(VariantKey, ParsesOnlyACombination)
{
    const std::optional<TCombination> key = ParseCombination("43j");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->SpeciesSex, 4);
    EXPECT_EQ(key->LifeStage, 3);
    EXPECT_EQ(key->Variant, 'j');
    EXPECT_EQ(key->Key(), "43j");
    // Among these, 83j and 47j differ from the valid 43j in a single digit, so 8 is out of range
    // for the first and 7 for the second; c43j has a part letter in front.
    for (const char* bad : {"", "43", "c43j", "83j", "47j", "43J", "4 3"})
        EXPECT_FALSE(ParseCombination(bad)) << bad;
}

TEST_F(VariantCopy, FreeVariantsAreTheLettersWithoutAFileInEitherFolder)
{
    // Letter a is taken in both folders, b only by an S16 file and d only by an ATT file, each
    // under a different part. That leaves 23 of 26 letters, c among them.
    WriteKey("43a", 1);
    WriteFileBytes(S16 + "c43b.s16", "");
    WriteFileBytes(Att + "n43d.att", "");
    WriteFileBytes(Att + "a42c.att", ""); // another stage
    const std::vector<char> free = FreeVariants(Att, S16, 4, 3);
    EXPECT_EQ(std::string(free.begin(), free.end()), "cefghijklmnopqrstuvwxyz");
}
