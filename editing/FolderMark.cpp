/*
 * Tests a folder text in a fixed order: empty, then not on the disk, then lacking its closing
 * separator.
 */
#include "editing/FolderMark.h"

#include "platform/Files.h"

TFolderMark MarkFolderText(const std::string& folder, const std::string& exampleFile)
{
    if (folder.empty())
        return {};
    if (!FolderExists(folder))
        return {true, "No such folder"};
    // FolderOf keeps a text up to its last separator, so an equal length means it ends with one.
    if (FolderOf(folder).size() == folder.size())
        return {};
    return {true, "A separator is missing at the end: file names are joined to the folder as it stands, so " +
                      exampleFile + " would be looked up as " + folder + exampleFile + ". End the folder with " +
                      PathSeparator + "."};
}
