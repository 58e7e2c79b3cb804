#pragma once

#include "partset/unitAttFiles.h"
#include "platform/TBitmap.h"
#include "resample/resample.h"
#include "view/CreaturePicture.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The creature once in every pose slot, every part in that slot: 0-3 facing
// right, 4-7 facing left, 8 toward and 9 away from the camera. The window shows
// it beside the part under edit and att-tool writes it.

// One cell of the sheet: the pose that puts every part into its slot, and the
// cell's label ("5 LEFT DOWN").
struct TSheetCell {
    std::string Pose;
    std::string Label;
};
// The ten cells, by slot.
const std::array<TSheetCell, PoseSlotCount>& SlotSheetCells();

// The grid: four cells a row, each a label strip above a picture; cells as large
// as the largest picture (or label), with a gap around every cell.
inline constexpr int SheetColumns = 4;
inline constexpr int SheetGap = 4;
inline constexpr int SheetLabelHeight = 11;
// The advance of one character of the labels' own 5 x 7 font.
inline constexpr int SheetGlyphAdvance = 6;
inline constexpr int SheetLineAdvance = 9;

// What one cell's label strip says (a line break starts a second line) and
// whether it stands out.
struct TSheetLabel {
    std::string Text;
    bool Marked = false;
};
// The ten labels with part under edit: the slot ("5 LEFT DOWN"), and for a limb
// a second line with its length in that slot against its counterpart's
// ("30.0/21.0"), marked when the two differ by more than the tolerance.
std::array<TSheetLabel, PoseSlotCount> SlotSheetLabels(const TPartPoints& points, int part);

class TSlotSheet {
  public:
    // Brings the ten pictures up to date with the manager's points and view
    // settings (parts shown, highlights, emotion, awake, part under edit) at
    // percent with filter. A cell is composed again only when something it
    // shows changed: its slot's points, a view setting, or the part set (see
    // Invalidate); it is scaled again when its composite or the scale changed.
    // The manager's pose, positions, sprite choice and composite are as they
    // were afterwards. Returns the number of cells composed. Raises what
    // Compose or the scaling raise, keeping the manager as it was.
    int Update(TAttManager& manager, int percent, const TFilterEntry& filter);
    // Every cell composes again at the next Update: the sprites changed.
    void Invalidate();

    // The composite of a slot at full size, and its picture, as Update left them.
    const TBitmap& Composite(int slot) const { return FCells[static_cast<std::size_t>(slot)].Composite; }
    const TBitmap& Picture(int slot) const { return FCells[static_cast<std::size_t>(slot)].Scaled; }
    // The largest picture's width and height, or the widest label's.
    int CellWidth(const std::array<TSheetLabel, PoseSlotCount>& labels) const;
    int CellHeight() const;
    // The label strip's height: one line, or more when a label has more.
    static int LabelHeight(const std::array<TSheetLabel, PoseSlotCount>& labels, int textScale = 1);
    // The width a label's longest line takes.
    static int LabelWidth(const std::string& text, int textScale = 1);
    // Picture pixels to a pixel of the labels' font: a screen with more
    // pixels to the point draws the labels larger, so they read the same.
    int TextScale = 1;

    // The sheet as one 24-bit picture: cells in the grid, each with its label
    // (a marked one on a red strip), framed the slot framed, if any.
    void Draw(const std::array<TSheetLabel, PoseSlotCount>& labels, std::optional<int> framed, TBitmap& sheet) const;
    // The slot whose cell holds position (x, y) of the sheet Draw made, if any.
    std::optional<int> SlotAt(int x, int y, const std::array<TSheetLabel, PoseSlotCount>& labels) const;

  private:
    // What a cell's composite depends on besides the sprites.
    struct TInputs {
        std::array<TAttPoint, BodyPointCount> Body{};
        std::array<std::array<TAttPoint, 2>, PartCount> Parts{};
        std::array<bool, PartCount> Shown{};
        bool Hilite = false, SpotLite = false, Awake = false;
        int Emotion = 0, CurrentPart = 0;
        friend bool operator==(const TInputs&, const TInputs&) = default;
    };
    struct TCell {
        bool Composed = false;
        TInputs Inputs;
        TBitmap Composite;
        bool Scaled24 = false;
        int Percent = 0;
        const TFilterEntry* Filter = nullptr;
        TBitmap Scaled;
    };
    static TInputs InputsOf(const TAttManager& manager, int slot);

    std::array<TCell, PoseSlotCount> FCells;
    TCreaturePicture FScaler;
};

// What a cell's label adds when the drawings of part in slot do not agree with
// its points: "OFF ART" where one of its links lies more than two pixels off its
// own drawing, "GAP" where it and a part joined to it leave their drawings
// apart, "OFF ART/GAP" for both; empty for neither, and for a part without
// sprites.
std::string SheetArtWarning(const TAttManager& manager, int part, int slot);

// The word a cell's label adds for a slot whose suggested points are worth a
// look.
inline constexpr const char* SheetLookWord = "LOOK";
// Adds the words a slot is worth a look for to its label, on a line of their
// own ("OFF ART/GAP/LOOK"), and marks it; nothing for no word.
void AddSheetWarnings(TSheetLabel& label, const std::string& artWarning, bool doubtful);

// The ten slots' SheetArtWarning for a sheet drawn again and again (each frame
// of a played sequence, each step of a drag): reading the drawings takes
// milliseconds a slot, so a slot's word is worked out again only when the part
// under edit or a point in that slot changed, or after Invalidate (new
// sprites).
class TSheetArtWarnings {
  public:
    const std::string& Of(const TAttManager& manager, int part, int slot);
    void Invalidate();

  private:
    struct TEntry {
        int Part = 0;
        TBodyPoints::value_type Body{};
        std::array<TPartSlots::value_type, PartCount> Parts{};
        std::string Text;
    };
    std::array<std::optional<TEntry>, PoseSlotCount> FEntries;
};

// The label font's text at (x, y) of picture, in colour; characters it lacks
// are left blank, a line break starts the next line below.
// Each pixel of the font is a scale x scale block.
void DrawSheetText(TBitmap& picture, int x, int y, const std::string& text, std::uint32_t colour, int scale = 1);
