#pragma once

#include <functional>
#include <string>
#include <vector>

// How the status line's text gives way when it is wider than the line: its
// fields stand four spaces apart, the last one is the news (what a load, a save
// or a key just did), and the folders in it are the least worth keeping.

// The space between two fields of the status line.
inline constexpr const char* StatusFieldGap = "    ";

// The width of a text as the line draws it.
using TTextWidth = std::function<int(const std::string&)>;

// text as it fits width: whole when it does; else each of folders found in it
// loses its leading folders first (an ellipsis, then "/att/"), down to its last one; then the
// fields before the last give way from their end, and only then the last field
// itself, in its middle. A field keeps the key and the outcome it names while
// there is room for them beside the shortened folders.
std::string FitStatusText(const std::string& text, const std::vector<std::string>& folders, int width,
                          const TTextWidth& measure);
