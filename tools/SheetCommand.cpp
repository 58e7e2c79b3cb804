#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

// Renders the creature once in every pose slot, in a labelled grid.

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
};
constexpr int GlyphAdvance = 6;

// The grid: four cells a row, each a label strip above a picture; cells as large
// as the largest picture (or label), with a gap around every cell.
constexpr int SheetColumns = 4;
constexpr int SheetGap = 4;
constexpr int LabelHeight = 11;
constexpr std::uint32_t GapColour = 0x402828;   // dark blue-grey
constexpr std::uint32_t LabelColour = 0x201818; // darker
constexpr std::uint32_t TextColour = 0xD8D8D8;

void DrawLabel(TBitmap& sheet, int x, int y, const std::string& text)
{
    for (char c : text) {
        const auto glyph = Glyphs.find(c);
        if (glyph != Glyphs.end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->second[row][col] == '#' && x + col < sheet.Width())
                        sheet.SetPixel(x + col, y + row, TextColour);
        x += GlyphAdvance;
    }
}

struct TSheetCell {
    std::string Pose;
    std::string Label;
};

// Every pose slot once: all parts in slot 0-3 facing right, 4-7 facing left,
// then toward and away from the camera.
std::vector<TSheetCell> SheetCells()
{
    static const char* const SlotNames[4] = {"FAR DOWN", "DOWN", "STRAIGHT", "FAR UP"};
    // Built by appending: GCC 12's -Wrestrict misreads "literal" + std::string
    // once inlined here.
    auto pose = [](char facing, char digit) {
        std::string text(TPose::Length, digit);
        text[0] = facing;
        return text;
    };
    std::vector<TSheetCell> cells;
    for (int facing : {2, 3})
        for (int slot = 0; slot < 4; ++slot) {
            std::string label = std::to_string(slot + (facing == 3 ? 4 : 0));
            label += facing == 2 ? " RIGHT " : " LEFT ";
            label += SlotNames[slot];
            cells.push_back({pose(static_cast<char>('0' + facing), static_cast<char>('0' + slot)), label});
        }
    cells.push_back({pose('1', '0'), "8 TOWARD"});
    cells.push_back({pose('0', '0'), "9 AWAY"});
    return cells;
}

} // namespace

void AddSheetOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    AddViewOptions(parser);
    parser.addOption({{"o", "output"},
                      "The sheet to write, .png or .bmp (24-bit). Cells are as large as the largest picture, "
                      "with an 11-pixel label strip above the picture and 4 pixels between cells; each picture "
                      "is the one render writes for that pose.",
                      "FILE"});
}

int Sheet(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const TView view = ParseView(parser);
    const QString output = ParseOutput(parser);
    LoadSet(manager);

    const std::vector<TSheetCell> cells = SheetCells();
    TCreaturePicture creature;
    std::vector<TBitmap> pictures;
    int cellWidth = 0, cellHeight = 0;
    for (const TSheetCell& cell : cells) {
        pictures.push_back(Picture(manager, creature, view, cell.Pose));
        cellWidth = std::max({cellWidth, pictures.back().Width(), int(cell.Label.size()) * GlyphAdvance + 3});
        cellHeight = std::max(cellHeight, pictures.back().Height());
    }
    const int rows = (int(cells.size()) + SheetColumns - 1) / SheetColumns;
    const int pitchX = cellWidth + SheetGap, pitchY = LabelHeight + cellHeight + SheetGap;
    TBitmap sheet(SheetGap + SheetColumns * pitchX, SheetGap + rows * pitchY, TPixelFormat::pf24bit);
    sheet.Fill(GapColour);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int x0 = SheetGap + int(i % SheetColumns) * pitchX, y0 = SheetGap + int(i / SheetColumns) * pitchY;
        for (int y = 0; y < LabelHeight + cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                sheet.SetPixel(x0 + x, y0 + y, y < LabelHeight ? LabelColour : 0);
        DrawLabel(sheet, x0 + 2, y0 + 2, cells[i].Label);
        const TBitmap& picture = pictures[i];
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                sheet.SetPixel(x0 + x, y0 + LabelHeight + y, picture.GetPixel(x, y));
    }
    SavePicture(sheet, output);
    return 0;
}
