#pragma once

#include <string>
#include <string_view>

// A folder for the files built from one fuzz input. The readers take paths, so each
// input is written out before it is read; the folder is emptied for every input.
class TFuzzScratch {
public:
    TFuzzScratch();
    ~TFuzzScratch();
    TFuzzScratch(const TFuzzScratch&) = delete;
    TFuzzScratch& operator=(const TFuzzScratch&) = delete;

    // Ends with a path separator.
    const std::string& Path() const { return FPath; }
    // Writes bytes to the named file in the folder and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const;
    // Removes every file in the folder.
    void Empty() const;

private:
    std::string FPath;
};

// One scratch folder for the whole run of a fuzzer or a test.
TFuzzScratch& FuzzScratch();
