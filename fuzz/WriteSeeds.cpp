// Writes the seed corpus of every fuzz target, made by the project's own fixture
// writers: att_fuzz_seeds FOLDER writes FOLDER/<target>/<name> for each target.
#include "S16Writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TSeed {
    std::string Name;
    std::string Bytes;
};

std::vector<TSeed> S16Seeds()
{
    TS16FileSpec plain(1, {FlatSprite(3, 2, 0xF800), FlatSprite(1, 4, 0x07E0)});
    TS16FileSpec form555(0, {FlatSprite(2, 2, 0x7FFF), FlatSprite(2, 1, 0x8000)});
    TS16FileSpec shortPixels(1, {FlatSprite(4, 4, 0x1234), FlatSprite(4, 4, 0x4321)});
    shortPixels.CutAt = 6 + 16 + 20;
    TS16FileSpec shortDirectory(1, {FlatSprite(2, 2, 1), FlatSprite(2, 2, 2)});
    shortDirectory.CutAt = 6 + 8 + 3;
    TS16FileSpec countTooLarge(1, {FlatSprite(2, 2, 5)});
    countTooLarge.Count = 9;
    TS16FileSpec zeroSized(1, {FlatSprite(0, 5, 0), FlatSprite(5, 0, 0), FlatSprite(1, 1, 0xFFFF)});
    TS16FileSpec mixed(0xFFFFFFFE, {});
    for (std::uint16_t i = 0; i < 10; ++i)
        mixed.Sprites.push_back(FlatSprite(static_cast<std::uint16_t>(1 + i % 3), 2,
                                           static_cast<std::uint16_t>(i * 0x1111)));
    return {
        {"plain565.s16", BuildS16(plain)},
        {"form555.s16", BuildS16(form555)},
        {"empty.s16", BuildS16(TS16FileSpec(1, {}))},
        {"short-pixels.s16", BuildS16(shortPixels)},
        {"short-directory.s16", BuildS16(shortDirectory)},
        {"count-too-large.s16", BuildS16(countTooLarge)},
        {"zero-sized.s16", BuildS16(zeroSized)},
        {"ten-sprites.s16", BuildS16(mixed)},
    };
}

void WriteAll(const std::filesystem::path& folder, const std::vector<TSeed>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const TSeed& seed : seeds) {
        std::ofstream out(folder / seed.Name, std::ios::binary | std::ios::trunc);
        out.write(seed.Bytes.data(), static_cast<std::streamsize>(seed.Bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + (folder / seed.Name).string());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    WriteAll(root / "S16Reader", S16Seeds());
    return 0;
}
