#pragma once

#include "partset/Parts.h"
#include "platform/TBitmap.h"
#include "platform/TextFile.h"
#include "sprites/unitS16Handler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A pixel position: in a part's sprite for attachment points, in the composite
// picture for part positions. X to the right, Y downward.
struct TAttPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TAttPoint&, const TAttPoint&) = default;
};

// The sum of the pixel bytes that the fourteen S16 files of one part set may
// declare. The set being loaded is held beside the one it replaces until it is
// complete, so this bounds a load at twice as much.
inline constexpr std::uint64_t MaxPartSetPixelBytes = 2 * MaxS16PixelBytes;
// The pixel bytes a loaded sprite file holds, as counted against that sum.
std::uint64_t PixelBytes(const TS16File& file);

using TBodyPoints = std::array<std::array<TAttPoint, BodyPointCount>, PoseSlotCount>;
using TPartPoints = std::array<std::array<std::array<TAttPoint, 2>, PoseSlotCount>, PartCount>;
// One part's row of PartPoints: root link and next link for each pose slot.
using TPartSlots = TPartPoints::value_type;

// Cuts the next space-separated token off the front of line.
void NextToken(std::string& line, std::string& token);

// Read the ten lines of an opened ATT file, for pose slots 0 to 9, storing each
// number as soon as it is cut. A missing or malformed number raises EConvertError
// naming the token; line then holds what was left of the failing line behind it.
void ReadBodyFile(TTextFile& file, TBodyPoints& points, std::string& line);
void ReadPartFile(TTextFile& file, TPartSlots& points, std::string& line);
// Reads the ATT file at path of one part, the body's into body and any other's
// into slots, leaving both as they were unless the whole file reads. A failure
// raises with Details naming the file, the line and the reason.
void ReadAttFileAt(const std::string& path, int part, TBodyPoints& body, TPartSlots& slots);
// What a failure while reading an ATT file says in its Details: the file, the
// line (when one was being read) and the reason.
std::string AttReadFailure(const std::string& path, int line, const std::string& reason);

// A file the fallback search found but could not use, and the reason.
struct TSkippedFile {
    std::string Path;
    std::string Reason;
    friend bool operator==(const TSkippedFile&, const TSkippedFile&) = default;
};

// Paints the cross of an attachment point: eight pixels, arms of two, the centre
// untouched. Pixels outside the picture are dropped.
void DrawPointCross(TBitmap& bitmap, int x, int y, std::uint32_t colour);

// Holds one part set: the selected combination, the attachment tables, the sprite
// files, the view state, the skeleton layout and the composed picture.
class TAttManager {
  public:
    TAttManager();
    virtual ~TAttManager();
    TAttManager(const TAttManager&) = delete;
    TAttManager& operator=(const TAttManager&) = delete;

    // Opens the ATT file of one part with the cascade search; records LoadedAtt.
    void OpenAttFile(TTextFile& file, int stage, char letter);
    // Reads the fourteen ATT files of the selected combination.
    void LoadAttachments();
    // Loads the S16 file of one part with the cascade search; records LoadedS16.
    void OpenSpriteFile(TS16File& spriteFile, int stage, char letter);
    // Loads the fourteen S16 files and converts them to 5-6-5.
    void LoadSprites();
    // Writes the fourteen ATT files of the selected combination.
    void SaveAttachments();
    // Poses the part set and paints it into Composite.
    void Compose();
    // The key of a part's files under the selected combination.
    std::string SelectedKey(int part) const;

    TBodyPoints BodyPoints{};
    TPartPoints PartPoints{};
    std::array<TAttPoint, PartCount> PartPos{};
    std::array<std::uint8_t, PartCount> PartPose{};
    std::uint8_t Emotion = 0;
    bool Awake = false;
    std::uint8_t SpeciesSex = 0;
    std::uint8_t LifeStage = 0;
    char Variant = '\0';
    std::string PoseString;
    std::uint8_t CurrentPart = 0;
    bool Hilite = false;
    bool SpotLite = false;
    std::array<bool, PartCount> DisplayParts{};
    std::array<std::unique_ptr<TS16File>, PartCount> SpriteFiles;
    std::array<std::int32_t, PartCount> SpriteIndex{};
    std::unique_ptr<TBitmap> Composite;
    std::string AttFolder;
    std::string S16Folder;
    bool Pure = false;
    std::array<std::string, PartCount> LoadedS16;
    std::array<std::string, PartCount> LoadedAtt;
    // Per part, the files of the last search that were there but could not be
    // used (a cut-short sprite file, say), in the order they were tried; the file
    // loaded came after them.
    std::array<std::vector<TSkippedFile>, PartCount> SkippedAtt;
    std::array<std::vector<TSkippedFile>, PartCount> SkippedS16;
    // Every skipped file of both kinds, one "path: reason" line each.
    std::string SkippedFilesText() const;
    // Where the last load that failed went wrong, for a user to look at: the
    // full path of the file, the line and the reason on the first line, more
    // after it. Empty after a load that went through. The exception that ends
    // the load carries the same text as its Details.
    std::string LoadFailure;

    // Shows a warning box (caption, text). The owner installs it: the window a
    // message box, a command-line tool standard error, a test a recorder. Empty
    // means the warning is not shown anywhere.
    std::function<void(const std::string& caption, const std::string& text)> OnWarning;
};
