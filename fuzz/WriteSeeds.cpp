// Writes the seed corpus of every fuzz target: att_fuzz_seeds FOLDER writes
// FOLDER/<target>/<name> for each target.
#include "fuzz/FuzzSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Running it again overwrites seeds of the same name, but files of seeds since renamed or dropped
// stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const TFuzzTarget& target : FuzzTargetTable()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.Name;
        std::filesystem::create_directories(folder);
        for (const TFuzzSeed& seed : target.Seeds()) {
            std::ofstream out(folder / seed.Name, std::ios::binary | std::ios::trunc);
            out.write(seed.Bytes.data(), static_cast<std::streamsize>(seed.Bytes.size()));
            // A failed open leaves the stream failed too, so this one check covers opening and
            // writing. Nothing catches the exception, so the first failure ends the program.
            if (!out)
                throw std::runtime_error("cannot write " + (folder / seed.Name).string());
        }
    }
    return 0;
}
