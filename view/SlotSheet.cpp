/*
 * Builds a contact sheet of one creature composed in each pose slot, with a caption over each
 * picture, and works out the art warnings for those captions. TSlotSheet keeps a composite and a
 * scaled picture per slot: Update refreshes whichever is out of date, and the const methods
 * measure, draw and hit-test from what it left, so Update has to come first. Captions start in
 * SlotSheetLabels, may grow in AddSheetWarnings, and then set the cell size, so Draw and SlotAt
 * must be given the same finished labels to agree on the layout. Both caches notice changed points
 * and parts by comparing copies, but need Invalidate when the sprites themselves change.
 */
#include "view/SlotSheet.h"

#include "art/ArtChecks.h"
#include "partset/LimbLengths.h"
#include "partset/Pose.h"
#include "view/Zoom.h"

#include <algorithm>
#include <map>

namespace {

// A 5 x 7 pixel font for the labels of the sheet, so that the picture does not
// depend on the fonts of the machine.
const std::map<char, std::array<const char*, 7>> Glyphs{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
};

// Colours hold blue in the high byte and red in the low one: 0x00D8FF is blue 0, green D8, red FF,
// hence yellow.
constexpr std::uint32_t GapColour = 0x402828;    // dark blue-grey
constexpr std::uint32_t LabelColour = 0x201818;  // darker
constexpr std::uint32_t MarkedColour = 0x2020A0; // red: the lengths differ
constexpr std::uint32_t FrameColour = 0x00D8FF;  // yellow: the current slot
constexpr std::uint32_t TextColour = 0xD8D8D8;

// Fills the table in slot order: 0 to 3 for facing 2, 4 to 7 for facing 3, then one slot each for
// facings 1 and 0. The index of a cell is its slot number, which the rest of the code relies on.
std::array<TSheetCell, PoseSlotCount> MakeCells()
{
    static const char* const SlotNames[4] = {"FAR DOWN", "DOWN", "STRAIGHT", "FAR UP"};
    // Built by appending: GCC 12's -Wrestrict misreads "literal" + std::string
    // once inlined here.
    auto pose = [](char facing, char digit) {
        // Each position gets the slot's digit, then the first is overwritten with the facing:
        // facing 3 with digit 1 gives "3111" and so on to the full length.
        std::string text(TPose::Length, digit);
        text[0] = facing;
        return text;
    };
    std::array<TSheetCell, PoseSlotCount> cells;
    for (int facing : {2, 3})
        for (int slot = 0; slot < 4; ++slot) {
            // Facing 3 with slot 1, for example, lands at index 5 with the label "5 LEFT DOWN".
            const int index = slot + (facing == 3 ? 4 : 0);
            std::string label = std::to_string(index);
            label += facing == 2 ? " RIGHT " : " LEFT ";
            label += SlotNames[slot];
            cells[static_cast<std::size_t>(index)] = {
                pose(static_cast<char>('0' + facing), static_cast<char>('0' + slot)), label};
        }
    // These two facings have a single slot each, so their pose digits are all 0. Facing 1 comes
    // before facing 0 here, so the index can't be computed from the facing as above.
    cells[8] = {pose('1', '0'), "8 TOWARD"};
    cells[9] = {pose('0', '0'), "9 AWAY"};
    return cells;
}

} // namespace

const std::array<TSheetCell, PoseSlotCount>& SlotSheetCells()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::array<TSheetCell, PoseSlotCount> cells = MakeCells();
    return cells;
}

// Captions for the sheet while part is under edit. A part with a counterpart gets a second line,
// its own length before the other's, and is marked where the two differ; any other part gets the
// slot names alone.
std::array<TSheetLabel, PoseSlotCount> SlotSheetLabels(const TPartPoints& points, int part)
{
    std::array<TSheetLabel, PoseSlotCount> labels;
    const std::optional<int> counterpart = LimbCounterpart(part);
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        TSheetLabel& label = labels[static_cast<std::size_t>(slot)];
        label.Text = SlotSheetCells()[static_cast<std::size_t>(slot)].Label;
        if (!counterpart)
            continue;
        const double own = LimbLength(points[static_cast<std::size_t>(part)], slot);
        const double other = LimbLength(points[static_cast<std::size_t>(*counterpart)], slot);
        // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" +
        // std::string once inlined.
        label.Text += '\n';
        label.Text += LengthText(own);
        label.Text += '/';
        label.Text += LengthText(other);
        label.Marked = LimbLengthsDiffer(own, other);
    }
    return labels;
}

