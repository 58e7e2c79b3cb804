#pragma once

#include <string>

// How a folder box shows its text: fine, or marked (a red frame) with the reason
// in its tool tip.
struct TFolderMark {
    bool Marked = false;
    std::string ToolTip;
};

// A folder that does not exist is marked "No such folder". File names are joined
// to a folder as it stands, so an existing folder without its closing separator
// is marked too, its tool tip naming the file a load would look for (the folder
// followed by exampleFile, "a43j.att"). An empty text stands for the working
// folder and is fine.
TFolderMark MarkFolderText(const std::string& folder, const std::string& exampleFile);
