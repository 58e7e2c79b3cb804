// Writes the demo part set: make-demo-set <out-folder> gives <out>/att/ and <out>/s16/.
#include "tools/DemoSet.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: make-demo-set <out-folder>\n"
                     "Writes the demo part set into <out-folder>/att/ and <out-folder>/s16/.\n";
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