// Each character is a 5 x 7 cell enlarged scale times, and a line break returns to the starting x.
// Pixels past the right and bottom edges are dropped, but nothing checks the left and top, so x
// and y must not be negative.
void DrawSheetText(TBitmap& picture, int x, int y, const std::string& text, std::uint32_t colour, int scale)
{
    const int left = x;
    for (char c : text) {
        if (c == '\n') {
            x = left;
            y += SheetLineAdvance * scale;
            continue;
        }
        const auto glyph = Glyphs.find(c);
        // A character without a glyph, the space among them, draws nothing but still advances, so
        // the spacing holds. Dividing by scale repeats each dot: at scale 2, columns 0 and 1 both
        // read glyph column 0.
        if (glyph != Glyphs.end())
            for (int row = 0; row < 7 * scale; ++row)
                for (int col = 0; col < 5 * scale; ++col)
                    if (glyph->second[row / scale][col / scale] == '#' && x + col < picture.Width() &&
                        y + row < picture.Height())
                        picture.SetPixel(x + col, y + row, colour);
        x += SheetGlyphAdvance * scale;
    }
}

// Collects the manager's state that decides whether a slot's composite is still good. The pose is
// left out because it is fixed per slot, and the sprite files are not compared, so replacing them
// calls for Invalidate.
TSlotSheet::TInputs TSlotSheet::InputsOf(const TAttManager& manager, int slot)
{
    TInputs inputs;
    const auto s = static_cast<std::size_t>(slot);
    inputs.Body = manager.BodyPoints[s];
    for (std::size_t part = 0; part < PartCount; ++part)
        inputs.Parts[part] = manager.PartPoints[part][s];
    inputs.Shown = manager.DisplayParts;
    inputs.Hilite = manager.Hilite;
    inputs.SpotLite = manager.SpotLite;
    inputs.Awake = manager.Awake;
    inputs.Emotion = manager.Emotion;
    inputs.CurrentPart = manager.CurrentPart;
    return inputs;
}

// Only flags the composites; the old pictures stay readable until the next Update composes them
// again.
void TSlotSheet::Invalidate()
{
    for (TCell& cell : FCells)
        cell.Composed = false;
}

