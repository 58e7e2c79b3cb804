#pragma once

// att-tool's sprites commands: an S16 file's sprites written as PNG pictures (one a
// sprite, or one sheet with a JSON description beside it), and PNG or BMP frames or
// a sheet made into an S16 file. Both write all or nothing; every failure raises
// Exception with a message that names the file at fault.

#include "partset/unitAttFiles.h"
#include "tools/SpriteFrames.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// An imported sheet's JSON is a few KiB; a larger one is refused before it is parsed.
inline constexpr std::int64_t MaxSheetJsonBytes = 16 * 1024 * 1024;

// Reads a PNG or BMP picture, whatever its suffix, with its transparency (a picture
// without an alpha channel is opaque, HasAlpha false). checkSize, when given, sees the size from the
// header before anything is decoded and may raise; a picture of more than
// MaxPicturePixels pixels is refused then too.
TRgbaFrame ReadFrame(const std::string& path, const std::function<void(int, int)>& checkSize = {});

// A sheet's JSON, as the sprites export writes it and as common sprite-sheet
// exporters write theirs: "frames" (a list, or an object keyed by file name), each
// with "frame": {"x", "y", "w", "h"} and optionally "index"; "meta": {"image",
// "size"}. Cells come in index order; the index is "index", else the number of a key
// ("3.png"), else the place in the list.
struct TSheetDescription {
    std::string Picture; // meta.image beside the JSON, else the JSON's name with .png
    std::vector<TSheetCell> Cells;
    std::vector<std::string> Names;
    std::optional<std::pair<int, int>> Size; // meta.size
    std::optional<bool> Is555;               // meta.pixelForm: "555" or "565"
};
TSheetDescription ReadSheetDescription(const std::string& jsonPath);
// The picture of description, after checking that it has the size the JSON gives and that
// every cell lies on it.
TRgbaFrame ReadSheetPicture(const TSheetDescription& description, const std::string& jsonPath);
// One cell of a sheet read by ReadSheetPicture. Cells may overlap and a JSON may list
// many, so they are cut one at a time, each after the S16 file has room for it.
TRgbaFrame CutFrame(const TRgbaFrame& sheet, const TSheetCell& cell);

// Writes the sprites of the S16 file at s16Path: into the folder out, one PNG a
// sprite named by FrameFileName (the folder is made when missing), or, with out
// ending in .png, as one sheet of columns a row (0: one row) with its JSON beside it
// (the same name ending in .json). Returns the files written.
std::vector<std::string> ExportSprites(const std::string& s16Path, const std::string& out, int columns);

struct TImportOptions {
    // The pixel form asked for (true: 5-5-5). Without it, the form a sheet's
    // meta.pixelForm names, else 5-6-5.
    std::optional<bool> Is555;
    // The part whose sprite count the file must have; by default the part of the
    // output's name when it starts with a part key.
    std::optional<int> Part;
    std::string Like; // an S16 file whose sprite sizes the new one is compared with
    // The ATT file of the part's points, placed on the drawings of the file the
    // import replaces; empty when none is known.
    std::string AttFile;
    // Carries those points to the new drawings and writes the ATT file, all or
    // nothing together with the S16 file.
    bool CarryPoints = false;
};

// What an import over an existing file of a part found: its drawings changed,
// so points placed on the old drawings no longer sit on them.
struct TRedrawnPart {
    int Part = 0;
    std::string AttFile; // the points' file; empty when none is known
    // Set when every drawing only moved, each by this.
    std::optional<TAttPoint> MovedBy;
    bool Carried = false; // the points were carried and AttFile written
    int WeakestSlot = 0;
    double WeakestConfidence = 1;
};

struct TImportReport {
    std::string Output;
    int Sprites = 0;
    bool Is555 = false;
    // When the form asked for is not the one the sheet names.
    std::string FormNote;
    std::uint64_t Blackened = 0;
    std::string FirstBlackened;
    // Sprites from pictures without alpha, whose black is transparent.
    int BlackTransparent = 0;
    std::string FirstBlackTransparent;
    std::vector<std::string> Warnings; // --like's
    std::optional<TRedrawnPart> Redrawn;
};
// Makes the S16 file output from inputs in order: PNG or BMP frames, folders of
// frames named by index (as the export writes them), or one sheet's JSON alone.
TImportReport ImportSprites(const std::vector<std::string>& inputs, const std::string& output,
                            const TImportOptions& options);

// Makes the S16 files of the combination set selects (its folders and key) from
// folder, which holds one folder of frames (c/) or one sheet (c.json) for each part
// imported, named by its part letter. Every file is written, with each carried ATT
// file, or none. options give the pixel form and whether points are carried; each
// part's ATT file is that of the combination in set's ATT folder.
std::vector<TImportReport> ImportPartSet(const std::string& folder, const TAttManager& set,
                                         const TImportOptions& options);
