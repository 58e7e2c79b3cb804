// The status line's text at a width it does not fit: the folders give way
// first, then the fields before the news, never the key or the outcome while
// there is room for them.
#include "editing/StatusLine.h"

#include <gtest/gtest.h>

namespace {

// One unit a character (the ellipsis is three bytes of UTF-8).
int Width(const std::string& text)
{
    int characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// The line's ellipsis, U+2026.
const std::string E = "\xE2\x80\xA6";

} // namespace

TEST(StatusLine, FoldersGiveWayFirstThenTheFieldsBeforeTheNews)
{
    const std::string status = "Head, slot 8";
    const std::string loaded = "Loaded 43k from /tmp/deep/sets/att/: 14 attachment files, 14 sprite files";
    const std::string text = status + StatusFieldGap + loaded;
    const std::vector<std::string> folders{"/tmp/deep/sets/s16/", "/tmp/deep/sets/att/", ""};
    const struct {
        int Width;
        std::string Expected;
    } cases[] = {
        {Width(text), text},
        {Width(text) - 1,
         status + StatusFieldGap + "Loaded 43k from " + E + "/deep/sets/att/: 14 attachment files, 14 sprite files"},
        {Width(text) - 10,
         status + StatusFieldGap + "Loaded 43k from " + E + "/att/: 14 attachment files, 14 sprite files"},
        {73, "Head, sl" + E + "    Loaded 43k from " + E + "/att/: 14 attachment files, 14 sprite files"},
        {60, "Loaded 43k from " + E + "/att/: 14 attachment files, 14 sprite files"},
        {31, "Loaded 43k from" + E + "14 sprite files"},
    };
    for (const auto& c : cases) {
        const std::string fitted = FitStatusText(text, folders, c.Width, Width);
        EXPECT_EQ(fitted, c.Expected) << "at " << c.Width;
        EXPECT_LE(Width(fitted), c.Width);
    }
}

TEST(StatusLine, AFileInAFolderKeepsItsNameAndEachFolderItsLastName)
{
    const std::vector<std::string> folders{"C:\\Games\\Set\\att\\", "/home/me/s16/"};
    EXPECT_EQ(FitStatusText("Reloaded /home/me/s16/c43j.s16", folders, 25, Width), "Reloaded " + E + "/s16/c43j.s16");
    EXPECT_EQ(FitStatusText("Saved 14 files to C:\\Games\\Set\\att\\ as 43k", folders, 31, Width),
              "Saved 14 files to " + E + "\\att\\ as 43k");
    // A text with no folder in it gives way in its middle.
    EXPECT_EQ(FitStatusText("Copied Left Thigh points of slot 3", folders, 20, Width), "Copied Lef" + E + "of slot 3");
}