// Composes just the slots whose inputs changed, then rescales what needs it, and returns how many
// were composed. A change of zoom or filter alone therefore returns 0. If composing throws, the
// manager is put back first and the slots already finished keep their new composites.
int TSlotSheet::Update(TAttManager& manager, int percent, const TFilterEntry& filter)
{
    int composed = 0;
    std::vector<std::size_t> toCompose;
    for (std::size_t slot = 0; slot < FCells.size(); ++slot)
        if (!FCells[slot].Composed || !(FCells[slot].Inputs == InputsOf(manager, int(slot))))
            toCompose.push_back(slot);
    if (!toCompose.empty()) {
        // Each cell is composed by the manager itself; what a compose leaves in
        // it is put back, so the window's own pose stays as it was.
        const std::string pose = manager.PoseString;
        const auto partPose = manager.PartPose;
        const auto partPos = manager.PartPos;
        const auto spriteIndex = manager.SpriteIndex;
        // The window's composite is moved aside, not copied, and Compose draws into a fresh bitmap
        // meanwhile.
        std::unique_ptr<TBitmap> composite = std::move(manager.Composite);
        manager.Composite = std::make_unique<TBitmap>();
        // Must run exactly once on either path: it moves the saved composite back, so a second
        // call would hand the manager an empty pointer.
        auto restore = [&] {
            manager.PoseString = pose;
            manager.PartPose = partPose;
            manager.PartPos = partPos;
            manager.SpriteIndex = spriteIndex;
            manager.Composite = std::move(composite);
        };
        try {
            for (std::size_t slot : toCompose) {
                TCell& cell = FCells[slot];
                // Cleared before composing, so that a throw leaves this slot due for another try,
                // even if its inputs return to the earlier values.
                cell.Composed = false;
                manager.PoseString = SlotSheetCells()[slot].Pose;
                manager.Compose();
                cell.Composite.Assign(*manager.Composite);
                // Recorded together with the composite they belong to; the next Update compares
                // against this copy.
                cell.Inputs = InputsOf(manager, int(slot));
                cell.Composed = true;
                // The scaled picture still shows the old composite, so the loop below has to redo
                // it even at the same zoom and filter.
                cell.Scaled24 = false;
                ++composed;
            }
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }
    for (TCell& cell : FCells) {
        // Filters are told apart by address, so the caller should pass the same entry each time;
        // an equal copy elsewhere would cause a rescale.
        if (cell.Scaled24 && cell.Percent == percent && cell.Filter == &filter)
            continue;
        // The scaler turns its source into 24 bits: a copy keeps the composite.
        TBitmap source;
        source.Assign(cell.Composite);
        FScaler.Draw(source, percent, filter, cell.Scaled);
        cell.Scaled24 = true;
        cell.Percent = percent;
        cell.Filter = &filter;
    }
    return composed;
}

// All cells share the width of the widest picture or caption, so a long caption widens the whole
// sheet. It reads the scaled pictures, which Update must have made.
int TSlotSheet::CellWidth(const std::array<TSheetLabel, PoseSlotCount>& labels) const
{
    int width = 0;
    for (std::size_t slot = 0; slot < FCells.size(); ++slot)
        width = std::max({width, FCells[slot].Scaled.Width(), LabelWidth(labels[slot].Text, TextScale)});
    return width;
}

// Measures the longest line, not the whole text: "8 TOWARD" followed by a line "GAP" counts 8
// characters. The extra 3 units cover the 2 by which Draw insets the text, plus one to spare.
int TSlotSheet::LabelWidth(const std::string& text, int textScale)
{
    std::size_t longest = 0, start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        longest = std::max(longest, (end == std::string::npos ? text.size() : end) - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return (int(longest) * SheetGlyphAdvance + 3) * textScale;
}

// The caption with the most lines sets the band height for every cell, which keeps the pictures of
// a row level. Three lines need the one-line height plus two line advances.
int TSlotSheet::LabelHeight(const std::array<TSheetLabel, PoseSlotCount>& labels, int textScale)
{
    std::size_t lines = 1;
    for (const TSheetLabel& label : labels)
        lines = std::max(lines, 1 + std::size_t(std::count(label.Text.begin(), label.Text.end(), '\n')));
    return (SheetLabelHeight + SheetLineAdvance * int(lines - 1)) * textScale;
}

int TSlotSheet::CellHeight() const
{
    int height = 0;
    for (const TCell& cell : FCells)
        height = std::max(height, cell.Scaled.Height());
    return height;
}

// Lays the cells out row by row, each a caption band above a picture, with a gap around every
// cell. An empty framed matches no slot, so no frame is drawn.
void TSlotSheet::Draw(const std::array<TSheetLabel, PoseSlotCount>& labels, std::optional<int> framed,
                      TBitmap& sheet) const
{
    const int cellWidth = CellWidth(labels), cellHeight = CellHeight(), labelHeight = LabelHeight(labels, TextScale);
    // Rounds up so that a partly filled last row counts: 10 cells in 4 columns would give 13 / 4 =
    // 3 rows.
    const int rows = (PoseSlotCount + SheetColumns - 1) / SheetColumns;
    const int pitchX = cellWidth + SheetGap, pitchY = labelHeight + cellHeight + SheetGap;
    if (sheet.PixelFormat() != TPixelFormat::pf24bit)
        sheet.SetPixelFormat(TPixelFormat::pf24bit);
    sheet.SetSize(SheetGap + SheetColumns * pitchX, SheetGap + rows * pitchY);
    sheet.Fill(GapColour);
    for (int i = 0; i < PoseSlotCount; ++i) {
        const int x0 = SheetGap + (i % SheetColumns) * pitchX, y0 = SheetGap + (i / SheetColumns) * pitchY;
        const TSheetLabel& label = labels[static_cast<std::size_t>(i)];
        // The frame is a filled rectangle 2 pixels larger on each side; the cell painted over it
        // next leaves just the border. It lies in the gap, which must be at least 2 pixels wide
        // for the first cell's frame to stay inside the sheet.
        if (framed == i)
            for (int y = -2; y < labelHeight + cellHeight + 2; ++y)
                for (int x = -2; x < cellWidth + 2; ++x)
                    sheet.SetPixel(x0 + x, y0 + y, FrameColour);
        // Clears the cell: the caption band in its colour and the picture area in black, which
        // stays visible to the right of and below a picture smaller than the cell.
        for (int y = 0; y < labelHeight + cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                sheet.SetPixel(x0 + x, y0 + y, y >= labelHeight ? 0 : label.Marked ? MarkedColour : LabelColour);
        DrawSheetText(sheet, x0 + 2 * TextScale, y0 + 2 * TextScale, label.Text, TextColour, TextScale);
        const TBitmap& picture = Picture(i);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                sheet.SetPixel(x0 + x, y0 + labelHeight + y, picture.GetPixel(x, y));
    }
}

// The reverse of Draw's layout: the slot whose caption or picture holds the point, or nothing for
// a gap, the frame or the space after the last cell.
std::optional<int> TSlotSheet::SlotAt(int x, int y, const std::array<TSheetLabel, PoseSlotCount>& labels) const
{
    const int cellWidth = CellWidth(labels), cellHeight = CellHeight(), labelHeight = LabelHeight(labels, TextScale);
    const int pitchX = cellWidth + SheetGap, pitchY = labelHeight + cellHeight + SheetGap;
    // Checked before dividing, because integer division rounds toward zero and would place points
    // just left of or above the first cell in column or row 0.
    if (x < SheetGap || y < SheetGap)
        return std::nullopt;
    const int column = (x - SheetGap) / pitchX, row = (y - SheetGap) / pitchY;
    // The remainder is the offset within one pitch; at or beyond the cell's own size it falls in
    // the gap that follows.
    if (column >= SheetColumns || (x - SheetGap) % pitchX >= cellWidth ||
        (y - SheetGap) % pitchY >= labelHeight + cellHeight)
        return std::nullopt;
    const int slot = row * SheetColumns + column;
    if (slot >= PoseSlotCount)
        return std::nullopt;
    return slot;
}

// Returns the slot's warning, computing it again only when the part or the slot's points differ
// from the stored entry. The points of all parts are compared, since a joint also depends on the
// neighbouring part. The reference holds until that slot is recomputed or Invalidate is called.
const std::string& TSheetArtWarnings::Of(const TAttManager& manager, int part, int slot)
{
    std::optional<TEntry>& entry = FEntries[std::size_t(slot)];
    TEntry now;
    now.Part = part;
    now.Body = manager.BodyPoints[std::size_t(slot)];
    for (std::size_t p = 0; p < now.Parts.size(); ++p)
        now.Parts[p] = manager.PartPoints[p][std::size_t(slot)];
    if (!entry || entry->Part != now.Part || entry->Body != now.Body || entry->Parts != now.Parts) {
        now.Text = SheetArtWarning(manager, part, slot);
        entry = std::move(now);
    }
    return entry->Text;
}

// Needed after a change to the drawings, which the comparison in Of does not look at.
void TSheetArtWarnings::Invalidate()
{
    for (std::optional<TEntry>& entry : FEntries)
        entry.reset();
}

// Makes two checks on one slot: whether a point of the part lies too far from its drawn pixels,
// and whether a joint with a neighbouring part stands open. A part with no drawing in the slot
// gets no warning.
std::string SheetArtWarning(const TAttManager& manager, int part, int slot)
{
    // The drawing of a part in the slot, when it has one.
    auto drawing = [&](int p) -> std::optional<TSpriteArt> {
        const TS16File* file = manager.SpriteFiles[std::size_t(p)].get();
        const int index = ArtSpriteIndex(p, slot);
        if (!file || index >= file->Count())
            return std::nullopt;
        return TSpriteArt(file->GetSprite(index));
    };
    const std::optional<TSpriteArt> own = drawing(part);
    if (!own || own->DrawnCount() == 0)
        return {};
    const TSlotPoints points = SlotPoints(manager, part, slot);
    bool off = false, gap = false;
    // A distance equal to the tolerance still passes here, whereas a joint gap equal to its own
    // tolerance is already reported.
    for (const TAttPoint& p : points)
        off = off || own->DistanceToDrawing(p.X, p.Y) > LinkDrawingTolerance;
    // Its own joint, then those of the parts joined to it.
    for (int child = 0; child < PartCount; ++child) {
        const std::optional<TPartJoint> joint = JointOf(child);
        // Keeps the joints where part is either the child or the parent, so moving one part can
        // raise a gap with any part attached to it.
        if (!joint || (child != part && joint->Parent != part))
            continue;
        const std::optional<TSpriteArt> childArt = child == part ? own : drawing(child);
        const std::optional<TSpriteArt> parentArt = joint->Parent == part ? own : drawing(joint->Parent);
        // A joint is judged only when both sides have drawn pixels; a missing or blank neighbour
        // is no gap.
        if (!childArt || !parentArt || childArt->DrawnCount() == 0 || parentArt->DrawnCount() == 0)
            continue;
        // The two ends of the joint, each in its own sprite's coordinates: the child's root link
        // and the parent's point that it hangs on.
        const TAttPoint root = manager.PartPoints[std::size_t(child)][std::size_t(slot)][RootLink];
        const TAttPoint link = SlotPoints(manager, joint->Parent, slot)[std::size_t(joint->Link)];
        gap = gap || JointGap(*childArt, root, *parentArt, link) >= JointGapTolerance;
    }
    return off && gap ? "OFF ART/GAP" : off ? "OFF ART" : gap ? "GAP" : "";
}

// Appends the warnings as one more line, so "GAP" on a doubtful slot becomes "GAP/" and the look
// word. Call it before measuring or drawing, as the line can enlarge every cell. It only ever sets
// the mark, so one made for differing lengths stays.
void AddSheetWarnings(TSheetLabel& label, const std::string& artWarning, bool doubtful)
{
    std::string words = artWarning;
    if (doubtful) {
        if (!words.empty())
            words += '/';
        words += SheetLookWord;
    }
    if (words.empty())
        return;
    label.Text += '\n';
    label.Text += words;
    label.Marked = true;
}
