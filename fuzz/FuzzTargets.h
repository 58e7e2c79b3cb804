#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <string_view>
#include <vector>

// The bodies of the fuzz targets. libFuzzer calls them through the thin programs in
// this folder; the regression test calls them again with every input that once broke
// one of them, under the same sanitizers. Each returns normally for any bytes: the
// errors a reader may raise on a damaged file are caught here, everything else (a
// crash, an overflow, a leak, another exception type) is a finding.

// The bytes as an S16 file: load, convert to each pixel form, read every pixel.
void FuzzS16Reader(std::string_view bytes);

// The bytes as the manager's view state, sprite sizes and attachment tables (layout
// in FuzzCompose.h), then Compose.
void FuzzCompose(std::string_view bytes);

// The bytes as an ATT file, read as a body file and as a part file; what reads
// without error is saved by the manager and must read back the same.
void FuzzAttReader(std::string_view bytes);

// The bytes as a part set (layout in FuzzPartSet.h): its files are written into a
// folder, the set is loaded with the cascade search and composed.
void FuzzPartSet(std::string_view bytes);

// The bytes as a picture file for att-tool: ReadPicture, then the resampler.
// Built with Qt only (ATT_FUZZ_PICTURE).
void FuzzPicture(std::string_view bytes);

// The bytes as att-tool's sprite import: a pixel-form byte, the length of a sheet's
// JSON (16 bits), the JSON, then a picture, read as one frame when the JSON is empty
// and as the sheet otherwise; the frames made into an S16 file must read back as
// built. Built with Qt only (ATT_FUZZ_PICTURE).
void FuzzSpriteImport(std::string_view bytes);

// The bytes as a pose sequence's text, parsed and loaded from a file: both agree,
// a sequence taken reads back from its own text, and its frames fall due where
// a player's clock starts them.
void FuzzPoseSequence(std::string_view bytes);

// The bytes as the editor's command line, one argument between NUL bytes: the
// start options read, and the usage or the refusal built as the editor's main
// builds them.
void FuzzStartOptions(std::string_view bytes);

// The bytes as att-tool's arguments to a command with the part-set and view
// options and -o, one argument between NUL bytes: what the options parse to, or
// a usage error. Built with Qt only (ATT_FUZZ_PICTURE).
void FuzzAttToolOptions(std::string_view bytes);

// Arguments as the two command-line targets read them from bytes, and back.
std::vector<std::string> FuzzArguments(std::string_view bytes);
std::string FuzzArgumentBytes(const std::vector<std::string>& arguments);

// The bytes as one combination's ATT and S16 files (layout in FuzzChecks.h), put
// through every check: the folder's and the window's after an edit of each part,
// which must find the same.
void FuzzChecks(std::string_view bytes);

// The bytes as one part's drawings and points (layout in FuzzArt.h): the
// suggestions of one slot, of every other slot and of a moved drawing, and the
// checks of links off their drawings and of the joint to its parent.
void FuzzArt(std::string_view bytes);

// One folder for the files built from each input, for the whole run of a fuzzer or
// a test; a body empties it before writing an input's files.
TTempDir& FuzzScratch();
