// Writes the demo part set: make-demo-set <out-folder> gives <out>/att/ and <out>/s16/.
#include "tools/DemoSet.h"

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage =
    "Usage: make-demo-set <out-folder>\n"
    "Writes the demo part set into <out-folder>/att/ and <out-folder>/s16/, and its ready pose\n"
    "sequences into <out-folder>/sequences/.\n";

} // namespace

int main(int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout << Usage;
        return 0;
    }
    // An option is never taken for a folder to write into; a folder whose name
    // starts with '-' can be given as ./-name.
    if (argc != 2 || first.starts_with('-')) {
        std::cerr << Usage;
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    try {
        WriteDemoSet(folder);
    } catch (const std::exception& e) {
        std::cerr << "make-demo-set: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
