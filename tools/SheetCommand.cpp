/*
 * Draws the creature in every pose slot on one labelled sheet. Sheet parses the options, loads the
 * set, copies the view into the manager, and then lets a TSlotSheet render the slots and draw them
 * with their labels into one bitmap.
 */
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

#include "view/SlotSheet.h"

#include <array>

// Renders the creature once in every pose slot, in a labelled grid: the sheet
// the window shows beside the part under edit.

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

    // Update gets just the zoom and the filter as arguments; the rest of the view reaches it
    // through the manager, so these fields must be set before it is called. Hidden holds part
    // letters, DisplayParts one flag per part.
    for (int p = 0; p < PartCount; ++p)
        manager.DisplayParts[p] = !view.Hidden.contains(QChar(PartLetter(p)));
    manager.Hilite = view.Hilite;
    manager.SpotLite = view.SpotLite;
    manager.Emotion = static_cast<std::uint8_t>(view.Emotion);
    manager.CurrentPart = static_cast<std::uint8_t>(view.Part);
    manager.Awake = !view.Asleep;
    TSlotSheet grid;
    grid.Update(manager, view.Zoom, *view.Filter);
    // One label per slot, taken from the cell of the same index.
    std::array<TSheetLabel, PoseSlotCount> labels;
    for (int slot = 0; slot < PoseSlotCount; ++slot)
        labels[static_cast<std::size_t>(slot)].Text = SlotSheetCells()[static_cast<std::size_t>(slot)].Label;
    TBitmap sheet;
    grid.Draw(labels, std::nullopt, sheet);
    SavePicture(sheet, output);
    return 0;
}
