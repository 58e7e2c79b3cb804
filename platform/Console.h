#pragma once

#include <string_view>

// Text for a person at a terminal. Every text of the program is UTF-8; a Windows
// console shows it through the wide-character call, so that "Zoë" reads right
// whatever its code page, while output redirected to a file or a pipe stays UTF-8
// bytes for the program reading it.

enum class TStandardStream { Output, Error };

// Writes text to standard output or standard error (no line end is added; on
// Windows a file or pipe gets CR LF for each '\n', as the C library writes text). Whatever the C library has buffered
// for that stream goes first. Returns false when the text could not be written
// whole (a full disk, a closed pipe).
bool WriteText(TStandardStream stream, std::string_view utf8);

// True when the stream leads anywhere: a Windows program started from Explorer,
// or a window program typed at a command prompt, has no standard streams.
bool HasStandardStream(TStandardStream stream);

// True when the stream is a console window (Windows) or a terminal (elsewhere).
bool IsConsole(TStandardStream stream);
