// att-tool's check of part-set folders, through the core alone, so that it also
// runs on Windows: folders given the system's own way, with non-ASCII names.
#include "tools/PartSetCheck.h"

#include "partset/AttWriter.h"
#include "sprites/S16Writer.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

// A folder "Zoë" in dir, named with the system's separator, holding the body's
// files of key 143j (sprites 4 x 4, every point at 1, 1) and a head ATT file
// without its S16 file.
std::string WriteZoeFolder(const TTempDir& dir, const std::string& prefix = "")
{
    const std::string folder = dir.Path() + "Zo\xc3\xab" + Separator;
    std::filesystem::create_directory(std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    TBodyPoints body{};
    for (auto& slot : body)
        slot.fill({1, 1});
    WriteFileBytes(folder + prefix + "b43j.att", BuildBodyAtt(body));
    WriteFileBytes(folder + prefix + "b43j.s16",
                   BuildS16(TS16FileLayout(1, std::vector<TS16SpriteLayout>(PoseSlotCount, FlatSprite(4, 4, 0xFFFF)))));
    WriteFileBytes(folder + prefix + "a43j.att", BuildPartAtt(TPartSlots{}));
    return folder;
}

} // namespace

// Regression: a folder ending in '\' was split at '/' only, listed nothing and
// gave an all-clear.
TEST(CheckPartSetFolders, ReadsANonAsciiFolderGivenTheSystemsWay)
{
    TTempDir dir;
    const std::string folder = WriteZoeFolder(dir);
    const TCheckResult result = CheckPartSetFolders(folder, folder);
    EXPECT_EQ(result.AttFiles, 2);
    EXPECT_EQ(result.S16Files, 1);
    ASSERT_EQ(result.Problems.size(), 1u);
    EXPECT_EQ(result.Problems[0].File, folder + "a43j.att");
    EXPECT_EQ(result.Problems[0].Message, "no S16 file of the same key");
}

// A folder text without its closing separator names files with that prefix in
// the folder above, as the editor joins them.
TEST(CheckPartSetFolders, AFolderTextWithoutItsSeparatorIsAPrefix)
{
    TTempDir dir;
    const std::string folder = WriteZoeFolder(dir, "set-");
    const TCheckResult result = CheckPartSetFolders(folder + "set-", folder + "set-");
    EXPECT_EQ(result.AttFiles, 2);
    EXPECT_EQ(result.S16Files, 1);
    EXPECT_EQ(result.Count(TSeverity::Error), 0);
    EXPECT_EQ(result.Count(TSeverity::Warning), 1);
}
